/*
 * Makes throwaway P-256 keys and X.509 certificates, and runs a small news server that speaks TLS
 * on a loopback port. TestCertificates builds an authority first, then signs the leaf certificates
 * with it or with their own key, and writes the authority's certificate to a PEM file. TlsNewsPeer
 * loads one certificate into its SSL_CTX and starts listening in its constructor. It serves
 * connections one after another on its own thread until the destructor shuts the listening socket.
 * Each connection reads commands line by line, records each one under mutex_ with whether TLS was
 * on, and replies from a fixed set.
 */
#include "support/tls_news_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "support/loopback_listener.h"

namespace fhr::test {
namespace {

constexpr long kDay = 24 * 60 * 60;

// Throws when the key cannot be made. The shared_ptr frees the key with EVP_PKEY_free once the
// last copy of a TestCertificate holding it goes.
std::shared_ptr<EVP_PKEY> NewKey() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) throw std::runtime_error("cannot make a test key");
  return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// The context names issuer and subject, so values that depend on them, such as the "hash" key
// identifier, can be worked out. X509_add_ext stores a copy, so the extension made here is freed
// here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!extension) throw std::runtime_error("cannot make a certificate extension");
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// Each digest byte gives two upper-case hex digits, so SHA-256's 32 bytes give 64 characters. pair
// has room for two digits and the terminator.
std::string Fingerprint(X509* cert) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  X509_digest(cert, EVP_sha256(), digest, &length);
  std::string hex;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", digest[i]);
    hex += pair;
  }
  return hex;
}

// A certificate for `common_name` valid from `from` to `until` seconds from
// now, signed by `issuer` (itself when null); `names` is its subjectAltName.
TestCertificate MakeCertificate(const char* common_name, const char* names, long from, long until,
                                const TestCertificate* issuer, bool authority) {
  // The serial counts up over every certificate the process makes, so no two certificates share a
  // serial.
  static long serial = 1;
  TestCertificate made;
  made.key = NewKey();
  X509* cert = X509_new();
  made.cert = std::shared_ptr<X509>(cert, X509_free);
  // Version value 2 means X.509 v3, which the extensions below need.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
  // from and until are seconds from now. The expired certificate runs from -30 days to -1 day.
  X509_gmtime_adj(X509_getm_notBefore(cert), from);
  X509_gmtime_adj(X509_getm_notAfter(cert), until);
  X509_set_pubkey(cert, made.key.get());
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("fhr tests"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1,
                             0);
  // With no issuer, the certificate is self-signed: its issuer name is its own subject, and it is
  // signed with its own key.
  X509* signer = issuer ? issuer->cert.get() : cert;
  X509_set_issuer_name(cert, X509_get_subject_name(signer));
  // The authority gets CA:TRUE, certificate-signing key usage and a subject key identifier. A leaf
  // gets CA:FALSE and its subjectAltName, so names is read only for leaves, and the authority
  // passes null.
  if (authority) {
    AddExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(cert, signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert, signer, NID_basic_constraints, "CA:FALSE");
    AddExtension(cert, signer, NID_subject_alt_name, names);
  }
  if (X509_sign(cert, issuer ? issuer->key.get() : made.key.get(), EVP_sha256()) == 0) {
    throw std::runtime_error("cannot sign a test certificate");
  }
  made.fingerprint = Fingerprint(cert);
  return made;
}

}  // namespace

TestCertificates::TestCertificates() {
  const char* kLocal = "DNS:localhost,IP:127.0.0.1";
  // Every valid certificate starts a day in the past, so a small clock difference cannot make it
  // not yet valid.
  authority_ = MakeCertificate("fhr test authority", nullptr, -kDay, 30 * kDay, nullptr, true);
  trusted_ = MakeCertificate("localhost", kLocal, -kDay, 30 * kDay, &authority_, false);
  wrong_name_ = MakeCertificate("news.elsewhere.example", "DNS:news.elsewhere.example", -kDay, 30 * kDay,
                                &authority_, false);
  expired_ = MakeCertificate("localhost", kLocal, -30 * kDay, -kDay, &authority_, false);
  self_signed_ = MakeCertificate("localhost", kLocal, -kDay, 30 * kDay, nullptr, false);
  other_self_signed_ = MakeCertificate("localhost", kLocal, -kDay, 30 * kDay, nullptr, false);
  // The PEM file lives in the temporary directory dir_.
  authority_file_ = dir_.file("authority.pem");
  FILE* out = std::fopen(authority_file_.c_str(), "w");
  if (!out || PEM_write_X509(out, authority_.cert.get()) != 1) throw std::runtime_error("cannot write the authority");
  std::fclose(out);
}

TlsNewsPeer::TlsNewsPeer(const TestCertificate& certificate, Mode mode) : mode_(mode) {
  ctx_ = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate(ctx_, certificate.cert.get());
  SSL_CTX_use_PrivateKey(ctx_, certificate.key.get());
  // Listening and the serving thread start in the constructor, so port() is valid as soon as the
  // object exists.
  const LoopbackListener listener = ListenOnLoopback(4);
  listen_fd_ = listener.fd;
  port_ = listener.port;
  thread_ = std::thread([this] { Serve(); });
}

TlsNewsPeer::~TlsNewsPeer() {
  // Shutting the listening socket makes the blocked accept4 fail, which ends Serve. Only then is
  // the thread joined and the socket closed.
  shutdown(listen_fd_, SHUT_RDWR);
  thread_.join();
  close(listen_fd_);
  SSL_CTX_free(ctx_);
}

std::vector<std::string> TlsNewsPeer::commands() const {
  // The serving thread keeps appending, so a copy is taken under the lock.
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void TlsNewsPeer::Serve() {
  // TLS writes to a client that has gone would raise SIGPIPE; on this thread
  // it stays blocked.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  // Connections are served one at a time, so a second client waits in the backlog until the first
  // one ends.
  for (;;) {
    const int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    ServeConnection(fd);
    close(fd);
  }
}

void TlsNewsPeer::ServeConnection(int fd) {
  // A client that stops talking never keeps the test waiting long.
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  // ssl stays null until TLS starts. say and read_line use it when it is set and the plain socket
  // otherwise, so after STARTTLS the same lambdas switch to TLS.
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, SSL_free);
  auto start_tls = [&] {
    ssl.reset(SSL_new(ctx_));
    SSL_set_fd(ssl.get(), fd);
    const bool ok = SSL_accept(ssl.get()) == 1;
    // The error queue is cleared, so a failed handshake leaves no errors behind for later OpenSSL
    // calls on this thread.
    ERR_clear_error();
    return ok;
  };
  std::string owed;  // a reply held back to go out with the next one
  auto say = [&](const std::string& reply) {
    // A held reply is put in front, so it goes out in the same write as the next reply.
    const std::string text = std::exchange(owed, {}) + reply;
    if (ssl) return SSL_write(ssl.get(), text.data(), static_cast<int>(text.size())) > 0;
    return send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  };
  // Reads one byte at a time, so a plain read never takes the client's handshake bytes that follow
  // STARTTLS. A trailing CR is dropped. A line reaching 4096 bytes without a LF, or a failed read,
  // ends the connection.
  auto read_line = [&](std::string* line) {
    line->clear();
    for (char c; line->size() < 4096;) {
      const long got = ssl ? SSL_read(ssl.get(), &c, 1) : recv(fd, &c, 1, 0);
      if (got <= 0) return false;
      if (c == '\n') {
        if (!line->empty() && line->back() == '\r') line->pop_back();
        return true;
      }
      *line += c;
    }
    return false;
  };
  // In implicit mode the handshake comes before the greeting. In STARTTLS mode the greeting goes
  // out in plain text.
  if (mode_ == Mode::kImplicit && !start_tls()) return;
  if (!say("200 tls.test ready\r\n")) return;
  for (std::string line; read_line(&line);) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      commands_.push_back((ssl ? "tls: " : "plain: ") + line);
    }
    // The command word ends at the first space and is upper-cased, so commands match in any case.
    std::string word = line.substr(0, line.find(' '));
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool ok = true;
    if (word == "MODE") {
      ok = say("200 tls.test ready\r\n");
    } else if (word == "CAPABILITIES") {
      // STARTTLS is offered only in STARTTLS mode, and only while TLS is not yet up.
      const bool offer = mode_ == Mode::kStartTls && !ssl;
      const std::string reply =
          std::string("101 Capability list:\r\nVERSION 2\r\nREADER\r\n") + (offer ? "STARTTLS\r\n" : "") + ".\r\n";
      if (ssl && capabilities_with_next_.load()) {
        owed = reply;
      } else {
        ok = say(reply);
      }
    } else if (word == "STARTTLS") {
      // The 382 reply goes out in plain text before the handshake, and a failed handshake ends the
      // connection.
      ok = say("382 Begin TLS negotiation now\r\n") && start_tls();
    } else if (word == "AUTHINFO") {
      // Any AUTHINFO line holding " PASS " is accepted. Any other, such as "AUTHINFO USER reader",
      // gets 381.
      ok = say(line.find(" PASS ") != std::string::npos ? "281 Authentication accepted\r\n" : "381 PASS required\r\n");
    } else if (word == "GROUP") {
      // Echoes everything after the six characters "GROUP ", so "GROUP alt.test" gives "211 0 1 0
      // alt.test".
      ok = say("211 0 1 0 " + line.substr(6) + "\r\n");
    } else if (word == "QUIT") {
      // The reply to QUIT is sent without checking, and the connection ends. Serve then closes the
      // socket.
      say("205 Bye!\r\n");
      return;
    } else {
      ok = say("500 What?\r\n");
    }
    if (!ok) return;
  }
}

}  // namespace fhr::test
