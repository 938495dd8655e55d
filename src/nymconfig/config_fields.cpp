/*
 * Runs ControlByteRefusal over the user-given configuration values in a fixed order and returns
 * the first refusal, or empty when every value passes.
 */
#include "nymconfig/config_fields.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/field_bytes.h"

namespace fhr {

std::string CheckConfigRecordFields(const std::string& nym, const StringList& record) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kFields = {{
      {"subject", "subject line's subject"},
      {"ephrase", "subject line's Encrypt-Subject passphrase"},
      {"kphrase", "subject line's Encrypt-Key password"},
      {"keyid", "subject line's key ID"}}};
  std::string refusal = ControlByteRefusal("nym address", nym);
  for (const auto& [field, label] : kFields) {
    // Once a refusal is set the later fields are not checked, so only the first offending field is
    // reported.
    if (refusal.empty()) refusal = ControlByteRefusal(label, record.Value(std::string(field)));
  }
  return refusal;
}

std::string CheckNymOptionFields(const std::string& anonTo, const std::string& options) {
  std::string refusal = ControlByteRefusal("Anon-To field", anonTo);
  return refusal.empty() ? ControlByteRefusal("options", options) : refusal;
}

}  // namespace fhr
