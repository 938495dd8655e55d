#pragma once
// Mail of realistic sizes for the benchmarks: armoured ciphertext whose size
// follows the mix of alt.anonymous.messages, and mail databases holding many
// such messages as a retrieval would have stored them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>

#include "articles/list_key.h"
#include "core/stringlist.h"
#include "storage/fhrdb.h"

namespace fhr::bench {

// An armoured PGP block of 1 KB to 30 KB, mostly 2 KB to 10 KB.
inline StringList RandomArmour(std::mt19937& random) {
  std::lognormal_distribution<double> kilobytes(std::log(4.5), 0.6);
  const auto size = static_cast<std::size_t>(std::clamp(kilobytes(random), 1.0, 30.0) * 1000);
  StringList lines{"-----BEGIN PGP MESSAGE-----", ""};
  static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t written = 0;
  while (written < size) {
    std::string line(64, ' ');
    for (char& c : line) c = kBase64[random() % 64];
    written += line.size() + 2;
    lines.Add(std::move(line));
  }
  lines.Add("-----END PGP MESSAGE-----");
  return lines;
}

// A stored nym message: its headers, then the armoured ciphertext.
inline StringList MessageLines(std::mt19937& random, int i) {
  StringList lines{"Subject-No: 2001", "Path: news.example!not-for-mail",
                   "From: Nomen Nescio <nobody@dizum.com>",
                   "Subject: " + std::to_string(i * 7919) + "d0c5e1a8",
                   "Newsgroups: alt.anonymous.messages", "Message-ID: <" + std::to_string(i) + "@dizum.com>",
                   ""};
  const StringList armour = RandomArmour(random);
  for (std::size_t n = 0; n < armour.size(); ++n) lines.Add(armour[n]);
  return lines;
}

// Its key: one arrival a second, an encrypted message matched by a subject
// line whose subject names it.
inline std::string MessageKey(int i, std::size_t textLength) {
  const auto t = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000 + i));
  const std::string sep(1, kKeySeparator);
  return FormatStamp(t) + "\x80\x80" + sep + "x" + sep + std::to_string(textLength) + sep +
         "Nomen Nescio <nobody@dizum.com>" + sep + std::to_string(100000 + i) + sep + "Line " + std::to_string(i % 7) +
         sep + "2001" + sep + "nym";
}

// Writes `count` such messages into a new database at `file` and saves it;
// `fileSize` receives the size of the saved image.
inline bool BuildMailbox(const std::string& file, int count, std::size_t* fileSize) {
  std::mt19937 random(20240101u + static_cast<unsigned>(count));
  auto db = OpenMailDatabase(file);
  if (!db) return false;
  for (int i = 0; i < count; ++i) {
    const StringList lines = MessageLines(random, i);
    if (!db->WriteMessage(MessageKey(i, lines.Text().size()), lines)) return false;
  }
  if (!db->SaveDatabase()) return false;
  *fileSize = db->Image().size();
  return true;
}

}  // namespace fhr::bench
