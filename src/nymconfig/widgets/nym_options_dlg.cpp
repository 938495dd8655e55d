/*
 * Edits a vell nym's Anon-To gateways and option flags. The constructor reads the options text
 * into switches and makes one checkbox per flag. The boxes are laid out in kShownOrder but stored
 * in flags_ at each flag's index in kNymOptionFlags. accept rebuilds the switches from the boxes,
 * turns them back into text, and keeps the dialog open while Anon-To is blank or
 * CheckNymOptionFields returns a reason. EditNymOptions seeds the dialog from its out-parameters
 * and copies the accepted values back.
 */
#include "nymconfig/widgets/nym_options_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "nymconfig/config_fields.h"

namespace fhr {
namespace {

// The order in which the boxes stand in the dialog.
constexpr std::array<std::string_view, kNymOptionFlags.size()> kShownOrder = {"acksend", "signsend", "cryptrecv",
                                                                             "fingerkey", "nobcc"};

// Returns the position of `name` in kNymOptionFlags by linear search; every caller passes an entry
// of kShownOrder, each of which must name a flag there.
std::size_t FlagIndex(std::string_view name) {
  std::size_t i = 0;
  while (kNymOptionFlags[i] != name) ++i;
  return i;
}

}  // namespace

TNymOptionsDlg::TNymOptionsDlg(const std::string& userId, const std::string& anonTo, const std::string& options,
                               Settings& settings, QWidget* parent)
    : PlacedDialog(settings, "", false, parent) {
  setObjectName("NymOptionsDlg");
  setWindowTitle("Create VELL nym --> " + DisplayText(userId));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      "Set Anon-To field and Options for this nym's config message. These will be remembered and apply to only "
      "this nym.");
  intro->setObjectName("Label1");
  intro->setWordWrap(true);
  layout->addWidget(intro);

  auto* optionsBox = new QGroupBox("&Options");
  auto* optionsRow = new QHBoxLayout(optionsBox);
  // The switches are indexed like kNymOptionFlags, not like kShownOrder.
  const NymOptionSwitches on = ReadNymOptions(options);
  for (std::string_view name : kShownOrder) {
    // The box shown at this position is stored at the flag's own index, so accept can read the
    // boxes in flag order; for example, if "nobcc" were flag 0, the fifth box shown would be
    // flags_[0].
    const std::size_t i = FlagIndex(name);
    auto* box = new QCheckBox(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // The object name is the flag name itself.
    box->setObjectName(box->text());
    box->setChecked(on[i]);
    flags_[i] = box;
    optionsRow->addWidget(box);
  }
  layout->addWidget(optionsBox);

  auto* replyBox = new QGroupBox("&Reply Block");
  auto* replyLayout = new QVBoxLayout(replyBox);
  anonToEdit_ = new QLineEdit(DisplayText(anonTo));
  anonToEdit_->setObjectName("AnonTo");
  auto* anonToLabel = new QLabel("Anon-To   (one or more mail2news gateways)");
  anonToLabel->setBuddy(anonToEdit_);
  replyLayout->addWidget(anonToLabel);
  replyLayout->addWidget(anonToEdit_);
  layout->addWidget(replyBox);

  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton("Create");
  ok->setObjectName("OkBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("CancelBtn");
  auto* help = new QPushButton("Help");
  help->setObjectName("HelpBtn");
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  layout->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &TNymOptionsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &TNymOptionsDlg::reject);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, help_topic::kNymOptions); });
  // The width is fixed at 520; the height is whatever the layout asks for.
  resize(520, sizeHint().height());
}

void TNymOptionsDlg::accept() {
  // A blank or whitespace-only Anon-To is refused and the dialog stays open.
  if (anonToEdit_->text().trimmed().isEmpty()) {
    MsgDialog(kAnonToRequiredText, MsgKind::Information, kMbOk);
    anonToEdit_->setFocus();
    return;
  }
  const std::string anonTo = StoredText(anonToEdit_->text().trimmed());
  NymOptionSwitches on{};
  for (std::size_t i = 0; i < flags_.size(); ++i) on[i] = flags_[i]->isChecked();
  const std::string options = NymOptionsText(on);
  // A non-empty string is the refusal shown; focus returns to Anon-To even when the reason
  // concerns the options.
  if (const std::string refusal = CheckNymOptionFields(anonTo, options); !refusal.empty()) {
    MsgDialog(refusal, MsgKind::Information, kMbOk);
    anonToEdit_->setFocus();
    return;
  }
  // The results are stored only after both checks pass, so AnonTo and Options hold nothing from a
  // cancelled dialog.
  anonTo_ = anonTo;
  options_ = options;
  PlacedDialog::accept();
}

bool EditNymOptions(QWidget* owner, Settings& settings, const std::string& userId, std::string* anonTo,
                    std::string* options) {
  // Both pointers must be valid: they seed the dialog and receive its values.
  TNymOptionsDlg dialog(userId, *anonTo, *options, settings, owner);
  // On Cancel or close, the outputs are left untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  *anonTo = dialog.AnonTo();
  *options = dialog.Options();
  return true;
}

}  // namespace fhr
