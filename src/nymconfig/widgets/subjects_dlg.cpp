/*
 * Edits one DIZ subject line record. The constructor builds the widgets and connections and calls
 * Load, which parses the record, fills the fields and fills the key combo from OfferNymKeys,
 * leaving out what the other lines use. Enabling then follows ApplyActiveRule and ApplyKeyRule,
 * which take their limits from KeyRuleForEntry for the selected key entry. The first showEvent
 * records the values shown, and done compares them with Modified to ask about unsaved changes. On
 * acceptance, Finish validates and builds result_. The destructor blanks the secret fields, and
 * NewSubjectLine and EditSubjectLine wrap the whole run.
 */
#include "nymconfig/widgets/subjects_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "core/widgets/settings_widgets.h"
#include "storage/fhrdb.h"

namespace fhr {
namespace {

// Creates a widget from the forwarded arguments and gives it the object name.
template <typename W, typename... Args>
W* Named(const char* name, Args&&... args) {
  auto* widget = new W(std::forward<Args>(args)...);
  widget->setObjectName(name);
  return widget;
}

// A password field whose text is drawn in the background colour while it is
// disabled, so a switched-off password shows nothing legible.
QLineEdit* PasswordField(const char* name, const Settings& settings) {
  auto* field = Named<QLineEdit>(name);
  // Passwords use the fixed-width editor font, not the window font.
  ApplyFontString(field, settings.Text("editorfont"), FontUse::kFixedWidth);
  field->setEchoMode(QLineEdit::Password);
  QPalette palette = field->palette();
  // The disabled text colour is set to the disabled base colour, so the text blends into the
  // field.
  palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Disabled, QPalette::Base));
  field->setPalette(palette);
  return field;
}

// Overwrites a field that held a secret before it goes away.
void Blank(QLineEdit* field) { field->setText(QString(field->text().size(), ' ')); }

}  // namespace

TSubjectsDlg::TSubjectsDlg(SubjectEditorContext& context, const std::string& record, const StringList& lines,
                           QWidget* parent)
    : PlacedDialog(context.settings, "", false, parent), context_(context), lines_(lines) {
  setObjectName("SubjectsDlg");
  setWindowTitle("DIZ Subject Line");
  auto* intro = Named<QLabel>(
      "Label4",
      "Both encrypted subjects (esub) and hashed subjects (hsub) are supported. What you enter here is determined by "
      "how you configured your nym.  If you don't understand any fields, take a quick look at the help.");
  intro->setWordWrap(true);

  key_ = Named<QComboBox>("PGPKey");
  key_->setMaxVisibleItems(16);
  key_->setMinimumWidth(360);
  keyLabel_ = Named<QLabel>("Label8", "&Nym");
  keyLabel_->setBuddy(key_);
  active_ = Named<QCheckBox>("Active", "&Active");

  subject_ = Named<QLineEdit>("Subject");
  ApplyFontString(subject_, context.settings.Text("windowfont"));
  subjectLabel_ = Named<QLabel>("Label3", "&Subject (HSUB)");
  subjectLabel_->setBuddy(subject_);
  subjectKind_ = Named<QLabel>("Label1", "subject will be hashed");

  encryptSub_ = Named<QCheckBox>("EncryptSub", "&Encrypt-Subject");
  encryptSubNote_ = Named<QLabel>("Label7", "Nymserver encrypts the subject using ESUB technology");
  subPhrase_ = PasswordField("SubPhrase", context.settings);
  subPhraseLabel_ = Named<QLabel>("Label2", "&Password");
  subPhraseLabel_->setBuddy(subPhrase_);
  hide1_ = Named<QCheckBox>("HideBox1", "&Hide typing");

  encryptKey_ = Named<QCheckBox>("EncryptKey", "Encrypt-&Key");
  encryptKeyNote_ = Named<QLabel>("Label6", "Nymserver adds a layer of symmetric encryption to message");
  keyPhrase_ = PasswordField("KeyPhrase", context.settings);
  keyPhraseLabel_ = Named<QLabel>("Label5", "Pass&word");
  keyPhraseLabel_->setBuddy(keyPhrase_);
  hide2_ = Named<QCheckBox>("HideBox2", "&Hide &typing");

  ok_ = Named<QPushButton>("OkBtn", "Ok");
  ok_->setDefault(true);
  // Ok starts disabled and is enabled by any change to the subject text. Load's setText counts, so
  // loading a record with a non-empty subject enables it; loading an empty one does not.
  ok_->setEnabled(false);
  auto* cancel = Named<QPushButton>("CancelBtn", "Cancel");
  auto* help = Named<QPushButton>("HelpBtn", "Help");
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, help_topic::kSubjectLine); });

  auto* grid = new QGridLayout;
  grid->addWidget(keyLabel_, 0, 0);
  grid->addWidget(key_, 0, 1, 1, 2);
  grid->addWidget(active_, 0, 3);
  grid->addWidget(subjectLabel_, 1, 0);
  grid->addWidget(subject_, 1, 1, 1, 2);
  grid->addWidget(subjectKind_, 1, 3);
  grid->addWidget(encryptSub_, 2, 0);
  grid->addWidget(encryptSubNote_, 2, 1, 1, 3);
  grid->addWidget(subPhraseLabel_, 3, 0);
  grid->addWidget(subPhrase_, 3, 1, 1, 2);
  grid->addWidget(hide1_, 3, 3);
  grid->addWidget(encryptKey_, 4, 0);
  grid->addWidget(encryptKeyNote_, 4, 1, 1, 3);
  grid->addWidget(keyPhraseLabel_, 5, 0);
  grid->addWidget(keyPhrase_, 5, 1, 1, 2);
  grid->addWidget(hide2_, 5, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {ok_, cancel, help}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  setTabOrder(key_, active_);
  setMinimumWidth(720);

  // QDialog::accept calls the virtual done(Accepted), so Ok passes through this class's done and
  // Finish.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The connection is made before Load, so Load's own text change reaches it.
  connect(subject_, &QLineEdit::textChanged, this, [this] { ok_->setEnabled(true); });
  connect(active_, &QCheckBox::clicked, this, &TSubjectsDlg::ApplyActiveRule);
  // Every change of the selected key reapplies the key rule.
  connect(key_, &QComboBox::currentIndexChanged, this, &TSubjectsDlg::ApplyKeyRule);
  connect(encryptSub_, &QCheckBox::clicked, this, &TSubjectsDlg::EncryptSubClicked);
  connect(encryptKey_, &QCheckBox::clicked, this, &TSubjectsDlg::EncryptKeyClicked);
  // Each hide box switches its field between password and normal echo. The boxes start checked,
  // and the fields get the caret filter.
  for (auto [box, field] : {std::pair{hide1_, subPhrase_}, std::pair{hide2_, keyPhrase_}}) {
    connect(box, &QCheckBox::toggled, field,
            [field](bool hide) { field->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal); });
    box->setChecked(true);
    field->installEventFilter(this);
  }
  // A new record starts active; Load overrides this only for a non-empty record.
  active_->setChecked(true);
  Load(record);
}

TSubjectsDlg::~TSubjectsDlg() {
  // Each secret field's text is overwritten with spaces of the same length before the widgets go
  // away.
  Blank(subPhrase_);
  Blank(keyPhrase_);
  Blank(subject_);
  // NewSubjectLine and EditSubjectLine have already taken Result() by the time this runs.
  WipeText(result_);
}

void TSubjectsDlg::Load(const std::string& record) {
  const SubjectLine line = ParseSubjectLine(record);
  StringList fields;
  fields.SetCommaText(record);
  subno_ = line.subno;
  // An empty record keeps the default of active.
  if (!record.empty()) active_->setChecked(line.active);
  // This is true only for an existing record whose "esub" field is exactly "0"; it is passed to
  // every KeyRuleForEntry call.
  loadedHashed_ = !record.empty() && fields.Value("esub") == "0";
  subject_->setText(DisplayText(line.subject));
  encryptSub_->setChecked(line.esub);
  subPhrase_->setText(DisplayText(line.ephrase));
  encryptKey_->setChecked(line.ekey);
  keyPhrase_->setText(DisplayText(line.kphrase));
  // The comma-split copy of the record is wiped once its values are in the widgets.
  for (std::string& field : fields) WipeText(field);

  // The other lines are those of lines_ without this line's subno, so the offer can take account
  // of keys they already use.
  offer_ = OfferNymKeys(context_.gpg, context_.db, line.keyid, OtherSubjectLines(lines_, subno_));
  {
    // The blocker keeps the combo's index change from running ApplyKeyRule while it fills;
    // ApplyActiveRule below applies the rule once.
    const QSignalBlocker quiet(key_);
    for (const std::string& entry : offer_.entries) key_->addItem(DisplayText(entry));
    key_->setCurrentIndex(offer_.selected);
  }
  ShowSubjectKind();
  ApplyActiveRule();
}

void TSubjectsDlg::showEvent(QShowEvent* event) {
  // Sizing happens only on the first show. The kind label is widened to the longer of its two
  // texts plus 8 pixels, so switching between hashed and encrypted does not change the layout.
  if (!shown_) {
    // The dialog's size is fixed as it shows, in the font it has by then:
    // room for the longer of the two texts beside the subject.
    subjectKind_->setMinimumWidth(subjectKind_->fontMetrics().horizontalAdvance("subject will be encrypted") + 8);
    layout()->activate();
    // The window grows to the minimum size hint if needed and never shrinks.
    resize(size().expandedTo(minimumSizeHint()));
  }
  PlacedDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The values as first shown are kept for Modified; later shows do not refresh them.
  key_->setFocus();
  shownActive_ = active_->isChecked();
  shownEncryptSub_ = encryptSub_->isChecked();
  shownEncryptKey_ = encryptKey_->isChecked();
  shownSubject_ = StoredText(subject_->text());
  shownSubPhrase_ = StoredText(subPhrase_->text());
  shownKeyPhrase_ = StoredText(keyPhrase_->text());
}

bool TSubjectsDlg::eventFilter(QObject* watched, QEvent* event) {
  // Entering a password field puts the caret after its text, so typing adds
  // to the password rather than replacing a selection of it.
  if (event->type() == QEvent::FocusIn) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // A zero-delay timer moves the caret after Qt's own focus handling, which may select the whole
    // text when the field is reached by Tab.
    if (field != nullptr) QTimer::singleShot(0, field, [field] { field->end(false); });
  }
  // The event is still passed on, so focus proceeds normally.
  return PlacedDialog::eventFilter(watched, event);
}

void TSubjectsDlg::ApplyActiveRule() {
  // When active, ApplyKeyRule decides all enabling. When inactive, every field is disabled,
  // leaving only the Active box and the buttons usable.
  if (active_->isChecked()) return ApplyKeyRule();
  for (QWidget* w : std::initializer_list<QWidget*>{keyLabel_, key_, subjectLabel_, subjectKind_, subject_, encryptSub_,
                                                    subPhraseLabel_, encryptSubNote_, hide1_, subPhrase_, encryptKey_,
                                                    encryptKeyNote_, keyPhraseLabel_, hide2_, keyPhrase_}) {
    w->setEnabled(false);
  }
}

void TSubjectsDlg::ApplyKeyRule() {
  if (!active_->isChecked()) return;
  const SubjectKeyRule rule =
      KeyRuleForEntry(context_.db, context_.serversFile, StoredText(key_->currentText()), loadedHashed_);
  keyLabel_->setEnabled(true);
  key_->setEnabled(true);
  for (QWidget* w : {static_cast<QWidget*>(subjectLabel_), static_cast<QWidget*>(subjectKind_),
                     static_cast<QWidget*>(subject_)}) {
    w->setEnabled(rule.subjectEnabled);
  }
  // A box that the rule disables is also unchecked, so a disabled Encrypt option is never left on.
  if (!rule.encryptSubEnabled) encryptSub_->setChecked(false);
  if (!rule.encryptKeyEnabled) encryptKey_->setChecked(false);
  encryptSub_->setEnabled(rule.encryptSubEnabled);
  encryptKey_->setEnabled(rule.encryptKeyEnabled);
  // The Encrypt-Key caption comes from the rule for the selected key.
  encryptKey_->setText(QString::fromStdString(rule.encryptKeyCaption));
  // Password widgets are enabled only when their option is both allowed and checked.
  const bool sub = rule.encryptSubEnabled && encryptSub_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{encryptSubNote_, subPhraseLabel_, hide1_, subPhrase_}) {
    w->setEnabled(sub);
  }
  const bool key = rule.encryptKeyEnabled && encryptKey_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{encryptKeyNote_, keyPhraseLabel_, hide2_, keyPhrase_}) {
    w->setEnabled(key);
  }
  ShowSubjectKind();
}

void TSubjectsDlg::ShowSubjectKind() {
  const bool esub = encryptSub_->isChecked();
  // Both the kind text and the subject label follow the Encrypt-Subject box.
  subjectKind_->setText(esub ? "subject will be encrypted" : "subject will be hashed");
  subjectLabel_->setText(esub ? "&Subject (ESUB)" : "&Subject (HSUB)");
}

// This handler runs only on user clicks; checks changed in code go through ApplyKeyRule instead.
void TSubjectsDlg::EncryptSubClicked() {
  const bool on = encryptSub_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{subPhraseLabel_, encryptSubNote_, subPhrase_, hide1_}) {
    w->setEnabled(on);
  }
  ShowSubjectKind();
  (on ? subPhrase_ : subject_)->setFocus();
}

void TSubjectsDlg::EncryptKeyClicked() {
  const bool on = encryptKey_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{keyPhraseLabel_, encryptKeyNote_, keyPhrase_, hide2_}) {
    w->setEnabled(on);
  }
  (on ? keyPhrase_ : subject_)->setFocus();
}

// Collects the widgets' current state, with texts converted to stored form.
SubjectLineEdit TSubjectsDlg::CurrentEdit() const {
  SubjectLineEdit edit;
  edit.subno = subno_;
  edit.active = active_->isChecked();
  edit.keyEntry = StoredText(key_->currentText());
  edit.subject = StoredText(subject_->text());
  edit.encryptSub = encryptSub_->isChecked();
  edit.subPhrase = StoredText(subPhrase_->text());
  edit.encryptKey = encryptKey_->isChecked();
  edit.keyPhrase = StoredText(keyPhrase_->text());
  return edit;
}

// The key is compared by key id without regard to case, so "ABCD1234" against a loaded "abcd1234"
// is no change.
bool TSubjectsDlg::Modified() const {
  const SubjectLineEdit edit = CurrentEdit();
  return edit.active != shownActive_ || edit.encryptSub != shownEncryptSub_ || edit.encryptKey != shownEncryptKey_ ||
         edit.subject != shownSubject_ || edit.subPhrase != shownSubPhrase_ || edit.keyPhrase != shownKeyPhrase_ ||
         AsciiLowered(KeyIdOfEntry(edit.keyEntry)) != AsciiLowered(offer_.loadedKeyId);
}

bool TSubjectsDlg::Finish() {
  const SubjectLineEdit edit = CurrentEdit();
  // A problem with an empty message refuses silently; the dialog stays open either way.
  const SubjectLineCheck check = CheckSubjectLineEdit(edit, OtherSubjectLines(lines_, subno_), context_.settings);
  if (check.problem != SubjectLineProblem::kNone) {
    if (!check.message.empty()) MsgDialog(check.message, MsgKind::Information, kMbOk);
    return false;
  }
  // FinishSubjectLine may also refuse, by returning nothing, and the dialog then stays open.
  const std::optional<std::string> text = FinishSubjectLine(context_.db, edit, lines_.lines());
  if (!text) return false;
  result_ = *text;
  return true;
}

void TSubjectsDlg::done(int result) {
  // Closing without Ok after a change asks first. Cancel keeps the dialog open, Yes is handled as
  // Ok (through Finish), and No discards the changes.
  if (result != Accepted && Modified()) {
    const int answer = MsgDialog(kModifiedQuestion, MsgKind::Confirmation, kMbYesNoCancel);
    if (answer == kMrCancel) return;
    if (answer == kMrYes) result = Accepted;
  }
  // An acceptance that fails validation keeps the dialog open.
  if (result == Accepted && !Finish()) return;
  PlacedDialog::done(result);
}

std::optional<std::string> NewSubjectLine(SubjectEditorContext& context, const StringList& lines, QWidget* owner) {
  // An empty record makes the dialog a new-line editor.
  TSubjectsDlg dialog(context, "", lines, owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Result();
}

std::optional<std::string> EditSubjectLine(SubjectEditorContext& context, const std::string& record,
                                           const StringList& lines, QWidget* owner) {
  TSubjectsDlg dialog(context, record, lines, owner);
  // A record whose key is missing is refused with an error naming its key id, before the dialog is
  // shown.
  if (dialog.KeyMissing()) {
    MsgDialog(MissingKeyText(ParseSubjectLine(record).keyid), MsgKind::Error, kMbOk);
    return std::nullopt;
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Result();
}

}  // namespace fhr
