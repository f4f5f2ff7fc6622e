#!/usr/bin/python3
"""FTP or HTTP server for the tests, on a free port of 127.0.0.1.

Writes its port to --port-file once it listens, appends every file it serves (path relative to the
root, one per line) to --log, and ends by itself when the port file is deleted or after
--max-seconds. Test programs under Wine start it (a Unix program) and delete the port file to stop it.

--silent makes a server that accepts every connection and never answers: it reads and drops whatever
the client sends, and logs one line "(request)" for each connection on which the client sent something.

FTP servers that stop answering once the client has logged in: --mute COMMAND never answers that
command (ALL: any command after the login) and logs "(COMMAND)" when it comes; --no-data-connection
takes PORT (logging "(PORT)"), answers LIST and RETR with 150 and never opens the data connection.
"""
import argparse
import http.server
import io
import os
import posixpath
import socket
import socketserver
import sys
import threading
import time


def write_port(path, port):
    tmp = path + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(port))
    os.replace(tmp, path)


def log_request(log, path):
    if log:
        with open(log, "a") as f:
            f.write(path.lstrip("/") + "\n")


def byte_counts(pairs):
    """'1.00.01/a.dat=100' options as {'1.00.01/a.dat': 100}."""
    out = {}
    for pair in pairs or []:
        path, count = pair.rsplit("=", 1)
        out[path.replace("\\", "/").lstrip("/")] = int(count)
    return out


def misbehaving_content(args, relative, real_path):
    """The bytes to send for a file that a --cut or --extra option names, or None."""
    cut = byte_counts(args.cut).get(relative)
    extra = byte_counts(args.extra).get(relative)
    if cut is None and extra is None:
        return None
    with open(real_path, "rb") as f:
        data = f.read()
    if cut is not None:
        data = data[:cut]
    if extra is not None:
        data += b"X" * extra
    return data


# Set when the server is to end: whatever waits for ever (a stalled file, a silent connection) stops.
STOP = threading.Event()


class Wrapped:
    """A file as the servers read it, sent otherwise than it lies on disk: subclasses give read()."""

    def __init__(self, stream):
        self.stream = stream
        self.name = getattr(stream, "name", "")

    def seek(self, *a):
        return self.stream.seek(*a)

    def tell(self):
        return self.stream.tell()

    def close(self):
        self.stream.close()

    @property
    def closed(self):
        return self.stream.closed


class Stalled(Wrapped):
    """A file of which only the first BYTES come; then the stream waits, never ending, as behind a
    link that went quiet. stop (an Event) ends the wait, for the server's own end."""

    def __init__(self, stream, count, stop):
        super().__init__(stream)
        self.left = count
        self.stop = stop

    def read(self, size=-1):
        if self.left <= 0:
            self.stop.wait()
            return b""
        size = self.left if size is None or size < 0 else min(size, self.left)
        data = self.stream.read(size)
        self.left -= len(data)
        return data


class Paced(Wrapped):
    """A file read at most BYTES_PER_SECOND a second, in small pieces, as over a slow link."""

    pieces_per_second = 20

    def __init__(self, stream, bytes_per_second):
        super().__init__(stream)
        self.piece = max(1, bytes_per_second // self.pieces_per_second)

    def read(self, size=-1):
        time.sleep(1.0 / self.pieces_per_second)
        return self.stream.read(self.piece if size is None or size < 0 else min(size, self.piece))


def serve_http(args):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=args.root, **kw)

        def log_message(self, *a):
            pass

        def end_headers(self):
            if args.cacheable:
                # What a server that wants its files kept says: a cache may serve them for a day.
                self.send_header("Cache-Control", "public, max-age=86400")
                self.send_header("Expires", self.date_time_string(time.time() + 86400))
            super().end_headers()

        def do_GET(self):
            path = self.path.split("?")[0]
            log_request(args.log, path)
            # The updater asks for "./1.00.01/a.dat"; the options name "1.00.01/a.dat".
            relative = posixpath.normpath(path.lstrip("/"))
            real = os.path.join(args.root, relative)
            data = misbehaving_content(args, relative, real) if os.path.isfile(real) else None
            rate = byte_counts(args.slow).get(relative) if os.path.isfile(real) else None
            stall = byte_counts(args.stall).get(relative) if os.path.isfile(real) else None
            if data is None and rate is None and stall is None:
                super().do_GET()
                return
            # Announce the whole file, send what the options leave at their pace, then drop the connection.
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(os.path.getsize(real)))
            self.end_headers()
            stream = io.BytesIO(data) if data is not None else open(real, "rb")
            if rate is not None:
                stream = Paced(stream, rate)
            if stall is not None:
                stream = Stalled(stream, stall, STOP)
            try:
                while True:
                    piece = stream.read(65536)
                    if not piece:
                        break
                    self.wfile.write(piece)
                    self.wfile.flush()
            except OSError:
                pass  # the client went away (a cancelled download)
            finally:
                stream.close()
            self.close_connection = True

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", 0), Handler)
    return server, server.server_address[1], server.serve_forever, server.shutdown


def serve_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer
    import logging

    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)
    from pyftpdlib.filesystems import AbstractedFS

    auth = DummyAuthorizer()
    auth.add_user(args.user, args.password, args.root, perm="elr")

    class Filesystem(AbstractedFS):
        # Listings show the real size; a file named by --cut or --extra sends other bytes, one named
        # by --slow sends them at its pace, one named by --stall stops sending.
        def open(self, filename, mode):
            relative = os.path.relpath(filename, args.root).replace(os.sep, "/")
            data = misbehaving_content(args, relative, filename)
            rate = byte_counts(args.slow).get(relative)
            stall = byte_counts(args.stall).get(relative)
            if data is None:
                stream = super().open(filename, mode)
            else:
                stream = io.BytesIO(data)
                stream.name = filename
            if rate is not None:
                stream = Paced(stream, rate)
            return stream if stall is None else Stalled(stream, stall, STOP)

    class Handler(FTPHandler):
        authorizer = auth
        abstracted_fs = Filesystem
        permit_foreign_addresses = True

        def on_file_sent(self, file):
            log_request(args.log, os.path.relpath(file, args.root).replace(os.sep, "/"))

        def on_incomplete_file_sent(self, file):
            log_request(args.log, os.path.relpath(file, args.root).replace(os.sep, "/") + " (incomplete)")

        def pre_process_command(self, line, cmd, arg):
            mute = args.mute or []
            if self.authenticated and ("ALL" in mute or cmd in mute):
                log_request(args.log, "(%s)" % cmd)
                return  # no answer, ever: the client's wait is all there is
            super().pre_process_command(line, cmd, arg)

        def ftp_PORT(self, line):
            if not args.no_data_connection:
                return super().ftp_PORT(line)
            # The transfer command that follows answers 150 and waits for a data connection that never comes.
            log_request(args.log, "(PORT)")
            self.respond("200 Active data connection established.")

    server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    return server, port, lambda: server.serve_forever(timeout=0.2, handle_exit=False), server.close_all


def serve_silent(args):
    """Accepts every connection and never answers; what the client sends is read and dropped."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    listener.settimeout(0.2)

    def drain(conn):
        conn.settimeout(0.2)
        heard = False
        with conn:
            while not STOP.is_set():
                try:
                    if not conn.recv(65536):
                        return
                    if not heard:
                        heard = True
                        log_request(args.log, "(request)")
                except socket.timeout:
                    pass
                except OSError:
                    return

    def run():
        while not STOP.is_set():
            try:
                conn, _ = listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            threading.Thread(target=drain, args=(conn,), daemon=True).start()

    return listener, listener.getsockname()[1], run, listener.close


def main():
    p = argparse.ArgumentParser()
    p.add_argument("kind", choices=["ftp", "http"])
    p.add_argument("--root", required=True)
    p.add_argument("--port-file", required=True)
    p.add_argument("--log", default="")
    p.add_argument("--user", default="kit")
    p.add_argument("--password", default="kit")
    p.add_argument("--max-seconds", type=float, default=600)
    # Misbehaving servers, PATH relative to the root: send only the first N bytes of the file while the
    # listing or Content-Length announce all of it (--cut PATH=N), or N bytes more than it holds (--extra PATH=N).
    p.add_argument("--cut", action="append", metavar="PATH=N")
    p.add_argument("--extra", action="append", metavar="PATH=N")
    # HTTP answers that allow any cache to keep them for a day (Cache-Control, Expires).
    p.add_argument("--cacheable", action="store_true")
    # A slow link: send that file at N bytes a second, in pieces twenty times a second (--slow PATH=N).
    p.add_argument("--slow", action="append", metavar="PATH=N")
    # A link that goes quiet: answer the request for that file (HTTP head, FTP reply and data
    # connection), send its first N bytes, then nothing more while the connection stays open (--stall PATH=N).
    p.add_argument("--stall", action="append", metavar="PATH=N")
    # A server that accepts connections and never answers, on either protocol.
    p.add_argument("--silent", action="store_true")
    # FTP: never answer COMMAND once logged in (ALL: any command).
    p.add_argument("--mute", action="append", metavar="COMMAND")
    # FTP: take PORT, answer the transfer command with 150 and never open the data connection.
    p.add_argument("--no-data-connection", action="store_true")
    args = p.parse_args()

    # Let go of the test runner's output pipes at once: a server left behind by a crashed test must
    # not keep ctest waiting for the end of its output.
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)

    if args.silent:
        serve = serve_silent
    else:
        serve = serve_ftp if args.kind == "ftp" else serve_http
    server, port, run, stop = serve(args)
    threading.Thread(target=run, daemon=True).start()
    write_port(args.port_file, port)
    deadline = time.time() + args.max_seconds
    while os.path.exists(args.port_file) and time.time() < deadline:
        time.sleep(0.1)
    STOP.set()
    try:
        stop()
    finally:
        os._exit(0)


if __name__ == "__main__":
    sys.exit(main())
