/*
 * Implements NetStream over a non-blocking socket. Every blocking point goes through Wait, which
 * polls the socket together with the eventfd that Cancel writes. Connect resolves the host and
 * tries each address through ConnectTo. StartTls then layers OpenSSL on the open descriptor and
 * records the peer certificate via DescribePeer. WriteAll, ReadSome and ReadExact loop over
 * partial and retryable results. Cancel may run on another thread: it sets canceled_, wakes the
 * poll and shuts the socket down under fd_mutex_, which Close and ConnectTo also take when they
 * change fd_.
 */
#include "nntp/net_stream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/broken_pipes.h"
#include "core/text_helpers.h"

namespace fhr {

namespace {

// Drains OpenSSL's error queue for this thread, joining entries with "; ". An empty queue gives an
// empty string, and the drain leaves the queue clear for the next call.
std::string OpenSslErrors() {
  std::string text;
  while (unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  return text;
}

// inet_pton returns 1 only for a complete numeric literal. The buffer is sized for in6_addr, which
// also holds an IPv4 address.
bool IsIpAddress(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 ||
         inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The subject on one line, escaped to printable ASCII (a hostile server
// chooses it) and bounded, for the log.
std::string SubjectLine(X509* cert) {
  BIO* out = BIO_new(BIO_s_mem());
  if (!out) return {};
  X509_NAME_print_ex(out, X509_get_subject_name(cert), 0, XN_FLAG_RFC2253);
  char* data = nullptr;
  long size = BIO_get_mem_data(out, &data);
  // A negative size from the memory BIO is taken as an empty subject.
  std::string subject(data, static_cast<std::size_t>(std::max(size, 0L)));
  BIO_free(out);
  for (char& c : subject) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  }
  constexpr std::size_t kMaxSubject = 256;
  // A 300-character subject becomes its first 256 characters plus "...", 259 in all.
  if (subject.size() > kMaxSubject) subject = subject.substr(0, kMaxSubject) + "...";
  return subject;
}

// SSL_get1_peer_certificate takes a reference that X509_free releases. Each digest byte becomes
// two upper-case hex digits, high half first: byte 0x3A gives "3A", and 32 bytes give 64 digits.
// If X509_digest fails the fingerprint stays empty. The verify result is the one computed during
// the handshake; X509_V_OK leaves untrusted_because empty.
ServerCertificate DescribePeer(SSL* ssl) {
  ServerCertificate described;
  X509* cert = SSL_get1_peer_certificate(ssl);
  if (!cert) {
    described.untrusted_because = "the server showed no certificate";
    return described;
  }
  described.subject = SubjectLine(cert);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (X509_digest(cert, EVP_sha256(), digest, &length) == 1) {
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned int i = 0; i < length; ++i) {
      described.fingerprint += kHex[digest[i] >> 4];
      described.fingerprint += kHex[digest[i] & 0x0F];
    }
  }
  X509_free(cert);
  const long verdict = SSL_get_verify_result(ssl);
  if (verdict != X509_V_OK) described.untrusted_because = X509_verify_cert_error_string(verdict);
  return described;
}

}  // namespace

// The eventfd is non-blocking, so Cancel's write never blocks. If creation fails wake_fd_ stays
// negative, and cancelling then rests on the flag and the socket shutdown.
NetStream::NetStream() { wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

NetStream::~NetStream() {
  Close();
  if (wake_fd_ >= 0) close(wake_fd_);
}

// The flag is set first so that every later check sees it. The eventfd counter is never read back,
// so once written it makes every later Wait report kCanceled as well.
void NetStream::Cancel() {
  canceled_.store(true);
  if (wake_fd_ >= 0) {
    std::uint64_t one = 1;
    ssize_t ignored = write(wake_fd_, &one, sizeof one);
    (void)ignored;
  }
  // Shutting the socket down also ends a read in progress in any library
  // that might not be polling our wake-up descriptor.
  std::lock_guard<std::mutex> lock(fd_mutex_);
  if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
}

void NetStream::Close() {
  if (ssl_) {
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (ctx_) {
    SSL_CTX_free(ctx_);
    ctx_ = nullptr;
  }
  certificate_ = {};
  // fd_ is closed and reset under the mutex so that Cancel cannot call shutdown on a descriptor
  // number that is being closed.
  std::lock_guard<std::mutex> lock(fd_mutex_);
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

std::string NetStream::tls_version() const { return ssl_ ? SSL_get_version(ssl_) : ""; }

// Each poll waits for the smaller of timeout_ and the time left to `deadline`. The time left is
// rounded up: 5200.4 ms left waits 5201 ms, so a fraction never becomes a zero-length poll. Cancel
// is checked before the time-out, so a wake-up reports kCanceled. Error or hang-up events return
// Ok, and the following I/O call reports them.
NetStatus NetStream::Wait(Want want, const char* what, std::chrono::steady_clock::time_point deadline) {
  if (canceled_.load()) return {NetError::kCanceled, "Operation canceled"};
  pollfd fds[2] = {{fd_, static_cast<short>(want == Want::kRead ? POLLIN : POLLOUT), 0},
                   {wake_fd_, POLLIN, 0}};
  for (;;) {
    int timeout_ms = timeout_.count() > 0 ? static_cast<int>(timeout_.count()) : -1;
    if (deadline != std::chrono::steady_clock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {NetError::kTimeout, std::string(what) + " timed out"};
      if (timeout_ms < 0 || left.count() < timeout_ms) timeout_ms = static_cast<int>(left.count());
    }
    int n = poll(fds, 2, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {NetError::kSystem, SystemErrorText()};
    if (canceled_.load() || (fds[1].revents & POLLIN)) {
      return {NetError::kCanceled, "Operation canceled"};
    }
    if (n == 0) return {NetError::kTimeout, std::string(what) + " timed out"};
    return NetStatus::Ok();  // ready, or an error the next call reports
  }
}

// fd_ is published under the mutex before connect, so a Cancel during the connect can shut it
// down. A non-blocking connect returns EINPROGRESS. Once the socket turns writable, SO_ERROR gives
// the outcome. Every failure path calls Close, which leaves fd_ at -1.
NetStatus NetStream::ConnectTo(const addrinfo* address) {
  int fd = socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                  address->ai_protocol);
  if (fd < 0) return {NetError::kSystem, SystemErrorText()};
  {
    std::lock_guard<std::mutex> lock(fd_mutex_);
    fd_ = fd;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (connect(fd, address->ai_addr, address->ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      NetStatus failed{NetError::kSystem, SystemErrorText()};
      Close();
      return failed;
    }
    NetStatus ready = Wait(Want::kWrite, "Connect");
    if (!ready.ok()) {
      Close();
      return ready;
    }
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
      Close();
      return {NetError::kSystem, SystemErrorText(err)};
    }
  }
  return NetStatus::Ok();
}

// Close comes first, so a reconnect releases any earlier TLS state and socket. AI_NUMERICSERV
// applies because the service is the decimal port. Addresses are tried in resolver order, stopping
// at the first success or a cancel. Otherwise the last failure is returned, and an empty list
// returns the "No address" status.
NetStatus NetStream::Connect(const std::string& host, int port) {
  Close();
  if (canceled_.load()) return {NetError::kCanceled, "Operation canceled"};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) return {NetError::kResolve, "Cannot resolve " + host + ": " + gai_strerror(rc)};
  NetStatus last{NetError::kSystem, "No address for " + host};
  for (addrinfo* a = found; a; a = a->ai_next) {
    last = ConnectTo(a);
    if (last.ok() || last.error == NetError::kCanceled) break;
  }
  freeaddrinfo(found);
  return last;
}

// Reads the error queue and errno left by the failed call, so it must run before any other OpenSSL
// call. Callers zero errno before the I/O call, so an end of stream with errno still 0 reports
// kClosed rather than a stale system error.
NetStatus NetStream::TlsFailure(int result, const char* what) {
  int err = SSL_get_error(ssl_, result);
  if (err == SSL_ERROR_ZERO_RETURN) return {NetError::kClosed, "Connection closed by the server"};
  std::string details = OpenSslErrors();
  if (err == SSL_ERROR_SYSCALL && details.empty()) {
    if (errno == 0) return {NetError::kClosed, "Connection closed by the server"};
    return {NetError::kSystem, SystemErrorText()};
  }
  return {NetError::kTls, std::string(what) + " failed: " + (details.empty() ? "TLS error" : details)};
}

// IgnoreBrokenPipes runs before anything can be sent. SSL_OP_IGNORE_UNEXPECTED_EOF makes a peer
// that closes without close-notify read as a clean close. If SSL_new or SSL_set_fd fails, ctx_ and
// ssl_ stay set for Close to free.
NetStatus NetStream::StartTls(const std::string& cipher_list, const std::string& server_name) {
  if (fd_ < 0) return {NetError::kClosed, "Not connected"};
  // OpenSSL writes to the socket with write(): a server that has gone
  // would raise SIGPIPE from the handshake, a write or a read.
  IgnoreBrokenPipes();
  ERR_clear_error();
  ctx_ = SSL_CTX_new(TLS_client_method());
  if (!ctx_) return {NetError::kTls, "TLS set-up failed: " + OpenSslErrors()};
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  // The chain is still verified with SSL_VERIFY_NONE; only the handshake
  // does not stop on a failure, so the caller can log the certificate and
  // decide by the account's rule (pinned, or not checked at all).
  SSL_CTX_set_verify(ctx_, SSL_VERIFY_NONE, nullptr);
  SSL_CTX_set_default_verify_paths(ctx_);
  SSL_CTX_set_options(ctx_, SSL_OP_IGNORE_UNEXPECTED_EOF);
  if (!cipher_list.empty() && SSL_CTX_set_cipher_list(ctx_, cipher_list.c_str()) != 1) {
    std::string details = OpenSslErrors();
    SSL_CTX_free(ctx_);
    ctx_ = nullptr;
    return {NetError::kTls, "TLS cipher list \"" + cipher_list + "\" selects no cipher: " + details};
  }
  ssl_ = SSL_new(ctx_);
  if (!ssl_ || SSL_set_fd(ssl_, fd_) != 1) return {NetError::kTls, "TLS set-up failed: " + OpenSslErrors()};
  // A host name is sent as SNI and checked by SSL_set1_host. An IP literal goes out without SNI
  // and is matched against the certificate's IP addresses instead.
  if (!server_name.empty() && !IsIpAddress(server_name)) {
    SSL_set_tlsext_host_name(ssl_, server_name.c_str());
    SSL_set1_host(ssl_, server_name.c_str());
  } else if (!server_name.empty()) {
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), server_name.c_str());
  }
  for (;;) {
    errno = 0;
    const int result = SSL_connect(ssl_);
    if (result == 1) {
      certificate_ = DescribePeer(ssl_);
      return NetStatus::Ok();
    }
    int err = SSL_get_error(ssl_, result);
    if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      NetStatus ready = Wait(err == SSL_ERROR_WANT_READ ? Want::kRead : Want::kWrite, "TLS handshake");
      if (!ready.ok()) return ready;
      continue;
    }
    // On failure only ssl_ is freed, so tls_active() turns false; ctx_ waits for Close or the next
    // StartTls.
    NetStatus failed = TlsFailure(result, "TLS handshake");
    SSL_free(ssl_);
    ssl_ = nullptr;
    return failed;
  }
}

NetStatus NetStream::WriteAll(std::string_view bytes) {
  if (fd_ < 0) return {NetError::kClosed, "Not connected"};
  while (!bytes.empty()) {
    if (canceled_.load()) return {NetError::kCanceled, "Operation canceled"};
    if (ssl_) {
      errno = 0;
      ERR_clear_error();
      // SSL_write takes an int, so each call offers at most 1 << 20 (1,048,576) bytes, and the
      // loop sends the rest. A TLS write may need to read first, so WANT_READ waits for input.
      const int n = SSL_write(ssl_, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20)));
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      int err = SSL_get_error(ssl_, n);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        NetStatus ready = Wait(err == SSL_ERROR_WANT_READ ? Want::kRead : Want::kWrite, "Write");
        if (!ready.ok()) return ready;
        continue;
      }
      return TlsFailure(n, "TLS write");
    }
    // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE on the plain path. A send that returns
    // 0 falls through to the final system-error status.
    ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      NetStatus ready = Wait(Want::kWrite, "Write");
      if (!ready.ok()) return ready;
      continue;
    }
    // A shutdown by Cancel makes send fail, so the flag is checked again to report kCanceled
    // instead of that error.
    if (canceled_.load()) return {NetError::kCanceled, "Operation canceled"};
    if (n < 0 && errno == EPIPE) return {NetError::kClosed, "Connection closed by the server"};
    return {NetError::kSystem, SystemErrorText()};
  }
  return NetStatus::Ok();
}

NetStatus NetStream::ReadSome(char* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  if (fd_ < 0) return {NetError::kClosed, "Not connected"};
  for (;;) {
    if (canceled_.load()) return {NetError::kCanceled, "Operation canceled"};
    if (ssl_) {
      errno = 0;
      ERR_clear_error();
      // A read may write too (a TLS 1.3 key update, an alert).
      const int n = SSL_read(ssl_, buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 20)));
      if (n > 0) {
        *got = static_cast<std::size_t>(n);
        return NetStatus::Ok();
      }
      int err = SSL_get_error(ssl_, n);
      if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
        // Waits here use read_deadline_, which bounds the whole read however often bytes trickle
        // in.
        NetStatus ready = Wait(err == SSL_ERROR_WANT_READ ? Want::kRead : Want::kWrite, "Read", read_deadline_);
        if (!ready.ok()) return ready;
        continue;
      }
      if (canceled_.load()) return {NetError::kCanceled, "Operation canceled"};
      return TlsFailure(n, "TLS read");
    }
    ssize_t n = recv(fd_, buffer, size, 0);
    if (n > 0) {
      *got = static_cast<std::size_t>(n);
      return NetStatus::Ok();
    }
    // The flag is checked before n == 0 because the shutdown done by Cancel also ends the stream,
    // and that end must read as kCanceled.
    if (canceled_.load()) return {NetError::kCanceled, "Operation canceled"};
    if (n == 0) return {NetError::kClosed, "Connection closed by the server"};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      NetStatus ready = Wait(Want::kRead, "Read", read_deadline_);
      if (!ready.ok()) return ready;
      continue;
    }
    return {NetError::kSystem, SystemErrorText()};
  }
}

// On failure the bytes already read stay in the buffer, but their count is not returned.
NetStatus NetStream::ReadExact(char* buffer, std::size_t size) {
  while (size > 0) {
    std::size_t got = 0;
    NetStatus status = ReadSome(buffer, size, &got);
    if (!status.ok()) return status;
    buffer += got;
    size -= got;
  }
  return NetStatus::Ok();
}

}  // namespace fhr
