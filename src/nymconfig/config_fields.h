#pragma once
// The values a configuration message is made of that come from the user:
// the nym's address, its Anon-To gateways and options, and the subject line's
// subject and passwords. Each is written inside one line of the message (a
// header such as "Anon-To:" or "Subject:"), and the Anon-To and options are
// stored back into the subject line, one line of comma text. A control byte
// in any of them (CR and LF above all) would start a line of its own, a
// header the nymserver then obeys, or split the stored subject line; such a
// value is refused before anything is stored or handed on.
#include <string>

#include "core/stringlist.h"

namespace fhr {

// The refusal for the first field that holds a control byte, or empty when
// none does: the nym's address and the subject line record's "subject",
// "ephrase", "kphrase" and "keyid". (Its Anon-To and options are checked as
// a vell create is given them, since they may be replaced then.)
std::string CheckConfigRecordFields(const std::string& nym, const StringList& record);

// The same for the Anon-To gateways and options a vell create is given.
std::string CheckNymOptionFields(const std::string& anonTo, const std::string& options);

}  // namespace fhr
