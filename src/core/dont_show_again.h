#pragma once
// The "don't show me this again" notice: a notice with a box the user may
// tick so that it is never shown again. The keys of silenced notices are
// kept in the setting "dontshow" (a comma list). The engine keeps the rule;
// whichever front end runs installs a host that shows the notice, as for
// message boxes (core/msgdialog.h).
#include <optional>
#include <string>

#include "core/msgdialog.h"
#include "core/stringlist.h"

namespace fhr {

class Settings;

// The notice's size when the caller gives none.
inline constexpr int kDontShowAgainWidth = 434;
inline constexpr int kDontShowAgainHeight = 174;

struct DontShowAgainNotice {
  std::string key;      // its name in "dontshow", such as "commas"
  std::string caption;
  std::string text;
  bool withCancel = false;  // without it only OK is offered
  int width = 0;            // 0: kDontShowAgainWidth
  int height = 0;           // 0: kDontShowAgainHeight
};

// How the notice closed: kMrOk or kMrCancel, and whether the box was ticked.
struct DontShowAgainReply {
  int result = kMrCancel;
  bool dontShowAgain = false;
};

// Whoever shows the notice. `settings` are those the notice is read from,
// for a host that takes its font from them.
class DontShowAgainHost {
 public:
  virtual ~DontShowAgainHost() = default;
  virtual DontShowAgainReply Show(const DontShowAgainNotice& notice, Settings& settings) = 0;
};

// Installs the process-wide host (nullptr removes it) and returns the one it
// replaces; the caller keeps ownership. Without a host the notice goes
// through MsgDialog, never ticked.
DontShowAgainHost* InstallDontShowAgainHost(DontShowAgainHost* host);

class ScopedDontShowAgainHost {
 public:
  explicit ScopedDontShowAgainHost(DontShowAgainHost* host) : previous_(InstallDontShowAgainHost(host)) {}
  ~ScopedDontShowAgainHost() { InstallDontShowAgainHost(previous_); }
  ScopedDontShowAgainHost(const ScopedDontShowAgainHost&) = delete;
  ScopedDontShowAgainHost& operator=(const ScopedDontShowAgainHost&) = delete;

 private:
  DontShowAgainHost* previous_;
};

// Shows the notice unless its key is in "dontshow" (letter case ignored), in
// which case it answers kMrOk at once. When the box was ticked, whichever
// button closed the notice, the key is added to "dontshow"; a failure to
// write that is reported in a warning box and the answer stands. Returns
// kMrOk or kMrCancel (always kMrOk without Cancel).
int ShowDontShowAgain(Settings& settings, const DontShowAgainNotice& notice);

// The keys "dontshow" holds, as stored.
StringList SilencedNotices(const Settings& settings);

// Whether the notice `key` is silenced.
bool NoticeSilenced(const Settings& settings, const std::string& key);

// Shows every notice again (no key) or the one named `key`. False with
// `*error` set when the key is not silenced or the settings cannot be written.
bool ResetNotices(Settings& settings, const std::optional<std::string>& key, std::string* error);

}  // namespace fhr
