// Cost of matching subjects against subject lines, the common case of a
// pass: 10,000 subjects, none of them the user's, against 1, 10 and 100
// active lines (half ESUB, half HSUB). Every figure is also given as a ratio
// to one bare SHA-256 of the same input (an 8-byte IV and a secret),
// measured in the same run, so the numbers compare across machines.
// Goals: an HSUB line test within 2x, an ESUB line test within 10x, the
// library's IDEA-form test (keys derived on every call) within 20x.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/random_bytes.h"
#include "subjects/esub.h"
#include "subjects/hsub.h"
#include "subjects/subject_library.h"
#include "subjects/subject_line.h"
#include "subjects/subject_matcher.h"
#include "subjects/tag_codec.h"

namespace {

constexpr int kSubjects = 10000;
const std::string kSecret = "a nym's subject secret";

// The CPU time of this thread, so that other processes on a shared machine
// do not count.
double ThreadNanos() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// CPU nanoseconds per unit of `work`, which does `units` units per run;
// runs are repeated for at least a quarter of a second.
template <typename Work>
double NanosPer(long long units, Work work) {
  long long done = 0;
  const double start = ThreadNanos();
  double elapsed = 0;
  do {
    work();
    done += units;
    elapsed = ThreadNanos() - start;
  } while (elapsed < 250e6);
  return elapsed / static_cast<double>(done);
}

std::vector<std::string> RandomSubjects() {
  std::vector<std::string> subjects;
  for (int i = 0; i < kSubjects; ++i) {
    std::array<unsigned char, fhr::kTagBytes> bytes;
    fhr::FillRandomBytes(bytes.data(), bytes.size());
    subjects.push_back(fhr::HexLower(bytes.data(), bytes.size()));
  }
  return subjects;
}

std::vector<std::string> Lines(int count, int esubEvery) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    fhr::SubjectLine line;
    line.subno = std::to_string(2000 + i);
    line.active = true;
    line.esub = esubEvery > 0 && i % esubEvery == 0;
    line.subject = kSecret + " " + std::to_string(i);
    if (line.esub) line.ephrase = "passphrase " + std::to_string(i);
    line.keyid = "0x12345678";
    lines.push_back(fhr::SubjectLineText(line));
  }
  return lines;
}

std::string ProgramDir() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string dir(path, n > 0 ? static_cast<size_t>(n) : 0);
  return dir.substr(0, dir.rfind('/') + 1);
}

int matched = 0;   // keeps the optimiser from dropping the work
int hashed = 0;

void Report(const char* what, double nanos, double baseline, double goal) {
  std::printf("  %-44s %9.0f tests/s %8.1f ns %6.2fx", what, 1e9 / nanos, nanos, nanos / baseline);
  if (goal > 0) std::printf("  (goal <= %.0fx: %s)", goal, nanos / baseline <= goal ? "met" : "MISSED");
  std::printf("\n");
}

}  // namespace

int main() {
  fhr::EnsureGcrypt();
  if (!fhr::LoadSubjectLibrary(ProgramDir())) {
    std::fprintf(stderr, "libhidtag32.so not found beside the benchmark\n");
    return 1;
  }
  const std::vector<std::string> subjects = RandomSubjects();

  std::string input(8, 'i');
  input += kSecret + " 0";
  const double sha256 = NanosPer(kSubjects, [&] {
    std::array<unsigned char, 32> digest;
    for (int i = 0; i < kSubjects; ++i) {
      input[0] = static_cast<char>(i);
      gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), input.data(), input.size());
      hashed += digest[0];
    }
  });
  std::printf("baseline: one bare SHA-256 of %zu bytes: %.1f ns\n\n", input.size(), sha256);

  std::printf("pass matcher, %d subjects, none matching (per subject-line test):\n", kSubjects);
  for (int count : {1, 10, 100}) {
    const std::vector<std::string> lines = Lines(count, 2);
    fhr::SubjectMatcher matcher(lines);
    const double nanos = NanosPer(static_cast<long long>(kSubjects) * count, [&] {
      for (const std::string& s : subjects) matched += matcher.MatchSubject(s);
    });
    const std::string what = std::to_string(count) + " lines, mixed ESUB and HSUB";
    Report(what.c_str(), nanos, sha256, 0);
  }
  std::printf("\nby kind, 100 lines each:\n");
  {
    fhr::SubjectMatcher hsub(Lines(100, 0));
    Report("HSUB line", NanosPer(kSubjects * 100LL, [&] {
             for (const std::string& s : subjects) matched += hsub.MatchSubject(s);
           }), sha256, 2);
    fhr::SubjectMatcher esub(Lines(100, 1));
    Report("ESUB line (Blowfish and IDEA forms)", NanosPer(kSubjects * 100LL, [&] {
             for (const std::string& s : subjects) matched += esub.MatchSubject(s);
           }), sha256, 10);
  }
  std::printf("\nsingle tests, keys derived on every call:\n");
  const std::string subject = kSecret + " 0";
  Report("TestHashedSubject", NanosPer(kSubjects, [&] {
           for (const std::string& s : subjects) matched += fhr::TestHashedSubject(s, subject);
         }), sha256, 0);
  Report("TestEncryptedSubject (Blowfish form)", NanosPer(kSubjects, [&] {
           for (const std::string& s : subjects) matched += fhr::TestEncryptedSubject(s, subject, "passphrase 0");
         }), sha256, 0);
  Report("library test (IDEA form, htTestSubject)", NanosPer(kSubjects, [&] {
           for (const std::string& s : subjects) matched += fhr::LibraryTestSubject(s, subject, "passphrase 0");
         }), sha256, 20);
  std::printf("\n(%d matches, expected 0; %d)\n", matched, hashed & 1);
  return matched == 0 ? 0 : 1;
}
