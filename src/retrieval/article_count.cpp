/*
 * Builds the first-retrieval article-count prompt and reads the user's answer into a count between
 * 1 and the available articles.
 */
#include "retrieval/article_count.h"

#include <algorithm>
#include <cstdint>

namespace fhr {

std::string ArticleCountPrompt(long long available) {
  return "This appears to be the first time you've accessed this account. I don't have a last article accessed "
         "number. The server says there are " +
         std::to_string(available) + " available.";
}

std::optional<long long> ParseArticleCount(const std::string& text, long long available, std::string* problem) {
  for (char c : text) {
    if (c < '0' || c > '9') {
      if (problem) {
        *problem = std::string("The number you entered appears to not be a valid integer. I found the character '") +
                   c + "' in the number.";
      }
      return std::nullopt;
    }
  }
  long long count = -1;
  // Significant digits only: "00042" has 2. Up to 10 keeps stoll in range; "000" has 0 but parses
  // as 0, while "" stays -1.
  const std::size_t digits = text.find_first_not_of('0') == std::string::npos ? 0 : text.size() - text.find_first_not_of('0');
  if (!text.empty() && digits <= 10) {
    count = std::stoll(text);
    if (count > INT32_MAX) count = -1;
  }
  // -1 and 0 become 1; "500" with 120 available gives 120; available below 1 counts as 1.
  return std::clamp<long long>(count, 1, std::max<long long>(available, 1));
}

}  // namespace fhr
