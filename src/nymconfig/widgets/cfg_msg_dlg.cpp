/*
 * Lists the configurable nyms and, on Create or Delete, asks for confirmation and splits the
 * chosen nym's stored record into fields. It passes those fields, with the database, settings and
 * GPG setup, to MakeConfigMessage, then wipes them and closes. For that call the dialog is the
 * ConfigMessageHost: the engine calls back EditNymOptions for the options dialog, ShowBadComma for
 * the comma notice, and HandOff to pass the finished lines on while progress shows in the status
 * label. Each list row stores its index into nyms_, so nyms_ must stay unchanged while the rows
 * exist.
 */
#include "nymconfig/widgets/cfg_msg_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "core/widgets/display_text.h"
#include "core/widgets/help_window.h"
#include "core/widgets/manager_commands.h"
#include "core/widgets/named_button.h"
#include "core/widgets/settings_widgets.h"
#include "handoff/companion.h"
#include "nymconfig/widgets/bad_comma_dlg.h"
#include "nymconfig/widgets/nym_options_dlg.h"

namespace fhr {

TCfgMsgDlg::TCfgMsgDlg(TFHRDB& db, Settings& settings, GpgSetup setup, std::string appDir, QWidget* parent)
    : PlacedDialog(settings, "", false, parent),
      db_(db),
      setup_(std::move(setup)),
      appDir_(std::move(appDir)),
      clipboard_(settings) {
  setObjectName("CfgMsgDlg");
  setWindowTitle("Nym Config Messages");
  list_ = ManagerList({"Nym"});
  ApplyFontString(list_, settings_.Text("windowfont"));
  createBtn_ = NamedButton("CreateBtn", "&Create nym");
  deleteBtn_ = NamedButton("DeleteBtn", "&Delete nym");
  QPushButton* help = NamedButton("HelpBtn", "Help");
  QPushButton* ok = NamedButton("OkBtn", "Done");
  QVBoxLayout* layout = LayOutBelowIntro(
      this,
      "This utility creates nym config messages using the info stored in the DIZ Subject Line profiles. BEFORE you "
      "can generate any message there must exist a subject line profile for the nym in question. Only active nyms "
      "are displayed.",
      list_, CommandColumn({createBtn_, deleteBtn_}, {help, ok}, ok));
  status_ = new QLabel;
  status_->setObjectName("Label2");
  layout->addWidget(status_);
  resize(460, 320);

  // Both commands share Generate; the action chooses the confirmation question and the kind of
  // message made.
  connect(createBtn_, &QPushButton::clicked, this, [this] { Generate(ConfigAction::kCreate); });
  connect(deleteBtn_, &QPushButton::clicked, this, [this] { Generate(ConfigAction::kDelete); });
  connect(ok, &QPushButton::clicked, this, &TCfgMsgDlg::accept);
  connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, help_topic::kConfigMessages); });
  // Create and Delete are usable only while a row is selected.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TCfgMsgDlg::UpdateButtons);

  // Each row keeps its position in nyms_ as item data, so Generate looks the nym up from the item
  // rather than from the row number; for example, the third nym's row carries 2.
  nyms_ = ListConfigurableNyms(db_, setup_);  // sorted by address
  for (std::size_t i = 0; i < nyms_.size(); ++i) {
    auto* item = new QTreeWidgetItem(list_, {DisplayText(nyms_[i].nym)});
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
  UpdateButtons();
}

void TCfgMsgDlg::UpdateButtons() {
  const bool selected = SelectedRow(list_) >= 0;
  createBtn_->setEnabled(selected);
  deleteBtn_->setEnabled(selected);
}

void TCfgMsgDlg::Generate(ConfigAction action) {
  const QList<QTreeWidgetItem*> items = list_->selectedItems();
  // With nothing selected the click does nothing, and no question is asked.
  if (items.isEmpty()) return;
  const ConfigurableNym& nym = nyms_[items.front()->data(0, Qt::UserRole).toULongLong()];
  const char* question = action == ConfigAction::kCreate ? kCreateNymQuestion : kDeleteNymQuestion;
  // Cancel stops here, before any record is parsed or message made.
  if (MsgDialog(question, MsgKind::Confirmation, kMbOkCancel) != kMrOk) return;
  StringList record;
  record.SetCommaText(nym.record);
  // Passing `*this` as host routes the engine's questions and the finished message back to this
  // dialog's overrides.
  NymConfigEnvironment env{.db = db_, .settings = settings_, .setup = setup_, .host = *this};
  MakeConfigMessage(env, action, nym.nym, record);
  // Each parsed field is wiped after the engine has used it, before the list is destroyed.
  for (std::string& field : record) WipeText(field);
  // The dialog closes after one attempt, whatever the engine did with it.
  accept();
}

bool TCfgMsgDlg::EditNymOptions(const std::string& userId, std::string* anonTo, std::string* options) {
  // Opens the options dialog owned by this one; the strings change, and the result is true, only
  // when the user chose Create.
  return fhr::EditNymOptions(this, settings_, userId, anonTo, options);
}

void TCfgMsgDlg::ShowBadComma(const std::string& header) { fhr::ShowBadComma(this, settings_, header); }

// A finished message goes to the companion program, or to the clipboard;
// the hand-off's progress shows in the dialog's status line.
bool TCfgMsgDlg::HandOff(const StringList& lines, HandOffKind kind) {
  // Progress texts from the hand-off replace the status line as they arrive.
  const ShowHandOffStatus showStatus = [this](const std::string& text) {
    status_->setText(QString::fromStdString(text));
  };
  // The hand-off's success is returned to the engine unchanged.
  return HandOffMessage(HandOffSetupFor(appDir_, showStatus, &clipboard_), lines, kind);
}

void ShowConfigMessages(TFHRDB& db, Settings& settings, const GpgSetup& setup, const std::string& appDir,
                        QWidget* owner) {
  TCfgMsgDlg dialog(db, settings, setup, appDir, owner);
  dialog.exec();
}

}  // namespace fhr
