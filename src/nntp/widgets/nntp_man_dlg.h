#pragma once
// The news account manager: the list of accounts with new, edit and delete,
// and the choice of the active account ("HostBox"). Renaming an account
// makes it the active one and tells the main window.
#include <string>
#include <vector>

#include "core/paths.h"
#include "nntp/widgets/record_manager_dlg.h"

namespace fhr {

class TNNTPManDlg : public RecordManagerDlg {
  Q_OBJECT
 public:
  TNNTPManDlg(TFHRDB& db, Settings& settings, const ResolvedPaths& paths, QWidget* parent);

 signals:
  // An account was renamed and became the active account.
  void accountRenamed(const std::string& from, const std::string& to);

 protected:
  bool EditRecord(StringList& record, std::vector<std::string> otherNames, bool existing) override;
  void CurrentRenamed(const std::string& from, const std::string& to) override;
};

}  // namespace fhr
