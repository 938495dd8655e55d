#pragma once
// The news account dialog: one account's name, server, port, TLS mode, how
// the server's certificate is checked, authentication and last article number, checked before it is kept.
#include <string>
#include <vector>

#include "nntp/widgets/record_editor_dlg.h"

class QComboBox;

namespace fhr {

class TFHRDB;

class TNNTPHostDlg : public RecordEditorDlg {
  Q_OBJECT
 public:
  // Edits `record` (a new record should come from NewAccountRecord).
  // `otherNames` are the names of the other accounts; `existing` makes the
  // last article number editable. The proxy button opens the proxy manager
  // on `db`. The record is changed only when the dialog ends accepted; the
  // checks run in the order the user reads them.
  TNNTPHostDlg(StringList& record, std::vector<std::string> otherNames, bool existing, TFHRDB& db,
               Settings& settings, QWidget* parent);

  // An account stored before certificates were checked stays so when the
  // user leaves the check as shown ("pin" without a pin): it keeps working
  // when nobody is there to confirm the certificate.
  void done(int result) override;

 private:
  bool PassesChecks() override;

  TFHRDB& db_;
  QLineEdit* key_;
  QLineEdit* server_;
  QLineEdit* port_;
  QComboBox* tls_;
  QComboBox* verify_;
  bool storedBeforeChecks_;
  QLineEdit* pin_;
  QLineEdit* lastArticle_;
};

}  // namespace fhr
