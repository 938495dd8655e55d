/*
 * Supplies the news account manager's look and its two hooks into RecordManagerDlg. EditRecord
 * opens the account editor on one record, and CurrentRenamed passes a rename of the active account
 * on as the accountRenamed signal.
 */
#include "nntp/widgets/nntp_man_dlg.h"

#include "core/help_topics.h"
#include "nntp/news_account.h"
#include "nntp/widgets/nntp_host_dlg.h"

namespace fhr {
namespace {

const RecordManagerLook kAccountManagerLook = {
    .objectName = "NNTPManDlg", .caption = " USENET News Account Manager", .placement = "nntpmandlg",
    .columns = {{"Name", "key", 150}, {"Server", "host", 200}, {"User ID", "userid", 0}},
    .boxName = "HostBox", .boxLabel = "&Active account", .boxWidth = 160,
    .helpTopic = help_topic::kNewsAccounts};

}  // namespace

TNNTPManDlg::TNNTPManDlg(TFHRDB& db, Settings& settings, const ResolvedPaths&, QWidget* parent)
    : RecordManagerDlg(kNewsAccountKind, kAccountManagerLook, db, settings, parent) {}

bool TNNTPManDlg::EditRecord(StringList& record, std::vector<std::string> otherNames, bool existing) {
  TNNTPHostDlg dialog(record, std::move(otherNames), existing, db_, settings_, this);
  // A false result tells the manager that nothing was stored for this row.
  if (dialog.exec() != Accepted) return false;
  if (!existing) record.SetValue("lastarticle", "");  // a new account starts with no article examined
  return true;
}

void TNNTPManDlg::CurrentRenamed(const std::string& from, const std::string& to) { emit accountRenamed(from, to); }

}  // namespace fhr
