/*
 * Sets SIGPIPE to be ignored; the once_flag makes only the first call, from any thread, install
 * it.
 */
#include "core/broken_pipes.h"

#include <signal.h>

#include <mutex>

namespace fhr {

void IgnoreBrokenPipes() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
  });
}

}  // namespace fhr
