#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace fhr::test {
namespace {

// Reads errno's text first, because close may overwrite errno; fd is -1 when socket() itself
// failed, so nothing is closed then.
[[noreturn]] void Refused(const char* step, int fd) {
  const std::string reason = std::strerror(errno);
  if (fd >= 0) close(fd);
  throw std::runtime_error(std::string("a test peer cannot listen on 127.0.0.1: ") + step + ": " + reason);
}

}  // namespace

LoopbackListener ListenOnLoopback(int backlog) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Refused("socket", fd);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port stays zero from the {} initialiser, so the kernel picks a free port, which
  // getsockname then reports.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Refused("bind", fd);
  if (listen(fd, backlog) != 0) Refused("listen", fd);
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) Refused("getsockname", fd);
  return {fd, ntohs(address.sin_port)};
}

}  // namespace fhr::test
