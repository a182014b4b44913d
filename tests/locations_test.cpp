// Where the programs keep their settings and find their kits: beside a build or a
// portable copy, in the user's configuration folder when installed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "TestSupport.h"
#include "base/Errors.h"
#include "frontends/Locations.h"

namespace mst::test {
namespace {

TEST(Locations, SettingsFileOfEachKindOfProgram) {
  TempDir dir;
  // An installed program (dir/inst/bin with dir/inst/share/mstcnvt), one installed
  // that already has a file beside it, and a build.
  for (const char* folder : {"inst", "inst/bin", "inst/share", "inst/share/mstcnvt", "port", "port/bin",
                             "port/share", "port/share/mstcnvt", "build"}) {
    ::mkdir((dir / folder).c_str(), 0755);
  }
  WriteFileBytes(dir / "port/bin/mstcnvt-cli.INI", "");
  const std::string installed = dir / "inst/bin/mstcnvt-cli";
  struct Case {
    const char* name;
    std::string program;
    const char* variable;
    const char* xdg;
    const char* home;
    std::string path;
    std::string folder;
  };
  const Case cases[] = {
      {"a build keeps it beside itself", dir / "build/mstcnvt-cli", nullptr, "/x", "/h",
       dir / "build/mstcnvt-cli.INI", ""},
      {"installed: the XDG folder", installed, nullptr, "/x", "/h", "/x/mstcnvt/mstcnvt-cli.INI", "/x/mstcnvt"},
      {"installed, XDG unset: ~/.config", installed, nullptr, nullptr, "/h", "/h/.config/mstcnvt/mstcnvt-cli.INI",
       "/h/.config/mstcnvt"},
      {"an empty variable names nothing; a relative XDG folder counts as unset", installed, "", "rel", "/h",
       "/h/.config/mstcnvt/mstcnvt-cli.INI", "/h/.config/mstcnvt"},
      {"installed with a file beside it: that file", dir / "port/bin/mstcnvt-cli", nullptr, "/x", "/h",
       dir / "port/bin/mstcnvt-cli.INI", ""},
      {"installed without any configuration folder: beside", installed, nullptr, nullptr, nullptr,
       dir / "inst/bin/mstcnvt-cli.INI", ""},
      {"the variable names the file outright", installed, "/t/my.INI", "/x", "/h", "/t/my.INI", ""},
  };
  for (const Case& c : cases) {
    const SettingsLocation location = FindSettings(c.program, c.variable, c.xdg, c.home);
    EXPECT_EQ(location.Path, c.path) << c.name;
    EXPECT_EQ(location.Folder, c.folder) << c.name;
  }
}

TEST(Locations, ConfigurationFolderIsCreatedWhenNeeded) {
  TempDir dir;
  SettingsLocation location{dir / "config/mstcnvt/x.INI", dir / "config/mstcnvt"};
  PrepareSettingsFolder(location);
  struct stat info {};
  ASSERT_EQ(::stat(location.Folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  PrepareSettingsFolder(location);  // there already: nothing to do

  WriteFileBytes(dir / "file", "");
  const SettingsLocation blocked{dir / "file/mstcnvt/x.INI", dir / "file/mstcnvt"};
  try {
    PrepareSettingsFolder(blocked);
    ADD_FAILURE() << "no error for a folder under a file";
  } catch (const IoError& error) {
    EXPECT_EQ(error.FileName(), dir / "file/mstcnvt");
    EXPECT_NE(error.Reason().find("Not a directory"), std::string::npos) << error.what();
  }
  // A file beside the program is never a reason to create folders.
  PrepareSettingsFolder(SettingsLocation{dir / "none/x.INI", ""});
  EXPECT_FALSE(FileExists(dir / "none"));
}

TEST(Locations, KitsOfAnInstalledProgramAndOfABuild) {
  TempDir dir;
  for (const char* folder : {"bin", "share", "share/mstcnvt"}) ::mkdir((dir / folder).c_str(), 0755);
  EXPECT_EQ(KitFolder(dir / "bin/mstcnvt-cli"), dir / "bin/../share/mstcnvt");
  EXPECT_EQ(InstalledDataFolder(dir / "elsewhere/mstcnvt-cli"), "");
  // Not installed (a build, or a copy of it): the project the program was built from.
  const std::string project = KitFolder(dir / "elsewhere/mstcnvt-cli");
  EXPECT_TRUE(FileExists(project + "/site/zrv.css")) << project;
  EXPECT_TRUE(FileExists(project + "/tex/mstmacros.tex")) << project;
}

}  // namespace
}  // namespace mst::test
