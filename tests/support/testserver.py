#!/usr/bin/python3
"""FTP or HTTP server for the tests, on a free port of 127.0.0.1.

Writes its port to --port-file once it listens, appends every file it serves (path relative to the
root, one per line) to --log, and ends by itself when the port file is deleted or after
--max-seconds. Test programs under Wine start it (a Unix program) and delete the port file to stop it.
"""
import argparse
import http.server
import io
import os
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


def serve_http(args):
    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=args.root, **kw)

        def log_message(self, *a):
            pass

        def do_GET(self):
            path = self.path.split("?")[0]
            log_request(args.log, path)
            relative = path.lstrip("/")
            real = os.path.join(args.root, relative)
            data = misbehaving_content(args, relative, real) if os.path.isfile(real) else None
            if data is None:
                super().do_GET()
                return
            # Announce the whole file, send what the option leaves, then drop the connection.
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(os.path.getsize(real)))
            self.end_headers()
            self.wfile.write(data)
            self.wfile.flush()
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
        # Listings show the real size; a file named by --cut or --extra sends other bytes.
        def open(self, filename, mode):
            relative = os.path.relpath(filename, args.root).replace(os.sep, "/")
            data = misbehaving_content(args, relative, filename)
            if data is None:
                return super().open(filename, mode)
            stream = io.BytesIO(data)
            stream.name = filename
            return stream

    class Handler(FTPHandler):
        authorizer = auth
        abstracted_fs = Filesystem
        permit_foreign_addresses = True

        def on_file_sent(self, file):
            log_request(args.log, os.path.relpath(file, args.root).replace(os.sep, "/"))

        def on_incomplete_file_sent(self, file):
            log_request(args.log, os.path.relpath(file, args.root).replace(os.sep, "/") + " (incomplete)")

    server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]
    return server, port, lambda: server.serve_forever(timeout=0.2, handle_exit=False), server.close_all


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
    args = p.parse_args()

    # Let go of the test runner's output pipes at once: a server left behind by a crashed test must
    # not keep ctest waiting for the end of its output.
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)

    server, port, run, stop = (serve_ftp if args.kind == "ftp" else serve_http)(args)
    threading.Thread(target=run, daemon=True).start()
    write_port(args.port_file, port)
    deadline = time.time() + args.max_seconds
    while os.path.exists(args.port_file) and time.time() < deadline:
        time.sleep(0.1)
    try:
        stop()
    finally:
        os._exit(0)


if __name__ == "__main__":
    sys.exit(main())
