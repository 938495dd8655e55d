/*
 * Keeps the keys of silenced notices as a comma list in one setting, and shows a notice through
 * whichever host is installed in a process-wide atomic pointer, or else as a plain message box.
 * ShowDontShowAgain checks the list, shows the notice, and on a ticked box adds the key and stores
 * the whole list again; ResetNotices removes one key or all of them.
 */
#include "core/dont_show_again.h"

#include <atomic>

#include "core/settings.h"

namespace fhr {
namespace {

constexpr std::string_view kSetting = "dontshow";

std::atomic<DontShowAgainHost*> g_host{nullptr};

int IndexIgnoringCase(const StringList& list, const std::string& key) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (SameNameIgnoringCase(list[i], key)) return static_cast<int>(i);
  }
  return -1;
}

// Without a host the notice is an ordinary box, which cannot be ticked.
DontShowAgainReply ShowAsMessageBox(const DontShowAgainNotice& notice) {
  MsgBox box = MakeMsgBox(notice.text, MsgKind::Information, notice.withCancel ? kMbOkCancel : kMbOk);
  box.caption = notice.caption;
  // The tick is always false here: a plain box has no box to tick, so this path never adds the
  // key.
  return {ShowMsgBox(box), false};
}

bool Store(Settings& settings, const StringList& silenced, std::string* error) {
  return settings.SetText(kSetting, silenced.CommaText(), error);
}

}  // namespace

DontShowAgainHost* InstallDontShowAgainHost(DontShowAgainHost* host) { return g_host.exchange(host); }

StringList SilencedNotices(const Settings& settings) {
  StringList silenced;
  silenced.SetCommaText(settings.Text(kSetting));
  return silenced;
}

bool NoticeSilenced(const Settings& settings, const std::string& key) {
  return IndexIgnoringCase(SilencedNotices(settings), key) >= 0;
}

int ShowDontShowAgain(Settings& settings, const DontShowAgainNotice& notice) {
  // A silenced notice answers OK without being shown, so a caller offering Cancel goes on as if it
  // had been accepted.
  if (NoticeSilenced(settings, notice.key)) return kMrOk;
  DontShowAgainHost* host = g_host.load();
  const DontShowAgainReply reply = host != nullptr ? host->Show(notice, settings) : ShowAsMessageBox(notice);
  if (reply.dontShowAgain) {
    // Read again: the list may have changed while the notice was open.
    StringList silenced = SilencedNotices(settings);
    // Keys compare ignoring letter case, so a key already there in any case is not added a second
    // time.
    if (IndexIgnoringCase(silenced, notice.key) < 0) silenced.Add(notice.key);
    std::string error;
    if (!Store(settings, silenced, &error)) {
      MsgDialog("I couldn't remember not to show this notice again:   \n" + error, MsgKind::Warning, kMbOk);
    }
  }
  // Without Cancel there is nothing to refuse, however the notice was closed.
  return notice.withCancel && reply.result != kMrOk ? kMrCancel : kMrOk;
}

bool ResetNotices(Settings& settings, const std::optional<std::string>& key, std::string* error) {
  StringList silenced = SilencedNotices(settings);
  if (key) {
    int at = IndexIgnoringCase(silenced, *key);
    if (at < 0) {
      if (error != nullptr) *error = "the notice '" + *key + "' is not silenced";
      return false;
    }
    // Removes every entry matching the key in any letter case, not just the first one found.
    while (at >= 0) {
      silenced.Delete(static_cast<std::size_t>(at));
      at = IndexIgnoringCase(silenced, *key);
    }
  } else {
    silenced.Clear();
  }
  return Store(settings, silenced, error);
}

}  // namespace fhr
