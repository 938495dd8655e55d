#include "cli/cli.h"

#include <charconv>
#include <iostream>

#include <unistd.h>

#include "cli/cli_dont_show_again.h"
#include "cli/cli_msgdialog.h"
#include "cli/cli_passphrase_prompt.h"
#include "cli/command.h"
#include "cli/help_text.h"
#include "cli/message_output.h"
#include "core/datadir_check.h"
#include "core/version.h"
#include "gnupg/gpg_program_check.h"

namespace fhr::cli {
namespace {

// A message of several lines, as the engine writes them, on one line.
std::string OneLine(std::string text) {
  for (char& ch : text) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  return text;
}

template <typename T>
bool ParseNumber(const std::string& text, T* value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Commands whose runs start gpg; "secure" all but "status".
bool RunsGpg(const std::string& command, const std::vector<std::string>& args) {
  if (command == "secure") return args.empty() || args[0] != "status";
  for (const char* name : {"keys", "config", "get", "decrypt", "reply"}) {
    if (command == name) return true;
  }
  return false;
}

}  // namespace

int Fail(Context& ctx, const std::string& message, int status) {
  // A message may quote what the user or a file gave (a name, a stamp, a
  // domain from a key): its control bytes are shown, never acted on.
  ctx.err << "fhr-cli: " << TerminalSafeLine(OneLine(message)) << "\n";
  return status;
}

int OpenDataDir(Context& ctx) {
  if (ctx.lock) return 0;
  ctx.paths = ResolvePaths(ProcessPathInputs(ctx.dataDirOption));
  if (ctx.paths.warning) Fail(ctx, ctx.paths.warning->text, 0);
  if (ctx.paths.error) return Fail(ctx, ctx.paths.error->text);
  if (auto problem = CheckDataDirectory(ctx.paths)) return Fail(ctx, problem->text);
  std::string holder;
  bool held = false;
  // On a directory that cannot be written the lock comes back read-only:
  // reading goes on, and a command that writes fails at its first write
  // with that write's own reason.
  ctx.lock = DataDirLock::Acquire(ctx.paths.LockFileName(), "fhr-cli", &holder, &held);
  if (!ctx.lock) return Fail(ctx, DataDirLockRefusedText(ctx.paths.dataDir, holder, held));
  if (auto problem = ApplyEnvironment(ctx.paths)) return Fail(ctx, problem->text);
  return 0;
}

int Run(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  Context ctx{in, out, err, &out == &std::cout && isatty(STDOUT_FILENO) != 0, {}, {}, {}, {}};
  std::optional<std::string> dataDir;
  std::vector<std::string> rest;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      std::string prefix = std::string(name) + "=";
      if (arg.starts_with(prefix)) return arg.substr(prefix.size());
      if (i + 1 < argc) return std::string(argv[++i]);
      Fail(ctx, std::string("option ") + name + " needs a value", 2);
      return std::nullopt;
    };
    auto is = [&](const char* name) { return arg == name || arg.starts_with(std::string(name) + "="); };
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      rest.push_back(arg);
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-h" || arg == "--help") {
      PrintHelp(out);
      return 0;
    } else if (arg == "-V" || arg == "--version") {
      out << "fhr-cli " << kVersion << " (" << ProgramTitle() << ")\n";
      return 0;
    } else if (is("--data-dir")) {
      dataDir = value("--data-dir");
      if (!dataDir) return 2;
    } else if (arg == "--yes" || arg == "--no") {
      ctx.answers.yes = arg == "--yes";
    } else if (is("--count")) {
      auto v = value("--count");
      long long n = 0;
      if (!v) return 2;
      if (!ParseNumber(*v, &n)) return Fail(ctx, "--count needs a whole number, not '" + *v + "'", 2);
      ctx.answers.count = n;
    } else if (is("--passphrase-fd")) {
      auto v = value("--passphrase-fd");
      int fd = 0;
      if (!v) return 2;
      if (!ParseNumber(*v, &fd) || fd < 0)
        return Fail(ctx, "--passphrase-fd needs a file descriptor number, not '" + *v + "'", 2);
      ctx.answers.passphraseFd = fd;
    } else {
      // Options of the subcommand itself.
      rest.push_back(arg);
    }
  }
  if (rest.empty()) {
    PrintHelp(err);
    return 2;
  }

  const Command* command = nullptr;
  for (const Command& c : Commands()) {
    if (rest[0] == c.name) command = &c;
  }
  if (!command) return Fail(ctx, "unknown command '" + rest[0] + "' (see fhr-cli --help)", 2);

  const bool interactive = &in == &std::cin && isatty(STDIN_FILENO);
  CliMsgDialogHost dialogs(in, err, ctx.answers.yes, interactive);
  ScopedMsgDialogHost installed(&dialogs);
  CliDontShowAgainHost notices(dialogs, ctx.answers.yes, interactive);
  ScopedDontShowAgainHost installedNotices(&notices);
  // Every command that opens a secure-mode database asks for its passphrase here.
  CliPassphrasePrompt passphrases(ctx);
  ScopedPassphrasePrompt installedPrompt(&passphrases);
  ctx.dataDirOption = dataDir;
  // The program directory is known without touching the data directory.
  ctx.paths.appDir = ProgramDirectory();
  if (command->needsDataDir) {
    if (int status = OpenDataDir(ctx)) return status;
  }
  const std::vector<std::string> args(rest.begin() + 1, rest.end());
  // As at the desktop's start: every GnuPG operation is built for gpg1, and
  // a missing program or another version would fail half-way or be misread.
  if (RunsGpg(command->name, args)) {
    if (auto problem = CheckGpgProgram(ctx.paths)) return Fail(ctx, *problem);
  }
  return command->run(ctx, args);
}

}  // namespace fhr::cli
