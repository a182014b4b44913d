// "publish SOURCE FOLDER": every format of an edition in one run, as a team runs
// it with a copy of the console program; and the cancel of a publish.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "conversion/Conversion.h"
#include "formats/Formats.h"
#include "frontends/CommandLine.h"
#include "frontends/Publish.h"

namespace mst::test {
namespace {

struct TableRow {
  std::string Name, Folder, Outcome;
  std::size_t Files = 0;
  std::uint64_t Bytes = 0;
};

// The rows of the table between its heading and its total line.
std::vector<TableRow> ParseTable(const std::string& table) {
  std::vector<TableRow> rows;
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);  // heading
  while (std::getline(lines, line)) {
    if (line.rfind("total", 0) == 0) break;
    TableRow row;
    row.Name = line.substr(0, 14);
    row.Name.erase(row.Name.find_last_not_of(' ') + 1);
    std::istringstream fields(line.substr(15));
    fields >> row.Folder >> row.Files >> row.Bytes >> row.Outcome;
    std::string more;
    while (fields >> more) row.Outcome += " " + more;
    rows.push_back(row);
  }
  return rows;
}

// The table's folders, one per format, in index order, and then the PDF's.
const std::vector<std::string> kFolders = {"txt", "queue", "rtf", "mst", "htm", "olb", "bw", "tex", "epub", "usfm", "pdf"};

// A row that ran to its end: "done", or for the PDF "done, N pages".
bool IsDone(const TableRow& row) {
  if (row.Folder != "pdf") return row.Outcome == "done";
  return row.Outcome.rfind("done, ", 0) == 0 && std::atoi(row.Outcome.c_str() + 6) > 0 &&
         row.Outcome.find(" page") != std::string::npos;
}

class PublishFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir_ / "mstcnvt-cli", ReadFileBytes(MST_CLI_PATH));
    ::chmod((dir_ / "mstcnvt-cli").c_str(), 0755);
    WriteFileBytes(dir_ / "zrv.mst", ReadFileBytes(std::string(MST_SAMPLES_DIR) + "/zrv.mst"));
  }
  int Run(const std::string& args) {
    // A publish that hangs ends after a minute (status 124) instead of holding the suite up.
    const std::string command = "cd '" + dir_.Path() + "' && env -u MSTCNVT_SETTINGS timeout -s KILL 60 ./mstcnvt-cli " +
                                args + " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    out_ = ReadFileBytes(dir_ / "stdout.txt");
    err_ = ReadFileBytes(dir_ / "stderr.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // Every row's files and bytes are what its folder holds; the list names them all.
  void ExpectTableMatchesFolders(const std::string& edition, const std::vector<TableRow>& rows) {
    std::set<std::string> listed;
    std::istringstream list(ReadFileBytes(dir_ / edition + "/publish.lst"));
    for (std::string line; std::getline(list, line);) listed.insert(line.substr(0, line.size() - 1));
    for (const TableRow& row : rows) {
      const auto files = FilesIn(dir_ / edition + "/" + row.Folder);
      std::uint64_t bytes = 0;
      for (const auto& [name, content] : files) {
        bytes += content.size();
        EXPECT_EQ(listed.count(row.Folder + "/" + name), 1u) << row.Folder << "/" << name << " is not listed";
      }
      EXPECT_EQ(row.Files, files.size()) << row.Folder;
      EXPECT_EQ(row.Bytes, bytes) << row.Folder;
    }
  }
  TempDir dir_;
  std::string out_, err_;
};

TEST_F(PublishFixture, EveryFormatIntoAFolderThatDoesNotExistYet) {
  ASSERT_EQ(Run("publish zrv.mst out/zrv /A /D"), 0) << err_;
  EXPECT_EQ(err_, "");
  EXPECT_EQ(out_.rfind("Format         Folder   Files        Bytes  Outcome\n", 0), 0u) << out_;
  const std::vector<TableRow> rows = ParseTable(out_);
  // Every format the program writes has its row: a new format needs one.
  std::size_t written = 0;
  for (int index = 0; index < kFormatCount; ++index) written += MakeFormatWriter(index) != nullptr;
  ASSERT_EQ(kFolders.size(), written + 1) << "the formats and the PDF";
  ASSERT_EQ(rows.size(), kFolders.size()) << out_;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Folder, kFolders[i]);
    EXPECT_TRUE(IsDone(rows[i])) << rows[i].Name << ": " << rows[i].Outcome;
    if (rows[i].Folder == "pdf") {
      EXPECT_EQ(rows[i].Files, 1u) << "the PDF alone: TeX's log is kept only when it complained";
    } else {
      EXPECT_GT(rows[i].Files, 1u) << rows[i].Folder << ": output and seal.txt";
    }
  }
  EXPECT_NE(out_.find("\ntotal "), std::string::npos);
  ExpectTableMatchesFolders("out/zrv", rows);

  // A file of each format; the Apocrypha (/A) gives the Prayer of Manasses.
  for (const char* file : {"txt/Genesis.txt", "txt/Man.txt", "queue/001.txt", "rtf/Genesis.rtf", "mst/zrv.mst",
                           "htm/Genesis.htm", "olb/Ge", "bw/zrv.txt", "tex/Genesis.tex", "tex/version.tex", "pdf/zrv.pdf", "epub/zrv.epub",
                           "usfm/GEN.usfm"}) {
    EXPECT_TRUE(FileExists(dir_ / "out/zrv/" + file)) << file;
  }
  // The draft notice (/D) closes the books.
  EXPECT_NE(ReadFileBytes(dir_ / "out/zrv/txt/Genesis.txt").find("DRAFT SAMPLE"), std::string::npos);
  // The kits, byte for byte, but the index page, which is the edition's own.
  for (const auto& [kit, folder] : {std::pair<std::string, std::string>{"site", "htm"}, {"tex", "tex"}}) {
    const auto files = FilesIn(std::string(MST_SOURCE_DIR) + "/" + kit);
    ASSERT_FALSE(files.empty()) << kit;
    for (const auto& [name, content] : files) {
      if (folder == "htm" && name == "index.htm") continue;
      EXPECT_EQ(ReadFileBytes(dir_ / "out/zrv/" + folder + "/" + name), content) << folder << "/" << name;
    }
  }
}

TEST_F(PublishFixture, SecondPublishReplacesWhatTheFirstWrote) {
  ASSERT_EQ(Run("publish zrv.mst ed /A"), 0) << err_;
  ASSERT_TRUE(FileExists(dir_ / "ed/queue/005.txt")) << "the Apocrypha's post";
  ASSERT_TRUE(FileExists(dir_ / "ed/txt/Man.txt")) << "the Apocrypha's book";
  const std::string genesis = ReadFileBytes(dir_ / "ed/txt/Genesis.txt");
  WriteFileBytes(dir_ / "ed/txt/Genesis.txt", "stale");
  WriteFileBytes(dir_ / "ed/htm/photo.jpg", "the team's own file");

  // Without the Apocrypha there is one post and one book less: neither may survive.
  ASSERT_EQ(Run("publish zrv.mst ed"), 0) << err_;
  EXPECT_EQ(ReadFileBytes(dir_ / "ed/txt/Genesis.txt"), genesis);
  EXPECT_FALSE(FileExists(dir_ / "ed/queue/005.txt"));
  EXPECT_FALSE(FileExists(dir_ / "ed/txt/Man.txt")) << "the Apocrypha's book";
  EXPECT_TRUE(FileExists(dir_ / "ed/queue/004.txt"));
  EXPECT_EQ(ReadFileBytes(dir_ / "ed/htm/photo.jpg"), "the team's own file");
  EXPECT_EQ(ReadFileBytes(dir_ / "ed/publish.lst").find("photo.jpg"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir_ / "ed/publish.lst").find("005.txt"), std::string::npos);
  const std::vector<TableRow> rows = ParseTable(out_);
  for (const TableRow& row : rows) EXPECT_TRUE(IsDone(row)) << row.Name << ": " << row.Outcome;
  // The htm row counts what this publish wrote, not the team's file.
  for (TableRow row : rows) {
    if (row.Folder != "htm") continue;
    EXPECT_EQ(row.Files + 1, FilesIn(dir_ / "ed/htm").size());
  }
}

TEST_F(PublishFixture, FormatThatFailsLeavesTheOthers) {
  // Book 60 has neither an Online Bible file name nor a USFM code; every other format takes it.
  WriteFileBytes(dir_ / "odd.mst", "<H4>Draft.<H000>\n<BO><SB60><TT>None<Tt><SC1><SV1>a<CM>\n");
  EXPECT_EQ(Run("publish odd.mst pub"), 1);
  EXPECT_NE(err_.find("Error! book number 60 has no Online Bible file name\n"), std::string::npos) << err_;
  const std::vector<TableRow> rows = ParseTable(out_);
  ASSERT_EQ(rows.size(), kFolders.size()) << out_;
  for (const TableRow& row : rows) {
    if (row.Folder == "olb" || row.Folder == "usfm") {
      EXPECT_EQ(row.Outcome, "failed");
    } else {
      EXPECT_TRUE(IsDone(row)) << row.Name << ": " << row.Outcome;
      if (row.Folder != "pdf") {
        EXPECT_TRUE(FileExists(dir_ / "pub/" + row.Folder + "/seal.txt")) << row.Folder;
      }
    }
  }
  EXPECT_TRUE(FileExists(dir_ / "pub/mst/odd.mst"));
  EXPECT_TRUE(FileExists(dir_ / "pub/bw/odd.txt"));
  EXPECT_NE(out_.find("\ntotal "), std::string::npos);
}

TEST_F(PublishFixture, BookGivenAgainFailsEveryRowOnce) {
  // "<SBGneesis>" typed for Matthew is read as Genesis: every format would replace Genesis.
  WriteFileBytes(dir_ / "again.mst", "<HL>English<H4>Draft.<H000>\n"
                                     "<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n"
                                     "<BN><SBGneesis><TT>Matthew<Tt><SC1><SV1>The book.<CM>\n");
  EXPECT_EQ(Run("publish again.mst pub"), 1);
  EXPECT_EQ(err_, "again.mst:3:5: Error! book Genesis again (\"<SBGneesis>\" is read as Genesis); first at line 2\n");
  const std::vector<TableRow> rows = ParseTable(out_);
  ASSERT_EQ(rows.size(), kFolders.size()) << out_;
  for (const TableRow& row : rows) EXPECT_EQ(row.Outcome, "failed") << row.Name;
  EXPECT_NE(out_.find("\ntotal "), std::string::npos);
  EXPECT_NE(out_.find("failed\n", out_.find("\ntotal ")), std::string::npos) << out_;
  // The first format's files up to the mark stay, and are listed; no seal vouches for them.
  EXPECT_TRUE(FileExists(dir_ / "pub/txt/Genesis.txt"));
  EXPECT_FALSE(FileExists(dir_ / "pub/txt/seal.txt"));
  EXPECT_NE(ReadFileBytes(dir_ / "pub/publish.lst").find("txt/Genesis.txt"), std::string::npos);
}

TEST_F(PublishFixture, ArgumentsAndFolders) {
  struct Case {
    const char* name;
    std::string args;
    int status;
    std::string err;  // a part of standard error
  };
  ::mkdir((dir_ / "ed").c_str(), 0755);
  WriteFileBytes(dir_ / "ed/mst.mst", "");  // no folder can be made where a file is
  ::mkdir((dir_ / "ed2").c_str(), 0755);
  ::mkdir((dir_ / "ed2/mst").c_str(), 0755);
  WriteFileBytes(dir_ / "ed2/mst/zrv.mst", ReadFileBytes(dir_ / "zrv.mst"));
  const Case cases[] = {
      {"no folder", "publish zrv.mst", 2, "Nothing to convert"},
      {"only \"publish\" itself publishes", "Publish zrv.mst p", 1, "Cannot open source file: Publish: No such file or directory\n"},
      {"a file where the folder goes", "publish zrv.mst zrv.mst", 1, "Error! zrv.mst: cannot create the folder: "},
      {"a format switch is no option of publish", "publish zrv.mst p /T", 0,
       "Unrecognized command line option: /T\n"},
      {"the source in its own mst folder is not replaced", "publish ed2/mst/zrv.mst ed2", 1,
       "Error! ed2/mst/zrv.mst: is the source file\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.name << "\n" << err_;
    EXPECT_NE(err_.find(c.err), std::string::npos) << c.name << ": " << err_;
  }
  EXPECT_FALSE(FileExists(dir_ / "P"));

  // A source that does not open is said once; the other formats are not tried.
  EXPECT_EQ(Run("publish none.mst ed3"), 1);
  EXPECT_EQ(err_, "Cannot open source file: none.mst: No such file or directory\n");
  const std::vector<TableRow> rows = ParseTable(out_);
  ASSERT_GE(rows.size(), 2u) << out_;
  EXPECT_EQ(rows[0].Outcome, "failed");
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].Outcome, "not run") << rows[i].Name;
  EXPECT_EQ(ReadFileBytes(dir_ / "ed2/mst/zrv.mst"), ReadFileBytes(dir_ / "zrv.mst"));
  EXPECT_TRUE(FileExists(dir_ / "ed2/txt/Genesis.txt"));
}

// A second publish into an edition's folder while one runs there stops at once,
// before it removes a file of the first.
TEST_F(PublishFixture, SecondPublishWhileOneRunsStops) {
  ASSERT_EQ(Run("publish zrv.mst ed"), 0) << err_;
  const int running = ::open((dir_ / "ed").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  EXPECT_EQ(Run("publish zrv.mst ed"), 1);
  ::close(running);
  EXPECT_EQ(err_, "Error! ed: another publish is writing here\n");
  EXPECT_TRUE(FileExists(dir_ / "ed/txt/Genesis.txt"));
  EXPECT_TRUE(FileExists(dir_ / "ed/publish.lst"));
  const std::vector<TableRow> rows = ParseTable(out_);
  ASSERT_EQ(rows.size(), kFolders.size()) << out_;
  for (const TableRow& row : rows) EXPECT_EQ(row.Outcome, "not run") << row.Name;
}

// Ctrl-C during a publish: the running format ends as after Cancel, the rest do not
// run, and the exit status is 130.
TEST_F(PublishFixture, CtrlCEndsThePublish) {
  std::string big = "<H1>Big<H4>Draft.<H000>\n<BO>";
  for (const char* book : {"Genesis", "Exodus", "Leviticus"}) {
    big += std::string("<SB") + book + "><TT>" + book + "<Tt>\n";
    for (int chapter = 1; chapter <= 150; ++chapter) {
      big += "<SC" + std::to_string(chapter) + ">";
      for (int verse = 1; verse <= 100; ++verse) {
        big += "<SV" + std::to_string(verse) + ">In the beginning God created the heaven.<RF>A note.<Rf><CM>\n";
      }
    }
  }
  WriteFileBytes(dir_ / "big.mst", big);
  const std::string script = "cd '" + dir_.Path() +
                             "' && { env -u MSTCNVT_SETTINGS ./mstcnvt-cli publish big.mst ed >stdout.txt 2>stderr.txt & "
                             "pid=$!; i=0; while [ ! -d ed/queue ] && [ $i -lt 2000 ]; do sleep 0.01; i=$((i+1)); done; "
                             "kill -INT $pid; wait $pid; echo $? >status.txt; }";
  ASSERT_EQ(std::system(script.c_str()), 0);
  EXPECT_EQ(ReadFileBytes(dir_ / "status.txt"), "130\n") << ReadFileBytes(dir_ / "stderr.txt");
  const std::vector<TableRow> rows = ParseTable(ReadFileBytes(dir_ / "stdout.txt"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().Outcome, "done");
  std::size_t cancelled = rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].Outcome == "cancelled" && cancelled == rows.size()) cancelled = i;
  }
  ASSERT_LT(cancelled, rows.size()) << ReadFileBytes(dir_ / "stdout.txt");
  EXPECT_TRUE(FileExists(dir_ / "ed/" + rows[cancelled].Folder + "/seal.txt")) << "finished as always";
  for (std::size_t i = cancelled + 1; i < rows.size(); ++i) EXPECT_EQ(rows[i].Outcome, "not run") << rows[i].Name;
}

// Cancels during the given conversion of a publish (1 is the first).
class CancellingWindow : public MemoryWindow {
 public:
  void SetConvertEnabled(bool enabled) override {
    if (!enabled) ++started_;
    MemoryWindow::SetConvertEnabled(enabled);
  }
  void ProcessMessages() override {
    if (started_ == CancelConversion) Converter().Cancel();
  }
  int CancelConversion = -1;

 private:
  int started_ = 0;
};

TEST(Publish, CancelEndsTheRunningFormatAndSkipsTheRest) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", "<H4>Draft.<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n");
  CancellingWindow window;
  window.CancelConversion = 2;
  window.SetSourceName("kept.mst");
  window.SetFormatIndex(5);
  window.Converter().SetKeepGoing();
  const PublishResult result = PublishEdition(window, dir / "src.mst", dir / "ed", false, true, MST_SOURCE_DIR);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.AnyFailed);
  ASSERT_GE(result.Formats.size(), 3u);
  EXPECT_EQ(result.Formats[0].Outcome, "done");
  EXPECT_EQ(result.Formats[1].Outcome, "cancelled");
  EXPECT_TRUE(FileExists(dir / "ed/queue/seal.txt")) << "the cancelled format is finished as always";
  for (std::size_t i = 2; i < result.Formats.size(); ++i) {
    EXPECT_EQ(result.Formats[i].Outcome, "not run") << result.Formats[i].Name;
    EXPECT_FALSE(FileExists(dir / "ed/" + result.Formats[i].Folder)) << result.Formats[i].Folder;
  }
  EXPECT_EQ(window.SourceName(), "kept.mst") << "the window's values are as before";
  EXPECT_EQ(window.FormatIndex(), 5);
  StartupResult startup;
  startup.Action = StartupAction::Published;
  startup.Cancelled = result.Cancelled;
  EXPECT_EQ(ExitStatusOf(startup), 130);
  const std::string table = PublishTable(result);
  const std::size_t total = table.find("\ntotal ");
  ASSERT_NE(total, std::string::npos) << table;
  EXPECT_EQ(table.substr(table.size() - 10), "cancelled\n") << table;
}

// The kits are steps after the formats: a missing kit fails the row of the
// format it goes with once every format has run, the row still counts what the
// format wrote, and the PDF, which needs the TeX kit, is not tried.
TEST(Publish, MissingKitFailsTheRowOfItsFormat) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", "<H4>Draft.<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n");
  ::mkdir((dir / "kits").c_str(), 0755);
  MemoryWindow window;
  window.Converter().SetKeepGoing();
  const PublishResult result = PublishEdition(window, dir / "src.mst", dir / "ed", false, false, dir / "kits");
  EXPECT_TRUE(result.AnyFailed);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(window.Messages, (std::vector<std::string>{"Error! " + (dir / "kits/site") + ": the kit is missing",
                                                       "Error! " + (dir / "kits/tex") + ": the kit is missing"}));
  ASSERT_EQ(result.Formats.size(), kFolders.size());
  for (std::size_t i = 0; i < kFolders.size(); ++i) {
    const PublishedFormat& row = result.Formats[i];
    EXPECT_EQ(row.Folder, kFolders[i]);
    const std::string expected = row.Folder == "htm" || row.Folder == "tex" ? "failed"
                                 : row.Folder == "pdf"                       ? "not run: the TeX edition was not made"
                                                                             : "done";
    EXPECT_EQ(row.Outcome, expected) << row.Folder;
    if (row.Folder != "pdf") {
      EXPECT_EQ(row.Files, FilesIn(dir / "ed/" + row.Folder).size()) << row.Folder;
    }
  }
  EXPECT_TRUE(FileExists(dir / "ed/htm/Genesis.htm"));
  EXPECT_TRUE(FileExists(dir / "ed/usfm/GEN.usfm")) << "the formats after HTML and TeX ran";
  const std::string list = ReadFileBytes(dir / "ed/publish.lst");
  EXPECT_NE(list.find("htm/Genesis.htm\r\n"), std::string::npos) << list;
  EXPECT_NE(list.find("tex/Genesis.tex\r\n"), std::string::npos) << list;
}

// ---- Links, odd files and a publish cut short -----------------------------------------

// Every file below a folder, by its path there ("txt/Genesis.txt"); links and
// other odd files are named with what they are.
std::map<std::string, std::string> Tree(const std::string& root, const std::string& below = "") {
  std::map<std::string, std::string> files;
  DIR* dir = ::opendir((root + "/" + below).c_str());
  if (dir == nullptr) return files;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = below.empty() ? name : below + "/" + name;
    struct stat info {};
    if (::lstat((root + "/" + path).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      files.merge(Tree(root, path));
    } else if (S_ISREG(info.st_mode)) {
      files[path] = ReadFileBytes(root + "/" + path);
    } else {
      files[path] = "(not a regular file)";
    }
  }
  ::closedir(dir);
  return files;
}

std::string Outcomes(const PublishResult& result) {
  std::string outcomes;
  for (const PublishedFormat& row : result.Formats) outcomes += row.Folder + " " + row.Outcome + ", ";
  return outcomes;
}

// A link out of the edition's folder (a subfolder, a kit file) or a file with
// another name outside: nothing is removed or written through it.
TEST(Publish, LinksPlantedInTheEditionLeadNowhere) {
  TempDir dir;
  const std::string source = std::string(MST_SAMPLES_DIR) + "/zrv.mst";
  ::mkdir((dir / "victim").c_str(), 0755);
  WriteFileBytes(dir / "victim/thesis.doc", "years of work");
  WriteFileBytes(dir / "victim/zrv.css", "the victim's style sheet");
  WriteFileBytes(dir / "victim/macros.tex", "the victim's macros");
  WriteFileBytes(dir / "victim/book.pdf", "the victim's book");
  const auto victim = Tree(dir / "victim");
  ::mkdir((dir / "ed").c_str(), 0755);
  ASSERT_EQ(::symlink("../victim", (dir / "ed/txt").c_str()), 0);
  WriteFileBytes(dir / "ed/queue", "a file where a folder goes");
  ::mkdir((dir / "ed/htm").c_str(), 0755);
  ASSERT_EQ(::symlink("../../victim/zrv.css", (dir / "ed/htm/zrv.css").c_str()), 0);
  ::mkdir((dir / "ed/tex").c_str(), 0755);
  ASSERT_EQ(::link((dir / "victim/macros.tex").c_str(), (dir / "ed/tex/mstmacros.tex").c_str()), 0);
  ::mkdir((dir / "ed/pdf").c_str(), 0755);
  ASSERT_EQ(::symlink("../../victim/book.pdf", (dir / "ed/pdf/zrv.pdf").c_str()), 0);
  WriteFileBytes(dir / "ed/publish.lst", "txt/thesis.doc\r\n");

  MemoryWindow window;
  const PublishResult result = PublishEdition(window, source, dir / "ed", false, false, MST_SOURCE_DIR);
  EXPECT_EQ(Tree(dir / "victim"), victim);
  EXPECT_TRUE(result.AnyFailed);
  for (const PublishedFormat& row : result.Formats) {
    if (row.Folder == "pdf") {
      // "done, N pages", or not run where plain TeX is not installed.
      EXPECT_TRUE(row.Outcome.rfind("done", 0) == 0 || row.Outcome.rfind("not run", 0) == 0) << row.Outcome;
      struct stat pdf {};
      if (row.Outcome.rfind("done", 0) == 0) {
        EXPECT_TRUE(::lstat((dir / "ed/pdf/zrv.pdf").c_str(), &pdf) == 0 && S_ISREG(pdf.st_mode));
      }
      continue;
    }
    EXPECT_EQ(row.Outcome, row.Folder == "txt" || row.Folder == "queue" ? "failed" : "done") << Outcomes(result);
  }
  const std::vector<std::string> said(window.Messages.begin(), window.Messages.end());
  for (const std::string& message :
       {"Warning: " + (dir / "ed/txt/thesis.doc") + ": not removed: txt is not a folder of this edition",
        "Error! " + (dir / "ed/txt") + ": is a symbolic link: nothing is written through it",
        "Error! " + (dir / "ed/queue") + ": is not a folder"}) {
    EXPECT_NE(std::find(said.begin(), said.end(), message), said.end()) << message;
  }
  // The kit's files are the project's, in files of their own.
  EXPECT_EQ(ReadFileBytes(dir / "ed/htm/zrv.css"), ReadFileBytes(std::string(MST_SOURCE_DIR) + "/site/zrv.css"));
  EXPECT_EQ(ReadFileBytes(dir / "ed/tex/mstmacros.tex"),
            ReadFileBytes(std::string(MST_SOURCE_DIR) + "/tex/mstmacros.tex"));
  struct stat info {};
  ASSERT_EQ(::lstat((dir / "ed/htm/zrv.css").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
}

// A mistyped source costs nothing: the last edition stays as it was.
TEST(Publish, ASourceThatCannotBeOpenedRemovesNothing) {
  TempDir dir;
  MemoryWindow window;
  ASSERT_FALSE(PublishEdition(window, std::string(MST_SAMPLES_DIR) + "/zrv.mst", dir / "ed", false, false,
                              MST_SOURCE_DIR)
                   .AnyFailed);
  const auto before = Tree(dir / "ed");
  ASSERT_GT(before.size(), 70u);
  window.Messages.clear();
  const PublishResult result = PublishEdition(window, dir / "ed.mts", dir / "ed", false, false, MST_SOURCE_DIR);
  EXPECT_TRUE(result.AnyFailed);
  EXPECT_EQ(window.Messages,
            std::vector<std::string>{"Cannot open source file: " + (dir / "ed.mts") + ": No such file or directory"});
  EXPECT_EQ(Tree(dir / "ed"), before);
}

// A source of many books (the whole Old and New Testaments, a chapter or two each).
std::string ManyBooks() {
  std::string text = "<H1>Many<H2>MNY<H4>Draft.<H000>\n<BO>";
  for (int book = 1; book <= 90; ++book) {
    if (book > 39 && book < 64) continue;
    text += "<SB" + std::to_string(book) + "><TT>Book " + std::to_string(book) + "<Tt>\n";
    for (int chapter = 1; chapter <= 2; ++chapter) {
      text += "<SC" + std::to_string(chapter) + "><SV1>In the beginning.<RF>A note.<Rf><SV2>And then.<CM>\n";
    }
  }
  return text + "<ZZ>\n";
}

// A publish killed after any of its files, then a publish of a smaller
// edition: what is left is what a publish into a new folder gives. The kill
// comes after the Nth file, once the (N+1)th is listed but not yet made.
TEST(Publish, APublishKilledAtAnyFileIsUndoneByTheNext) {
  TempDir dir;
  // A killed publish cannot remove its PDF job's folder: those go with the test's.
  ASSERT_EQ(::mkdir((dir / "tmp").c_str(), 0700), 0);
  ScopedEnv tmp("TMPDIR", dir / "tmp");
  WriteFileBytes(dir / "many.mst", ManyBooks());
  const std::string small = std::string(MST_SAMPLES_DIR) + "/zrv.mst";
  MemoryWindow window;
  std::size_t total = 0;
  const PublishResult whole = PublishEdition(window, dir / "many.mst", dir / "whole", false, true, MST_SOURCE_DIR,
                                             [&](const std::string&) { ++total; });
  ASSERT_FALSE(whole.AnyFailed) << Outcomes(whole) << (window.Messages.empty() ? "" : window.Messages[0]);
  ASSERT_GT(total, 400u);
  ASSERT_FALSE(PublishEdition(window, small, dir / "fresh", false, true, MST_SOURCE_DIR).AnyFailed);
  const auto fresh = Tree(dir / "fresh");

  for (const std::size_t kill : {std::size_t(0), std::size_t(1), std::size_t(9), total / 3, total / 2,
                                 total * 3 / 4, total - 1}) {
    SCOPED_TRACE("killed after file " + std::to_string(kill) + " of " + std::to_string(total));
    const std::string folder = dir / ("cut" + std::to_string(kill));
    const pid_t child = ::fork();
    if (child == 0) {
      MemoryWindow cut;
      std::size_t listed = 0;
      PublishEdition(cut, dir / "many.mst", folder, false, true, MST_SOURCE_DIR, [&](const std::string&) {
        if (listed++ == kill) ::raise(SIGKILL);
      });
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the publish ran to its end";
    MemoryWindow next;
    const PublishResult again = PublishEdition(next, small, folder, false, true, MST_SOURCE_DIR);
    EXPECT_FALSE(again.AnyFailed) << Outcomes(again) << (next.Messages.empty() ? "" : next.Messages[0]);
    const auto left = Tree(folder);
    for (const auto& [name, content] : left) EXPECT_EQ(fresh.count(name), 1u) << name << " is left over";
    for (const auto& [name, content] : fresh) EXPECT_EQ(left.count(name), 1u) << name << " is missing";
    EXPECT_TRUE(left == fresh) << "the same files, but not the same bytes";
  }

  // A full disk (a file size limit stands for it): writes fail, the list's
  // among them, and the list is not replaced by a short one at the end.
  SCOPED_TRACE("a full disk");
  const std::string folder = dir / "full";
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 8192;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    MemoryWindow full;
    ::_exit(PublishEdition(full, dir / "many.mst", folder, false, true, MST_SOURCE_DIR).AnyFailed ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "3: no file size limit, 4: the publish did not fail";
  ASSERT_GT(Tree(folder).size(), 100u);
  MemoryWindow next;
  EXPECT_FALSE(PublishEdition(next, small, folder, false, true, MST_SOURCE_DIR).AnyFailed);
  const auto left = Tree(folder);
  for (const auto& [name, content] : left) EXPECT_EQ(fresh.count(name), 1u) << name << " is left over";
  EXPECT_TRUE(left == fresh);
}

// A list that is a link, a file with another name or a FIFO: publish neither
// waits on it, nor reads through a link, nor writes the list over another file.
TEST_F(PublishFixture, AListThatIsNoFileOfItsOwnIsNeitherReadNorWrittenThrough) {
  struct Case {
    const char* Name;
    std::function<int(const std::string& list, const std::string& target)> Plant;
    bool Read;  // the listed keep.txt is removed
    const char* Warning;
  };
  const Case cases[] = {
      {"symbolic link", [](const std::string& list, const std::string& target) {
         return ::symlink(target.c_str(), list.c_str()); }, false, "not read: it is a symbolic link"},
      {"hard link", [](const std::string& list, const std::string& target) {
         return ::link(target.c_str(), list.c_str()); }, true, nullptr},
      {"FIFO", [](const std::string& list, const std::string&) { return ::mkfifo(list.c_str(), 0644); }, false,
       "not read: it is not a regular file"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string ed = "ed" + std::to_string(++n);
    const std::string target = dir_ / (ed + "-target.lst");
    WriteFileBytes(target, "txt/keep.txt\r\n");
    ::mkdir((dir_ / ed).c_str(), 0755);
    ::mkdir((dir_ / ed + "/txt").c_str(), 0755);
    WriteFileBytes(dir_ / ed + "/txt/keep.txt", "kept");
    ASSERT_EQ(c.Plant(dir_ / ed + "/publish.lst", target), 0);
    EXPECT_EQ(Run("publish zrv.mst " + ed), 0) << err_;
    EXPECT_EQ(err_, c.Warning == nullptr ? std::string() : "Warning: " + ed + "/publish.lst: " + c.Warning + "\n");
    EXPECT_EQ(ReadFileBytes(target), "txt/keep.txt\r\n");
    EXPECT_EQ(FileExists(dir_ / ed + "/txt/keep.txt"), !c.Read);
    struct stat info {};
    ASSERT_EQ(::lstat((dir_ / ed + "/publish.lst").c_str(), &info), 0);
    ASSERT_TRUE(S_ISREG(info.st_mode)) << "it would be waited on";
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_NE(ReadFileBytes(dir_ / ed + "/publish.lst").find("txt/Genesis.txt\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace mst::test
