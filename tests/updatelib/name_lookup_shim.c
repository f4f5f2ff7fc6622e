/* Name lookups of one test program, preloaded into its Wine process (LD_PRELOAD), so that a test can
 * have names the machine's resolver does not know, without touching the machine's configuration:
 *   two-addresses.pallix.test   resolves to 127.0.0.2, then 127.0.0.1
 *   no-answer.pallix.test       is never answered (the lookup waits until the process ends)
 * Every other name goes to the system's resolver. A Linux library, built with the host's compiler. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static struct addrinfo* Entry(const char* address, int port, const struct addrinfo* hints) {
  /* One block for the entry and its address, as the C library makes them, so freeaddrinfo frees it. */
  struct addrinfo* entry = calloc(1, sizeof(struct addrinfo) + sizeof(struct sockaddr_in));
  struct sockaddr_in* in = (struct sockaddr_in*)(entry + 1);
  in->sin_family = AF_INET;
  in->sin_port = htons((unsigned short)port);
  inet_pton(AF_INET, address, &in->sin_addr);
  entry->ai_family = AF_INET;
  entry->ai_socktype = hints && hints->ai_socktype ? hints->ai_socktype : SOCK_STREAM;
  entry->ai_protocol = hints && hints->ai_protocol ? hints->ai_protocol : IPPROTO_TCP;
  entry->ai_addrlen = sizeof(struct sockaddr_in);
  entry->ai_addr = (struct sockaddr*)in;
  return entry;
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result) {
  if (node && strcmp(node, "no-answer.pallix.test") == 0) {
    for (;;) pause();
  }
  if (node && strcmp(node, "two-addresses.pallix.test") == 0) {
    if (hints && hints->ai_family != AF_UNSPEC && hints->ai_family != AF_INET) return EAI_NONAME;
    const int port = service ? atoi(service) : 0;
    struct addrinfo* first = Entry("127.0.0.2", port, hints);
    first->ai_next = Entry("127.0.0.1", port, hints);
    *result = first;
    return 0;
  }
  typedef int (*Lookup)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
  static Lookup system;
  if (!system) system = (Lookup)dlsym(RTLD_NEXT, "getaddrinfo");
  return system(node, service, hints, result);
}
