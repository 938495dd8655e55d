#pragma once
// The proxy dialog: one SOCKS proxy's name, host, port, SOCKS version, Tor
// mark and authentication, checked before it is kept.
#include <string>
#include <vector>

#include "nntp/widgets/record_editor_dlg.h"

class QComboBox;

namespace fhr {

class TProxyDlg : public RecordEditorDlg {
  Q_OBJECT
 public:
  // Edits `record` under `caption` ("New Proxy" or "Editing Proxy").
  // `otherNames` are the names of the other proxies: a new record without a
  // name is proposed the first free "proxyN", and no record may take
  // another's name. The record is changed only when the dialog ends
  // accepted. Ok runs the checks and the Tor questions before it looks for
  // changes, since a question may change the form.
  TProxyDlg(const QString& caption, StringList& record, std::vector<std::string> otherNames, Settings& settings,
            QWidget* parent);

 private:
  bool PassesChecks() override;

  QLineEdit* name_;
  QLineEdit* host_;
  QLineEdit* port_;
  QComboBox* socks_;
  QCheckBox* tor_;
};

}  // namespace fhr
