#pragma once
// The news account the session tests connect with: a user and a password no
// log may show, and TLS as the account's setting names it ("none", "SSL" for
// STARTTLS, "TLS" for TLS from the first byte).
#include <string>

#include "nntp/news_account.h"

namespace fhr::test {

inline NewsServer TestNewsAccount(int port, const std::string& tls = "none", const std::string& host = "127.0.0.1") {
  NewsServer server;
  server.account = "news";
  server.host = host;
  server.port = port;
  server.user = "reader";
  server.password = "s3cret";
  server.implicit_tls = tls == "TLS";
  server.tls_none = tls == "none";
  return server;
}

}  // namespace fhr::test
