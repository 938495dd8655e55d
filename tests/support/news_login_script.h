#pragma once
// The login a scripted news peer asks for: it refuses the command before
// with 480, then takes AUTHINFO USER and PASS with the user and password of
// the test news account (TestNewsAccount).
#include <string>

#include "support/scripted_peer.h"
#include "support/test_news_account.h"

namespace fhr::test {

// Adds those steps to `peer`'s script and returns it to go on with. The
// peer answers the password with `verdict`: 281 lets the client in.
inline ScriptedPeer& DemandLogin(ScriptedPeer& peer, const std::string& verdict = "281 Authentication succeeded\r\n") {
  const NewsServer account = TestNewsAccount(0);
  return peer.Say("480 Authentication required\r\n")
      .Expect("AUTHINFO USER " + account.user + "\r\n")
      .Say("381 Enter password\r\n")
      .Expect("AUTHINFO PASS " + account.password + "\r\n")
      .Say(verdict);
}

}  // namespace fhr::test
