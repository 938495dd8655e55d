#pragma once
// The listening socket of a test peer: TCP on 127.0.0.1, at a port the
// kernel picks. A peer that cannot listen throws std::runtime_error with the
// reason (errno's text), which fails the test that wanted it, rather than
// leave the client to time out against nothing.
namespace fhr::test {

struct LoopbackListener {
  int fd;    // the caller closes it
  int port;
};

// `backlog` as for listen(2); the socket is close-on-exec.
LoopbackListener ListenOnLoopback(int backlog);

}  // namespace fhr::test
