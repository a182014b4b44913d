#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Errors.h"
#include "frontends/Settings.h"

namespace mst::test {
namespace {

TEST(Settings, MissingFileGivesTheDefaults) {
  TempDir dir;
  MemoryWindow window;
  window.SetSourceName("other");
  window.SetFormatIndex(5);
  window.SetZRVDraft(false);
  window.SetApocrypha(true);
  LoadSettings(dir / "none.INI", window);
  EXPECT_EQ(window.SourceName(), "zrv.mst");
  EXPECT_EQ(window.DestName(), "zrv\\zrv.txt");
  EXPECT_EQ(window.FormatIndex(), 1);
  EXPECT_FALSE(window.Apocrypha());
  EXPECT_TRUE(window.ZRVDraft());
}

TEST(Settings, ValuesReadAsWindowsWritesThem) {
  struct Case {
    const char* name;
    std::string file;
    std::string source, dest;
    int format;
    bool apocrypha, draft;
  };
  const std::string longValue(3000, 'n');
  const Case cases[] = {
      {"CR LF, backslashes literal", "[MSTCnvt]\r\nMSTFile=c:\\bible\\zrv.mst\r\nDest=zrv\\rtf\\zrv.rtf\r\n"
       "Format=2\r\nApocrypha=1\r\nZRVDraft=0\r\n", "c:\\bible\\zrv.mst", "zrv\\rtf\\zrv.rtf", 2, true, false},
      {"LF, other letter case of names", "[mstcnvt]\nmstfile = a.mst \nFORMAT=0x4\nApocrypha=7\n",
       "a.mst", "zrv\\zrv.txt", 4, true, true},
      {"broken numbers read as the defaults", "[MSTCnvt]\nFormat=two\nApocrypha=yes\nZRVDraft=\n",
       "zrv.mst", "zrv\\zrv.txt", 1, false, true},
      {"keys of another section are not ours", "[Other]\nFormat=3\n[MSTCnvt]\n; Format=6\nDest=d\n",
       "zrv.mst", "d", 1, false, true},
      {"the e-book format", "[MSTCnvt]\nFormat=8\n", "zrv.mst", "zrv\\zrv.txt", 8, false, true},
      {"format clamped like the radio group", "[MSTCnvt]\nFormat=12\n", "zrv.mst", "zrv\\zrv.txt", 9, false, true},
      {"the last format, USFM", "[MSTCnvt]\nFormat=9\n", "zrv.mst", "zrv\\zrv.txt", 9, false, true},
      {"negative format selects nothing", "[MSTCnvt]\nFormat=-3\n", "zrv.mst", "zrv\\zrv.txt", -1, false, true},
      {"text read up to 2047 characters", "[MSTCnvt]\nMSTFile=" + longValue + "\n", longValue.substr(0, 2047),
       "zrv\\zrv.txt", 1, false, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFileBytes(dir / "p.INI", c.file);
    MemoryWindow window;
    LoadSettings(dir / "p.INI", window);
    EXPECT_EQ(window.SourceName(), c.source) << c.name;
    EXPECT_EQ(window.DestName(), c.dest) << c.name;
    EXPECT_EQ(window.FormatIndex(), c.format) << c.name;
    EXPECT_EQ(window.Apocrypha(), c.apocrypha) << c.name;
    EXPECT_EQ(window.ZRVDraft(), c.draft) << c.name;
  }
}

TEST(Settings, UsfmIsStoredAsNine) {
  TempDir dir;
  MemoryWindow window;
  window.SetFormatIndex(9);
  SaveSettings(dir / "p.INI", window);
  EXPECT_NE(ReadFileBytes(dir / "p.INI").find("Format=9\r\n"), std::string::npos);
  MemoryWindow reloaded;
  LoadSettings(dir / "p.INI", reloaded);
  EXPECT_EQ(reloaded.FormatIndex(), 9);
}

TEST(Settings, SavingKeepsEverythingElseInTheFile) {
  TempDir dir;
  WriteFileBytes(dir / "p.INI",
                 "; written by hand\n[Window]\nLeft=10\n\n[MSTCnvt]\nFormat=2\n; keep me\nExtra=yes\n\n"
                 "[Later]\nX=1\n");
  MemoryWindow window;
  window.SetSourceName("src\\a.mst");
  window.SetDestName("out\\a.txt");
  window.SetFormatIndex(0);
  window.SetApocrypha(true);
  window.SetZRVDraft(false);
  SaveSettings(dir / "p.INI", window);
  EXPECT_EQ(ReadFileBytes(dir / "p.INI"),
            Crlf({"; written by hand", "[Window]", "Left=10", "", "[MSTCnvt]", "Format=0", "; keep me",
                  "Extra=yes", "MSTFile=src\\a.mst", "Dest=out\\a.txt", "Apocrypha=1", "ZRVDraft=0", "",
                  "[Later]", "X=1"}));
  MemoryWindow reloaded;
  LoadSettings(dir / "p.INI", reloaded);
  EXPECT_EQ(reloaded.SourceName(), "src\\a.mst");
  EXPECT_EQ(reloaded.FormatIndex(), 0);
  EXPECT_TRUE(reloaded.Apocrypha());
  EXPECT_FALSE(reloaded.ZRVDraft());
}

TEST(Settings, NewFileGetsTheSectionAndUnwritableFileIsAnError) {
  TempDir dir;
  MemoryWindow window;
  SaveSettings(dir / "new.INI", window);
  EXPECT_EQ(ReadFileBytes(dir / "new.INI"),
            Crlf({"[MSTCnvt]", "MSTFile=zrv.mst", "Dest=zrv\\zrv.txt", "Format=0", "Apocrypha=0", "ZRVDraft=1"}));
  EXPECT_THROW(SaveSettings(dir / "missing/x.INI", window), IoError);
}

TEST(Settings, SiteAddressesAreReadAndKept) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string ini;
    std::string home, typo;
  };
  const Case cases[] = {
      {"missing keys: the built-in addresses", "[MSTCnvt]\r\nFormat=4\r\n", HomeSiteAddress, TypoReportAddress},
      {"both keys, trailing slashes dropped",
       "[MSTCnvt]\r\nHomeSiteAddress=https://home.test/bible/\r\ntyporeportaddress= https://typo.test \r\n",
       "https://home.test/bible", "https://typo.test"},
      {"empty values: the built-in addresses", "[MSTCnvt]\r\nHomeSiteAddress=\r\nTypoReportAddress=/\r\n",
       HomeSiteAddress, TypoReportAddress},
      {"another section's keys do not count", "[Other]\r\nHomeSiteAddress=https://x.test\r\n", HomeSiteAddress,
       TypoReportAddress},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir / "p.INI", c.ini);
    MemoryWindow window;
    LoadSettings(dir / "p.INI", window);
    EXPECT_EQ(window.Sites.Home, c.home) << c.name;
    EXPECT_EQ(window.Sites.TypoReport, c.typo) << c.name;
    // Saving the five values keeps the addresses in the file.
    SaveSettings(dir / "p.INI", window);
    const std::string saved = ReadFileBytes(dir / "p.INI");
    EXPECT_EQ(saved.substr(0, c.ini.size()), c.ini) << c.name;
  }
}

TEST(Settings, PathIsTheProgramsWithIni) {
  EXPECT_EQ(SettingsPathFor("/usr/bin/mstcnvt"), "/usr/bin/mstcnvt.INI");
  EXPECT_EQ(SettingsPathFor("C:\\Prog\\MSTCnvt.exe"), "C:\\Prog\\MSTCnvt.INI");
  EXPECT_EQ(SettingsPathFor("/opt/v1.2/mstcnvt"), "/opt/v1.2/mstcnvt.INI");
}

}  // namespace
}  // namespace mst::test
