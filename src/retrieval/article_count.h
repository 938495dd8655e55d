#pragma once
// The article-count question: how many of the newest articles a news account
// without a last article starts with.
#include <optional>
#include <string>

namespace fhr {

// What the question says about the account and the server's `available`
// articles, and the question itself.
std::string ArticleCountPrompt(long long available);
inline constexpr const char* kArticleCountQuestion = "How many of the most recent articles would you like to retrieve?";
// The answer offered before the user types one.
inline constexpr const char* kArticleCountSuggestion = "100";

// The user's answer read as the dialog reads it: only decimal digits are
// allowed (otherwise nothing, with `*problem` naming the first other
// character); an empty answer or one too large for 32 bits counts as -1; the
// number is then raised to 1 and lowered to `available`.
std::optional<long long> ParseArticleCount(const std::string& text, long long available, std::string* problem);

}  // namespace fhr
