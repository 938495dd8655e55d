#pragma once
// What the desktop program's command line asks of its start.
#include <optional>
#include <string>
#include <vector>

namespace fhr {

// True when an argument, in any letter case, begins with "-minimize"
// ("-minimized", "-MINIMIZED"): the window starts in the tray, or minimised
// where there is none. Every other argument is ignored.
bool StartMinimizedRequested(const std::vector<std::string>& args);

// The text to print for "-h"/"--help" or "-V"/"--version" (the first of them
// among the arguments), answered before any window system is touched, so it
// works without a display; nullopt when the window is to start.
std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args);

// Shown when a minimised start is asked for with mail checking off: a
// window hidden then would never do anything, so it opens normally.
inline constexpr const char* kMinimizedWithoutCheckMailText =
    "Problem! You've set the program to minimize at startup,  \nbut you don't have mail checking turned on! "
    "I'll open   \nthe program. Go to the Options Dialog, General Tab.";

}  // namespace fhr
