/*
 * Builds the GnuPG fixtures once per test program. Generate runs make_gpg_fixtures.sh into a
 * folder of a temporary directory and reads each key id from the ids.env line the script leaves.
 * SharedGpgFixtures keeps both in function statics, so every test reuses one generation.
 * UseFixtureKeys points a data directory at the fixtures' keyrings and nymserver through fhr-cli.
 */
#include "support/gpg_fixtures.h"

#include <memory>

#include "support/cli_runner.h"
#include "support/fixture_script.h"
#include "support/temp_dir.h"

namespace fhr::test {

namespace {

GpgFixtures Generate(const TempDir& temp) {
  GpgFixtures f;
  f.dir = temp.file("fixtures");
  f.home = f.dir + "/home";
  f.serversHome = f.dir + "/servers";
  std::string env;
  const bool made = RunFixtureScript("make_gpg_fixtures.sh", {f.dir}, temp, f.dir, &f.log, &env);
  f.alice = IdFrom(env, "ALICE");
  f.bob = IdFrom(env, "BOB");
  f.carol = IdFrom(env, "CAROL");
  f.carolSubkey = IdFrom(env, "CAROL_SUB");
  f.nymserver = IdFrom(env, "NYMSERVER");
  f.vellNym = IdFrom(env, "VELLNYM");
  f.plainNym = IdFrom(env, "PLAINNYM");
  f.tydeNym = IdFrom(env, "TYDENYM");
  f.decoy = IdFrom(env, "DECOY");
  f.vellConfig = IdFrom(env, "VELLCONFIG");
  f.vellSend = IdFrom(env, "VELLSEND");
  f.tydeConfig = IdFrom(env, "TYDECONFIG");
  // Three of the ids are checked, so a script that returned 0 but left ids.env short still marks
  // the fixtures as unusable.
  f.ok = made && !f.alice.empty() && !f.nymserver.empty() && !f.tydeConfig.empty();
  return f;
}

}  // namespace

StringList GpgFixtures::Lines(const std::string& name) const { return FileLines(File(name)); }

GpgSetup GpgFixtures::Setup() const { return FixtureGpgSetup(home, dir); }

const GpgFixtures& SharedGpgFixtures() {
  // Constructed before fixtures and so destroyed after them: the folder stays until the program
  // ends.
  static const auto temp = std::make_unique<TempDir>();
  static const GpgFixtures fixtures = Generate(*temp);
  return fixtures;
}

bool UseFixtureKeys(const GpgFixtures& gpg, const std::string& dataDir) {
  // The nymserver step runs only when the keyrings step returned 0.
  return RunCliIn(dataDir, {"keyrings", "--secret", gpg.dir + "/keys/secring.skr", "--public",
                            gpg.dir + "/keys/pubring.pkr"})
                 .status == 0 &&
         RunCliIn(dataDir, {"nymserver", "add", "nym.example", "--type", "vell"}).status == 0;
}

}  // namespace fhr::test
