#pragma once

#include <string>

namespace mst {

// Where a program keeps its settings file.
struct SettingsLocation {
  std::string Path;
  // The configuration folder of an installed program, created before the file
  // is first saved; empty when the file lives beside the program or was named.
  std::string Folder;
};

// The environment variable that names the settings file outright (the tests
// use it so that they never touch the settings beside the built programs).
inline constexpr const char kSettingsVariable[] = "MSTCNVT_SETTINGS";

// The settings file of the program at executablePath:
// - the file that MSTCNVT_SETTINGS names, when that variable is set and not empty;
// - otherwise the program's path with ".INI", when that file exists already or
//   the program is not installed (no "../share/mstcnvt" beside its folder): a
//   build and a portable copy keep their settings beside them;
// - otherwise the same file name in $XDG_CONFIG_HOME/mstcnvt/ (~/.config/mstcnvt/
//   when the variable is unset or not absolute).
// An installed program without any configuration folder (no HOME) keeps the file
// beside itself, where saving it will then be reported.
SettingsLocation FindSettings(const std::string& executablePath);

// As FindSettings, with the three variables given (nullptr for unset).
SettingsLocation FindSettings(const std::string& executablePath, const char* settingsVariable,
                              const char* xdgConfigHome, const char* home);

// Creates the location's configuration folder (and its parents) when it has one.
// Throws IoError with the folder and the reason when that fails.
void PrepareSettingsFolder(const SettingsLocation& location);

// "share/mstcnvt" of an installed program (its folder's "../share/mstcnvt"), or
// empty when the program is not installed.
std::string InstalledDataFolder(const std::string& executablePath);

// The folder that holds the site kit ("site/") and the TeX macros ("tex/"): the
// installed data folder, or else the project the program was built from, so that
// a build and copies of it find them too.
std::string KitFolder(const std::string& executablePath);

// Full path of the running executable (argv0 when the system cannot tell).
std::string ExecutablePath(const char* argv0);

}  // namespace mst
