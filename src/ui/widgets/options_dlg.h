#pragma once
// The Options dialog: the user's preferences of the settings file on four
// pages (General, Fonts, PGP, NNTP). It edits the values read when it was
// made and writes them all at once when it closes with a change.
#include "core/font_string.h"
#include "core/options.h"
#include "core/widgets/placed_dialog.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace fhr {

class TPGPPassphraseCache;

class TOptionsDlg : public PlacedDialog {
  Q_OBJECT
 public:
  // `cache` may be null (no passphrase cache: Clear stays disabled). A saved
  // change gives the cache its new lifetime at once.
  TOptionsDlg(Settings& settings, TPGPPassphraseCache* cache, QWidget* parent);

  // The settings file was written when the dialog closed.
  bool Saved() const { return saved_; }
  // The values the controls hold now.
  OptionValues Current() const;

  // Nothing changed: closes. Changed and Ok: writes every value. Changed
  // and Cancel (or the close box): asks whether to save. A settings file
  // that cannot be written is reported and the dialog stays open.
  void done(int result) override;

 private:
  QWidget* BuildGeneralPage();
  QWidget* BuildFontsPage();
  QWidget* BuildPgpPage();
  QWidget* BuildNntpPage();
  void Show(const OptionValues& values);
  // A font row: the label showing the font, and its "..." button.
  QLabel* AddFontRow(QGridLayout* grid, int row, const char* labelName, const char* caption,
                     const char* fontName, const char* buttonName, const std::string& fontString, FontUse use);
  void ChooseFont(QLabel* label);
  // Enter presses `ok`, whichever control has the focus.
  void MakeEnterPress(QPushButton* ok);
  void OnCheckMailToggled();
  // The time-out field was left: takes its number, or resets it to the
  // nearest limit with a notice. False when it had to be reset.
  bool TakeTimeout();
  void ClearCache();

  TPGPPassphraseCache* cache_;
  OptionValues read_;
  int timeout_ = 0;  // the up-down position of the time-out field
  // The font strings chosen so far (at first the ones read).
  std::string dialogFont_;
  std::string windowFont_;
  std::string editorFont_;
  bool saved_ = false;

  QTabWidget* pages_ = nullptr;
  QWidget* nntpPage_ = nullptr;
  QCheckBox* useTray_ = nullptr;
  QCheckBox* saveDecrypted_ = nullptr;
  QCheckBox* notify_ = nullptr;
  QCheckBox* checkMail_ = nullptr;
  QSpinBox* minutes_ = nullptr;
  QLabel* minutesLabel_ = nullptr;
  QSpinBox* lines_ = nullptr;
  QCheckBox* hideAcct_ = nullptr;
  QCheckBox* hidePrxy_ = nullptr;
  QLabel* dlgFont_ = nullptr;
  QLabel* winFont_ = nullptr;
  QLabel* ediFont_ = nullptr;
  QSpinBox* cacheMinutes_ = nullptr;
  QPushButton* clearBtn_ = nullptr;
  QCheckBox* mask_ = nullptr;
  QLineEdit* nntpEdit_ = nullptr;
};

// Shows the Options dialog over `owner`; true when it closed with a change
// written to the settings file.
bool ShowOptions(QWidget* owner, Settings& settings, TPGPPassphraseCache* cache);

}  // namespace fhr
