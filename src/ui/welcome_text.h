#pragma once
// The text of the welcome dialog a first run shows.

namespace fhr {

inline constexpr const char* kWelcomeHeading = " Welcome!";

// Where the program keeps its data follows where it lies: installed under
// /usr or /opt, in the user's data folder; anywhere else, beside itself.
inline constexpr const char* kWelcomeText =
    "Hey! Thanks for downloading Fernhill DIZ! This program allows Linux users to locate, download and decrypt "
    "incoming nym mail from the newsgroup alt.anonymous.messages. Fernhill DIZ doesn't setup or create nyms. Its sole "
    "purpose is to gather mail for existing nyms.\n\n"
    "If you wish to use this program in conjunction with Fernhill Lite, you should put it in the same directory "
    "as the fhl program--not a subdirectory of it.\n\n"
    "However, that's not required. You can install Fernhill DIZ stand-alone to any directory. If it is installed under "
    "/usr or /opt, all data files will be stored in the user's data directory, under 'fernhill/fhl' "
    "($XDG_DATA_HOME/fernhill/fhl, normally ~/.local/share/fernhill/fhl). If installing to any other location, "
    "all files, including data files will be kept in that single directory. Most prefer the single directory.";

}  // namespace fhr
