#pragma once
// What the fields of a keyed record (accounts, proxies, nymservers) may
// hold, so that the record reads back as it was stored. A record is stored
// as one line of its list: the name, "=", the comma text of its fields; the
// lines end with CR LF. A name holding "=" is read back cut at the "=", so
// the record is stored under another name; a control byte (CR and LF above
// all) in any field splits the line into bogus records. In a value, a comma
// or a quote is safe: the comma text quotes the field. A name is also
// listed and chosen as a word of comma text (the account and proxy boxes,
// the settings that name them), so a name holds no comma either. A port
// outside 1..65535 names no server; it is refused rather than replaced.
#include <string>

#include "core/stringlist.h"
#include "nntp/keyed_records.h"

namespace fhr {

// The first field of the record that cannot be stored as it is, in stored
// field order, with the text the user is shown ("The port must be a number
// from 1 to 65535, not '70000'.", "The user ID may not hold a line
// break."); an empty `field` when every field can. A port is decimal digits
// only; an empty one is left to the kind's own checks.
struct FieldCheck {
  std::string field;
  std::string message;
};
FieldCheck CheckRecordFields(const RecordKind& kind, const StringList& record);

}  // namespace fhr
