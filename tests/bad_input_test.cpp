// Bad inputs and faults through the console program: each gives a clear message
// and its exit status, without a crash or a hang, and touches no file but the
// ones the conversion writes. The cancel cases run in-process.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "formats/Formats.h"
#include "source/ReadMST.h"
#include "tools/fuzz/EpubCheck.h"

namespace mst::test {
namespace {

const char kSwitches[] = "TQRMHOSXEU";  // format switch of each index
constexpr uid_t kNobody = 65534;

// The formats whose writers are built; the others are skipped.
std::vector<int> BuiltFormats() {
  std::vector<int> formats;
  for (int index = 0; index < kFormatCount; ++index) {
    if (MakeFormatWriter(index)) formats.push_back(index);
  }
  return formats;
}

// An e-book is compared by the documents inside it, not by its compressed
// bytes; the date of the source file (which differs per run) is left out.
std::string ComparableBytes(int format, const std::string& bytes) {
  if (format != 8) return bytes;
  TempDir dir;
  WriteFileBytes(dir / "book.epub", bytes);
  std::vector<epubcheck::EpubEntry> entries;
  std::string problem;
  if (!epubcheck::ReadEpubEntries(dir / "book.epub", entries, problem)) return problem;
  std::string documents;
  for (const epubcheck::EpubEntry& entry : entries) {
    std::string text = entry.Bytes;
    const std::size_t date = text.find("<meta property=\"dcterms:modified\">");
    if (date != std::string::npos) text.erase(date, text.find("</meta>", date) - date);
    documents += entry.Name + "\n" + text + "\n";
  }
  return documents;
}

struct CliRun {
  bool Exited = false;  // ended by exit(), not by a signal or the time limit
  int Status = -1;
  int Signal = 0;
  bool TimedOut = false;
  std::string Err;
};

// A work folder with a private copy of the console program (so its settings file
// stays in the folder) where each case lays out its source and destination.
class Workspace {
 public:
  Workspace() {
    ::chmod(dir_.Path().c_str(), 0755);
    Mkdir("bin", 0777);
    Mkdir("out", 0755);
    Mkdir("logs", 0777);
    WriteFileBytes(dir_ / "bin/mstcnvt-cli", ReadFileBytes(MST_CLI_PATH));
    ::chmod((dir_ / "bin/mstcnvt-cli").c_str(), 0755);
    // Files that no conversion may touch.
    Write("out/keep.dat", "kept\r\n");
    Mkdir("other", 0755);
    Write("other/keep.dat", "kept too\r\n");
  }

  std::string operator/(const std::string& name) const { return dir_ / name; }
  void Mkdir(const std::string& name, mode_t mode) const {
    ::mkdir((dir_ / name).c_str(), mode);
    ::chmod((dir_ / name).c_str(), mode);
  }
  void Write(const std::string& name, const std::string& bytes) const { WriteFileBytes(dir_ / name, bytes); }

  // Runs the program in the work folder with relative paths. As root, asNobody
  // drops to the user nobody so that file modes are enforced.
  CliRun Run(const std::vector<std::string>& args, bool asNobody = false, int timeoutSeconds = 120) const {
    const std::string errPath = dir_ / "logs/stderr.txt";
    CliRun run;
    pid_t child = ::fork();
    if (child == 0) {
      if (::chdir(dir_.Path().c_str()) != 0) ::_exit(120);
      int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      int null = ::open("/dev/null", O_RDWR);
      if (err < 0 || null < 0) ::_exit(121);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(err, 2);
      if (asNobody && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(122);
      }
      const std::string program = dir_ / "bin/mstcnvt-cli";
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(123);
    }
    if (child < 0) {
      ADD_FAILURE() << "fork failed";
      return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        run.TimedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.Exited = !run.TimedOut && WIFEXITED(status);
    run.Status = run.Exited ? WEXITSTATUS(status) : -1;
    run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.Err = FileExists(errPath) ? ReadFileBytes(errPath) : "";
    return run;
  }

  // Every entry under the folder (logs and the settings file aside): its kind and
  // contents, so that a case can tell what a run changed.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> entries;
    Collect("", entries);
    return entries;
  }

 private:
  void Collect(const std::string& relative, std::map<std::string, std::string>& entries) const {
    const std::string path = relative.empty() ? dir_.Path() : dir_ / relative;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return;
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string rel = relative.empty() ? name : relative + "/" + name;
      if (rel == "logs" || rel == "bin/mstcnvt-cli.INI") continue;
      struct stat info {};
      if (::lstat((dir_ / rel).c_str(), &info) != 0) continue;
      const std::string mode = std::to_string(info.st_mode & 07777) + " ";
      if (S_ISLNK(info.st_mode)) {
        char target[4096];
        ssize_t length = ::readlink((dir_ / rel).c_str(), target, sizeof target);
        entries[rel] = "link " + std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0);
      } else if (S_ISDIR(info.st_mode)) {
        entries[rel] = "dir " + mode;
        Collect(rel, entries);
      } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        entries[rel] = "device " + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev));
      } else if (info.st_mode & S_IRUSR) {
        // Read as root or owner; a mode-000 file is compared by its mode and size only.
        entries[rel] = "file " + mode + (::access((dir_ / rel).c_str(), R_OK) == 0 ? ReadFileBytes(dir_ / rel)
                                                                                   : std::to_string(info.st_size));
      } else {
        entries[rel] = "file " + mode + std::to_string(info.st_size);
      }
    }
    ::closedir(dir);
  }

  TempDir dir_;
};

// The run ended by itself with one of the program's own statuses and without a
// sanitizer report.
void ExpectOrderlyEnd(const CliRun& run) {
  EXPECT_FALSE(run.TimedOut) << "the program hung";
  EXPECT_TRUE(run.Exited) << "the program died by signal " << run.Signal << "\n" << run.Err;
  EXPECT_EQ(run.Err.find("Sanitizer"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("runtime error:"), std::string::npos) << run.Err;
}

// What a run changed: entries added, removed or altered, outside the given prefix.
std::vector<std::string> ChangesOutside(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after,
                                        const std::vector<std::string>& allowed) {
  auto isAllowed = [&](const std::string& path) {
    for (const std::string& name : allowed) {
      if (path == name || (name.back() == '/' && path.compare(0, name.size(), name) == 0)) return true;
    }
    return false;
  };
  std::vector<std::string> changes;
  for (const auto& [path, state] : before) {
    auto found = after.find(path);
    if (found == after.end()) {
      changes.push_back("removed " + path);
    } else if (found->second != state && !isAllowed(path)) {
      changes.push_back("changed " + path);
    }
  }
  for (const auto& [path, state] : after) {
    if (before.count(path) == 0 && !isAllowed(path)) changes.push_back("added " + path);
  }
  return changes;
}

const char kSmallSource[] =
    "<H1>Bad Input Test\n<H4>Draft notice.\n<H000>\n<BO>\n<SBGenesis><TT>Genesis<Tt>\n"
    "<SC1><SV1>In the beginning God created the heaven and the earth.<CM>\n"
    "<SBMatthew><TT>Matthew<Tt>\n<SC1><SV1>The book.<CM>\n";

// ---- Source and destination faults ------------------------------------------------

struct FaultCase {
  const char* Name;
  std::function<void(Workspace&)> Prepare;
  std::string Source;       // argument
  std::string Dest;         // argument
  bool AsNobody;            // needs file modes enforced
  const char* Message;      // expected in stderr
  const char* Reason;       // expected in stderr too ("" for none)
};

TEST(BadInput, SourceAndDestinationFaultsFailCleanlyInEveryFormat) {
  const std::vector<FaultCase> cases = {
      {"missing source", [](Workspace&) {}, "none.mst", "out/out.txt", false,
       "Cannot open source file: none.mst: ", "No such file or directory"},
      {"folder as source", [](Workspace& w) { w.Mkdir("folder.mst", 0755); }, "folder.mst", "out/out.txt",
       false, "Cannot open source file: folder.mst: ", "Is a directory"},
      {"unreadable source",
       [](Workspace& w) {
         w.Write("locked.mst", kSmallSource);
         ::chmod((w / "locked.mst").c_str(), 0);
       },
       "locked.mst", "out/out.txt", true, "Cannot open source file: locked.mst: ", "Permission denied"},
      {"missing destination folder", [](Workspace& w) { w.Write("src.mst", kSmallSource); }, "src.mst",
       "missing/out.txt", false, "Error! missing/", "No such file or directory"},
      {"read-only destination folder",
       [](Workspace& w) {
         w.Write("src.mst", kSmallSource);
         ::chmod((w / "out").c_str(), 0555);
       },
       "src.mst", "out/out.txt", true, "Error! out/", "Permission denied"},
  };
  const bool root = ::geteuid() == 0;
  for (int format : BuiltFormats()) {
    for (const FaultCase& row : cases) {
      SCOPED_TRACE(std::string(row.Name) + ", format " + std::to_string(format));
      Workspace work;
      row.Prepare(work);
      const auto before = work.Snapshot();
      CliRun run = work.Run({row.Source, row.Dest, std::string("/") + kSwitches[format]}, row.AsNobody);
      if (row.AsNobody && root && run.Exited && (run.Status == 122 || run.Status == 123)) {
        // Root reads and writes anything; without the user nobody the row cannot be checked.
        std::printf("skipped: %s (cannot run the program as the user nobody)\n", row.Name);
        continue;
      }
      ExpectOrderlyEnd(run);
      EXPECT_EQ(run.Status, 1) << run.Err;
      EXPECT_NE(run.Err.find(row.Message), std::string::npos) << run.Err;
      EXPECT_NE(run.Err.find(row.Reason), std::string::npos) << run.Err;
      EXPECT_EQ(ChangesOutside(before, work.Snapshot(), {}), std::vector<std::string>{});
    }
  }
}

// Files of a normal run, then the same names as device nodes of /dev/full (a
// link would be replaced, not written through): every write fails with "No
// space left on device" and the devices stay devices.
TEST(BadInput, FullDiskFailsWithTheReasonInEveryFormat) {
  struct stat full {};
  if (::stat("/dev/full", &full) != 0 || !S_ISCHR(full.st_mode)) GTEST_SKIP() << "no /dev/full on this machine";
  {
    TempDir probe;
    if (::mknod((probe / "full").c_str(), S_IFCHR | 0666, full.st_rdev) != 0) {
      GTEST_SKIP() << "cannot make a device node (not root): " << std::strerror(errno);
    }
  }
  const std::string device = "device " + std::to_string(major(full.st_rdev)) + ":" + std::to_string(minor(full.st_rdev));
  for (int format : BuiltFormats()) {
    for (bool everyFile : {true, false}) {
      SCOPED_TRACE("format " + std::to_string(format) + (everyFile ? ", every file full" : ", seal.txt full"));
      Workspace work;
      work.Write("src.mst", kSmallSource);
      const std::vector<std::string> args{"src.mst", "out/out.txt", std::string("/") + kSwitches[format]};
      ASSERT_EQ(work.Run(args).Status, 0);
      for (const auto& [name, bytes] : FilesIn(work / "out")) {
        if (name == "keep.dat" || (!everyFile && name != "seal.txt")) continue;
        ::unlink((work / ("out/" + name)).c_str());
        ASSERT_EQ(::mknod((work / ("out/" + name)).c_str(), S_IFCHR | 0666, full.st_rdev), 0);
      }
      const auto before = work.Snapshot();
      CliRun run = work.Run(args);
      ExpectOrderlyEnd(run);
      EXPECT_EQ(run.Status, 1) << run.Err;
      EXPECT_NE(run.Err.find("Error! out/"), std::string::npos) << run.Err;
      EXPECT_NE(run.Err.find("No space left on device"), std::string::npos) << run.Err;
      // Only the book files of the run may be rewritten; devices and other files stay.
      EXPECT_EQ(ChangesOutside(before, work.Snapshot(), everyFile ? std::vector<std::string>{}
                                                                  : std::vector<std::string>{"out/"}),
                std::vector<std::string>{});
      EXPECT_EQ(work.Snapshot()["out/seal.txt"], device);
      EXPECT_EQ(work.Snapshot()["out/keep.dat"], before.at("out/keep.dat"));
    }
  }
}

// ---- Sources that are bad data but readable: the conversion completes --------------

std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  unsigned state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  for (std::size_t i = 0; i < size; i += 37) bytes[i] = '<';
  for (std::size_t i = 11; i < size; i += 53) bytes[i] = '>';
  for (std::size_t i = 29; i < size; i += 401) bytes[i] = '\n';
  // No book or end marks: those may reach book numbers that no table holds (a case of its own).
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (bytes[i] == '<' && (bytes[i + 1] == 'S' || bytes[i + 1] == 'Z')) bytes[i + 1] = 'x';
  }
  return bytes;
}

std::string LongLine() {
  std::string line = "<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>";
  while (line.size() < 4'000'000) line += "beginning and the <FI>earth<Fi>, ";
  line += std::string(3'000'000, 'w');  // one word
  line += " <FX" + std::string(3'000'000, 't') + "> end.<CM>\n";  // one tag
  return line;
}

struct DataCase {
  const char* Name;
  std::string Source;
  const char* Message;  // expected in stderr, "" for none
  const char* Text;     // a word that must reach some output file, "" for none
};

TEST(BadInput, BadDataConvertsToTheEndInEveryFormat) {
  const std::vector<DataCase> cases = {
      {"binary garbage", "<H000>\n<BO><SBGenesis><TT>Genesis<Tt>\n" + Garbage(64 * 1024), "", ""},
      {"unterminated tags",
       "<H1>Name\n<H000\n<BO\n<SBGenesis\n<TT>Genesis<Tt\n<SC1\n<SV1\nIn the beginning <FI italic\n<", "", ""},
      {"10 MB line", LongLine(), "", "beginning"},
      {"NUL bytes",
       std::string("<H000>\n<BO><SBGe\0nesis><TT>Ge\0n<Tt><SC1\0><SV\0>wo\0rd \0beginning<CM>\0\n", 62), "",
       "beginning"},
      {"CR-only line ends",
       "<H1>Name\r<H4>Notice\r<H000>\r<BO>\r<SBGenesis><TT>Genesis<Tt>\r<SC1><SV1>In the beginning.<CM>\r"
       "<SV2>Text.<CM>\r",
       "", "beginning"},
      {"huge and negative marks",
       "<H000>\n<BO><SBGenesis><TT>Genesis<Tt>\n<SC99999999999999999999999><SV-1>a "
       "<SC-2147483649><SV4294967296>b <SC256><SV+1>c <SV-0>d<CM>\n<SB-1><SB99999999999999999999><TT>x<Tt>"
       "<SC1><SV1>beginning<CM>\n",
       "Non-numeric chapter: Genesis 99999999999999999999999", "beginning"},
  };
  for (int format : BuiltFormats()) {
    for (const DataCase& row : cases) {
      SCOPED_TRACE(std::string(row.Name) + ", format " + std::to_string(format));
      Workspace work;
      work.Write("src.mst", row.Source);
      const auto before = work.Snapshot();
      CliRun run = work.Run({"src.mst", "out/out.txt", std::string("/") + kSwitches[format]});
      ExpectOrderlyEnd(run);
      EXPECT_EQ(run.Status, 0) << run.Err.substr(0, 2000);
      EXPECT_EQ(run.Err.find("Error!"), std::string::npos) << run.Err.substr(0, 2000);
      EXPECT_NE(run.Err.find(row.Message), std::string::npos) << run.Err.substr(0, 2000);
      EXPECT_TRUE(FileExists(work / "out/seal.txt"));
      EXPECT_EQ(ChangesOutside(before, work.Snapshot(), {"out/"}), std::vector<std::string>{});
      EXPECT_EQ(work.Snapshot()["out/keep.dat"], before.at("out/keep.dat"));
      if (*row.Text != 0) {
        bool found = false;
        for (const auto& [name, bytes] : FilesIn(work / "out")) {
          if (name != "seal.txt" && ComparableBytes(format, bytes).find(row.Text) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << "no output file holds \"" << row.Text << "\"";
      }
    }
  }
}

// Book numbers beyond the tables (92 and up, and 0 after 255): a format that
// indexes a table by book number ends with "Error!" and the number, the others
// convert to the end; none crashes.
TEST(BadInput, BookNumbersAboveTheTablesInEveryFormat) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"book 92", "<H000>\n<BO><SB92><TT>Ninety-two<Tt><SC1><SV1>Text.<CM>\n"},
      {"book 255 and the next", "<H000>\n<BO><SB255><TT>x<Tt><SC1><SV1>Text.<CM>\n<SB><TT>y<Tt><SV2>More.<CM>\n"},
      {"book after an end tag",
       "<H000>\n<BN><SBRevelation><TT>Rev<Tt><SC1><SV1>Amen.<CM>\n<Z>Helps.\n<SB><TT>z<Tt><SC1><SV1>x<CM>\n"},
      {"book 200 in a title", "<H000>\n<BO><SBGenesis><TT>G<Tt><SC1><SV1>a<CM>\n<TT><SB200>Title<Tt>text<CM>\n"},
  };
  for (int format : BuiltFormats()) {
    for (const auto& [name, source] : cases) {
      SCOPED_TRACE(std::string(name) + ", format " + std::to_string(format));
      Workspace work;
      work.Write("src.mst", source);
      const auto before = work.Snapshot();
      CliRun run = work.Run({"src.mst", "out/out.txt", std::string("/") + kSwitches[format]});
      ExpectOrderlyEnd(run);
      if (run.Status == 0) {
        EXPECT_TRUE(FileExists(work / "out/seal.txt"));
      } else {
        EXPECT_EQ(run.Status, 1);
        EXPECT_NE(run.Err.find("Error! book number "), std::string::npos) << run.Err;
      }
      EXPECT_EQ(ChangesOutside(before, work.Snapshot(), {"out/"}), std::vector<std::string>{});
    }
  }
}

// A verse of a book whose title never ended: formats that write verse marks
// straight into the book file have none open and fail; the message must not
// name the previous book's file, which was finished and is complete.
TEST(BadInput, VerseWithNoBookFileOpenBlamesNoFinishedFile) {
  const std::string source =
      "<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>a<CM>\n<SBExodus><SC1><SV1>b<CM>\n";
  for (int format : BuiltFormats()) {
    SCOPED_TRACE("format " + std::to_string(format));
    Workspace work;
    work.Write("src.mst", source);
    const auto before = work.Snapshot();
    CliRun run = work.Run({"src.mst", "out/out.txt", std::string("/") + kSwitches[format]});
    ExpectOrderlyEnd(run);
    if (run.Status != 0) {
      EXPECT_EQ(run.Status, 1);
      EXPECT_NE(run.Err.find("Error! "), std::string::npos) << run.Err;
      EXPECT_EQ(run.Err.find("Genesis."), std::string::npos) << run.Err;
    }
    EXPECT_EQ(ChangesOutside(before, work.Snapshot(), {"out/"}), std::vector<std::string>{});
  }
}

// ---- Cancel after each token ------------------------------------------------------

const char kCancelSource[] =
    "<H1>Cancel Test\n<H4>Draft notice of the test.\n<H000>\n<BO>\n<SBGenesis><TT>Genesis<Tt>\n"
    "<SC1><SV1>In the <FI>beginning<Fi> God \"said\".<CM>\n<SV2>A <RB>word<RF>Or, thing.<Rf> here.<CM>\n"
    "<SBPsalms><TT>Psalms<Tt>\n<SC1><TH>A Psalm<Th><PP>\n<SV1>Blessed<CL>\nis he.<CL>\n<Pp><CM>\n<BN>\n"
    "<SBJohn><TT>John<Tt>\n<SC1><SV1>He said, <FR>Come.<Fr><CM>\n";
constexpr int kCancelHeaderLines = 3;  // the header part ends with the third line

// Where the source stands after each token of the loop: the byte count read so far
// and whether the token was a line break.
struct CutPoint {
  std::size_t Offset;
  bool AtLineEnd;
};

std::vector<CutPoint> CutPoints(const std::string& source) {
  std::vector<std::size_t> lineStarts{0};
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\n') lineStarts.push_back(i + 1);
  }
  TempDir dir;
  WriteFileBytes(dir / "src.mst", source);
  MemoryWindow sink;
  TReadMST reader(sink);
  EXPECT_TRUE(reader.OpenSource(dir / "src.mst"));
  std::vector<CutPoint> points;
  std::size_t line = kCancelHeaderLines - 1;  // 0-based index of the reader's current line
  TTokenKind kind = tkEof;
  std::string text;
  do {
    const bool newLine = reader.LinePos == 0;
    reader.ReadToken(kind, text);
    if (kind == tkEof) break;
    if (newLine) ++line;
    if (reader.LinePos == 0) {
      points.push_back({lineStarts[line + 1], true});
    } else {
      points.push_back({lineStarts[line] + reader.LinePos - 1, false});
    }
  } while (true);
  reader.CloseSource();
  return points;
}

// The bytes without blanks and line ends: what the cut source's extra line break
// may change (a blank, or a line wrapped at another place).
std::string WithoutWhiteSpace(const std::string& bytes) {
  std::string kept;
  for (char c : bytes) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') kept += c;
  }
  return kept;
}

// The trailer without its source line (the temporary source path differs per run).
std::string SealWithoutSource(const std::string& seal) {
  std::string kept;
  std::size_t start = 0;
  while (start < seal.size()) {
    std::size_t end = seal.find('\n', start);
    end = end == std::string::npos ? seal.size() : end + 1;
    if (seal.compare(start, 17, " Generated from: ") != 0) kept += seal.substr(start, end - start);
    start = end;
  }
  return kept;
}

// A cancel after any token leaves every file that was open finished as at a
// normal end and writes seal.txt: the files equal those of a run over the source
// cut after that token. A cut inside a line gives the cut source one more line
// break, so there the files are compared without blanks and line ends.
TEST(BadInput, CancelAfterEachTokenFinishesEveryFileInEveryFormat) {
  const std::string source = kCancelSource;
  const std::vector<CutPoint> points = CutPoints(source);
  ASSERT_GT(points.size(), 50u);
  for (int format : BuiltFormats()) {
    const ConversionRun full = Convert(source, format);
    ASSERT_EQ(full.Outcome, ConversionOutcome::Completed);
    ASSERT_EQ(static_cast<std::size_t>(full.TokensSeen), points.size() + 1);  // tkEof too
    const std::string fullSeal = SealWithoutSource(full.Files.at("seal.txt"));
    for (std::size_t handled = 1; handled <= points.size(); ++handled) {
      SCOPED_TRACE("format " + std::to_string(format) + ", cancel after token " + std::to_string(handled));
      ConversionOptions options;
      options.CancelAfterTokens = static_cast<int>(handled) - 1;  // Cancel seen before the last one
      const ConversionRun cancelled = Convert(source, format, options);
      ASSERT_EQ(cancelled.Outcome, ConversionOutcome::Cancelled);
      ASSERT_EQ(static_cast<std::size_t>(cancelled.TokensSeen), handled);
      ASSERT_EQ(cancelled.Files.count("seal.txt"), 1u);
      EXPECT_EQ(SealWithoutSource(cancelled.Files.at("seal.txt")), fullSeal);

      const CutPoint& cut = points[handled - 1];
      const ConversionRun reference = Convert(source.substr(0, cut.Offset), format);
      ASSERT_EQ(reference.Outcome, ConversionOutcome::Completed);
      std::vector<std::string> names, referenceNames;
      for (const auto& file : cancelled.Files) names.push_back(file.first);
      for (const auto& file : reference.Files) referenceNames.push_back(file.first);
      ASSERT_EQ(names, referenceNames);
      for (const auto& [name, file] : cancelled.Files) {
        if (name == "seal.txt") continue;
        const std::string bytes = ComparableBytes(format, file);
        const std::string expected = ComparableBytes(format, reference.Files.at(name));
        if (cut.AtLineEnd) {
          ExpectSameText(expected, bytes, name);
        } else {
          EXPECT_EQ(WithoutWhiteSpace(bytes), WithoutWhiteSpace(expected)) << name;
        }
        if (!bytes.empty() && !expected.empty()) {
          EXPECT_EQ(bytes.back(), expected.back()) << name;
        }
      }
      if (HasFailure()) return;  // one cut point is enough to show a fault
    }
  }
}

}  // namespace
}  // namespace mst::test
