#pragma once
// The main window in the notification area, without widgets: whether it is
// there, which icon the tray shows, how much new mail came meanwhile, and
// when minimising, closing or a minimised start lead into the tray. The
// window keeps the tray host and asks here.
#include <optional>
#include <string>

namespace fhr {

// What the desktop offers and the settings ask for.
struct TrayChoice {
  bool usetray = false;    // the "usetray" setting
  bool checkmail = false;  // the "checkmail" setting
  bool usable = false;     // the desktop has a notification area
};

// The tray's icons.
inline constexpr int kTrayIconIdle = 0;
inline constexpr int kTrayIconNewMail = 1;
inline constexpr int kTrayIconError = 2;

class TrayState {
 public:
  // The icon the tray shows and its tip; an empty tip stands for the
  // window's caption.
  struct Icon {
    int index = kTrayIconIdle;
    std::string tip;
  };

  bool InTray() const { return inTray_; }
  int IconIndex() const { return iconIndex_; }
  int NewMailCount() const { return newMailCount_; }

  // The window goes into the tray when it is not there and the tray can be
  // used: the idle icon, with the window's caption, and no new mail yet.
  std::optional<Icon> Enter(bool usable);
  // The window comes back: true when it was in the tray and its icon goes.
  bool Leave();
  // The tray host was replaced: the icon the new one shows, when in the tray.
  std::optional<Icon> Reshow() const;
  // A new message was stored: in the tray, the count and its tip.
  std::optional<Icon> NewMail();
  // A pass failed: in the tray, the error icon.
  std::optional<Icon> Error();

  // A minimise goes into the tray (otherwise it is an ordinary one).
  bool MinimizeGoesToTray(const TrayChoice& choice) const;
  // A close the user asked for offers the tray instead, while the timed
  // check would go on there.
  bool CloseOffersTray(const TrayChoice& choice) const;

  // How the window shows at the end of start-up.
  enum class StartShow {
    kNormal,
    kNormalWithNotice,  // a minimised start without mail checking: say why it opens
    kTray,
    kMinimized,
  };
  static StartShow AtStart(bool firstRun, bool startMinimized, const TrayChoice& choice);

 private:
  bool inTray_ = false;
  int iconIndex_ = kTrayIconIdle;
  int newMailCount_ = 0;
};

}  // namespace fhr
