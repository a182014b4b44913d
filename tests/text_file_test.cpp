// The one routine that opens output files: a symbolic link or a file with
// other names in the destination is replaced by a new file, never written through.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/TextFile.h"

namespace mst::test {
namespace {

// One book with one verse, which is enough for each format below to write the file that the case
// plants.
const char kSource[] =
    "<H1>Links<H4>Draft.<H000>\n<BO><SBGenesis><TT>Genesis<Tt>\n<SC1><SV1>In the beginning.<CM>\n";
// Compared after each run; a write through either kind of link would change it.
const char kVictim[] = "the user's own file\n";

// A symbolic link points to the victim by name, a hard link is a second name for the same file,
// and a dangling link points to a name where opening for writing could create a new file.
enum class Plant { SymbolicLink, HardLink, DanglingLink };

TEST(OutputFile, ALinkOrASharedFileInTheDestinationIsReplacedNotWrittenThrough) {
  struct Case {
    const char* Name;
    int Format;
    const char* Dest;     // in out/
    const char* Planted;  // the output file's name in out/, planted before the run
    Plant How;
  };
  // Dest is the name the user picks. Formats that name their files by book or by number write to
  // another name, so Planted is given separately.
  const Case cases[] = {
      {"plain-text book, symbolic link", 0, "x.txt", "Genesis.txt", Plant::SymbolicLink},
      {"plain-text book, hard link", 0, "x.txt", "Genesis.txt", Plant::HardLink},
      {"plain-text book, link to no file", 0, "x.txt", "Genesis.txt", Plant::DanglingLink},
      {"daily post, symbolic link", 1, "x.txt", "001.txt", Plant::SymbolicLink},
      {"daily post, hard link", 1, "x.txt", "001.txt", Plant::HardLink},
      {"tagged source, symbolic link", 3, "x.mst", "x.mst", Plant::SymbolicLink},
      {"HTML page, hard link", 4, "x.htm", "Genesis.htm", Plant::HardLink},
      {"TeX's version.tex, symbolic link", 7, "x.tex", "version.tex", Plant::SymbolicLink},
      {"EPUB, hard link", 8, "x.epub", "x.epub", Plant::HardLink},
      {"EPUB, symbolic link", 8, "x.epub", "x.epub", Plant::SymbolicLink},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteFileBytes(dir / "src.mst", kSource);
    WriteFileBytes(dir / "victim.txt", kVictim);
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0755), 0);
    const std::string planted = dir / (std::string("out/") + c.Planted);
    switch (c.How) {
      // The target is resolved from the link's own folder, out/, so "../" leads back to the
      // temporary folder whatever the working directory is.
      case Plant::SymbolicLink: ASSERT_EQ(::symlink("../victim.txt", planted.c_str()), 0); break;
      case Plant::HardLink: ASSERT_EQ(::link((dir / "victim.txt").c_str(), planted.c_str()), 0); break;
      case Plant::DanglingLink: ASSERT_EQ(::symlink("../nowhere.txt", planted.c_str()), 0); break;
    }
    TestWindow window;
    window.SetSourceName(dir / "src.mst");
    window.SetDestName(dir / (std::string("out/") + c.Dest));
    window.SetFormatIndex(c.Format);
    EXPECT_EQ(DoConversion(window), ConversionOutcome::Completed)
        << (window.Messages.empty() ? "" : window.Messages[0]);
    EXPECT_EQ(ReadFileBytes(dir / "victim.txt"), kVictim);
    // Following the dangling link would have created this file.
    EXPECT_FALSE(FileExists(dir / "nowhere.txt"));
    struct stat info {};
    // lstat looks at the name itself. stat would follow a link left in place and report the
    // regular file behind it.
    ASSERT_EQ(::lstat(planted.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "a file of its own in place of the link";
    // A file still shared with the victim would count 2.
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_GT(info.st_size, 0);
    // For the hard link the count has dropped from 2 to 1; for the symbolic links it was 1
    // throughout.
    ASSERT_EQ(::stat((dir / "victim.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u) << "the other name now stands alone";
  }
}

// Told of a file before it is created; its refusal keeps the file from being made.
class RefusingWatch : public OutputWatch {
 public:
  // The returned text decides: while Refusal is unset the file is made, and once it holds a reason
  // the file is refused.
  std::string BeforeCreate(const std::string& path) override {
    Seen = path;
    Existed = FileExists(path);
    return Refusal;
  }
  std::string Seen, Refusal;
  // Starts as true, so a watch that is never called fails the check.
  bool Existed = true;
};

TEST(OutputFile, TheWatchHearsOfEachFileBeforeItIsCreatedAndCanRefuseIt) {
  TempDir dir;
  // The rules keep a pointer to the watch, so it has to outlive them.
  RefusingWatch watch;
  OutputRules rules;
  rules.Watch = &watch;
  std::string failure;
  const int made = OpenOutputFile(dir / "a.txt", rules, failure);
  EXPECT_GE(made, 0) << failure;
  // The descriptor belongs to the caller, who must close it.
  if (made >= 0) ::close(made);
  EXPECT_EQ(watch.Seen, dir / "a.txt");
  EXPECT_FALSE(watch.Existed);

  // The rules still point to the same watch, so the new answer applies to the next file without
  // setting them again.
  watch.Refusal = "the list cannot be written";
  EXPECT_EQ(OpenOutputFile(dir / "b.txt", rules, failure), -1);
  // The watch's reason reaches the caller word for word.
  EXPECT_EQ(failure, "the list cannot be written");
  EXPECT_FALSE(FileExists(dir / "b.txt"));
}

}  // namespace
}  // namespace mst::test
