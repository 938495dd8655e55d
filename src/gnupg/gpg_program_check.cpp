/*
 * Checks at start-up that the GnuPG program this run would use can be found, runs it with
 * "--version" under a time limit, and accepts it only when its first output line names a 1.x
 * version. CheckGpgProgram resolves the program through GpgSetupFor, refuses early when
 * LocateProgram cannot find it, and otherwise passes the run to RunVerdict. Every refusal ends
 * with PlacesLookedAt's list of the three places the program is taken from.
 */
#include "gnupg/gpg_program_check.h"

#include <chrono>

#include "core/settings.h"
#include "gnupg/gpg_process.h"
#include "gnupg/gpg_setup.h"

namespace fhr {

namespace {

// gpg answers --version at once; a program that does not is not gpg1.
constexpr std::chrono::seconds kVersionTimeLimit{10};

// The part after the last '/', or the whole text when there is none: "/usr/bin/gpg1" gives "gpg1".
std::string BaseName(const std::string& program) {
  const auto slash = program.rfind('/');
  return slash == std::string::npos ? program : program.substr(slash + 1);
}

// The three places in the order the program is chosen, each with what is
// there, so the user sees where to put gpg1 or what to correct.
std::string PlacesLookedAt(const ResolvedPaths& paths) {
  // The setting is read again here, so the text shows what the file holds now.
  const std::string configured = Settings(paths.IniFileName()).Read(kGpgSection, "program");
  const std::string beside = paths.appDir + "gpg";
  // A bare name, so LocateProgram searches each PATH entry in turn.
  const std::string onPath = LocateProgram("gpg1");
  std::string text = "\n\nThe GnuPG program is looked for in this order:";
  text += "\n1. [gpg] program in " + paths.IniFileName() + ": " + (configured.empty() ? "not set" : configured);
  text += "\n2. beside the program, " + beside + ": " + (!LocateProgram(beside).empty() ? "present" : "not there");
  text += "\n3. gpg1 on the PATH: " + (onPath.empty() ? std::string("not found") : onPath);
  return text;
}

// With no newline, find gives npos and the whole text is kept; a CR left by CR LF output is
// removed.
std::string FirstLine(std::string_view text) {
  const auto end = text.find('\n');
  std::string line(text.substr(0, end));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Why the run did not show a working GnuPG 1.x, or "" when it did.
std::string RunVerdict(const std::string& program, const GpgRun& run) {
  const std::string quoted = "'" + program + "'";
  // The checks go from "did not run" to "ran but said the wrong thing", so the first failing one
  // names the cause.
  if (!run.started) return "Problem! The GnuPG program " + quoted + " could not be started: " + run.failure + ".";
  if (run.timedOut) return "Problem! The GnuPG program " + quoted + " did not answer \"--version\".";
  if (!run.Succeeded()) {
    return "Problem! The GnuPG program " + quoted + " failed on \"--version\" (exit status " +
           std::to_string(run.exitCode) + ").";
  }
  const std::optional<std::string> version = GnuPGVersion(run.output);
  if (!version) {
    return "Problem! The program " + quoted + " is not GnuPG: it says \"" + FirstLine(run.output) + "\".";
  }
  // "1.4.23" passes; "2.2.27" is refused here.
  if (!version->starts_with("1.")) {
    return "Problem! The GnuPG program " + quoted + " is version " + *version +
           ". This program needs GnuPG 1.x (gpg1).";
  }
  return {};
}

}  // namespace

// "gpg (GnuPG) 1.4.23" gives "1.4.23".
std::optional<std::string> GnuPGVersion(std::string_view versionOutput) {
  const std::string line = FirstLine(versionOutput);
  constexpr std::string_view kPrefix = "gpg (GnuPG) ";
  if (!line.starts_with(kPrefix)) return std::nullopt;
  std::string version = line.substr(kPrefix.size());
  // An empty rest or one with a blank, such as a version followed by more words, is not accepted
  // as a version.
  if (version.empty() || version.find(' ') != std::string::npos) return std::nullopt;
  return version;
}

std::optional<std::string> CheckGpgProgram(const ResolvedPaths& paths) {
  const GpgSetup setup = GpgSetupFor(paths);
  // A program that cannot be found is never started.
  if (LocateProgram(setup.program).empty()) {
    return "Problem! The file '" + BaseName(setup.program) +
           "' is missing from my home directory!   Reinstalling the program should solve the problem." +
           PlacesLookedAt(paths);
  }
  GpgInvocation invocation;
  invocation.program = setup.program;
  invocation.arguments = {"--version"};
  invocation.home = setup.home;
  invocation.timeLimit = kVersionTimeLimit;
  const std::string verdict = RunVerdict(setup.program, RunGpgProcess(invocation));
  if (verdict.empty()) return std::nullopt;
  return verdict + PlacesLookedAt(paths);
}

}  // namespace fhr
