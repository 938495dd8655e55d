#pragma once
// The proxy manager: the list of SOCKS proxies with new, edit and delete,
// and the choice of the active proxy ("NNTPBox"). Deleting the active proxy
// leaves none active at once. The caller refills its proxy box when
// Changed() says anything changed.
#include <string>
#include <vector>

#include "nntp/widgets/record_manager_dlg.h"

namespace fhr {

class TProxyManDlg : public RecordManagerDlg {
  Q_OBJECT
 public:
  TProxyManDlg(TFHRDB& db, Settings& settings, QWidget* parent);

 protected:
  bool EditRecord(StringList& record, std::vector<std::string> otherNames, bool existing) override;
};

}  // namespace fhr
