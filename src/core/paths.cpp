/*
 * Settles the program and data directories from a PathInputs snapshot. The data directory comes
 * from the first source that yields one: --data-dir, FHR_DATA_DIR, datadir.ini, or the
 * install-location rule. It is then made absolute against the working directory and created with
 * its missing parents. ProcessPathInputs gathers the real program path and environment for
 * ResolvePaths. ApplyEnvironment then exports the resolved GnuPG home, which is empty when
 * resolution failed.
 */
#include "core/paths.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ini_file.h"

namespace fhr {
namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a directory counts as a directory; an empty path is
  // rejected before any system call.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Absolute(const std::string& path, const std::string& base) {
  // An empty path stays empty and an absolute one stays as it is; "data" with base "/srv/x" gives
  // "/srv/x/data".
  if (path.empty() || path.front() == '/') return path;
  return IncludeTrailingSeparator(base) + path;
}

// Creates `dir` and every missing parent with mode 0700, so a new data
// directory is private from the moment it exists.
bool MakeDirectories(const std::string& dir, int* err) {
  std::string partial;
  size_t pos = 0;
  while (pos < dir.size()) {
    // Walks one component at a time: for "/a/b" the prefixes are "/a", then "/a/b". Searching from
    // pos + 1 skips the slash that ends the previous prefix.
    size_t next = dir.find('/', pos + 1);
    if (next == std::string::npos) next = dir.size();
    partial = dir.substr(0, next);
    pos = next;
    if (partial.empty() || partial == "/") continue;
    // An existing prefix (EEXIST) is passed over with its mode left as it is; only directories
    // made here get 0700.
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      *err = errno;
      return false;
    }
  }
  // mkdir also reports EEXIST for an existing plain file, so this final check turns that case into
  // ENOTDIR.
  if (!IsDirectory(dir)) {
    *err = ENOTDIR;
    return false;
  }
  return true;
}

PathProblem DataDirProblem(const std::string& dir, int err) {
  return {"ERROR", "I was unable to create the data directory '" + dir +
                       "'.\nThe error reported was:\n\n" + strerror(err)};
}

// The value of "appdatadir" in datadir.ini beside the program; nullopt when
// there is no such file.
std::optional<std::string> DataDirIniValue(const std::string& iniFile) {
  struct stat st {};
  if (stat(iniFile.c_str(), &st) != 0) return std::nullopt;
  // The file belongs to the installation, which may link it from elsewhere
  // (/etc); only the data directory's own files are never read through a
  // link, so the link is resolved here.
  char real[PATH_MAX];
  // realpath fills `real` only on success; on failure the file is read by the path as given.
  return IniFile(realpath(iniFile.c_str(), real) ? std::string(real) : iniFile)
      .Read("settings", "appdatadir")
      .value_or("");
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ProgramDirectory() { return DirectoryPart(ProcessPathInputs(std::nullopt).programPath); }

std::string IncludeTrailingSeparator(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

ResolvedPaths ResolvePaths(const PathInputs& in) {
  ResolvedPaths out;
  out.appDir = DirectoryPart(in.programPath);
  // A program path without any "/" gives an empty directory part, which becomes "./".
  if (out.appDir.empty()) out.appDir = "./";
  auto env = [&](const char* name) -> std::string {
    // A missing lookup function acts as an empty environment, so unset and empty variables both
    // give "".
    auto v = in.getenv ? in.getenv(name) : std::nullopt;
    return v.value_or("");
  };

  std::string chosen;
  if (in.dataDirOption && !in.dataDirOption->empty()) {
    out.source = DataDirSource::Option;
    chosen = *in.dataDirOption;
  } else if (!env("FHR_DATA_DIR").empty()) {
    out.source = DataDirSource::Environment;
    chosen = env("FHR_DATA_DIR");
  } else if (auto ini = DataDirIniValue(out.DataDirIniFileName())) {
    std::string dir = Absolute(*ini, out.appDir);
    if (IsDirectory(dir)) {
      out.source = DataDirSource::DataDirIni;
      chosen = dir;
    } else {
      // Reported once; the ordinary rules below still give the user a
      // working data directory.
      out.warning = PathProblem{"ERROR", "The 'appdatadir' directory specified in datadir.ini doesn't exist!"};
    }
  }

  if (chosen.empty()) {
    if (out.appDir.starts_with("/usr/") || out.appDir.starts_with("/opt/")) {
      out.source = DataDirSource::Installed;
      std::string base = env("XDG_DATA_HOME");
      if (base.empty() || base.front() != '/') {
        std::string home = env("HOME");
        if (home.empty() || home.front() != '/') {
          out.error = PathProblem{"ERROR", "I was unable to find your home directory: HOME is not set."};
          return out;
        }
        base = IncludeTrailingSeparator(home) + ".local/share";
      }
      // For example, HOME=/home/u with no absolute XDG_DATA_HOME gives
      // /home/u/.local/share/fernhill/fhl/.
      chosen = IncludeTrailingSeparator(base) + "fernhill/fhl/";
    } else {
      out.source = DataDirSource::Portable;
      chosen = out.appDir;
    }
  }

  char cwd[PATH_MAX];
  // A relative --data-dir or FHR_DATA_DIR is taken against the working directory; when getcwd
  // fails, the program directory stands in.
  std::string base = getcwd(cwd, sizeof cwd) ? std::string(cwd) : out.appDir;
  chosen = IncludeTrailingSeparator(Absolute(chosen, base));
  int err = 0;
  // `chosen` always ends in "/" here, so dropping the last character gives the bare directory that
  // mkdir and stat expect.
  if (!MakeDirectories(chosen.substr(0, chosen.size() - 1), &err)) {
    out.error = DataDirProblem(chosen, err);
    return out;
  }
  out.dataDir = chosen;
  out.gnupgHome = chosen.substr(0, chosen.size() - 1);
  return out;
}

PathInputs ProcessPathInputs(std::optional<std::string> dataDirOption) {
  PathInputs in;
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink adds no terminating null, so the string is built from the byte count n. A failed or
  // empty read falls back to "./fhr", whose directory part is "./".
  in.programPath = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("./fhr");
  in.getenv = [](const std::string& name) -> std::optional<std::string> {
    const char* v = ::getenv(name.c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
  in.dataDirOption = std::move(dataDirOption);
  return in;
}

std::optional<PathProblem> ApplyEnvironment(const ResolvedPaths& paths) {
  auto fail = [](const char* name) {
    return PathProblem{"ERROR", std::string("I was unable to set the environment variable '") + name +
                                    "'.\nThe error reported was:\n\n" + strerror(errno)};
  };
  // The third argument 1 replaces any value already set. `fail` reads errno straight after the
  // failed call, before anything can change it.
  if (setenv("GNUPGHOME", paths.gnupgHome.c_str(), 1) != 0) return fail("GNUPGHOME");
  if (setenv("LANGUAGE", kGpgLanguage, 1) != 0) return fail("LANGUAGE");
  return std::nullopt;
}

}  // namespace fhr
