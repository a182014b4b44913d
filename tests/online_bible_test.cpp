/*
 * Runs small marked-up sources through the whole conversion in the Online Bible format and
 * compares the book files it leaves. One table holds sources that convert, another holds sources
 * that must stop with an error, and both go through the same comparison of file names and then of
 * contents. Single tests add cancelling, the choice of output folder, the file names by book
 * number and a larger stored example. The trailer seal.txt is taken out before files are compared,
 * so the tables list book files only.
 */
#include <sys/stat.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/Errors.h"
#include "formats/OnlineBible.h"

namespace mst::test {
namespace {

// The position of this format in the program's choice of formats, as SetFormatIndex takes it.
constexpr int kOnlineBible = 5;

// Puts the same header lines before every body, so that a row needs to spell out only the part,
// book and verse marks it is about.
std::string Source(const std::string& body) { return "<H1>Test\n<H000>\n" + body; }

// The book files of a run, without the trailer.
std::map<std::string, std::string> BookFiles(const ConversionRun& run) {
  std::map<std::string, std::string> files = run.Files;
  files.erase("seal.txt");
  return files;
}

// Names are compared first and as a whole, so a surplus file fails as well as a missing one. Both
// sides come from maps and are sorted alike, which makes the order of files in a table row
// irrelevant.
void ExpectBookFiles(const std::map<std::string, std::vector<std::string>>& expected,
                     const ConversionRun& run) {
  std::map<std::string, std::string> actual = BookFiles(run);
  std::vector<std::string> expectedNames, actualNames;
  for (const auto& file : expected) expectedNames.push_back(file.first);
  for (const auto& file : actual) actualNames.push_back(file.first);
  EXPECT_EQ(expectedNames, actualNames) << "book files written";
  for (const auto& [name, lines] : expected) {
    // A missing file has been reported by the name check already; skipping it avoids a second
    // failure against an empty text that operator[] would create.
    if (actual.count(name) != 0) ExpectSameText(Crlf(lines), actual[name], "book file " + name);
  }
}

struct OnlineBibleCase {
  const char* Name;
  std::string Body;
  bool Apocrypha;
  // Expected lines by file name, without their CR LF, which Crlf adds.
  std::map<std::string, std::vector<std::string>> Files;
};

// Rows show by name in test output.
void PrintTo(const OnlineBibleCase& row, std::ostream* out) { *out << row.Name; }

// Leaves the source at chapter 1 of an opened Genesis file, so a body can go straight on with a
// verse mark. It must stay above the tables that use it, because objects at namespace scope in one
// file are initialized in the order of their definitions.
const std::string kGenesis = "<BO><SB1><TT>Genesis<Tt><SC1>";

// A source line end counts as a blank, so a verse followed by another keeps one at its end, while
// the last line of a file is trimmed. In the mark row, two <CM> give two blanks, but the line end
// after the third adds no further one: "a  b c d". In Romans 16, <SV25> writes pointer lines for
// 25, 26 and 27 and its own text "y" joins the last; the source's 26 and 27 then follow as lines
// of their own.
const OnlineBibleCase kCases[] = {
    {"FirstLineKeepsTrailingBlankLastLineTrimmed",
     kGenesis + "<SV1>In the beginning.\n<SV2>And the earth.\n", false,
     {{"Ge", {"1:1 In the beginning. ", "1:2 And the earth."}}}},
    {"PsalmTitleInAnglesAtVerseOne",
     "<BO><SB19><TT>Psalms<Tt><SC3><TH>A Psalm of David.<Th><SV1>LORD, how many.\n<SV2>Many.\n",
     false,
     {{"Ps", {"3:1 <<A Psalm of David.>> LORD, how many. ", "3:2 Many."}}}},
    {"PsalmTitleWaitsForTheNextVerseOne",
     "<BO><SB19><TT>Psalms<Tt><SC4><TH>Four<Th><SV2>b\n<SC5><SV1>c\n", false,
     {{"Ps", {"4:2 b ", "5:1 <<Four>> c"}}}},
    {"WaitingPsalmTitleIsReplacedByTheNext",
     "<BO><SB19><TT>Psalms<Tt><SC4><TH>Four<Th><SV2>b\n<SC5><TH>Five<Th><SV1>c\n", false,
     {{"Ps", {"4:2 b ", "5:1 <<Five>> c"}}}},
    {"TextBeforeFirstVerseIsALineOfItsOwn",
     "<BO><SB1><TT>Genesis<Tt>Before the verses.<SC1><SV1>Text.\n", false,
     {{"Ge", {"Before the verses.", "1:1 Text."}}}},
    {"LineBreakAfterTitleEndIsTextBeforeFirstVerse",
     "<BO><SB1><TT>Genesis<Tt>\n<SC1><SV1>Text.\n", false,
     {{"Ge", {" ", "1:1 Text."}}}},
    {"RomansFourteenAfterVerse23FoldsIntoItsLine",
     "<BN><SB69><TT>Romans<Tt><SC14><SV23>a\n<SV24>b\n<SV25>c\n<SV26>d\n<SC15><SV1>e\n", false,
     {{"Ro", {"14:23 a (14:24) b (14:25) c (14:26) d ", "15:1 e"}}}},
    {"RomansSixteen25PointsBackToFourteen23",
     "<BN><SB69><TT>Romans<Tt><SC16><SV24>x\n<SV25>y\n<SV26>z\n<SV27>w\n", false,
     {{"Ro",
       {"16:24 x ", "16:25 {See Romans 14:23}", "16:26 {See Romans 14:23}",
        "16:27 {See Romans 14:23} y ", "16:26 z ", "16:27 w"}}}},
    {"ParagraphAndLineMarksAreOneBlankEach", kGenesis + "<SV1>a<CM><CM>b<CL>c<CM>\nd\n", false,
     {{"Ge", {"1:1 a  b c d"}}}},
    {"VerseWithoutWordsKeepsItsReference", kGenesis + "<SV1><SV2>\n<SV3>c\n", false,
     {{"Ge", {"1:1 ", "1:2  ", "1:3 c"}}}},
    {"NotesInBracesItalicsInBrackets",
     kGenesis + "<SV1>God<RF>Or, gods<Rf> made <FI>the<Fi> light.\n", false,
     {{"Ge", {"1:1 God{Or, gods} made [the] light."}}}},
    {"ChapterAndVerseAsTheSourceSpellsThem", "<BO><SB1><TT>Genesis<Tt><SC012><SV007>x\n", false,
     {{"Ge", {"012:007 x"}}}},
    {"TypographicCharactersInPlainAscii", kGenesis + "<SV1>\x93Hi\x94 \x97 so\x85\n", false,
     {{"Ge", {"1:1 \"Hi\" -- so..."}}}},
    {"TitlesLeftOutNotesAndSkippedTextDropped",
     "<BO><SB22><TT>Song<Tt><TN>Song<Tn><SC1><SV1><TS>Bride<Ts> Kiss me<TC>left out<Tc>, "
     "<RN>hidden<Rn>now.<TB>Book<Tb>\n",
     false, {{"So", {"1:1 Bride Kiss me, now."}}}},
    {"NothingPrintedBeforeAPartMark", "<SB1><TT>Genesis<Tt><SC1><SV1>a\n", false, {}},
    {"ApocryphaOffLeavesNothing",
     kGenesis + "<SV1>a\n<BA><SB40><TT>Tobit<Tt><SC1><SV1>Tobit<RF>note<Rf> text.\n"
                "<BN><SB64><TT>Matthew<Tt><SC1><SV1>m\n",
     false, {{"Ge", {"1:1 a"}}, {"Mt", {"1:1 m"}}}},
    {"BookWithoutTitleEndIsTitledAtItsFirstVerse", "<BO><SB1><SC1><SV1>a\n<SV2>b\n<TT>Genesis<Tt><SV3>c\n",
     false, {{"Ge", {"1:1 a ", "1:2 b ", "1:3 c"}}}},
    {"ApocryphaOnConvertsTheBook",
     kGenesis + "<SV1>a\n<BA><SB40><TT>Tobit<Tt><SC1><SV1>Tobit<RF>note<Rf> text.\n"
                "<BN><SB64><TT>Matthew<Tt><SC1><SV1>m\n",
     true, {{"Ge", {"1:1 a"}}, {"Tobit", {"1:1 Tobit{note} text."}}, {"Mt", {"1:1 m"}}}},
};

class OnlineBibleCases : public testing::TestWithParam<OnlineBibleCase> {};

TEST_P(OnlineBibleCases, WritesTheBookFiles) {
  const OnlineBibleCase& c = GetParam();
  ConversionRun run = Convert(Source(c.Body), kOnlineBible, {.Apocrypha = c.Apocrypha});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(run.Messages.empty()) << run.Messages.front();
  ExpectBookFiles(c.Files, run);
}

INSTANTIATE_TEST_SUITE_P(OnlineBible, OnlineBibleCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OnlineBibleCase>& info) {
                           // The row name becomes part of the test name, so it must be unique in
                           // its table and made of letters and digits without spaces.
                           return std::string(info.param.Name);
                         });

struct FailingCase {
  const char* Name;
  std::string Body;
  // A failure does not remove what was converted before it: Genesis stays, with its last line
  // trimmed as in a completed run.
  std::map<std::string, std::vector<std::string>> FilesWritten;  // what stays of the output
};

// Rows show by name in test output.
void PrintTo(const FailingCase& row, std::ostream* out) { *out << row.Name; }

// Verses with no book number before them fail, whereas kCases shows that a number without a title
// is enough. Book 60 has a title here but no file name to go with it.
const FailingCase kFailingCases[] = {
    {"SecondVerseBeforeAnyBook", "<BO><SC1><SV1>a\n<SV2>b\n<SB1><TT>Genesis<Tt>\n", {}},
    {"TitleEndAfterAnEndTag", kGenesis + "<SV1>a\n<ZA><TT>Helps<Tt>\n", {{"Ge", {"1:1 a"}}}},
    {"TitleEndOfANumberWithoutBook", "<BO><SB60><TT>None<Tt><SC1><SV1>a\n", {}},
};

class OnlineBibleFailures : public testing::TestWithParam<FailingCase> {};

TEST_P(OnlineBibleFailures, EndWithTheErrorMessage) {
  const FailingCase& c = GetParam();
  ConversionRun run = Convert(Source(c.Body), kOnlineBible);
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  // Has to be an ASSERT, since the next line reads Messages[0].
  ASSERT_EQ(run.Messages.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with "Error!".
  EXPECT_EQ(run.Messages[0].rfind("Error!", 0), 0u) << run.Messages[0];
  ExpectBookFiles(c.FilesWritten, run);
}

INSTANTIATE_TEST_SUITE_P(OnlineBible, OnlineBibleFailures, testing::ValuesIn(kFailingCases),
                         [](const testing::TestParamInfo<FailingCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(OnlineBible, CancelFinishesTheOpenBookFile) {
  // Messages are taken before the first token and at each line's start: the
  // fourth call comes after verse 2's first line, before its second.
  ConversionRun run = Convert(Source(kGenesis + "<SV1>In the beginning.\n<SV2>And the\nearth.\n"),
                              kOnlineBible, {.CancelAfterLines = 3});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Cancelled);
  // "earth." was not reached, yet the part of verse 2 already gathered is written and trimmed like
  // any last line.
  ExpectBookFiles({{"Ge", {"1:1 In the beginning. ", "1:2 And the"}}}, run);
  // Cancelling still writes the trailer, which ExpectBookFiles would not notice.
  EXPECT_EQ(run.Files.count("seal.txt"), 1u);
}

TEST(OnlineBible, BookFilesGoToTheDestinationsFolder) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", Source(kGenesis + "<SV1>a\n"));
  // The folder is made beforehand, so the test does not depend on the conversion creating it.
  ASSERT_EQ(::mkdir((dir / "olb").c_str(), 0755), 0);
  TestWindow window;
  window.SetSourceName(dir / "src.mst");
  window.SetDestName(dir.Path() + "\\olb\\zrv.txt");  // the folder part, in either separator
  window.SetFormatIndex(kOnlineBible);
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Completed);
  // Lists the subfolder alone, so the source file beside it does not show up.
  std::map<std::string, std::string> files = FilesIn(dir / "olb");
  EXPECT_EQ(files.count("zrv.txt"), 0u) << "the destination's own name is not used";
  ExpectSameText(Crlf({"1:1 a"}), files["Ge"], "olb/Ge");
}

TEST(OnlineBible, AbbreviationsNameTheFiles) {
  struct Row {
    unsigned Book;
    const char* Name;
  };
  // The rows include both sides of the gap in the numbering: 58 is the last number before it and
  // 64 the first after it.
  for (Row row : {Row{0, "Preface"}, Row{1, "Ge"}, Row{9, "1Sa"}, Row{19, "Ps"}, Row{58, "AddDan"},
                  Row{64, "Mt"}, Row{69, "Ro"}, Row{90, "Re"}}) {
    EXPECT_STREQ(OnlineBibleFileName(row.Book), row.Name) << "book " << row.Book;
  }
  // Numbers in the gap and past 90 must throw rather than yield a name, which is what ends the
  // book 60 row above with an error.
  for (unsigned book : {59u, 63u, 91u, 255u}) {
    EXPECT_THROW(OnlineBibleFileName(book), RangeError) << "book " << book;
  }
}

TEST(OnlineBible, GoldenBookFiles) {
  const std::string fixtures = MST_FIXTURES_DIR;
  ConversionRun run = Convert(ReadFileBytes(fixtures + "/import_books.mst"), kOnlineBible);
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  std::map<std::string, std::string> expected = FilesIn(fixtures + "/import_books.olb");
  // Stops on an empty expected folder, which would leave the loop below with nothing to compare.
  ASSERT_FALSE(expected.empty());
  std::map<std::string, std::string> actual = BookFiles(run);
  for (const auto& [name, bytes] : expected) {
    // Must stop the test before actual[name] is used: operator[] would add the missing entry and
    // distort the count at the end.
    ASSERT_EQ(actual.count(name), 1u) << "missing book file " << name;
    ExpectSameText(bytes, actual[name], "book file " + name);
  }
  // The loop sees only expected names, so this count is what catches surplus files. The stored
  // folder must hold no seal.txt, because it is removed from the actual files only.
  EXPECT_EQ(actual.size(), expected.size()) << "book files written";
}

}  // namespace
}  // namespace mst::test
