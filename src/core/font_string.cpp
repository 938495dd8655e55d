/*
 * Converts fonts between FontSpec and the comma-separated "Face,Size,Style,Colour" text.
 * ParseFontString splits the text, trims each field, and keeps the FontSpec default for any field
 * it cannot use. FontString writes the fields back in the same order.
 */
#include "core/font_string.h"

#include <vector>

#include "core/integer_text.h"
#include "core/text_helpers.h"

namespace fhr {
namespace {

// Sizes beyond this are typing errors that would make a window unusable.
constexpr int kLargestFontSize = 1000;

// Empty fields are kept so positions hold: "Arial,,b" gives "Arial", "" and "b", and text without
// a comma gives one field.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto comma = text.find(',');
    fields.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

bool HasLetter(std::string_view style, char lower) {
  for (char c : style) {
    // lower - 'a' + 'A' is the upper-case letter, so 'i' also matches 'I'.
    if (c == lower || c == lower - 'a' + 'A') return true;
  }
  return false;
}

}  // namespace

FontSpec ParseFontString(std::string_view text) {
  FontSpec font;
  const auto fields = SplitAtCommas(text);
  const auto field = [&](std::size_t i) {
    return i < fields.size() ? Trim(fields[i], " \t") : std::string_view();
  };
  if (!field(0).empty()) font.face = field(0);
  // A size such as "0", "1001" or "x" leaves the default of 8.
  if (const auto size = ParseInteger(field(1)); size && *size >= 1 && *size <= kLargestFontSize) {
    font.size = *size;
  }
  const std::string_view style = field(2);
  font.italic = HasLetter(style, 'i');
  font.bold = HasLetter(style, 'b');
  font.underline = HasLetter(style, 'u');
  font.strikeout = HasLetter(style, 's');
  font.color = ParseInteger(field(3)).value_or(0);
  return font;
}

std::string FontString(const FontSpec& font) {
  std::string style;
  if (font.italic) style += 'i';
  if (font.bold) style += 'b';
  if (font.underline) style += 'u';
  if (font.strikeout) style += 's';
  // "r" keeps the style field from being empty. Parsing it sets no flag, since r is not a style
  // letter.
  if (style.empty()) style = "r";
  return font.face + "," + std::to_string(font.size) + "," + style + "," +
         std::to_string(font.color);
}

}  // namespace fhr
