#pragma once
// SIGTERM, SIGINT and SIGHUP (log-out, Ctrl+C) reach the event loop, where
// the program closes without questions, so nothing in memory is lost.
#include <functional>

namespace fhr {

// Calls `onSignal` on the Qt event loop's thread when one of the signals
// arrives. Call once, after the application object exists.
void CloseOnTerminationSignals(std::function<void()> onSignal);

}  // namespace fhr
