/*
 * Runs whole conversions through DoConversion and checks what is left behind: the outcome, the
 * messages, the state of the window and the files in the destination folder. Some tests fill a
 * TestWindow by hand, because they look at it afterwards; others hand a source text to Convert and
 * read the files back from the ConversionRun. Expected files are spelled out with CRLF line ends,
 * and seal.txt serves as the sign of a run that reached its trailer. The last test compares runs
 * in two threads with the same runs made alone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "base/DateText.h"
#include "conversion/Conversion.h"
#include "frontends/Driver.h"

#include <thread>

namespace mst::test {
namespace {

// The notice after H4 is a single source line, joined from two literals. The trailer breaks it
// after "onto a", at 71 characters; the next word would make 78.
const char kSource[] = "<H4>This draft notice is long enough that the trailer has to wrap it onto a "
                       "second line of text.\n<H000>\n<SBGenesis>In the beginning.<CM>\n";

TEST(Trailer, SealHoldsSourceNameDateAndWrappedNotice) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  ::mkdir((dir / "out").c_str(), 0755);
  TestWindow window;
  window.SetSourceName("  " + (dir / "src.mst") + " ");
  // The backslash has to count as a folder separator, since the seal is looked for in out/. The
  // blanks around the source name must be gone from the seal's text.
  window.SetDestName(dir / "out\\x.mst");
  window.SetFormatIndex(3);
  ASSERT_EQ(DoConversion(window), ConversionOutcome::Completed);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "src.mst").c_str(), &info), 0);
  EXPECT_EQ(ReadFileBytes(dir / "out/seal.txt"),
            Crlf({"", " Generated from: " + (dir / "src.mst"), " Last revised: " + FormatLongDate(info.st_mtime),
                  "", "This draft notice is long enough that the trailer has to wrap it onto a",
                  "second line of text.", ""}));
  EXPECT_TRUE(window.ConvertEnabled());
  EXPECT_EQ(window.StatusText(), "");
  EXPECT_EQ(window.Converter().Reader(), nullptr);
}

TEST(Trailer, EmptyNoticeStillGivesTheFixedLines) {
  ConversionRun run = Convert("<H000>\nx", 3, {.DestName = "x.mst"});
  const std::string seal = run.Files["seal.txt"];
  EXPECT_EQ(seal.substr(0, 2), "\r\n");
  // Four line ends: the first closes the date line, the other three are the empty lines named in
  // the message.
  EXPECT_EQ(seal.substr(seal.size() - 8), "\r\n\r\n\r\n\r\n") << "empty line, empty notice, empty line";
}

TEST(Trailer, DestinationWithoutFolderUsesTheWorkingFolder) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  TestWindow window;
  window.SetSourceName("src.mst");
  window.SetDestName("bible.mst");
  window.SetFormatIndex(3);
  ConversionOutcome outcome = DoConversion(window);
  // The working folder belongs to the whole process, so it is put back before the outcome is
  // checked; the outcome waits in a variable for that reason.
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(outcome, ConversionOutcome::Completed);
  EXPECT_TRUE(FileExists(dir / "seal.txt"));
  EXPECT_TRUE(FileExists(dir / "bible.mst"));
}

TEST(Driver, MissingSourceWritesNothingAndSaysSo) {
  TempDir dir;
  TestWindow window;
  window.SetSourceName(dir / "missing.mst ");
  window.SetDestName(dir / "x.mst");
  window.SetFormatIndex(3);
  EXPECT_EQ(DoConversion(window), ConversionOutcome::SourceNotOpened);
  EXPECT_EQ(window.Messages, std::vector<std::string>{"Cannot open source file: " + (dir / "missing.mst") +
                                                      ": No such file or directory"});
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
  EXPECT_TRUE(window.ConvertEnabled());
  EXPECT_EQ(window.Converter().Reader(), nullptr);
}

TEST(Driver, NoFormatSelectedStillWritesTheTrailer) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  TestWindow window;
  window.SetSourceName(dir / "src.mst");
  window.SetDestName(dir / "x.txt");
  window.SetFormatIndex(-5);
  // -5 is stored as -1, which stands for no selection; the run then reports that and goes on to
  // the trailer.
  EXPECT_EQ(window.FormatIndex(), -1);
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Completed);
  EXPECT_EQ(window.Messages, std::vector<std::string>{"No destination format selected!"});
  EXPECT_TRUE(FileExists(dir / "seal.txt"));
}

TEST(Driver, MissingDestinationFolderIsAnErrorWithItsReason) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", kSource);
  TestWindow window;
  window.SetSourceName(dir / "src.mst");
  window.SetDestName(dir / "nowhere/x.mst");
  window.SetFormatIndex(3);
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Failed);
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_EQ(window.Messages[0],
            "Error! " + (dir / "nowhere/x.mst") + ": cannot create: No such file or directory");
  EXPECT_TRUE(window.ConvertEnabled());
  const TReadMST* reader = window.Converter().Reader();
  ASSERT_NE(reader, nullptr) << "the reader stays for the status display after an error";
  EXPECT_EQ(reader->FileName, dir / "src.mst");
}

TEST(Driver, CancelEndsAfterTheTokenInHandAndStillWritesTheTrailer) {
  ConversionRun run = Convert("<H000>\nIn the beginning God created", 3,
                              {.DestName = "x.mst", .CancelAfterTokens = 3});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Cancelled);
  // The cancel is asked for at 3 tokens and a fourth still comes through; the output stops after
  // "the", without "beginning".
  EXPECT_EQ(run.TokensSeen, 4);
  EXPECT_EQ(run.Files["x.mst"], Crlf({"<H000> In the"}));
  EXPECT_EQ(run.Files.count("seal.txt"), 1u);
}

TEST(Driver, EachConversionStartsFromFreshState) {
  // The second run would keep the first run's book if state leaked between calls.
  ConversionRun first = Convert("<H000>\n<SBGenesis>a", 3, {.DestName = "x.mst"});
  ConversionRun second = Convert("<H000>\n<SBGenesis>a", 3, {.DestName = "x.mst"});
  EXPECT_EQ(first.Files["x.mst"], second.Files["x.mst"]);
  // Equal files alone could both be wrong, so the second run is also held against the spelled-out
  // text.
  EXPECT_EQ(second.Files["x.mst"], Crlf({"<H000>", "<SBGenesis>a "}));
}

// Each window owns its conversion: two running at once in two threads write
// the same files as the same conversions one after the other.
TEST(Conversion, TwoAtOnceWriteWhatEachWritesAlone) {
  const std::string editions[2] = {ReadFileBytes(std::string(MST_SAMPLES_DIR) + "/zrv.mst"),
                                   ReadFileBytes(std::string(MST_SAMPLES_DIR) + "/qpt.mst")};
  // The seal names the temporary source, so its first lines differ from run to run.
  auto runs = [&](int edition) {
    std::vector<std::map<std::string, std::string>> files;
    for (int pass = 0; pass < 3; ++pass) {
      for (int format = 0; format < 8; ++format) {
        // The second edition takes the formats from 7 down to 0, so that the two threads mix
        // different formats: one begins with 0 while the other begins with 7.
        ConversionRun run = Convert(editions[edition], edition == 0 ? format : 7 - format, {.DestName = "x.mst"});
        run.Files.erase("seal.txt");
        files.push_back(std::move(run.Files));
      }
    }
    return files;
  };
  const auto alone0 = runs(0), alone1 = runs(1);
  std::vector<std::map<std::string, std::string>> together0, together1;
  std::thread first([&] { together0 = runs(0); });
  std::thread second([&] { together1 = runs(1); });
  first.join();
  second.join();
  EXPECT_TRUE(together0 == alone0);
  EXPECT_TRUE(together1 == alone1);
  // Three passes over eight formats give 24 results. Index 2 is the first pass of edition 0 in
  // format 2.
  ASSERT_EQ(alone0.size(), 24u);
  EXPECT_GT(alone0[2].size(), 3u) << "RTF writes a file per book";
}

}  // namespace
}  // namespace mst::test
