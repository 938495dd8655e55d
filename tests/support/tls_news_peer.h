#pragma once
// Certificates made at test time and a small news server that speaks TLS
// with one of them, on 127.0.0.1: the server's side of the certificate
// checks. The certificates come from one throwaway authority (its
// certificate in a PEM file a test hands to the trust check through
// SSL_CERT_FILE), plus a self-signed one.
#include <openssl/types.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace fhr::test {

// A key and certificate pair, owned.
struct TestCertificate {
  std::shared_ptr<EVP_PKEY> key;
  std::shared_ptr<X509> cert;
  std::string fingerprint;  // SHA-256, 64 upper-case hex digits
};

class TestCertificates {
 public:
  // Makes the authority and every certificate below (about a second).
  TestCertificates();
  const std::string& authority_file() const { return authority_file_; }

  // Signed by the authority for "localhost" and 127.0.0.1.
  const TestCertificate& trusted() const { return trusted_; }
  // Signed by the authority for another name only.
  const TestCertificate& wrong_name() const { return wrong_name_; }
  // Signed by the authority for localhost, expired yesterday.
  const TestCertificate& expired() const { return expired_; }
  // Signed by itself for localhost.
  const TestCertificate& self_signed() const { return self_signed_; }
  // Another self-signed one for localhost: the "changed" certificate.
  const TestCertificate& other_self_signed() const { return other_self_signed_; }

 private:
  TempDir dir_;
  std::string authority_file_;
  TestCertificate authority_, trusted_, wrong_name_, expired_, self_signed_, other_self_signed_;
};

// A news server on 127.0.0.1 that serves connections one after another
// until destroyed: implicit TLS, or STARTTLS offered in CAPABILITIES. It
// answers the greeting, MODE READER, CAPABILITIES, STARTTLS, AUTHINFO (any
// user and password), GROUP (an empty group) and QUIT, and records every
// command with whether it came over TLS.
class TlsNewsPeer {
 public:
  enum class Mode { kImplicit, kStartTls };
  TlsNewsPeer(const TestCertificate& certificate, Mode mode);
  ~TlsNewsPeer();
  TlsNewsPeer(const TlsNewsPeer&) = delete;
  TlsNewsPeer& operator=(const TlsNewsPeer&) = delete;

  int port() const { return port_; }
  // From now on CAPABILITIES over TLS is answered only together with the
  // next command: a client that waits for that answer before sending more
  // waits in vain.
  void AnswerCapabilitiesWithTheNextCommand() { capabilities_with_next_ = true; }
  // "tls: COMMAND" or "plain: COMMAND", in order, over all connections.
  std::vector<std::string> commands() const;

 private:
  void Serve();
  void ServeConnection(int fd);

  SSL_CTX* ctx_ = nullptr;
  Mode mode_;
  std::atomic<bool> capabilities_with_next_{false};
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> commands_;
};

}  // namespace fhr::test
