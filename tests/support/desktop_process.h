#pragma once
// Starting the desktop program itself from a Qt Test program (header only,
// since the shared test support library does not link Qt).
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace fhr::test {

// The environment of a started desktop program: the data directory
// `dataDir`, the single-instance socket under `runtimeDir`, drawing on
// `platform`, and the instance check's steps logged, which the tests wait for.
inline QProcessEnvironment DesktopEnvironment(const QString& dataDir, const QString& runtimeDir,
                                              const QString& platform = "offscreen") {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FHR_DATA_DIR", dataDir);
  env.insert("XDG_RUNTIME_DIR", runtimeDir);
  env.insert("QT_QPA_PLATFORM", platform);
  env.insert("QT_LOGGING_RULES", "fhr.instance.info=true");
  return env;
}

// Starts `program` (the built desktop program unless another is given) in
// `env` with `arguments`, its output and errors read together; false when
// it has not started within `timeoutMs`.
inline bool StartDesktop(QProcess& fhr, const QProcessEnvironment& env, int timeoutMs,
                         const QStringList& arguments = {}, const QString& program = FHR_BIN_DIR "/fhr") {
  fhr.setProcessEnvironment(env);
  fhr.setProcessChannelMode(QProcess::MergedChannels);
  fhr.start(program, arguments);
  return fhr.waitForStarted(timeoutMs);
}

}  // namespace fhr::test
