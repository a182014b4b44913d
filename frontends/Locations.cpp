/*
 * Works out from the executable's path where the settings file and the kit lie. Paths are cut as
 * text and probed with stat; a share/mstcnvt folder next to the program's own folder marks it as
 * installed, and both lookups turn on that test. Finding the settings creates nothing:
 * PrepareSettingsFolder makes the folder and has to run before the file is first saved there.
 */
#include "frontends/Locations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/Errors.h"
#include "frontends/Settings.h"

#ifndef MSTCNVT_PROJECT_DIR
#define MSTCNVT_PROJECT_DIR ""
#endif

namespace mst {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For a program directly under the root, substr would give an empty string instead of "/".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Given(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::string InstalledDataFolder(const std::string& executablePath) {
  // /usr/bin/mstcnvt-cli gives /usr/bin/../share/mstcnvt; the ".." is left for the system to
  // resolve.
  const std::string data = FolderOf(executablePath) + "/../share/mstcnvt";
  return IsDirectory(data) ? data : std::string();
}

SettingsLocation FindSettings(const std::string& executablePath, const char* settingsVariable,
                              const char* xdgConfigHome, const char* home) {
  SettingsLocation location;
  if (Given(settingsVariable)) {
    location.Path = settingsVariable;
    return location;
  }
  location.Path = SettingsPathFor(executablePath);
  if (Exists(location.Path) || InstalledDataFolder(executablePath).empty()) return location;

  // Relative values of XDG_CONFIG_HOME are invalid and ignored.
  std::string config;
  if (Given(xdgConfigHome) && xdgConfigHome[0] == '/') {
    config = xdgConfigHome;
  } else if (Given(home)) {
    config = std::string(home) + "/.config";
  } else {
    return location;
  }
  location.Folder = config + "/mstcnvt";
  // Path still names the file beside the program here, so its last part is taken before it is
  // overwritten.
  location.Path = location.Folder + "/" + NameOf(location.Path);
  return location;
}

SettingsLocation FindSettings(const std::string& executablePath) {
  return FindSettings(executablePath, std::getenv(kSettingsVariable), std::getenv("XDG_CONFIG_HOME"),
                      std::getenv("HOME"));
}

void PrepareSettingsFolder(const SettingsLocation& location) {
  if (location.Folder.empty() || IsDirectory(location.Folder)) return;
  // Each missing folder from the top down; configuration folders are private (0700).
  for (std::size_t slash = location.Folder.find('/', 1);; slash = location.Folder.find('/', slash + 1)) {
    // For /home/me/.config/mstcnvt this gives /home, /home/me, /home/me/.config and then the whole
    // path, when slash is npos and substr takes everything. The search starts at 1 to pass over
    // the root's slash.
    const std::string folder = location.Folder.substr(0, slash);
    // EEXIST is let through because another process may create the folder between the test and
    // mkdir.
    if (!IsDirectory(folder) && ::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      throw IoError(folder, std::string("cannot create the folder: ") + std::strerror(errno));
    }
    if (slash == std::string::npos) break;
  }
}

std::string KitFolder(const std::string& executablePath) {
  std::string data = InstalledDataFolder(executablePath);
  return data.empty() ? std::string(MSTCNVT_PROJECT_DIR) : data;
}

std::string ExecutablePath(const char* argv0) {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length > 0) return std::string(buffer, static_cast<std::size_t>(length));
  return argv0;
}

}  // namespace mst
