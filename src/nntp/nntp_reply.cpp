/*
 * Parses what a news server sends: status lines, GROUP and header-listing replies, article
 * numbers, and the dot-stuffed lines of multi-line blocks. Received bytes go into LineSplitter
 * through Append. Next then hands back whole lines, with a CR before the LF removed and over-long
 * lines cut to the limit. DataBlock takes those lines one at a time until the lone "." line,
 * keeping them unstuffed while the block stays within its byte limit. Numbers are read as
 * non-negative 64-bit values, and any that would overflow are refused.
 */
#include "nntp/nntp_reply.h"

#include <limits>

#include "core/text_helpers.h"

namespace fhr {

namespace {

// Splits off the next blank-separated word of `text`, skipping blanks before it.
std::string_view NextWord(std::string_view& text) {
  std::size_t start = text.find_first_not_of(' ');
  // When only blanks remain, text is emptied and an empty word is returned; otherwise text keeps
  // what follows the word, starting at the blank after it, which the next call skips.
  if (start == std::string_view::npos) {
    text = {};
    return {};
  }
  std::size_t end = text.find(' ', start);
  if (end == std::string_view::npos) end = text.size();
  std::string_view word = text.substr(start, end - start);
  text.remove_prefix(end);
  return word;
}

}  // namespace

std::optional<std::int64_t> ParseArticleNumberText(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    int d = c - '0';
    // The guard runs before multiplying: value*10+d fits only while value <= (max - d)/10. With d
    // = 8 the bound is 922337203685477579, so "9223372036854775808" is refused at its last digit.
    if (value > (std::numeric_limits<std::int64_t>::max() - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}

std::optional<NntpReply> ParseStatusLine(std::string_view line) {
  if (line.size() < 3 || !IsDecimalDigit(line[0]) || !IsDecimalDigit(line[1]) || !IsDecimalDigit(line[2])) {
    return std::nullopt;
  }
  // A fourth character must be a blank: "200" alone is a status line with empty text, while "2000"
  // and "200x" are not.
  if (line.size() > 3 && line[3] != ' ') return std::nullopt;
  int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  // Digits outside 100 to 599, such as "000" or "600", are refused even though they are three
  // digits.
  if (code < 100 || code > 599) return std::nullopt;
  NntpReply reply;
  reply.code = code;
  // The text starts after the code and its one blank, so "200 " and "200" both give empty text.
  if (line.size() > 4) reply.text.assign(line.substr(4));
  return reply;
}

bool OpensDataBlock(int code) {
  switch (code) {
    case 100:  // HELP
    case 101:  // CAPABILITIES
    case 202:  // LIST EXTENSIONS
    case 215:  // LIST
    case 220:  // ARTICLE
    case 221:  // HEAD, XHDR
    case 222:  // BODY
    case 224:  // OVER
    case 225:  // HDR
    case 230:  // NEWNEWS
    case 231:  // NEWGROUPS
      return true;
    default:
      return false;
  }
}

std::optional<GroupInfo> ParseGroupReply(std::string_view text) {
  GroupInfo info;
  // Words are taken in reply order: count, then low, then high. A missing or non-numeric word
  // refuses the whole reply, and the words after the third, such as the group name, are ignored.
  std::int64_t* fields[] = {&info.count, &info.low, &info.high};
  for (std::int64_t* field : fields) {
    auto number = ParseArticleNumberText(NextWord(text));
    if (!number) return std::nullopt;
    *field = *number;
  }
  return info;
}

std::optional<std::string> UnwalkableGroupRange(const GroupInfo& group) {
  // A pass counts to high + 1, which cannot be represented when high is already the largest value.
  if (group.high == std::numeric_limits<std::int64_t>::max()) {
    return "its high mark " + std::to_string(group.high) + " is the largest article number there is";
  }
  // high == low - 1 is an empty group and passes; "0 1 0" is accepted, while "5 10 8" is refused.
  if (group.high < group.low - 1) {
    return "its high mark " + std::to_string(group.high) + " is below its low mark " + std::to_string(group.low);
  }
  return std::nullopt;
}

std::optional<HeaderLine> ParseHeaderLine(std::string_view line) {
  std::size_t blank = line.find(' ');
  // With no blank, substr(0, npos) takes the whole line, so a bare number gives an empty value; a
  // leading blank leaves the number text empty and the line is refused.
  auto number = ParseArticleNumberText(line.substr(0, blank));
  if (!number) return std::nullopt;
  HeaderLine header;
  header.number = *number;
  if (blank != std::string_view::npos) header.value.assign(line.substr(blank + 1));
  return header;
}

std::optional<std::int64_t> ParseArticleNumber(std::string_view text) {
  return ParseArticleNumberText(NextWord(text));
}

bool IsBlockTerminator(std::string_view line) { return line == "."; }

std::string_view UnstuffDataLine(std::string_view line) {
  // Only one dot is removed: ".." becomes "." and "..x" becomes ".x".
  if (!line.empty() && line[0] == '.') line.remove_prefix(1);
  return line;
}

void LineSplitter::Append(std::string_view bytes) {
  // Once every buffered byte has been returned, the buffer is reset rather than appended to, so a
  // stream of whole lines does not make it grow.
  if (start_ > 0 && start_ == buffer_.size()) {
    buffer_.clear();
    start_ = scanned_ = 0;
  }
  buffer_.append(bytes);
}

std::optional<LineSplitter::Line> LineSplitter::Next() {
  for (;;) {
    std::size_t from = start_ + scanned_;
    // The search resumes after bytes already known to hold no LF, so a line that arrives in many
    // pieces is not rescanned from its start each time.
    std::size_t lf = buffer_.find('\n', from);
    if (lf == std::string::npos) {
      std::size_t pending = buffer_.size() - start_;
      if (dropping_ || pending > max_line_ + 1) {  // + 1: a CR may still precede the LF
        // An over-long line: keep its head once, drop the rest as it comes.
        if (!dropping_) {
          // Only the first max_line bytes are kept. With max_line 1000 and 1500 bytes pending
          // without an LF, 1000 are kept and all 1500 are cleared from the buffer.
          kept_.assign(buffer_, start_, max_line_);
          dropping_ = true;
        }
        buffer_.clear();
        start_ = scanned_ = 0;
      } else {
        scanned_ = pending;
      }
      return std::nullopt;
    }
    Line line;
    std::size_t end = lf;
    // The check end > start_ stops a CR that ends an earlier, already-returned line from being
    // taken; only a CR inside the current line is dropped.
    if (end > start_ && buffer_[end - 1] == '\r') --end;
    if (dropping_) {
      // The kept head stands for the whole line, and the line's tail now in buffer_ before the LF
      // is skipped.
      line.text = std::move(kept_);
      kept_.clear();
      line.truncated = true;
      dropping_ = false;
    } else if (end - start_ > max_line_) {
      line.text.assign(buffer_, start_, max_line_);
      line.truncated = true;
    } else {
      line.text.assign(buffer_, start_, end - start_);
    }
    start_ = lf + 1;
    scanned_ = 0;
    // Keep the buffer from growing with consumed bytes.
    if (start_ > 65536 && start_ * 2 > buffer_.size()) {
      // Compaction waits until more than 64 KiB have been consumed and they outnumber the rest, so
      // the copying in erase stays proportional to bytes already returned.
      buffer_.erase(0, start_);
      start_ = 0;
    }
    return line;
  }
}

bool DataBlock::Add(const LineSplitter::Line& line) {
  // Lines after the terminator are ignored, and true is reported again.
  if (complete_) return true;
  // A truncated line is never the terminator, even when its kept head is ".".
  if (!line.truncated && IsBlockTerminator(line.text)) {
    complete_ = true;
    return true;
  }
  // Two bytes are added per line for its line end, and dots are counted before unstuffing; a
  // 78-byte line adds 80.
  bytes_ += line.text.size() + 2;
  if (line.truncated || bytes_ > max_bytes_) {
    if (!oversized_) {
      oversized_ = true;
      // Kept lines and their capacity are freed once; later lines only add to bytes_.
      lines_.clear();
      lines_.shrink_to_fit();
    }
    return false;
  }
  if (!oversized_) lines_.emplace_back(UnstuffDataLine(line.text));
  return false;
}

}  // namespace fhr
