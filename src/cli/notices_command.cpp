/*
 * Implements fhr-cli notices over the settings file. ls prints the key of each silenced notice.
 * reset passes KEY, or no key at all, to ResetNotices and returns 1 with its error on failure.
 */
#include <optional>
#include <ostream>

#include "cli/commands.h"
#include "core/dont_show_again.h"
#include "core/settings.h"

namespace fhr::cli {

int RunNotices(Context& ctx, const std::vector<std::string>& args) {
  Settings settings(ctx.paths.IniFileName());
  const std::string verb = args.empty() ? "" : args[0];
  if (verb == "ls" && args.size() == 1) {
    for (const std::string& key : SilencedNotices(settings)) ctx.out << key << "\n";
    return 0;
  }
  // Any other verb or argument count falls through to the usage error with status 2.
  if (verb == "reset" && args.size() <= 2) {
    std::string error;
    const std::optional<std::string> key = args.size() == 2 ? std::optional(args[1]) : std::nullopt;
    if (!ResetNotices(settings, key, &error)) return Fail(ctx, error);
    return 0;
  }
  return Fail(ctx, "usage: fhr-cli notices ls | reset [KEY]", 2);
}

}  // namespace fhr::cli
