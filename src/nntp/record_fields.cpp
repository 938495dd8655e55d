/*
 * Checks each field of a keyed record against what its stored line can hold, returning the first
 * that fails with the message the user sees; FieldLabel words the field and IsPort tests a port's
 * text.
 */
#include "nntp/record_fields.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/field_bytes.h"
#include "core/text_helpers.h"

namespace fhr {
namespace {

// Decimal digits only (no sign, no blanks), from 1 to 65535.
bool IsPort(std::string_view text) {
  // The length test keeps stoi from overflowing; "99999" passes it and fails the range, as "0"
  // does.
  if (text.size() > 5 || !AllDecimalDigits(text)) return false;
  const int port = std::stoi(std::string(text));
  return port >= 1 && port <= 65535;
}

// The field as the user knows it: "name", "server", "user ID", ...
std::string FieldLabel(const RecordKind& kind, std::string_view field) {
  if (field == kind.nameField) return "name";
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kLabels = {{
      {"host", "server"}, {"userid", "user ID"}, {"lastarticle", "last article number"},
      {"pin", "certificate pin"}, {"toruser", "Tor user"}, {"torpassword", "Tor password"}}};
  for (const auto& [name, label] : kLabels) {
    if (name == field) return std::string(label);
  }
  return std::string(field);
}

}  // namespace

FieldCheck CheckRecordFields(const RecordKind& kind, const StringList& record) {
  for (std::string_view field : kind.fields) {
    const std::string name(field);
    const std::string value = record.Value(name);
    std::string message = ControlByteRefusal(FieldLabel(kind, field), value);
    // "=" and "," are refused only in the name field; control bytes in every field, and the port
    // range only in a non-empty field named "port".
    if (message.empty() && field == kind.nameField) {
      const auto at = value.find_first_of("=,");
      if (at != std::string::npos) message = FieldByteRefusal(FieldLabel(kind, field), value[at]);
    }
    if (message.empty() && field == "port" && !value.empty() && !IsPort(value)) {
      message = "The port must be a number from 1 to 65535, not '" + value + "'.   ";
    }
    if (!message.empty()) return {name, message};
  }
  return {};
}

}  // namespace fhr
