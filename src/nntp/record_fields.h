#pragma once
// What the fields of a keyed record (accounts, proxies, nymservers) may
// hold, so that the record reads back as it was stored. A record is stored
// as one line of its list: the name, "=", the comma text of its fields; the
// lines end with CR LF. A name holding "=" is read back cut at the "=", so
// the record is stored under another name; a control byte (CR and LF above
// all) in any field splits the line into bogus records. A comma or a quote
// is safe: the comma text quotes the field. A port outside 1..65535 names
// no server; it is refused rather than replaced.
#include <optional>
#include <string>
#include <string_view>

#include "core/stringlist.h"
#include "nntp/keyed_records.h"

namespace fhr {

// The port written as decimal digits only, from 1 to 65535.
std::optional<int> ParsePort(std::string_view text);

// "The port must be a number from 1 to 65535, not '<text>'."
std::string PortRefusal(std::string_view text);

// The field as the user knows it: "name", "server", "user ID", ...
std::string FieldLabel(const RecordKind& kind, std::string_view field);

// The first field of the record that cannot be stored as it is, in stored
// field order, with the text the user is shown; an empty `field` when
// every field can. An empty port is left to the kind's own checks.
struct FieldCheck {
  std::string field;
  std::string message;
};
FieldCheck CheckRecordFields(const RecordKind& kind, const StringList& record);

}  // namespace fhr
