// Stores N messages one by one into the inbox of a new database and saves
// it, for N = 100, 1,000 and 10,000, and prints the cost per message at each
// N as a ratio to N = 100. Storing one message must not cost more as the
// inbox grows (the goal is a ratio of at most 2 at 10,000).
//
// Then the front ends' path: N matches of a get pass stored as they arrive
// (each reads its subject line beside the inbox and takes a stamp of its
// own, all within a few milliseconds, as a server replaying one tagged
// article sends them), for N = 1,000 and 4,000, with the ratio of the cost
// per match at 4,000 to that at 1,000 (the goal is at most 2).
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/stringlist.h"
#include "retrieval/retrieval_results.h"
#include "storage/fhrdb.h"

namespace {

// A message list key of the usual shape: the arrival stamp, then fields
// separated by 0x87.
std::string MessageKey(int i) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "2401011200%05d", i);
  return std::string(stamp) + "0\x87Nym Name\x87Subject of message " + std::to_string(i) +
         "\x87" "2000\x87" "4096\x87x\x87y\x87z";
}

fhr::StringList MessageLines(int i) {
  fhr::StringList lines{"Subject-No: 2000", "From: Anonymous <nobody@example.invalid>",
                        "Subject: " + std::to_string(i * 7919), "Newsgroups: alt.anonymous.messages", ""};
  lines.Add("-----BEGIN PGP MESSAGE-----");
  for (int l = 0; l < 50; ++l) {
    std::string line;
    for (int c = 0; c < 64; ++c) line += static_cast<char>('A' + (i * 131 + l * 17 + c * 7) % 26);
    lines.Add(line);
  }
  lines.Add("-----END PGP MESSAGE-----");
  return lines;
}

double SecondsToStore(int n, const std::string& path, std::size_t* fileSize) {
  ::unlink(path.c_str());
  const auto start = std::chrono::steady_clock::now();
  {
    auto db = fhr::OpenMailDatabase(path);
    if (!db) return -1;
    for (int i = 0; i < n; ++i) db->WriteMessage(MessageKey(i), MessageLines(i));
    if (!db->SaveDatabase()) return -1;
    *fileSize = db->Image().size();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // The file written must open again with every message in it.
  auto again = fhr::OpenMailDatabase(path);
  fhr::StringList keys;
  if (!again || !again->ListInbox(keys) || keys.size() != static_cast<std::size_t>(n)) return -1;
  return elapsed.count();
}

// Stores `n` matches of subject line 2000 through the front ends' results,
// then saves; the seconds taken, or -1 when something failed.
double SecondsToStoreMatches(int n, const std::string& path) {
  ::unlink(path.c_str());
  auto db = fhr::OpenMailDatabase(path);
  fhr::StringList line;
  line.SetCommaText("subno=2000,active=1,subject=bench nym,esub=0,keyid=0x12345678");
  if (!db || !db->PutSubjectLine("2000", line) || !db->SaveDatabase()) return -1;
  fhr::RetrievalResults results("bench", [](const std::string&) { return std::string("bench nym"); }, 1000);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    fhr::worker::NewArticle article;
    article.matches = i + 1;
    article.article_number = 1000 + i;
    article.lines = MessageLines(i);
    if (results.Apply(*db, article).empty()) return -1;
  }
  if (!db->SaveDatabase()) return -1;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

}  // namespace

int main() {
  char dir[] = "/tmp/fhr-bench-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  const std::string path = std::string(dir) + "/fhr.db";
  double base = 0;
  std::printf("%8s %12s %14s %10s %8s\n", "N", "seconds", "us/message", "file KB", "ratio");
  for (const int n : {100, 1000, 10000}) {
    std::size_t size = 0;
    // The best of three runs, so a busy machine distorts less.
    double best = -1;
    for (int run = 0; run < 3; ++run) {
      const double s = SecondsToStore(n, path, &size);
      if (s < 0) return 1;
      if (best < 0 || s < best) best = s;
    }
    const double perMessage = best / n;
    if (n == 100) base = perMessage;
    std::printf("%8d %12.4f %14.1f %10zu %8.2f\n", n, best, perMessage * 1e6, size / 1024, perMessage / base);
  }

  std::printf("\n%8s %12s %14s %8s\n", "matches", "seconds", "us/match", "ratio");
  double first = 0;
  for (const int n : {1000, 4000}) {
    double best = -1;
    for (int run = 0; run < 3; ++run) {
      const double s = SecondsToStoreMatches(n, path);
      if (s < 0) return 1;
      if (best < 0 || s < best) best = s;
    }
    const double perMatch = best / n;
    if (n == 1000) first = perMatch;
    std::printf("%8d %12.4f %14.1f %8.2f\n", n, best, perMatch * 1e6, perMatch / first);
  }
  ::unlink(path.c_str());
  ::rmdir(dir);
  return 0;
}
