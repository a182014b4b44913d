/*
 * Checks the plain text output (format index 0) by running whole conversions in memory or in a
 * temporary folder and comparing the files that come out. Two tests compare with stored fixtures;
 * the others spell out short sources and the exact lines expected. Convert returns a ConversionRun
 * whose Outcome, Files and Messages are then examined, while one test drives DoConversion through
 * a TestWindow because it depends on the working folder. Throughout, each book gets its own file,
 * and the destination name supplies only the folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "PlainGolden.h"
#include "TestSupport.h"
#include "frontends/Driver.h"

namespace mst::test {
namespace {

// Selects the plain text format in both Convert and SetFormatIndex; the fixtures' "format0" ending
// carries the same number.
constexpr int kPlainText = 0;
// Expected above the footnotes and again above the draft notice, so a change of its width affects
// every file that has either.
const std::string kRule(72, '_');

TEST(PlainText, WorkedExampleGivesGenesisByteForByte) {
  ConversionRun run = Convert(ReadFileBytes(PlainFixture("genesis_example.mst")), kPlainText,
                              {.ZRVDraft = false});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  ExpectFilesAsFixture(run, PlainFixture("genesis_example.format0"));
  EXPECT_EQ(run.Files.count("seal.txt"), 1u);
  EXPECT_EQ(run.Files.count("out.txt"), 0u) << "the destination file itself is never written";
}

// Three books: italics, a footnoted range, a paragraph end inside a note,
// left-out text, psalm headings, poetry with its indent, a line break, a New
// Testament book and the draft notice.
TEST(PlainText, BooksFixtureGivesOneFilePerBook) {
  ConversionRun run = Convert(ReadFileBytes(PlainFixture("books.mst")), kPlainText, {.ZRVDraft = true});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  ExpectFilesAsFixture(run, PlainFixture("books.format0"));
}

// One source and the one file checked for it. File is the exact key in run.Files, and Lines holds
// the text without line ends, an empty string standing for an empty line.
struct LayoutCase {
  const char* Name;
  std::string Source;
  std::string File;
  std::vector<std::string> Lines;
};

// Marks that are dropped still move the position: in the first case <SC1> stands before the title,
// yet <SV2> after it is written as {1:2}. The psalm case likewise shows no "Song 1", because its
// <SC1> comes before the title, and goes straight to "Song 2".
TEST(PlainText, LayoutRules) {
  // In the poetry case "{1:1} " and sixty letters fill 66 columns; a space and the next eight
  // letters would make 75, so that word wraps. The literals split after \x97 must stay split: a
  // hex escape takes in every hex digit that follows, so the "e" of "en" or the "b" would become
  // part of it.
  const std::vector<LayoutCase> cases = {
      {"words and verse marks before the first title are dropped",
       "<H000>\n<BO><SC1><SV1>Lost words.<CM>\n<SB1><TT>Genesis<Tt><SV2>Kept.<CM>\n", "Genesis.txt",
       {"", "Genesis", "", "   {1:2} Kept.", "", ""}},
      {"a psalm heading is written only while a file is open, with the source's word",
       "<HU>Song<H000>\n<BO><SC1><SV1>Before the book.<SB19><TT>Psalms<Tt>\n<SC2><SV1>Sung.<CM>\n",
       "Psalms.txt", {"", "Psalms", "", "", "Song 2", "", "{2:1} Sung.", "", ""}},
      {"a book without a title end is titled by its name before its first chapter",
       "<HU>Song<H000>\n<BO><SB19><SC1><SV1>Blessed.<CM>\n", "Psalms.txt",
       {"", "Psalms", "", "", "Song 1", "", "{1:1} Blessed.", "", ""}},
      {"a book without a short name goes to \".txt\"", "<H000>\n<BO><SB60><TT>Nameless<Tt>Text.<CM>\n",
       ".txt", {"", "Nameless", "", "   Text.", "", ""}},
      {"a note without a range is [n]; notes are separate paragraphs",
       "<H000>\n<BO><SB1><TT>Genesis<Tt><SC3><SV4>A<RF>one<Rf> b<RF>two<Rf>.<CM>\n", "Genesis.txt",
       {"", "Genesis", "", "   {3:4} A[1] b[2].", "", "", "", kRule, "", "Footnotes:", "[1] {3:4} one", "",
        "[2] {3:4} two", ""}},
      {"a paragraph end inside a note is a line end of the note",
       "<H000>\n<BO><SB1><TT>Genesis<Tt><SC1><SV1>Text<RF>first<CM>second<Rf> goes on.<CM>\n", "Genesis.txt",
       {"", "Genesis", "", "   {1:1} Text[1] goes on.", "", "", "", kRule, "", "Footnotes:", "[1] {1:1} first",
        "second", ""}},
      {"a line break inside a note is a line end of the note",
       "<H000>\n<BO><SB1><TT>Genesis<Tt><SC1><SV1>Text<RF>first<CL>second<Rf> goes on.<CM>\n", "Genesis.txt",
       {"", "Genesis", "", "   {1:1} Text[1] goes on.", "", "", "", kRule, "", "Footnotes:", "[1] {1:1} first",
        "second", ""}},
      {"italics inside a note are bracketed in the note, not in the main text",
       "<H000>\n<BO><SB1><TT>Genesis<Tt><SC1><SV1>Text<RF>Heb. <FI>light<Fi>.<Rf> <FI>on<Fi>.<CM>\n",
       "Genesis.txt",
       {"", "Genesis", "", "   {1:1} Text[1] [on].", "", "", "", kRule, "", "Footnotes:", "[1] {1:1} Heb. [light].",
        ""}},
      {"poetry: wrapped lines after 6 spaces, a paragraph end without an empty line",
       "<H000>\n<BO><SB1><TT>Genesis<Tt><PP><CM>\n<SC1><SV1>" + std::string(60, 'a') +
           " bbbbbbbb cccccc<CM>\nNext<Pp><CM>\n",
       "Genesis.txt",
       {"", "Genesis", "", "", "{1:1} " + std::string(60, 'a'), "      bbbbbbbb cccccc", "Next", "", ""}},
      {"a line break starts the next line with 3 spaces",
       "<H000>\n<BO><SB1><TT>Genesis<Tt>One<CL>Two<CM>\n", "Genesis.txt",
       {"", "Genesis", "", "   One", "   Two", "", ""}},
      {"left-out blocks are not written", "<H000>\n<BO><SB1><TT>Genesis<Tt>A <TC>b <Tc>c <RN>d <Rn>e<CM>\n",
       "Genesis.txt", {"", "Genesis", "", "   A c e", "", ""}},
      {"typographic characters become ASCII, in the title with three hyphens for the em dash",
       "<H000>\n<BO><SB1><TT>G\x97" "en\x92s<Tt>\x93Hi\x94\x85 a\x97" "b<CM>\n", "Genesis.txt",
       {"", "G---en's", "", "   \"Hi\"... a--b", "", ""}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ConversionRun run = Convert(c.Source, kPlainText, {.ZRVDraft = false});
    EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
    // Must come before the lookup by name below, and ends the whole test on failure, so the cases
    // after a missing file are not tried.
    ASSERT_EQ(run.Files.count(c.File), 1u);
    ExpectSameText(Crlf(c.Lines), run.Files[c.File], c.File);
  }
}

// Tobit stands between two books that are kept, and has a paragraph end inside its note, so a mark
// that leaked would show in Malachi's or Matthew's text.
const char kApocryphaSource[] =
    "<H000>\n"
    "<BO><SB39><TT>Malachi<Tt><SC1><SV1>Last.<CM>\n"
    "<BA><SB40><TT>Tobit<Tt>\n"
    "<SC1><SV1>Tobit words.<RF>A<CM>note.<Rf><CM>\n"
    "<SV2>More.<CM>\n"
    "<BN><SB64><TT>Matthew<Tt><SC1><SV1>New.<CM>\n";

// The book left out gets no file, and its paragraph and note marks write
// nothing into the files around it.
TEST(PlainText, ApocryphaLeftOutGetNoFile) {
  ConversionRun run = Convert(kApocryphaSource, kPlainText, {.Apocrypha = false, .ZRVDraft = false});
  ExpectSameText(Crlf({"", "Malachi", "", "   {1:1} Last.", "", ""}), run.Files["Malachi.txt"], "Malachi.txt");
  // Asked with count, since looking the name up in brackets would add an entry and upset the size
  // checked below.
  EXPECT_EQ(run.Files.count("Tobit.txt"), 0u);
  ExpectSameText(Crlf({"", "Matthew", "", "   {1:1} New.", "", ""}), run.Files["Matthew.txt"], "Matthew.txt");
  EXPECT_EQ(run.Files.size(), 3u) << "Malachi, Matthew and seal.txt";
}

TEST(PlainText, ApocryphaIncludedIsWrittenLikeAnyBook) {
  ConversionRun run = Convert(kApocryphaSource, kPlainText, {.Apocrypha = true, .ZRVDraft = false});
  // Four spaces open the first paragraph, not three: the source has a line end between Tobit's
  // title and <SC1>, where Malachi and Matthew have none.
  ExpectSameText(Crlf({"", "Tobit", "", "    {1:1} Tobit words.[1]", "", "   {1:2} More.", "", "", "", kRule, "",
                       "Footnotes:", "[1] {1:1} A", "note.", ""}),
                 run.Files["Tobit.txt"], "Tobit.txt");
}

TEST(PlainText, CancelInTheMiddleOfABookStillFinishesItsFile) {
  // Messages are taken before the first token and at each line's start: the
  // cancel comes at the third call, before the line "three four.".
  const std::string source =
      "<H4>Draft notice.<H000>\n"
      "<BO><SB1><TT>Genesis<Tt><SC1><SV1>One.<RF>Note.<Rf> Two\nthree four.<CM>\n"
      "<SB2><TT>Exodus<Tt><SC1><SV1>Never.<CM>\n";
  ConversionRun run = Convert(source, kPlainText, {.ZRVDraft = true, .CancelAfterLines = 2});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Cancelled);
  // The paragraph is cut before its <CM>, so one empty line precedes the rule instead of the three
  // after a finished paragraph. The note already read and the draft notice are still written.
  ExpectSameText(Crlf({"", "Genesis", "", "   {1:1} One.[1] Two", "", kRule, "", "Footnotes:", "[1] {1:1} Note.", "",
                       "", kRule, "", "Draft notice."}),
                 run.Files["Genesis.txt"], "Genesis.txt");
  EXPECT_EQ(run.Files.count("Exodus.txt"), 0u);
  EXPECT_EQ(run.Files.count("seal.txt"), 1u);
}

TEST(PlainText, DestinationWithoutFolderWritesIntoTheWorkingFolder) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", "<H000>\n<BO><SB9><TT>1 Samuel<Tt>Text.<CM>\n");
  char previous[PATH_MAX];
  // The working folder belongs to the whole process, so it is saved here and must be restored for
  // the tests that follow.
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  TestWindow window;
  window.SetSourceName("src.mst");
  window.SetDestName("bible.txt");
  window.SetFormatIndex(kPlainText);
  window.SetZRVDraft(false);
  // The outcome is kept and judged only after the folder is restored, so that a failed check
  // cannot leave the process inside the temporary folder.
  const ConversionOutcome outcome = DoConversion(window);
  ASSERT_EQ(::chdir(previous), 0);
  EXPECT_EQ(outcome, ConversionOutcome::Completed);
  // The file is named from the book, not its title: <SB9> gives "1Sam.txt" although the title
  // reads "1 Samuel".
  EXPECT_EQ(FilesIn(dir.Path())["1Sam.txt"], Crlf({"", "1 Samuel", "", "   Text.", "", ""}));
  EXPECT_FALSE(FileExists(dir / "bible.txt"));
  EXPECT_TRUE(FileExists(dir / "seal.txt"));
}

TEST(PlainText, MissingDestinationFolderFailsWithError) {
  ConversionRun run = Convert("<H000>\n<BO><SB1><TT>Genesis<Tt>Text.<CM>\n", kPlainText,
                              {.DestName = "missing/out.txt"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  // Stops here when there are no messages, because back() on an empty list is undefined.
  ASSERT_FALSE(run.Messages.empty());
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the message begins with "Error!".
  EXPECT_EQ(run.Messages.back().rfind("Error!", 0), 0u) << run.Messages.back();
  // The message has to name the book's file, which could not be made, rather than the "out.txt"
  // that was asked for.
  EXPECT_NE(run.Messages.back().find("Genesis.txt"), std::string::npos) << run.Messages.back();
}

}  // namespace
}  // namespace mst::test
