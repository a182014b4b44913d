/*
 * Checks the conversion to one import file that holds a line for each verse: book code, chapter
 * and verse, then the text. Each test passes a tagged source to Convert and compares the files,
 * messages and outcome that come back. A table of small sources drives the parameterized test, one
 * row for each rule of the format. Separate tests cover errors, destination names and cancelling,
 * and the last compares a longer source with a stored result.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace mst::test {
namespace {

constexpr int kBibleWorks = 6;

// The header's "Test" appears in no expected line. The body has to bring its own part mark, such
// as "<BO>", or nothing is printed.
std::string Source(const std::string& body) { return "<H1>Test\n<H000>\n" + body; }

struct BibleWorksCase {
  const char* Name;
  std::string Body;
  bool Apocrypha;
  // The whole expected file. Its first entry is the text before the first verse, usually empty; an
  // empty list means a file without any content.
  std::vector<std::string> Lines;
};

// Rows show by name in test output.
void PrintTo(const BibleWorksCase& row, std::ostream* out) { *out << row.Name; }

// Ends after the chapter mark so that a row can go straight on with verses. The constants and the
// table must stay in this order, since globals in one file are initialized from top to bottom and
// the later ones copy the earlier.
const std::string kGenesis = "<BO><SB1><TT>Genesis<Tt><SC1>";
const std::string kWithTobit =
    kGenesis + "<SV1>a\n<BA><SB40><TT>Tobit<Tt><SC1><SV1>Tobit<RF>note<Rf> text.\n"
               "<BN><SB64><TT>Matthew<Tt><SC1><SV1>m\n";

// In the paragraph row, "a<CM><CM>b<CL>c<CM>" becomes "a | b / c |": two paragraph marks in a row
// give one bar, and a line break gives a slash. Verse 2 there has two spaces before its bar, one
// from the reference and one from the bar. A psalm title is held back until the next verse mark
// and then heads that verse, after its reference.
const BibleWorksCase kCases[] = {
    {"FirstLineEmptyVerseTextsTrimmed",
     kGenesis + "<SV1>In the beginning.\n<SV2>And the earth.\n", false,
     {"", "GEN 1:1 In the beginning.", "GEN 1:2 And the earth."}},
    {"PsalmTitleHeadsTheNextVerse",
     "<BO><SB19><TT>Psalms<Tt><SC3><TH>A Psalm of David.<Th><SV1>LORD, how many.\n<SV2>Many.\n"
     "<TH>Later title<Th><SV3>c\n",
     false,
     {"", "PSA 3:1 A Psalm of David. | LORD, how many.", "PSA 3:2 Many.",
      "PSA 3:3 Later title | c"}},
    {"TextBeforeFirstVerseIsTheFirstLine",
     "<BO><SB1><TT>Genesis<Tt>Before the verses.<SC1><SV1>Text.\n", false,
     {"Before the verses.", "GEN 1:1 Text."}},
    {"RomansIsNotReshaped",
     "<BN><SB69><TT>Romans<Tt><SC14><SV23>a\n<SV24>b\n<SC16><SV25>c\n", false,
     {"", "ROM 14:23 a", "ROM 14:24 b", "ROM 16:25 c"}},
    {"ParagraphBarNotRepeatedLineBreakSlash",
     kGenesis + "<SV1>a<CM><CM>b<CL>c<CM>\n<SV2><CM>d\n", false,
     {"", "GEN 1:1 a | b / c |", "GEN 1:2  | d"}},
    {"VerseWithoutWordsKeepsItsReference", kGenesis + "<SV1><SV2>b\n", false,
     {"", "GEN 1:1 ", "GEN 1:2 b"}},
    {"LastVerseWithoutWordsEndsItsLine", kGenesis + "<SV1>a\n<SV2><TC>\n", false,
     {"", "GEN 1:1 a", "GEN 1:2 "}},
    {"NotesInBracesItalicsInBrackets",
     kGenesis + "<SV1>God<RF>Or, gods<Rf> made <FI>the<Fi> light.\n", false,
     {"", "GEN 1:1 God{Or, gods} made [the] light."}},
    {"ReaderNumbersWithoutLeadingZeros", "<BO><SB1><TT>Genesis<Tt><SC012><SV007>x\n", false,
     {"", "GEN 12:7 x"}},
    {"TypographicCharactersInPlainAscii", kGenesis + "<SV1>\x93Hi\x94 \x97 so\x85\n", false,
     {"", "GEN 1:1 \"Hi\" -- so..."}},
    {"TitlesLeftOutNotesAndSkippedTextDropped",
     "<BO><SB22><TT>Song<Tt><TN>Song<Tn><SC1><SV1><TS>Bride<Ts> Kiss me<TC>left out<Tc>, "
     "<RN>hidden<Rn>now.<TB>Book<Tb>\n",
     false, {"", "SOL 1:1 Bride Kiss me, now."}},
    {"NothingPrintedBeforeAPartMark", "<SB1><TT>Genesis<Tt><SC1><SV1>a\n", false, {}},
    {"ApocryphaOffLeavesNoNoteBraces", kWithTobit, false, {"", "GEN 1:1 a", "MAT 1:1 m"}},
    {"ApocryphaOnConvertsTheBook", kWithTobit, true,
     {"", "GEN 1:1 a", "TOB 1:1 Tobit{note} text.", "MAT 1:1 m"}},
};

class BibleWorksCases : public testing::TestWithParam<BibleWorksCase> {};

TEST_P(BibleWorksCases, WritesTheOneFile) {
  const BibleWorksCase& c = GetParam();
  ConversionRun run =
      Convert(Source(c.Body), kBibleWorks, {.DestName = "zrv.bw", .Apocrypha = c.Apocrypha});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  EXPECT_TRUE(run.Messages.empty()) << run.Messages.front();
  // Must come before the lookup below, which adds an empty entry for a missing name. In the row
  // that expects no lines, a file that was never made would then pass as an empty one.
  EXPECT_EQ(run.Files.size(), 2u) << "the import file and seal.txt";
  ExpectSameText(Crlf(c.Lines), run.Files["zrv.bw"], "zrv.bw");
}

INSTANTIATE_TEST_SUITE_P(BibleWorks, BibleWorksCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BibleWorksCase>& info) {
                           // GoogleTest puts this into the test's name, so row names must be
                           // unique and free of spaces and punctuation.
                           return std::string(info.param.Name);
                         });

TEST(BibleWorks, VerseAfterAnEndTagFailsKeepingWhatWasWritten) {
  // "<ZA>" ends the text, so the verse mark after it is an error; verse 1 must still be in the
  // file with its line ended.
  ConversionRun run = Convert(Source(kGenesis + "<SV1>a\n<ZA><SV2>b\n"), kBibleWorks,
                              {.DestName = "zrv.bw"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  ASSERT_EQ(run.Messages.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(run.Messages[0].rfind("Error!", 0), 0u) << run.Messages[0];
  ExpectSameText(Crlf({"", "GEN 1:1 a"}), run.Files["zrv.bw"], "zrv.bw");
}

TEST(BibleWorks, DestinationNameUsedUntrimmed) {
  ConversionRun run = Convert(Source(kGenesis + "<SV1>a\n"), kBibleWorks, {.DestName = " zrv.bw "});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  // Checked before the file is fetched: the name without its spaces must not have been used.
  EXPECT_EQ(run.Files.count("zrv.bw"), 0u);
  ExpectSameText(Crlf({"", "GEN 1:1 a"}), run.Files[" zrv.bw "], "\" zrv.bw \"");
}

TEST(BibleWorks, DestinationThatCannotBeCreatedFails) {
  ConversionRun run = Convert(Source(kGenesis + "<SV1>a\n"), kBibleWorks,
                              {.DestName = "missing/zrv.bw"});
  // The folder "missing" does not exist, so the file cannot be opened; the single message must
  // name the path.
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  ASSERT_EQ(run.Messages.size(), 1u);
  EXPECT_NE(run.Messages[0].find("missing/zrv.bw"), std::string::npos) << run.Messages[0];
}

TEST(BibleWorks, CancelCompletesThePendingLine) {
  // The cancel comes before verse 2's second line (see the Online Bible test).
  ConversionRun run = Convert(Source(kGenesis + "<SV1>In the beginning.\n<SV2>And the\nearth.\n"),
                              kBibleWorks, {.DestName = "zrv.bw", .CancelAfterLines = 3});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Cancelled);
  // Verse 2 runs over two source lines. The words already read are written with a proper line end,
  // and "earth." is left out.
  ExpectSameText(Crlf({"", "GEN 1:1 In the beginning.", "GEN 1:2 And the"}), run.Files["zrv.bw"],
                 "zrv.bw");
}

TEST(BibleWorks, GoldenFile) {
  const std::string fixtures = MST_FIXTURES_DIR;
  ConversionRun run = Convert(ReadFileBytes(fixtures + "/import_books.mst"), kBibleWorks,
                              {.DestName = "import_books.bw"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  // The stored file is compared as raw bytes without passing through Crlf, so it must itself hold
  // the exact line ends.
  ExpectSameText(ReadFileBytes(fixtures + "/import_books.bw"), run.Files["import_books.bw"],
                 "import_books.bw");
}

}  // namespace
}  // namespace mst::test
