/*
 * Supplies the proxy manager's look to RecordManagerDlg and opens the proxy editor for each new or
 * edited record, titled by whether the record already exists.
 */
#include "nntp/widgets/proxy_man_dlg.h"

#include <QTimer>

#include "core/help_topics.h"
#include "nntp/proxy_record.h"
#include "nntp/widgets/proxy_dlg.h"

namespace fhr {
namespace {

const RecordManagerLook kProxyManagerLook = {
    .objectName = "ProxyManDlg", .caption = "NNTP Proxy Manager", .placement = "proxymandlg",
    .columns = {{"Name", "proxy", 130}, {"Host", "host", 150}, {"Port", "port", 60}, {"Socks", "socks", 0}},
    .boxName = "NNTPBox", .boxLabel = "&Active proxy", .boxWidth = 140,
    .helpTopic = help_topic::kProxies};

}  // namespace

TProxyManDlg::TProxyManDlg(TFHRDB& db, Settings& settings, QWidget* parent)
    : RecordManagerDlg(kProxyKind, kProxyManagerLook, db, settings, parent) {
  // The active proxy is checked once more after the dialog has opened.
  QTimer::singleShot(200, this, &TProxyManDlg::CheckCurrent);
}

bool TProxyManDlg::EditRecord(StringList& record, std::vector<std::string> otherNames, bool existing) {
  TProxyDlg dialog(existing ? "Editing Proxy" : "New Proxy", record, std::move(otherNames), settings_, this);
  // Acceptance is the only case in which TProxyDlg writes the record, so the result tells the base
  // whether anything changed.
  return dialog.exec() == Accepted;
}

}  // namespace fhr
