/*
 * Implements fhr-cli keys and keyrings over the GnuPG home in the data directory. keys prints each
 * secret key's short ID and user ID from gpg's colon listing. keyrings prints the two keyring
 * files named in gpg.conf, or, given --secret or --public, checks that each named file exists and
 * writes them to gpg.conf. Writing is refused while the companion file exists.
 */
#include <sys/stat.h>

#include <filesystem>
#include <ostream>

#include "cli/commands.h"
#include "core/text_helpers.h"
#include "gnupg/gpg_conf.h"
#include "gnupg/gpg_keys.h"
#include "gnupg/gpg_setup.h"

namespace fhr::cli {

namespace {

// True only for an existing regular file; a directory or a failed stat gives false.
bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The value of "--name FILE" or "--name=FILE" at args[*i]; advances *i.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t* i, const std::string& name) {
  const std::string& arg = args[*i];
  // Example: "--secret=/k/s.gpg" gives "/k/s.gpg". "--secret" followed by a path gives that path
  // and moves *i onto it, so the caller's loop skips it. A bare "--secret" as the last argument,
  // or "--secretX", gives nullopt.
  if (arg.starts_with(name + "=")) return arg.substr(name.size() + 1);
  if (arg == name && *i + 1 < args.size()) return args[++*i];
  return std::nullopt;
}

}  // namespace

int RunKeys(Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail(ctx, "keys takes no arguments", 2);
  const GpgSetup setup = GpgSetupFor(ctx.paths);
  StringList lines;
  if (!ListSecretKeys(setup, &lines, "")) return Fail(ctx, "I could not list the keys with " + setup.program);
  for (const std::string& line : lines) {
    if (!line.starts_with("sec:")) continue;
    const std::string id = FieldOf(4, line, ':', "");
    if (id.size() < 8) continue;
    // The short ID is the last eight characters of the key ID, so an ID ending in 1234ABCD prints
    // as 0x1234ABCD. IDs shorter than eight characters were skipped just above.
    ctx.out << "0x" << id.substr(id.size() - 8) << " " << FieldOf(9, line, ':', "") << "\n";
  }
  return 0;
}

int RunKeyrings(Context& ctx, const std::vector<std::string>& args) {
  std::optional<std::string> secret;
  std::optional<std::string> pub;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].starts_with("--secret")) {
      secret = OptionValue(args, &i, "--secret");
      if (!secret) return Fail(ctx, "usage: fhr-cli keyrings [--secret FILE] [--public FILE]", 2);
    } else if (args[i].starts_with("--public")) {
      pub = OptionValue(args, &i, "--public");
      if (!pub) return Fail(ctx, "usage: fhr-cli keyrings [--secret FILE] [--public FILE]", 2);
    } else {
      return Fail(ctx, "usage: fhr-cli keyrings [--secret FILE] [--public FILE]", 2);
    }
  }
  const std::string& home = ctx.paths.gnupgHome;
  GpgConfKeyrings keyrings;
  std::string error;
  if (!ReadGpgConf(home, &keyrings, &error)) return Fail(ctx, error);
  // With neither option the command only reports the current keyrings, even while the companion
  // file exists.
  if (!secret && !pub) {
    ctx.out << "secret keyring: " << keyrings.secretKeyring << "\n"
            << "public keyring: " << keyrings.publicKeyring << "\n";
    return 0;
  }
  if (IsFile(ctx.paths.CompanionFileName())) {
    return Fail(ctx, "NOTICE: Make your keyring changes from your FHL program.");
  }
  // Every given file is checked before anything is written. Each is also made absolute and
  // normalized, so gpg.conf does not depend on the working directory.
  for (std::optional<std::string>* file : {&secret, &pub}) {
    if (!*file) continue;
    if (!IsFile(**file)) return Fail(ctx, "the keyring '" + **file + "' does not exist");
    **file = std::filesystem::absolute(**file).lexically_normal().string();
  }
  // An option that was not given keeps the keyring already named in gpg.conf. Both results must be
  // non-empty before gpg.conf is rewritten.
  const std::string newSecret = secret.value_or(keyrings.secretKeyring);
  const std::string newPublic = pub.value_or(keyrings.publicKeyring);
  if (newSecret.empty()) return Fail(ctx, "no secret keyring is set yet: give --secret FILE as well");
  if (newPublic.empty()) return Fail(ctx, "no public keyring is set yet: give --public FILE as well");
  if (!WriteGpgConf(home, newSecret, newPublic, &error)) return Fail(ctx, error);
  return 0;
}

}  // namespace fhr::cli
