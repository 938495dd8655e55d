#include "support/gpg_fixtures.h"

#include <cstdlib>
#include <memory>

#include "core/atomic_file.h"
#include "core/text_helpers.h"
#include "support/temp_dir.h"

namespace fhr::test {

namespace {

std::string IdFrom(const std::string& env, const std::string& name) {
  const std::string key = name + "=";
  const auto at = env.find(key);
  if (at == std::string::npos) return {};
  return FieldOf(0, env.substr(at + key.size()), ' ', "");
}

GpgFixtures Generate(const TempDir& temp) {
  GpgFixtures f;
  f.dir = temp.file("fixtures");
  f.home = f.dir + "/home";
  f.serversHome = f.dir + "/servers";
  const std::string log = temp.file("make.log");
  const std::string command = std::string("bash '") + FHR_SOURCE_DIR + "/tests/support/make_gpg_fixtures.sh' '" +
                              f.dir + "' >'" + log + "' 2>&1";
  const int status = std::system(command.c_str());
  ReadWholeFile(log, &f.log, nullptr);
  std::string env;
  ReadWholeFile(f.File("ids.env"), &env, nullptr);
  while (!env.empty() && (env.back() == '\n')) env.pop_back();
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
  f.ok = status == 0 && !f.alice.empty() && !f.nymserver.empty() && !f.tydeConfig.empty();
  return f;
}

}  // namespace

StringList GpgFixtures::Lines(const std::string& name) const {
  std::string bytes;
  ReadWholeFile(File(name), &bytes, nullptr);
  StringList lines;
  lines.SetText(bytes);
  return lines;
}

GpgSetup GpgFixtures::Setup() const {
  GpgSetup setup;
  setup.program = "gpg1";
  setup.home = home;
  setup.settingsFile = dir + "/no-such-settings.ini";
  return setup;
}

const GpgFixtures& SharedGpgFixtures() {
  static const auto temp = std::make_unique<TempDir>();
  static const GpgFixtures fixtures = Generate(*temp);
  return fixtures;
}

}  // namespace fhr::test
