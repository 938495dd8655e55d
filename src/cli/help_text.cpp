/*
 * Writes fhr-cli's help from the same tables in two forms. PrintHelp lays the global options and
 * the commands out in two aligned columns. WriteManPage writes them as man-macro roff and passes
 * every piece of text through Roff, so backslashes, minus signs and leading dots are not read as
 * roff syntax. Both walk GlobalOptions and Commands in their stored order.
 */
#include "cli/help_text.h"

#include <ostream>
#include <string>

#include "cli/command.h"
#include "core/version.h"

namespace fhr::cli {
namespace {

constexpr const char* kPurpose =
    "Reads and manages the nym mail of the desktop program fhr from the command line,\n"
    "over the same data directory.";

// Width of the first column of --help.
constexpr std::size_t kOptionColumn = 21;
// Width of the first column of the command list, which is wider than kOptionColumn because a
// command's head includes its usage.
constexpr std::size_t kCommandColumn = 28;

// Writes `head` and `summary` as two columns: the summary starts at `column`
// (on a line of its own when the head is too wide), each "\n" in it
// continues under that column.
void PrintColumns(std::ostream& out, const std::string& head, const std::string& summary, std::size_t column) {
  // The indent is the two blanks written before the head plus the column width, so continuation
  // lines start under the summary's first character.
  const std::string indent(column + 2, ' ');
  out << "  " << head;
  // A head as wide as the column, or wider, would leave no gap, so the summary moves to the next
  // line. Example: with column 21, a 25-character head is followed by "\n" and 23 blanks.
  if (head.size() < column) {
    out << std::string(column - head.size(), ' ');
  } else {
    out << "\n" << indent;
  }
  for (char ch : summary) {
    out << ch;
    if (ch == '\n') out << indent;
  }
  out << "\n";
}

// A command whose usage is the empty string gets just its name, with no trailing blank.
std::string CommandHead(const Command& c) { return std::string(c.name) + (*c.usage ? std::string(" ") + c.usage : ""); }

// Text for a roff paragraph: a line break is a blank, a backslash and a
// minus are escaped, and a line never starts with a control character.
std::string Roff(const std::string& text) {
  std::string out;
  for (char ch : text) {
    if (ch == '\\') {
      // roff prints "\e" as a backslash, whereas a bare backslash would start an escape sequence.
      out += "\\e";
    } else if (ch == '-') {
      // "\-" makes roff print a minus sign rather than a hyphen, as option names such as --help
      // need.
      out += "\\-";
    } else if (ch == '\n') {
      out += ' ';
    } else {
      out += ch;
    }
  }
  // A leading '.' or '\'' would make roff take the line as a request, and "\&" is a zero-width
  // character that prevents this. Only the first character needs the check because every newline
  // has already become a blank.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

const std::vector<OptionHelp>& GlobalOptions() {
  // This function-local static is built on the first call and then shared by PrintHelp and
  // WriteManPage.
  static const std::vector<OptionHelp> options = {
      {"--data-dir DIR",
       "use DIR as the data directory (else FHR_DATA_DIR,\ndatadir.ini beside the program, or the usual place)"},
      {"--yes, --no", "answer every yes/no question so, except whether to\ntrust a server's certificate"},
      {"--count N", "answer the article-count question with N"},
      {"--passphrase-fd N", "read passphrases from file descriptor N"},
      {"-h, --help", "show this help and exit"},
      {"-V, --version", "show the version and exit"},
  };
  return options;
}

void PrintHelp(std::ostream& out) {
  out << "Usage: fhr-cli [OPTIONS] COMMAND [ARGS]\n" << kPurpose << "\n\nOptions:\n";
  for (const OptionHelp& o : GlobalOptions()) PrintColumns(out, o.names, o.summary, kOptionColumn);
  out << "\nCommands:\n";
  for (const Command& c : Commands()) PrintColumns(out, CommandHead(c), c.summary, kCommandColumn);
}

void WriteManPage(std::ostream& out) {
  out << ".TH FHR\\-CLI 1 \"\" \"fhr-cli " << kVersion << "\" \"User Commands\"\n"
      << ".SH NAME\nfhr\\-cli \\- read and manage nym mail from the command line\n"
      << ".SH SYNOPSIS\n.B fhr\\-cli\n[\\fIOPTIONS\\fR] \\fICOMMAND\\fR [\\fIARGS\\fR]\n"
      << ".SH DESCRIPTION\n"
      << Roff(kPurpose) << "\n"
      << ".PP\n"
      << Roff("Only one program works on a data directory at a time: while fhr or another fhr-cli holds it, "
              "fhr-cli stops with one line naming the holder. Passwords and passphrases are read from the "
              "terminal, from standard input or from the descriptor given with --passphrase-fd, never from the "
              "command line.")
      << "\n.SH OPTIONS\n";
  // .TP starts a tagged paragraph: the next line (.B, bold) is the tag and the line after it is
  // the indented text.
  for (const OptionHelp& o : GlobalOptions()) out << ".TP\n.B " << Roff(o.names) << "\n" << Roff(o.summary) << "\n";
  out << ".SH COMMANDS\n";
  for (const Command& c : Commands()) {
    out << ".TP\n\\fB" << Roff(c.name) << "\\fR";
    // The usage is set in italics after the bold name, and only for a command whose usage is not
    // empty.
    if (*c.usage) out << " \\fI" << Roff(c.usage) << "\\fR";
    out << "\n" << Roff(c.summary) << "\n";
  }
  out << ".SH ENVIRONMENT\n.TP\n.B FHR_DATA_DIR\n"
      << Roff("The data directory, unless --data-dir names one.") << "\n"
      << ".TP\n.B XDG_DATA_HOME\n"
      << Roff("An installed program keeps its data in $XDG_DATA_HOME/fernhill/fhl/ "
              "(by default ~/.local/share/fernhill/fhl/).")
      << "\n.SH FILES\n"
      << Roff("The data directory holds the settings file fhr.ini, the database fhr.db, the lock fhr.lock, and "
              "GnuPG's gpg.conf and keyrings (it is GnuPG's home). A datadir.ini beside the program may name "
              "another data directory with appdatadir=DIR in its [settings] section.")
      << "\n.SH EXIT STATUS\n"
      << Roff("0 when the command did what it was asked; 1 when it failed (the reason is one line on standard "
              "error), also when a news pass ended on a server or network error; 2 for a mistake on the command "
              "line.")
      << "\n.SH SEE ALSO\n.BR fhr (1),\n.BR gpg1 (1)\n";
}

}  // namespace fhr::cli
