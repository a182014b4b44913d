/*
 * Moves the window's values and the site addresses between a MemoryWindow and an INI file on disk,
 * and checks both directions. A test typically writes exact bytes into a fresh TempDir, calls
 * LoadSettings and compares the window's fields, or fills a window, calls SaveSettings and
 * compares the file's bytes. Trouble met in loading ends in defaults plus a warning in Messages,
 * while a value or path that cannot be saved throws IoError. The last tests use nodes that are not
 * regular files and files over the size limit, where loading warns and saving must quietly leave
 * the file as it was.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "TestSupport.h"
#include "base/Cp1252.h"
#include "base/Errors.h"
#include "frontends/Settings.h"

namespace mst::test {
namespace {

// The setters move the window away from the expected values first, so the test shows that
// LoadSettings assigns the defaults even without a file, instead of leaving the window alone.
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
  // Longer than the 2047 characters that are read, so the last 953 must be cut off.
  const std::string longValue(3000, 'n');
  // A key that a case leaves out must come back as its default, which is why the second case
  // expects a draft of true without naming ZRVDraft. In that case 0x4 is read as hexadecimal and
  // Apocrypha=7 counts as true. Format 12 comes down to 9, the highest, and -3 goes up to -1.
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
    // A new folder and a new window for each case, so that no value of the case before can stand
    // in for one that was not read.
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
  // The bytes are checked as well as the reload: a save and a load that agreed on some other
  // number would pass the round trip alone.
  EXPECT_NE(ReadFileBytes(dir / "p.INI").find("Format=9\r\n"), std::string::npos);
  MemoryWindow reloaded;
  LoadSettings(dir / "p.INI", reloaded);
  EXPECT_EQ(reloaded.FormatIndex(), 9);
}

TEST(Settings, SavingKeepsEverythingElseInTheFile) {
  TempDir dir;
  // The file has bare LF line ends and a Format in the middle of its section, with a comment and
  // an unknown key after it.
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
  // Format is changed where it stands, and the four keys that were missing go after Extra=yes,
  // before the blank line that parts the section from [Later]. The LF line ends have all become CR
  // LF.
  EXPECT_EQ(ReadFileBytes(dir / "p.INI"),
            Crlf({"; written by hand", "[Window]", "Left=10", "", "[MSTCnvt]", "Format=0", "; keep me",
                  "Extra=yes", "MSTFile=src\\a.mst", "Dest=out\\a.txt", "Apocrypha=1", "ZRVDraft=0", "",
                  "[Later]", "X=1"}));
  // The reloaded values 0, true and false all differ from the loading defaults 1, false and true,
  // so they can only have come from the file.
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
  // A window that was never loaded is saved as it stands: it holds format 0, whereas loading
  // without a Format key gives 1.
  EXPECT_EQ(ReadFileBytes(dir / "new.INI"),
            Crlf({"[MSTCnvt]", "MSTFile=zrv.mst", "Dest=zrv\\zrv.txt", "Format=0", "Apocrypha=0", "ZRVDraft=1"}));
  // Nothing makes the folder "missing", so this also shows that saving does not create folders on
  // its way.
  EXPECT_THROW(SaveSettings(dir / "missing/x.INI", window), IoError);
}

TEST(Settings, SiteAddressesAreReadAndKept) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string ini;
    std::string home, typo;
  };
  // Key names match in any letter case and the spaces around a value are dropped. The value "/" is
  // empty once its trailing slash is gone, so it gives the built-in address just as a bare
  // "HomeSiteAddress=" does.
  const Case cases[] = {
      {"missing keys: the built-in addresses", "[MSTCnvt]\r\nFormat=4\r\n", HomeSiteAddress, TypoReportAddress},
      {"both keys, trailing slashes dropped",
       "[MSTCnvt]\r\nHomeSiteAddress=https://home.test/\r\ntyporeportaddress= http://typo.test:8080 \r\n",
       "https://home.test", "http://typo.test:8080"},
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
    // Missing and empty addresses are no mistake, so they bring no warning.
    EXPECT_EQ(window.Messages, std::vector<std::string>{}) << c.name;
    // Saving the five values keeps the addresses in the file.
    SaveSettings(dir / "p.INI", window);
    const std::string saved = ReadFileBytes(dir / "p.INI");
    // Only the front of the saved file is compared, because the keys that were missing are added
    // behind it. In the first case Format=4 was loaded just before, so it is written back as the
    // same bytes.
    EXPECT_EQ(saved.substr(0, c.ini.size()), c.ini) << c.name;
  }
}

// An extension is replaced and a name without one gets .INI added. The dot in "v1.2" belongs to a
// folder: cutting there would give /opt/v1.INI.
TEST(Settings, PathIsTheProgramsWithIni) {
  EXPECT_EQ(SettingsPathFor("/usr/bin/mstcnvt"), "/usr/bin/mstcnvt.INI");
  EXPECT_EQ(SettingsPathFor("C:\\Prog\\MSTCnvt.exe"), "C:\\Prog\\MSTCnvt.INI");
  EXPECT_EQ(SettingsPathFor("/opt/v1.2/mstcnvt"), "/opt/v1.2/mstcnvt.INI");
}

// The pages put the addresses into links as they are: only a web address of a
// site counts, anything else gives the built-in address and a warning naming the key.
TEST(Settings, AnAddressThatIsNoWebAddressOfASiteGivesTheDefault) {
  // The entries cover a wrong or missing scheme, an empty host, a path, a query, a fragment, a
  // user name, a bad port, a space, a quote and a host that starts with a dot. Ports 0 and 65536
  // lie just outside the valid range of 1 to 65535.
  const char* const bad[] = {
      "javascript:alert(1)",
      "JavaScript://%0Aalert(1)",
      "data:text/html,<script>alert(1)</script>",
      "ftp://home.test",
      "https://",
      "https://home.test/bible",
      "https://home.test?x=1",
      "https://home.test#top",
      "https://user@home.test",
      "https://home.test:0",
      "https://home.test:65536",
      "https://home.test:80x",
      "https://home test",
      "https://home.test\"onmouseover=\"alert(1)",
      "https://.home.test",
      "//home.test",
  };
  TempDir dir;
  for (const char* address : bad) {
    // One key is written at a time. The other is missing, which is silent, so the single warning
    // expected below must come from the key under test.
    for (const char* key : {"HomeSiteAddress", "TypoReportAddress"}) {
      SCOPED_TRACE(std::string(key) + "=" + address);
      WriteFileBytes(dir / "p.INI", std::string("[MSTCnvt]\r\n") + key + "=" + address + "\r\n");
      MemoryWindow window;
      LoadSettings(dir / "p.INI", window);
      EXPECT_EQ(window.Sites.Home, HomeSiteAddress);
      EXPECT_EQ(window.Sites.TypoReport, TypoReportAddress);
      const std::string builtIn = std::string(key) == "HomeSiteAddress" ? HomeSiteAddress : TypoReportAddress;
      // The whole list is compared, so a second warning would fail too. The text names the file,
      // the key and the address used instead, but does not repeat the rejected value.
      EXPECT_EQ(window.Messages, std::vector<std::string>{"Warning: " + (dir / "p.INI") + ": " + key +
                                                         " is not an http:// or https:// address of a site (a host "
                                                         "and an optional port): " + builtIn + " is used"});
    }
  }
  // Capitals in the scheme, a hyphen in the host and a numeric host are accepted, and the address
  // is kept letter for letter, not turned to lower case.
  for (const char* good : {"http://home.test", "HTTPS://Home-1.test:443", "https://192.0.2.7:8080"}) {
    WriteFileBytes(dir / "p.INI", std::string("[MSTCnvt]\r\nHomeSiteAddress=") + good + "\r\n");
    MemoryWindow window;
    LoadSettings(dir / "p.INI", window);
    EXPECT_EQ(window.Sites.Home, good);
    EXPECT_TRUE(window.Messages.empty()) << good;
  }
}

// A name with a line end would be a line of its own in the file (a key of its
// choosing): no value with a control byte is written, and the file stays.
TEST(Settings, ANameWithAControlByteIsNeverWritten) {
  TempDir dir;
  // The old name differs from every name tried below, so any write that got through would change
  // these bytes.
  const std::string old = Crlf({"[MSTCnvt]", "MSTFile=old.mst"});
  const char* const names[] = {"zrv.mst\nHomeSiteAddress=javascript:alert(document.cookie)//", "a\rb.mst",
                               "tab\there.mst", "bell\x07.mst", "del\x7F.mst"};
  for (const char* name : names) {
    for (bool source : {true, false}) {
      SCOPED_TRACE(ShowControlBytes(name) + (source ? " as the source" : " as the destination"));
      WriteFileBytes(dir / "p.INI", old);
      MemoryWindow window;
      if (source) {
        window.SetSourceName(name);
      } else {
        window.SetDestName(std::string("out\\") + name);
      }
      try {
        SaveSettings(dir / "p.INI", window);
        // Reached only if SaveSettings returned. The handler takes IoError alone, so an exception
        // of another type also fails the test.
        ADD_FAILURE() << "saved";
      } catch (const IoError& error) {
        EXPECT_EQ(error.FileName(), dir / "p.INI");
        EXPECT_NE(error.Reason().find(std::string("the ") + (source ? "source" : "destination") +
                                      " name holds a control character"),
                  std::string::npos)
            << error.Reason();
      }
      // The refusal has to come before the file is touched: neither an emptied nor a half-written
      // file would match.
      EXPECT_EQ(ReadFileBytes(dir / "p.INI"), old);
    }
  }
}

// Runs f in a child process that a timer ends after some seconds: a read that
// waits on a FIFO fails the test instead of hanging it. The child's exit status,
// or 128 + the signal that ended it.
int InChild(const std::function<int()>& f, unsigned seconds = 20) {
  const pid_t child = ::fork();
  // The child leaves through _exit, so it runs no destructors or exit handlers of the test program
  // it was copied from. An EXPECT that failed inside f would be lost with the child, so f must
  // report by its return value, of which only the low 8 bits arrive.
  if (child == 0) {
    ::alarm(seconds);
    ::_exit(f());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return -1;
  // A child ended by the timer dies of SIGALRM, signal 14 on Linux, and gives 128 + 14 = 142.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A device, a FIFO or a socket named as the settings file (or a link to one):
// a warning, the defaults, nothing replaced, no waiting.
TEST(Settings, OnlyARegularFileIsReadOrReplaced) {
  // Filled from /dev/null for its device number. Making a device node needs root, so other users
  // skip that case.
  struct stat null {};
  const bool canMakeDevice = ::geteuid() == 0 && ::stat("/dev/null", &null) == 0;
  struct Case {
    const char* Name;
    std::function<bool(const std::string& path)> Make;  // false: cannot be made here
  };
  const Case cases[] = {
      {"a device", [&](const std::string& path) {
         // A second node for the null device inside the test's own folder: if it were replaced by
         // mistake, the system's /dev/null would be untouched.
         return canMakeDevice && ::mknod(path.c_str(), S_IFCHR | 0666, null.st_rdev) == 0; }},
      {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }},
      {"a socket", [](const std::string& path) {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (s < 0 || path.size() >= sizeof address.sun_path) return false;
         // Fits with its ending zero, because a path as long as sun_path or longer was turned away
         // above.
         std::strcpy(address.sun_path, path.c_str());
         // Binding creates the node in the file system, and it stays there after the descriptor is
         // closed.
         const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(s);
         return bound; }},
  };
  for (const Case& c : cases) {
    for (bool throughLink : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (throughLink ? ", through a link" : ""));
      TempDir dir;
      const std::string odd = dir / "odd";
      if (!c.Make(odd)) {
        std::printf("skipped: %s (cannot be made here: not root, or no such node)\n", c.Name);
        continue;
      }
      const std::string path = throughLink ? dir / "link.INI" : odd;
      if (throughLink) {
        // The target is relative and is resolved from the link's own folder, so it means the node
        // just made in dir.
        ASSERT_EQ(::symlink("odd", path.c_str()), 0);
      }
      // The state of the node itself, taken before the child runs, to be compared afterwards.
      struct stat before {};
      ASSERT_EQ(::lstat(odd.c_str(), &before), 0);
      const int status = InChild([&] {
        MemoryWindow window;
        // Format 6 is not the default, so finding 1 after the load proves that the defaults were
        // assigned. The warning must name the path as given, which is the link when there is one.
        window.SetFormatIndex(6);
        LoadSettings(path, window);
        if (window.FormatIndex() != 1 || window.SourceName() != "zrv.mst") return 3;
        if (window.Messages != std::vector<std::string>{"Warning: " + path + ": the settings file is not a regular "
                                                        "file: the defaults are used and it is left as it is"}) {
          return 4;
        }
        // Saving to such a node has to return without waiting for a reader and without an
        // exception.
        SaveSettings(path, window);
        return 0;
      });
      EXPECT_EQ(status, 0) << "3: not the defaults, 4: not the one warning, 142: it waited";
      struct stat after {};
      ASSERT_EQ(::lstat(odd.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode, before.st_mode);
      // A save that wrote a new file and renamed it over the node would show another inode number.
      EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
      EXPECT_EQ(FilesIn(dir.Path()).size(), 0u) << "no file beside it";
    }
  }
}

// A settings file over 1 MB is neither read whole nor rewritten on every run.
TEST(Settings, AFileOverOneMegabyteGivesTheDefaultsAndStays) {
  TempDir dir;
  const std::string path = dir / "big.INI";
  const std::string head = Crlf({"[MSTCnvt]", "Format=3"});
  // Exactly the limit, which is still read, then one byte more, then 100 MB.
  for (const long long size : {IniFile::kMaxSize, IniFile::kMaxSize + 1, 100LL << 20}) {
    SCOPED_TRACE(size);
    WriteFileBytes(path, head);
    ASSERT_EQ(::truncate(path.c_str(), size), 0);  // the rest is zero bytes, and takes no room
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    MemoryWindow window;
    LoadSettings(path, window);
    const bool read = size <= IniFile::kMaxSize;
    EXPECT_EQ(window.FormatIndex(), read ? 3 : 1);
    EXPECT_EQ(window.Messages, read ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Warning: " + path + ": the settings file is over 1 MB: "
                                                               "the defaults are used and it is left as it is"});
    // Format 5 is neither the 3 in the file nor the default 1, so finding it in the file can only
    // come from this save.
    window.SetFormatIndex(5);
    SaveSettings(path, window);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    if (read) {
      EXPECT_NE(ReadFileBytes(path).find("Format=5\r\n"), std::string::npos);
    } else {
      // The inode number would betray a new file put in place of the old one, the size and the two
      // parts of the time a write into the same file.
      EXPECT_EQ(after.st_ino, before.st_ino) << "rewritten";
      EXPECT_EQ(after.st_size, before.st_size);
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    }
  }
}

}  // namespace
}  // namespace mst::test
