/*
 * Builds the decryption fixtures once per test program on top of the shared GnuPG fixtures.
 * Generate runs make_decrypt_fixtures.sh with the keys folder and an output folder, then reads the
 * ids the script wrote. SharedDecryptFixtures keeps the temporary folder and the result in
 * function statics, so later calls reuse them.
 */
#include "support/decrypt_fixtures.h"

#include <memory>

#include "support/fixture_script.h"
#include "support/gpg_fixtures.h"
#include "support/temp_dir.h"

namespace fhr::test {

namespace {

DecryptFixtures Generate(const TempDir& temp) {
  DecryptFixtures f;
  const GpgFixtures& keys = SharedGpgFixtures();
  // Without the keys the script cannot run. The key script's log is handed on, so a failing test
  // shows why.
  if (!keys.ok) {
    f.log = keys.log;
    return f;
  }
  f.dir = temp.file("decrypt");
  f.home = f.dir + "/home";
  std::string env;
  const bool made = RunFixtureScript("make_decrypt_fixtures.sh", {keys.dir, f.dir}, temp, f.dir, &f.log, &env);
  f.alice = IdFrom(env, "ALICE");
  f.bob = IdFrom(env, "BOB");
  f.carol = IdFrom(env, "CAROL");
  f.nymserver = IdFrom(env, "NYMSERVER");
  f.nymserver2 = IdFrom(env, "NYMSERVER2");
  // A missing first or last id marks the fixtures as unusable even when the script returned 0.
  f.ok = made && !f.alice.empty() && !f.nymserver2.empty();
  return f;
}

}  // namespace

StringList DecryptFixtures::Lines(const std::string& name) const { return FileLines(File(name)); }

GpgSetup DecryptFixtures::Setup() const { return FixtureGpgSetup(home, dir); }

const DecryptFixtures& SharedDecryptFixtures() {
  // Constructed before fixtures, so it is destroyed after them: the folder that fixtures names
  // lasts until the program ends.
  static const auto temp = std::make_unique<TempDir>();
  static const DecryptFixtures fixtures = Generate(*temp);
  return fixtures;
}

}  // namespace fhr::test
