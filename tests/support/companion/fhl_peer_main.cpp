// A stand-in for the companion program fhl in tests: it speaks the hand-off
// protocol of docs/handoff.md and records what it received, one line per
// event, in a file the test reads:
//   request <the request line without its LF>
//   data <the bytes received on the data channel, as hexadecimal>
// Options choose where it fails, so every wait of the hand-off can be made
// to expire:
//   --socket PATH   listen there (default: $XDG_RUNTIME_DIR/fhl.sock)
//   --record FILE   append the events to FILE
//   --pidfile FILE  write the process id there once listening
//   --refuse        answer requests with "NO"
//   --silent        never answer a request
//   --no-connect    accept, but never connect to the data channel
//   --stall         connect to the data channel, read nothing
//   --no-ack        read the data, never confirm it
// Any other argument (such as -nowin) is ignored. It serves until killed.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string socket;
  std::string record;
  std::string pidfile;
  bool refuse = false, silent = false, noConnect = false, stall = false, noAck = false;
};

std::vector<int> held;  // connections kept open without an answer

void Record(const Options& o, const std::string& line) {
  if (o.record.empty()) return;
  std::ofstream out(o.record, std::ios::app | std::ios::binary);
  out << line << '\n';
}

std::string Hex(const std::string& bytes) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

bool ReadLine(int fd, std::string* line) {
  line->clear();
  char c = 0;
  while (read(fd, &c, 1) == 1) {
    if (c == '\n') return true;
    line->push_back(c);
  }
  return false;
}

void WriteAll(int fd, const std::string& text) {
  if (write(fd, text.data(), text.size()) < 0) perror("fhl_peer: write");
}

int Connect(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    perror("fhl_peer: connect to data channel");
    close(fd);
    return -1;
  }
  return fd;
}

void ReceiveText(const Options& o, const std::string& channel) {
  const int fd = Connect(channel);
  if (fd < 0) return;
  if (o.stall) {
    held.push_back(fd);
    return;
  }
  std::string data;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n <= 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
    if (data.back() == '\0') break;
  }
  Record(o, "data " + Hex(data));
  if (o.noAck) {
    held.push_back(fd);
    return;
  }
  WriteAll(fd, "OK\n");
  close(fd);
}

void Serve(const Options& o, int client) {
  std::string request;
  if (!ReadLine(client, &request)) {
    close(client);
    return;
  }
  Record(o, "request " + request);
  if (request.rfind("HANDOFF ", 0) != 0) {
    close(client);
    return;
  }
  if (o.silent) {
    held.push_back(client);
    return;
  }
  if (o.refuse) {
    WriteAll(client, "NO\n");
    close(client);
    return;
  }
  WriteAll(client, "OK\n");
  close(client);
  if (o.noConnect) return;
  const std::size_t space = request.find(' ', std::strlen("HANDOFF "));
  if (space != std::string::npos) ReceiveText(o, request.substr(space + 1));
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  Options o;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr) o.socket = std::string(runtime) + "/fhl.sock";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--socket" && hasValue) {
      o.socket = argv[++i];
    } else if (arg == "--record" && hasValue) {
      o.record = argv[++i];
    } else if (arg == "--pidfile" && hasValue) {
      o.pidfile = argv[++i];
    } else if (arg == "--refuse") {
      o.refuse = true;
    } else if (arg == "--silent") {
      o.silent = true;
    } else if (arg == "--no-connect") {
      o.noConnect = true;
    } else if (arg == "--stall") {
      o.stall = true;
    } else if (arg == "--no-ack") {
      o.noAck = true;
    }
  }
  if (o.socket.empty()) {
    std::fprintf(stderr, "fhl_peer: no socket (set XDG_RUNTIME_DIR or --socket)\n");
    return 2;
  }
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, o.socket.c_str(), sizeof(address.sun_path) - 1);
  unlink(o.socket.c_str());
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 4) != 0) {
    perror("fhl_peer: listen");
    return 1;
  }
  if (!o.pidfile.empty()) {
    // Written whole before it appears, so a reader never sees half a number.
    const std::string temporary = o.pidfile + ".tmp";
    std::ofstream(temporary) << getpid() << '\n';
    rename(temporary.c_str(), o.pidfile.c_str());
  }
  for (;;) {
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
      if (errno == EINTR) continue;
      perror("fhl_peer: accept");
      return 1;
    }
    Serve(o, client);
  }
}
