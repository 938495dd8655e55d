/*
 * A tabbed options dialog. It reads the settings once into `read_`, builds four pages, and fills
 * their widgets from that copy. When it closes, it gathers the widgets' values into a new
 * `OptionValues` and compares them with `read_`. Changes are written only on Ok, or when the user
 * answers Yes to the save question. Font choices live as strings in `dialogFont_`, `windowFont_`
 * and `editorFont_` rather than in widgets, and the NNTP time-out lives in `timeout_`, checked
 * when its field is left and again on closing. Clear Cache acts on the passphrase cache at once,
 * apart from any saving.
 */
#include "ui/widgets/options_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/widgets/help_window.h"
#include "core/widgets/settings_widgets.h"
#include "gnupg/pgpcache.h"

namespace fhr {
namespace {

// The widget has no parent until a layout takes it, which then makes the page its owner.
QCheckBox* Box(const char* name, const char* caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

QLabel* Label(const char* name, const char* caption) {
  auto* label = new QLabel(caption);
  label->setObjectName(name);
  return label;
}

// A QSpinBox clamps what it is given, so a stored value outside the range shows as the nearest
// limit. For example, loglines 9000 shows as 5000 and would be saved as 5000 if anything else
// changed.
QSpinBox* Number(const char* name, int min, int max) {
  auto* spin = new QSpinBox;
  spin->setObjectName(name);
  spin->setRange(min, max);
  spin->setMinimumWidth(70);
  return spin;
}

// What a font label shows: the face, two blanks, the size and "pt".
QString FontCaption(const QFont& font) {
  return font.family() + "  " + QString::number(font.pointSize()) + "pt";
}

}  // namespace

void TOptionsDlg::MakeEnterPress(QPushButton* ok) {
  // Enter presses OK wherever the focus is: no other button takes the
  // default while it has the focus (Space still presses it), and OK is made
  // the default once it sits in the dialog, so the dialog gives the default
  // back to it when the focus leaves another button.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button != ok) button->setAutoDefault(false);
  }
  ok->setDefault(true);
}

// The font strings start as the values read, so an untouched font row saves back exactly what was
// read.
TOptionsDlg::TOptionsDlg(Settings& settings, TPGPPassphraseCache* cache, QWidget* parent)
    : PlacedDialog(settings, "", false, parent), cache_(cache), read_(ReadOptions(settings)),
      dialogFont_(read_.dialogfont), windowFont_(read_.windowfont), editorFont_(read_.editorfont) {
  setObjectName("OptionsDlg");
  setWindowTitle("Fernhill NNTP Mail Options");
  pages_ = new QTabWidget;
  pages_->setObjectName("PageControl");
  pages_->addTab(BuildGeneralPage(), "General");
  pages_->addTab(BuildFontsPage(), "Fonts");
  pages_->addTab(BuildPgpPage(), " PGP");
  // The NNTP page is kept so that a time-out notice can bring that tab to the front.
  nntpPage_ = BuildNntpPage();
  pages_->addTab(nntpPage_, "NNTP");

  auto* buttons = new QDialogButtonBox;
  auto* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
  ok->setObjectName("OkBtn");
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("CancelBtn");
  auto* help = buttons->addButton("Help", QDialogButtonBox::HelpRole);
  help->setObjectName("HelpBtn");
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, help_topic::kOptions); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
  // This runs after every page and button exists, because findChildren only sees buttons already
  // in the dialog, including the font "..." buttons and Clear Cache.
  MakeEnterPress(ok);
  // Filling the widgets must follow page building, since this fills widgets on every page.
  Show(read_);
  // The cache can only be cleared when there is one and it holds entries.
  clearBtn_->setEnabled(cache_ != nullptr && cache_->Count() > 0);
  pages_->setCurrentIndex(0);
  // Each side takes the larger value. For example, a hint of 450×330 gives 497×330.
  resize(minimumSizeHint().expandedTo(QSize(497, 302)));
}

QWidget* TOptionsDlg::BuildGeneralPage() {
  auto* page = new QWidget;
  useTray_ = Box("UseTrayBox", "&Minimize to System Tray");
  saveDecrypted_ = Box("SaveDecrypted", "&Save mail decrypted");
  // Kept for the setting; nothing reads it, so it stays hidden.
  notify_ = Box("Notify", "&Notify FHL after copy to clipboard");
  notify_->setVisible(false);
  checkMail_ = Box("CheckMailBox", "&Retrieve mail every");
  minutes_ = Number("Minutes", 5, 120);
  minutesLabel_ = Label("Label1", "&minutes  (5-120)");
  // The buddy lets the label's mnemonic move focus to the spin box.
  minutesLabel_->setBuddy(minutes_);
  lines_ = Number("Lines", 0, 5000);
  auto* linesLabel = Label("Label2", "Max NNTP &Log lines to keep ");
  linesLabel->setBuddy(lines_);
  hideAcct_ = Box("HideAcctBox", "Hide &account selector");
  hidePrxy_ = Box("HidePrxyBox", "Hide &proxy selector");
  // setChecked only emits toggled when the state changes, so filling the widgets also calls the
  // slot directly.
  connect(checkMail_, &QCheckBox::toggled, this, &TOptionsDlg::OnCheckMailToggled);

  auto* grid = new QGridLayout;
  grid->addWidget(checkMail_, 0, 0);
  grid->addWidget(minutes_, 0, 1);
  grid->addWidget(minutesLabel_, 0, 2);
  grid->addWidget(linesLabel, 1, 0);
  grid->addWidget(lines_, 1, 1);
  grid->addWidget(Label("Label5", "(0-5000)"), 1, 2);
  grid->setColumnStretch(3, 1);

  auto* mainWindow = new QGroupBox("Main Window");
  mainWindow->setObjectName("MainWindowGroup");
  auto* group = new QVBoxLayout(mainWindow);
  group->addWidget(hideAcct_);
  group->addWidget(hidePrxy_);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(useTray_);
  layout->addWidget(saveDecrypted_);
  layout->addWidget(notify_);
  layout->addLayout(grid);
  layout->addWidget(mainWindow);
  layout->addStretch(1);
  return page;
}

// The font label is returned and remembered, and ChooseFont compares pointers with it to learn
// which of the three strings to set.
QLabel* TOptionsDlg::AddFontRow(QGridLayout* grid, int row, const char* labelName, const char* caption,
                                const char* fontName, const char* buttonName, const std::string& fontString,
                                FontUse use) {
  auto* font = Label(fontName, "");
  font->setFrameShape(QFrame::StyledPanel);
  font->setMinimumWidth(260);
  ApplyFontString(font, fontString, use);
  font->setText(FontCaption(font->font()));
  auto* button = new QPushButton("...");
  button->setObjectName(buttonName);
  button->setFixedWidth(40);
  auto* label = Label(labelName, caption);
  label->setBuddy(button);
  grid->addWidget(label, row, 0);
  grid->addWidget(font, row, 1);
  grid->addWidget(button, row, 2);
  // Each button is bound to its own row's label, which is the only way ChooseFont knows which font
  // was changed.
  connect(button, &QPushButton::clicked, this, [this, font] { ChooseFont(font); });
  return font;
}

QWidget* TOptionsDlg::BuildFontsPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout;
  dlgFont_ = AddFontRow(grid, 0, "Label9", "&Dialog Font", "DlgFont", "DialogFontBtn", read_.dialogfont,
                        FontUse::kGeneral);
  winFont_ = AddFontRow(grid, 1, "Label10", "&Window Font", "WinFont", "WindowFontBtn", read_.windowfont,
                        FontUse::kGeneral);
  ediFont_ = AddFontRow(grid, 2, "Label11", "&Message Font", "EdiFont", "EditorFontBtn", read_.editorfont,
                        FontUse::kFixedWidth);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsDlg::BuildPgpPage() {
  auto* page = new QWidget;
  // Zero is in range, and the warning below says that zero turns caching off.
  cacheMinutes_ = Number("PgpCacheMinutes", 0, 120);
  auto* label = Label("Label3", "&Minutes to cache PGP passphrases");
  label->setBuddy(cacheMinutes_);
  clearBtn_ = new QPushButton("&Clear Cache");
  clearBtn_->setObjectName("ClearBtn");
  connect(clearBtn_, &QPushButton::clicked, this, &TOptionsDlg::ClearCache);
  mask_ = Box("MaskBox", "Mask GPG version");
  auto* warning = Label("Label6",
                        "If it's possible that others may have access to your computer while the program is "
                        "running, it may be a bad idea to use passphrase caching. Set the minutes to 0 to disable "
                        "(See Help)");
  warning->setWordWrap(true);

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(cacheMinutes_);
  row->addWidget(Label("Label4", "(0-120)"));
  row->addStretch(1);
  row->addWidget(clearBtn_);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(row);
  layout->addWidget(warning);
  layout->addWidget(mask_);
  layout->addStretch(1);
  return page;
}

QWidget* TOptionsDlg::BuildNntpPage() {
  auto* page = new QWidget;
  nntpEdit_ = new QLineEdit;
  nntpEdit_->setObjectName("NNTPEdit");
  // Digits only; the range is judged when the field is left, with a notice.
  nntpEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,6}"), nntpEdit_));
  nntpEdit_->setFixedWidth(80);
  auto* label = Label("Label7", "&Timeout (seconds)");
  label->setBuddy(nntpEdit_);
  // editingFinished fires on Enter or when focus leaves. With Enter pressing Ok, done calls
  // TakeTimeout as well.
  connect(nntpEdit_, &QLineEdit::editingFinished, this, [this] { TakeTimeout(); });
  auto* note = Label("Label8",
                     "If you are using TOR as your proxy, you'll undoubtedly need to set a longer time out. I've "
                     "seen that the TOR docs say 2 to 3 minutes. ");
  note->setWordWrap(true);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(nntpEdit_);
  row->addStretch(1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(row);
  layout->addWidget(note);
  layout->addStretch(1);
  return page;
}

// The time-out is kept apart from the field's text, so a half-typed value never reaches Current
// until TakeTimeout accepts it.
void TOptionsDlg::Show(const OptionValues& values) {
  useTray_->setChecked(values.usetray);
  saveDecrypted_->setChecked(values.savedecrypted);
  notify_->setChecked(values.notifyfhl);
  checkMail_->setChecked(values.checkmail);
  minutes_->setValue(values.checkmailmins);
  lines_->setValue(values.loglines);
  hideAcct_->setChecked(values.hideacctsel);
  hidePrxy_->setChecked(values.hideprxysel);
  cacheMinutes_->setValue(values.cachemins);
  mask_->setChecked(values.maskgpgversion);
  timeout_ = values.nntptimeout;
  nntpEdit_->setText(QString::number(timeout_));
  // This greys out the minutes controls when checking is off, even if the box's state did not
  // change.
  OnCheckMailToggled();
}

// Fonts come from the stored strings and the time-out from `timeout_`, not from the widgets
// showing them.
OptionValues TOptionsDlg::Current() const {
  OptionValues values;
  values.usetray = useTray_->isChecked();
  values.savedecrypted = saveDecrypted_->isChecked();
  values.notifyfhl = notify_->isChecked();
  values.checkmail = checkMail_->isChecked();
  values.checkmailmins = minutes_->value();
  values.loglines = lines_->value();
  values.hideacctsel = hideAcct_->isChecked();
  values.hideprxysel = hidePrxy_->isChecked();
  values.dialogfont = dialogFont_;
  values.windowfont = windowFont_;
  values.editorfont = editorFont_;
  values.cachemins = cacheMinutes_->value();
  values.maskgpgversion = mask_->isChecked();
  values.nntptimeout = timeout_;
  return values;
}

void TOptionsDlg::OnCheckMailToggled() {
  const bool on = checkMail_->isChecked();
  minutes_->setEnabled(on);
  minutesLabel_->setEnabled(on);
}

void TOptionsDlg::ChooseFont(QLabel* label) {
  QFontDialog chooser(label->font(), this);
  chooser.setObjectName("FontDialog");
  // A cancelled chooser leaves the label and every string as they were.
  if (chooser.exec() != QDialog::Accepted) return;
  label->setFont(chooser.selectedFont());
  label->setText(FontCaption(label->font()));
  // The string keeps the colour the label had.
  const std::string chosen = FontString(label);
  if (label == dlgFont_) {
    dialogFont_ = chosen;
    // Only the dialog font is applied at once, to this dialog. The window and message fonts are
    // only recorded here.
    ApplyFontString(this, chosen);
    // The shown dialog keeps a fixed size: a larger font must not clip it.
    setFixedSize(size().expandedTo(minimumSizeHint()));
  } else if (label == winFont_) {
    windowFont_ = chosen;
  } else {
    editorFont_ = chosen;
  }
}

// Returns true when there is nothing to tell the user, whether the value is unchanged or was
// simply taken. It returns false after a notice, with the field already holding the corrected
// value.
bool TOptionsDlg::TakeTimeout() {
  const TimeoutCheck check = CheckNntpTimeout(nntpEdit_->text().toStdString());
  // When the text gives the value already held and no notice, nothing changes and no notice shows
  // again.
  if (check.value == timeout_ && check.notice.empty()) return true;
  timeout_ = check.value;
  if (check.notice.empty()) return true;
  // The field holds the limit before the notice shows, so leaving the field
  // for the notice finds nothing more to say.
  nntpEdit_->setText(QString::number(check.value));
  MsgDialog(check.notice, MsgKind::Information, kMbOk);
  pages_->setCurrentWidget(nntpPage_);
  nntpEdit_->setFocus();
  return false;
}

void TOptionsDlg::ClearCache() {
  // Cancel leaves the cache and the button untouched.
  if (MsgDialog("Clear the passphrase cache, now?   ", MsgKind::Confirmation, kMbOkCancel) != kMrOk) return;
  clearBtn_->setEnabled(false);
  if (cache_ != nullptr) cache_->Clear();
}

void TOptionsDlg::done(int result) {
  // A time-out typed but not yet left is judged first; Ok stays open when
  // it had to be reset, so the user sees the value that would be saved.
  if (!TakeTimeout() && result == Accepted) return;
  const OptionValues now = Current();
  // When nothing changed, no question is asked and nothing is written, so Cancel and Ok both just
  // close.
  if (now != read_) {
    if (result != Accepted) {
      const int answer =
          MsgDialog("Your settings are modified. Save your changes?   ", MsgKind::Confirmation, kMbYesNoCancel);
      if (answer == kMrCancel) return;
      // Yes turns a Cancel or close into a save. No falls through and closes without writing.
      if (answer == kMrYes) result = Accepted;
    }
    if (result == Accepted) {
      std::string error;
      if (!WriteOptions(settings_, now, &error)) {
        MsgDialog(error, MsgKind::Error, kMbOk);
        // A failed write keeps the dialog open with the user's edits, and `saved_` stays false.
        return;
      }
      saved_ = true;
      // The new cache lifetime reaches the cache only after the settings were written.
      if (cache_ != nullptr) cache_->SetMinutes(now.cachemins);
    }
  }
  PlacedDialog::done(result);
}

// The return value is true only when this run wrote the settings successfully.
bool ShowOptions(QWidget* owner, Settings& settings, TPGPPassphraseCache* cache) {
  TOptionsDlg dialog(settings, cache, owner);
  dialog.exec();
  return dialog.Saved();
}

}  // namespace fhr
