/*
 * Builds the proxy editor on RecordEditorDlg with checksFirst true. The constructor fills each
 * control from the record, proposes a name for an unnamed record, binds controls to field names
 * and takes the form snapshot. Because the checks run before the base done() compares the form
 * with that snapshot, answers to the Tor questions count as changes to store. PassesChecks refuses
 * a record that CheckProxyRecord rejects, then asks the Tor questions and writes their answers
 * back into the Tor and SOCKS controls.
 */
#include "nntp/widgets/proxy_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/widgets/display_text.h"
#include "nntp/proxy_record.h"
#include "nntp/widgets/record_widgets.h"

namespace fhr {

TProxyDlg::TProxyDlg(const QString& caption, StringList& record, std::vector<std::string> otherNames,
                     Settings& settings, QWidget* parent)
    : RecordEditorDlg(kProxyKind, record, std::move(otherNames), true, settings, parent) {
  setObjectName("ProxyDlg");
  setWindowTitle(caption);
  std::string name = record.Value("proxy");
  // otherNames has already been moved into the base, so the member otherNames_ is the list to use
  // here.
  if (name.empty()) name = NextProxyName(otherNames_);
  name_ = NamedField("Name", name);
  host_ = NamedField("Host", record.Value("host"));
  port_ = NamedField("NNTPPort", record.Value("port"));
  socks_ = new QComboBox;
  socks_->setObjectName("Socks");
  socks_->addItems({"no", "4", "4a", "5"});
  const int socksIndex = socks_->findText(DisplayText(record.Value("socks")), Qt::MatchFixedString);
  // An unknown stored version falls back to the first item, "no".
  socks_->setCurrentIndex(socksIndex < 0 ? 0 : socksIndex);
  tor_ = new QCheckBox("&TOR");
  tor_->setObjectName("TOR");
  tor_->setChecked(record.Value("tor") == "1");
  MakeCredentials("Auth", "UserID", "Password");
  UseFieldFont({host_, port_, socks_, userId_, password_});

  auto* form = new QFormLayout;
  form->addRow("&Name", name_);
  form->addRow("&Proxy Server", host_);
  auto* protocol = new QGroupBox("Protocol/Port");
  auto* protocolRow = new QHBoxLayout(protocol);
  protocolRow->addWidget(BuddyLabel("NNTP", port_));
  protocolRow->addWidget(port_);
  protocolRow->addWidget(BuddyLabel("&Socks", socks_));
  protocolRow->addWidget(socks_);
  protocolRow->addWidget(tor_);
  auto* credentials = new QFormLayout;
  AddCredentialRows(credentials, "&User ID");

  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addWidget(protocol);
  column->addLayout(credentials);
  column->addSpacing(8);
  column->addLayout(ButtonRow(nullptr, help_topic::kProxy));

  // Marking Tor selects SOCKS 4A, while clearing the mark leaves the version as it is.
  connect(tor_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) socks_->setCurrentText("4a");
  });
  Bind({{"proxy", name_}, {"host", host_}, {"port", port_}, {"socks", socks_}, {"tor", tor_}});
  FormLoaded();
}

bool TProxyDlg::PassesChecks() {
  StringList form = FormRecord();
  const ProxyCheck check = CheckProxyRecord(form, otherNames_);
  if (check.problem != ProxyProblem::kNone) return Refuse(check.message, ControlOf(check.field));
  const bool goOn = AskTorQuestions(form);
  // The answers given before a cancel stay in the form.
  tor_->setChecked(form.Value("tor") == "1");
  socks_->setCurrentText(DisplayText(form.Value("socks")));
  // A refused question keeps the dialog open with the focus on the version.
  if (!goOn) socks_->setFocus();
  return goOn;
}

}  // namespace fhr
