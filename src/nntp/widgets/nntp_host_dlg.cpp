/*
 * Builds the news account editor on RecordEditorDlg. The constructor fills each control from the
 * record, lays the controls out, wires the server, port and proxy reactions, binds controls to
 * field names and then takes the form snapshot. Because it passes checksFirst false, the base
 * done() compares the form with that snapshot first, and PassesChecks runs only once something
 * differs. PassesChecks refuses malformed input, completes the form, may switch to implicit TLS,
 * and then checks the finished record against the other accounts. done() then undoes a "pin"
 * choice that was never confirmed.
 */
#include "nntp/widgets/nntp_host_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/help_topics.h"
#include "core/msgdialog.h"
#include "core/widgets/display_text.h"
#include "nntp/news_account.h"
#include "nntp/widgets/proxy_man_dlg.h"
#include "core/widgets/named_button.h"
#include "nntp/widgets/record_widgets.h"

namespace fhr {

TNNTPHostDlg::TNNTPHostDlg(StringList& record, std::vector<std::string> otherNames, bool existing, TFHRDB& db,
                           Settings& settings, QWidget* parent)
    : RecordEditorDlg(kNewsAccountKind, record, std::move(otherNames), false, settings, parent), db_(db) {
  setObjectName("NNTPHostDlg");
  setWindowTitle("NNTP Host Profile");
  key_ = NamedField("NNTPKey", record.Value("key"));
  server_ = NamedField("NNTPServer", record.Value("host"));
  // The default is set before the textChanged connection exists, so showing 119 here does not
  // touch the TLS mode.
  port_ = NamedField("NNTPPort", record.Value("port").empty() ? "119" : record.Value("port"));
  MakeCredentials("NNTPAuth", "NNTPUserID", "NNTPPassword");
  tls_ = new QComboBox;
  tls_->setObjectName("NNTPTls");
  tls_->addItems({"none", "TLS", "SSL"});
  // MatchFixedString compares without case, and a stored value matching no item falls back to the
  // first, "none".
  const int tlsIndex = tls_->findText(DisplayText(record.Value("tls")), Qt::MatchFixedString);
  tls_->setCurrentIndex(tlsIndex < 0 ? 0 : tlsIndex);
  // This is true only for a saved account whose record has no "verify" value, and done() reads it
  // once the dialog has ended.
  storedBeforeChecks_ = existing && record.Value("verify").empty();
  verify_ = new QComboBox;
  verify_->setObjectName("NNTPVerify");
  verify_->addItems({"pin", "system", "none"});
  verify_->setToolTip("How the server's certificate is checked: pin (remember it the first time, warn when it "
                      "changes), system (the system's trusted authorities and the server's name), none");
  const int verifyIndex = verify_->findText(DisplayText(record.Value("verify")), Qt::MatchFixedString);
  // With no value or an unknown one this shows "pin", the first item, which is the case done() may
  // revert.
  verify_->setCurrentIndex(verifyIndex < 0 ? 0 : verifyIndex);
  pin_ = NamedField("NNTPPin", record.Value("pin"));
  pin_->setPlaceholderText("SHA-256 fingerprint, taken on first contact");
  lastArticle_ = NamedField("NNTPLastArticle", record.Value("lastarticle"));
  // A new account's number cannot be typed, and swapping Base for the Window colour makes the
  // field look inactive while its text stays readable.
  lastArticle_->setReadOnly(!existing);
  if (!existing) {
    QPalette shaded = lastArticle_->palette();
    shaded.setColor(QPalette::Base, shaded.color(QPalette::Window));
    lastArticle_->setPalette(shaded);
  }
  UseFieldFont({key_, server_, port_, userId_, password_, tls_, verify_, pin_, lastArticle_});

  auto* form = new QFormLayout;
  form->addRow("&Name", key_);
  form->addRow("&NNTP Server", server_);
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(port_);
  portRow->addWidget(BuddyLabel("&TLS/SSL", tls_));
  portRow->addWidget(tls_);
  form->addRow(BuddyLabel("&Port", port_), portRow);
  form->addRow(BuddyLabel("&Certificate check", verify_), verify_);
  form->addRow(BuddyLabel("Certificate p&in", pin_), pin_);
  AddCredentialRows(form, "&User ID:");
  form->addRow("&Last article number", lastArticle_);

  auto* proxyBtn = NamedButton("ProxyBtn", "&Proxies");
  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addSpacing(8);
  column->addLayout(ButtonRow(proxyBtn, help_topic::kNewsAccount));

  // Leaving the server field proposes it as the account name, but only while the name is still
  // empty.
  connect(server_, &QLineEdit::editingFinished, this, [this] {
    if (key_->text().isEmpty()) key_->setText(server_->text());
  });
  // 563 is the implicit-TLS port; another port leaves a STARTTLS choice alone.
  connect(port_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Example: with "TLS" chosen, changing 563 to 5630 gives text that is neither 563 nor "SSL",
    // so the mode drops to "none"; deleting the 0 again sets "TLS".
    if (text == "563") {
      tls_->setCurrentText("TLS");
    } else if (tls_->currentText() != "SSL") {
      tls_->setCurrentText("none");
    }
  });
  // textChanged does not fire for unchanged text, so leaving a field that still reads 563 restores
  // "TLS" after another mode was picked.
  connect(port_, &QLineEdit::editingFinished, this, [this] {
    if (port_->text() == "563") tls_->setCurrentText("TLS");
  });
  connect(proxyBtn, &QPushButton::clicked, this, [this] {
    TProxyManDlg proxies(db_, settings_, this);
    proxies.exec();
  });
  // The credential fields were already bound by MakeCredentials, and FormLoaded must follow the
  // last binding.
  Bind({{"key", key_}, {"host", server_}, {"port", port_}, {"lastarticle", lastArticle_}, {"tls", tls_},
        {"verify", verify_}, {"pin", pin_}});
  FormLoaded();
}

// this->result() is read after the base call because the base may end Rejected on an unchanged
// form, or not end at all, whatever `result` asked for.
void TNNTPHostDlg::done(int result) {
  RecordEditorDlg::done(result);
  if (storedBeforeChecks_ && this->result() == Accepted && verify_->currentText() == "pin" &&
      record_.Value("pin").empty()) {
    record_.SetValue("verify", "");
  }
}

bool TNNTPHostDlg::PassesChecks() {
  StringList form = FormRecord();
  // A field the record cannot hold and a colon in the server are refused
  // before the form is completed from them.
  const AccountCheck typed = CheckAccountRecord(form, {});
  // The first check gets no other names, so only a bad field or a colon stops the form here, and a
  // duplicate name waits for the completed form.
  if (typed.problem == AccountProblem::kBadField || typed.problem == AccountProblem::kColonInHost) {
    return Refuse(typed.message, ControlOf(typed.field));
  }
  // Only the completed key and pin are written back into their fields.
  CompleteAccountRecord(form);
  key_->setText(DisplayText(form.Value("key")));
  if (port_->text().isEmpty()) port_->setText("119");  // the port's change may set the TLS mode "none"
  pin_->setText(DisplayText(form.Value("pin")));
  if (PortSuggestsImplicitTls(form)) {
    if (AskSwitchToImplicitTls()) tls_->setCurrentText("TLS");
    // The form is read again so the TLS choice just made and the port filled in above are what
    // gets checked.
    form = FormRecord();
  }
  const AccountCheck check = CheckAccountRecord(form, otherNames_);
  // Refuse always returns false, so this is true only when the final check finds no problem.
  return check.problem == AccountProblem::kNone || Refuse(check.message, ControlOf(check.field));
}

}  // namespace fhr
