/*
 * Holds one pass's log lines in bounded memory and derives what a pass reports. Add cuts each
 * line, fills the head list, then a tail deque that drops and counts its oldest lines; Lines, size
 * and Text rebuild head, marker and tail under one mutex.
 */
#include "nntp/pass_log.h"

#include <algorithm>

#include "core/atomic_file.h"

namespace fhr {

std::string BoundedLogLine(const std::string& line) {
  if (line.size() <= PassLog::kMaxLineBytes) return line;
  std::size_t keep = PassLog::kMaxLineBytes;
  // Back off continuation bytes, so a UTF-8 line stays valid UTF-8.
  while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80) --keep;
  // Example: a 600-byte line whose byte 512 continues a character begun at byte 511 keeps 511
  // bytes and ends in "... (89 bytes cut)".
  return line.substr(0, keep) + "... (" + std::to_string(line.size() - keep) + " bytes cut)";
}

void PassLog::Add(const std::string& line) {
  std::string bounded = BoundedLogLine(line);
  std::lock_guard<std::mutex> lock(mutex_);
  // The head, once full, stays as it is until Clear; every later line goes to the tail.
  if (head_.size() < kHeadLines) {
    head_.Add(std::move(bounded));
    return;
  }
  tail_.push_back(std::move(bounded));
  // Example: 600 lines leave 200 in the head, 300 in the tail and left_out_ at 100.
  if (tail_.size() > kTailLines) {
    tail_.pop_front();
    ++left_out_;
  }
}

void PassLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  head_.Clear();
  tail_.clear();
  left_out_ = 0;
}

StringList PassLog::LinesLocked() const {
  StringList lines = head_;
  if (left_out_ > 0) lines.Add("... " + std::to_string(left_out_) + " lines left out");
  for (const std::string& line : tail_) lines.Add(line);
  return lines;
}

StringList PassLog::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return LinesLocked();
}

std::size_t PassLog::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return head_.size() + (left_out_ > 0 ? 1 : 0) + tail_.size();
}

std::string PassLog::Text() const {
  const StringList lines = Lines();
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

StringList MergePassLog(const StringList& stored, const StringList& pass, int loglines) {
  std::vector<std::string> all = stored.lines();
  // Example: 3 stored lines, 2 pass lines and loglines 4 make 6 lines, of which the first 2 are
  // dropped.
  all.emplace_back();
  all.insert(all.end(), pass.begin(), pass.end());
  std::size_t keep = loglines > 0 ? static_cast<std::size_t>(loglines) : 0;
  std::size_t drop = all.size() > keep ? all.size() - keep : 0;
  StringList merged;
  for (std::size_t i = drop; i < all.size(); ++i) merged.Add(std::move(all[i]));
  return merged;
}

Progress MakeProgress(std::int64_t total, std::int64_t processed, int matches) {
  Progress progress;
  // Example: total 200, processed 50, matches 3 give "50 of 200  (3)" and 25 percent; with total
  // 0, processed 7 gives 7 percent and 250 gives 100.
  if (total != 0 && processed != 0) {
    progress.text = std::to_string(processed) + " of " + std::to_string(total);
  }
  if (matches != 0) progress.text += "  (" + std::to_string(matches) + ")";
  // Long double: processed * 100 may not fit 64 bits for absurd counts.
  long double percent = total > 0 ? static_cast<long double>(processed) * 100 / static_cast<long double>(total)
                                  : static_cast<long double>(processed);
  progress.percent = static_cast<int>(std::clamp<long double>(percent, 0, 100));
  return progress;
}

bool RecordTimeout(const Settings& settings, const std::string& data_dir, std::time_t when, std::string* error) {
  if (!settings.Flag("savetimeouts")) return true;
  const std::string path = data_dir + "/timeouts.txt";
  std::string bytes;
  bool missing = false;
  // Any read failure other than a missing file returns false before anything is written.
  if (!ReadWholeFile(path, &bytes, error, &missing) && !missing) return false;
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
  bytes += stamp;
  bytes += "\r\n";
  return WriteFileAtomically(path, bytes, error);
}

}  // namespace fhr
