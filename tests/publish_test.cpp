// "publish SOURCE FOLDER": every format of an edition in one run, as a team runs
// it with a copy of the console program; and the cancel of a publish.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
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

// The table's folders, one per format, in index order.
const std::vector<std::string> kFolders = {"txt", "queue", "rtf", "mst", "htm", "olb", "bw", "tex", "epub", "usfm"};

class PublishFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir_ / "mstcnvt-cli", ReadFileBytes(MST_CLI_PATH));
    ::chmod((dir_ / "mstcnvt-cli").c_str(), 0755);
    WriteFileBytes(dir_ / "zrv.mst", ReadFileBytes(std::string(MST_SAMPLES_DIR) + "/zrv.mst"));
  }
  int Run(const std::string& args) {
    const std::string command = "cd '" + dir_.Path() + "' && env -u MSTCNVT_SETTINGS ./mstcnvt-cli " + args +
                                " >stdout.txt 2>stderr.txt";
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
  ASSERT_EQ(kFolders.size(), written);
  ASSERT_EQ(rows.size(), kFolders.size()) << out_;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].Folder, kFolders[i]);
    EXPECT_EQ(rows[i].Outcome, "done") << rows[i].Name;
    EXPECT_GT(rows[i].Files, 1u) << rows[i].Folder << ": output and seal.txt";
  }
  EXPECT_NE(out_.find("\ntotal "), std::string::npos);
  ExpectTableMatchesFolders("out/zrv", rows);

  // A file of each format; the Apocrypha (/A) gives the Prayer of Manasses.
  for (const char* file : {"txt/Genesis.txt", "txt/Man.txt", "queue/001.txt", "rtf/Genesis.rtf", "mst/zrv.mst",
                           "htm/Genesis.htm", "olb/Ge", "bw/zrv.txt", "tex/Genesis.tex", "tex/version.tex", "epub/zrv.epub", "usfm/GEN.usfm"}) {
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
  for (const TableRow& row : rows) EXPECT_EQ(row.Outcome, "done") << row.Name;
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
      EXPECT_EQ(row.Outcome, "done") << row.Name;
      EXPECT_TRUE(FileExists(dir_ / "pub/" + row.Folder + "/seal.txt")) << row.Folder;
    }
  }
  EXPECT_TRUE(FileExists(dir_ / "pub/mst/odd.mst"));
  EXPECT_TRUE(FileExists(dir_ / "pub/bw/odd.txt"));
  EXPECT_NE(out_.find("\ntotal "), std::string::npos);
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

}  // namespace
}  // namespace mst::test
