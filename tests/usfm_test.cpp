/*
 * Converts small tagged sources to USFM and compares the book files, message boxes and warnings
 * with what the markup should give. Each conversion test hands a whole source to Convert and looks
 * up the resulting files by name. BodyLines cuts off the header where only the text matters, and
 * Joined turns lists of lines into one string for comparison. A larger generated source checks
 * that no verse or note is lost, and the last two tests hold the tag table against the mapping
 * page and its USFM column.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/UsfmMapping.h"
#include "source/TagTable.h"

namespace mst::test {
namespace {

constexpr int kUsfm = 9;

// The lines of a book file after its "\mt1" title line.
std::vector<std::string> BodyLines(const std::string& file) {
  std::vector<std::string> lines = SplitCrlf(file);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind("\\mt1 ", 0) != 0) ++i;
  // Without a title line the whole file comes back, so a missing \mt1 shows up as unexpected
  // header lines instead of an empty body.
  if (i == lines.size()) return lines;
  return std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.end());
}

// One string with a newline after each line lets a failed comparison print a line-by-line
// difference. An empty list gives an empty string, while a list with one empty line gives a single
// newline.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

const std::string kGenesis = "<H000>\n<BO><SBGenesis><TT>Genesis<Tt>";

struct BodyCase {
  const char* rule;
  std::string text;  // after Genesis' title
  std::vector<std::string> body;
};

TEST(Usfm, BodyFollowsTheStrictRules) {
  // A verse mark without a number counts on from the last one, so <SV+3><SV> gives verses 3 and 4.
  // Markers nested in another take a plus sign: \add inside \wj is written \+add, and it loses the
  // plus when it is opened again after the outer one has closed.
  const BodyCase cases[] = {
      {"a chapter is followed by a paragraph before its first verse; paragraphs and line breaks",
       "<SC1><SV1>In the beginning.<CM>\n<SV>And the earth.<CL>\nmore<CM>",
       {"\\c 1", "\\p", "\\v 1 In the beginning.", "\\p", "\\v 2 And the earth.", "\\m more"}},
      {"poetry follows the indents: a paragraph is \\q1, a line break \\q2",
       "<PP><SC1><SV1>Blessed is the man,<CL>\nnor standeth<CM>\n<SV>But his delight<Pp><CM>\n<SV>prose",
       {"\\c 1", "\\q1", "\\v 1 Blessed is the man,", "\\q2 nor standeth", "\\q1", "\\v 2 But his delight",
        "\\p", "\\v 3 prose"}},
      {"several breaks in a row make one paragraph",
       "<SC1><SV1>a<CM><CM><CL>\n<SV>b",
       {"\\c 1", "\\p", "\\v 1 a", "\\p", "\\v 2 b"}},
      {"character markers close before a verse and a paragraph and open again; nested ones take +",
       "<SC1><SV1><FR>Blessed <FI>are<Fi> the poor<CM>\n<SV>Blessed <FI>are\n<SV>they<Fi><Fr> not",
       {"\\c 1", "\\p", "\\v 1 \\wj Blessed \\+add are\\+add* the poor\\wj*", "\\p",
        "\\v 2 \\wj Blessed \\+add are\\+add*\\wj*", "\\v 3 \\wj \\+add they\\+add*\\wj* not"}},
      {"closing an outer marker closes the inner one and opens it again alone",
       "<SC1><SV1><FB>a <FI>b<Fb> c<Fi> d",
       {"\\c 1", "\\p", "\\v 1 \\bd a \\+add b\\+add*\\bd* \\add c\\add* d"}},
      {"footnotes carry chapter and verse; their styles take +; blanks around them stay",
       "<SC3><SV16>the light <RF>Heb. <FI>between<Fi>.<Rf>from <RB>the dark<RF>Or, night<Rf>.",
       {"\\c 3", "\\p",
        "\\v 16 the light \\f + \\fr 3:16 \\ft Heb. \\+add between\\+add*.\\f*from the dark\\f + \\fr 3:16 \\ft Or, "
        "night\\f*."}},
      {"a note inside red letters stays inside them; a paragraph inside a note is \\fp",
       "<SC1><SV1><FR>Ye are<RF>a<CM>b<Rf> salt<Fr>",
       {"\\c 1", "\\p", "\\v 1 \\wj Ye are\\f + \\fr 1:1 \\ft a \\fp b\\f* salt\\wj*"}},
      {"a psalm title is \\d, a book of the Psalms \\ms1 after its chapter, a speaker \\sp before its verse",
       "<PP><TB>BOOK I<Tb><SC1><TH>A Psalm <FI>of<Fi> David.<Th>\n<SV1>Lord<CM>\n<SV2><TS>The Bride<Ts><CL>\nkiss",
       {"\\c 1", "\\ms1 BOOK I", "\\d A Psalm \\add of\\add* David.", "\\q1", "\\v 1 Lord", "\\sp The Bride",
        "\\q1", "\\v 2 kiss"}},
      {"right justification: its own paragraph, which ends with it",
       "<PP><SC1><SV1>help<CL>\n<JR>Selah.<Jr><CM>\n<SV>next<CL>\n<JR>x<Jr> y",
       {"\\c 1", "\\q1", "\\v 1 help", "\\qr Selah.", "\\q1", "\\v 2 next", "\\qr x", "\\q2 y"}},
      {"left-out text and left-out notes are dropped, and the start of a note's passage",
       "<SC1><TC>Summary.<Tc><SV1>a <RN>typist<Rn>b <RB>c<RF>n<Rf>",
       {"\\c 1", "\\p", "\\v 1 a b c\\f + \\fr 1:1 \\ft n\\f*"}},
      {"a verse before any chapter mark opens chapter 1; text before it is the introduction",
       "Intro words.<CM>\n<SV1>one",
       {"\\ip Intro words.", "\\c 1", "\\p", "\\v 1 one"}},
      {"an empty note keeps the blank after \\ft; a note still open at the next verse ends there",
       "<SC1><SV1>a<RF><Rf>b<SV2><RF>open<SV3>c",
       {"\\c 1", "\\p", "\\v 1 a\\f + \\fr 1:1 \\ft \\f*b", "\\v 2 \\f + \\fr 1:2 \\ft open\\f*", "\\v 3 c"}},
      {"a note still open at its title's end ends with the title", "<SC1><SV1>a<TS>Bride<RF>n <FI>m<Ts>b<Fi>",
       {"\\c 1", "\\p", "\\v 1 a", "\\sp Bride\\f + \\fr 1:1 \\ft n \\+add m\\+add*\\f*", "\\m \\add b\\add*"}},
      {"a second title end goes on in the book's file", "<SC1><SV1>a<TT>Again<Tt> b",
       {"\\c 1", "\\p", "\\v 1 a b"}},
      {"verse numbers as numbers; a verse without text is still written",
       "<SC012><SV+3><SV>x",
       {"\\c 12", "\\p", "\\v 3", "\\v 4 x"}},
      {"characters that USFM reads as markup are replaced; blanks run together; UTF-8 from code page 1252",
       "<SC1><SV1>a\\b|c~d//e  f\t\x01g \x93q\x94 \x97",
       {"\\c 1", "\\p",
        "\\v 1 a\xE2\x88\x96" "b\xC2\xA6" "c\xE2\x88\xBC" "d/\xE2\x81\xA0/e f g \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94"}},
  };
  for (const BodyCase& row : cases) {
    SCOPED_TRACE(row.rule);
    ConversionRun run = Convert(kGenesis + row.text + "\n", kUsfm);
    // Stops the test before the lookup below, which would quietly add an empty entry for a missing
    // file.
    ASSERT_EQ(run.Files.count("GEN.usfm"), 1u);
    EXPECT_EQ(Joined(BodyLines(run.Files["GEN.usfm"])), Joined(row.body));
    // The message is streamed only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(run.Messages.empty()) << run.Messages.front();
  }
}

TEST(Usfm, HeaderFromTheTitlesAndTheHeaderFields) {
  // The fields are deliberately out of order: <HV> comes before <HO>, and <HW> before <HR>, yet
  // the \rem lines are expected sorted by tag. The two blanks in <HW> must shrink to one, and <HU>
  // is expected as the \cl line, not as a remark.
  const std::string source =
      "<H1>Sample\n<H2>ZRV\n<H3>Edition 1<HC>Public domain<HU>Song<H4>DRAFT only\n<HV>1.0\n"
      "<HO>KJV\n<HW>Public  domain\n<HR>Oxford 1769<HY>1611\n<H000>\n"
      "<BO><SBPsalms><TN>Psalms<Tn><TT>The Book of Psalms<Tt><SC1><SV1>a\n";
  // Kept apart from the remaining lines because the draft notice, when it is on, goes between the
  // two parts.
  const std::vector<std::string> header = {
      "\\id PSA Sample (ZRV)", "\\usfm 3.0", "\\ide UTF-8"};
  const std::vector<std::string> rest = {
      "\\rem <H3> Edition 1", "\\rem <HC> Public domain", "\\rem <HO> KJV", "\\rem <HR> Oxford 1769",
      "\\rem <HV> 1.0", "\\rem <HW> Public domain", "\\rem <HY> 1611", "\\h Psalms",
      "\\toc1 The Book of Psalms", "\\toc2 Psalms", "\\toc3 Psa", "\\mt1 The Book of Psalms", "\\cl Song",
      "\\c 1", "\\p", "\\v 1 a"};
  for (bool draft : {false, true}) {
    SCOPED_TRACE(draft ? "draft notice on" : "draft notice off");
    ConversionRun run = Convert(source, kUsfm, {.ZRVDraft = draft});
    std::vector<std::string> expected = header;
    if (draft) expected.push_back("\\rem DRAFT only");
    expected.insert(expected.end(), rest.begin(), rest.end());
    const std::string& file = run.Files["PSA.usfm"];
    // Compares the file from its first line, not through BodyLines, since the header is what is
    // under test here.
    EXPECT_EQ(Joined(SplitCrlf(file)), Joined(expected));
    EXPECT_NE(file.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
  }
}

// One file per printed book, named by its USFM code; the Apocrypha with the
// option; the helps without titles; seal.txt as always.
TEST(Usfm, FilesByUsfmCode) {
  // Books are marked by name or by number, and the Apocrypha's book stands between two others, so
  // leaving it out must not disturb the book after it.
  const std::string source =
      "<H000>\n<BO><SBSong><TT>Song<Tt><SC1><SV1>a\n<BA><SB53><TT>Manasses<Tt><SC1><SV1>b\n"
      "<BN><SBMark><TT>Mark<Tt><SC1><SV1>c\n<SB91><BI><FB>Helps<Fb><CM>\nd\n<ZZ>\n";
  for (bool apocrypha : {false, true}) {
    ConversionRun run = Convert(source, kUsfm, {.Apocrypha = apocrypha});
    std::set<std::string> names;
    for (const auto& [name, bytes] : run.Files) names.insert(name);
    // Compared as a whole set, so an extra file fails as well as a missing one: without the
    // option, even an empty MAN.usfm would be an error.
    std::set<std::string> expected = {"SNG.usfm", "MRK.usfm", "BAK.usfm", "seal.txt"};
    if (apocrypha) expected.insert("MAN.usfm");
    EXPECT_EQ(names, expected) << (apocrypha ? "with" : "without") << " the Apocrypha";
    // This file has no \mt1 line, chapter or verse, so all of its lines are compared.
    EXPECT_EQ(Joined(SplitCrlf(run.Files["BAK.usfm"])),
              Joined({"\\id BAK", "\\usfm 3.0", "\\ide UTF-8", "\\p \\bd Helps\\bd*", "\\p d"}));
    // Holds with and without the Apocrypha: the text "b" of the book before must not run into
    // Mark.
    EXPECT_EQ(Joined(BodyLines(run.Files["MRK.usfm"])), Joined({"\\c 1", "\\p", "\\v 1 c"}));
  }
}

// The reader's message box as in every format, and the writer's warning at the
// mark's place, counted in the run's summary.
TEST(Usfm, MarksThatAreNotNumbersAreLeftOutWithAWarning) {
  // Dropping a mark keeps the text around it: "a" and "b" join in verse 1, and <SV2> still belongs
  // to chapter 1 because <SCy> opens no new chapter.
  ConversionRun run = Convert(kGenesis + "<SC1><SV1>a<SVx>b\n<SCy><SV2>c\n", kUsfm);
  EXPECT_EQ(Joined(BodyLines(run.Files["GEN.usfm"])), Joined({"\\c 1", "\\p", "\\v 1 ab", "\\v 2 c"}));
  EXPECT_EQ(run.Messages, (std::vector<std::string>{"Non-numeric verse: Genesis 1:x", "Non-numeric chapter: Genesis y"}));
  // Two warnings and the closing summary; the test must stop here if any is absent, as the lines
  // below index all three.
  ASSERT_EQ(run.Warnings.size(), 3u);
  // The source's path begins with a folder that is not fixed, so the comparison starts at the file
  // name. Both warnings start with the same path, so one offset serves for the two.
  const std::size_t folder = run.Warnings[0].find("src.mst:");
  // Column 42 follows from the 30 bytes of the title line, 10 for <SC1><SV1> and one for "a": the
  // bad mark starts at the next byte.
  EXPECT_EQ(run.Warnings[0].substr(folder),
            "src.mst:2:42: warning: verse mark 1:x is not a number: left out of the USFM file");
  EXPECT_EQ(run.Warnings[1].substr(folder),
            "src.mst:3:1: warning: chapter mark y is not a number: left out of the USFM file");
  // A search that may only match at position 0 tests the beginning alone; what follows "check " is
  // left open.
  EXPECT_EQ(run.Warnings[2].rfind("2 warnings: run mstcnvt-cli check ", 0), 0u) << run.Warnings[2];
}

TEST(Usfm, BookWithoutUsfmCodeIsARangeError) {
  ConversionRun run = Convert("<H000>\n<BO><SB59><TT>None<Tt>a\n", kUsfm);
  // The range error does not escape from Convert: it arrives as a failed outcome, with its text as
  // the last message.
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  ASSERT_FALSE(run.Messages.empty());
  EXPECT_EQ(run.Messages.back(), "Error! book number 59 has no USFM code");
}

// A generated source of several books: every verse and every note of the
// source is in the files, each verse once and in order.
TEST(Usfm, GeneratedSourceKeepsEveryVerseAndNote) {
  const char* books[] = {"Genesis", "Psalms", "Matthew", "Revelation"};
  std::string source = "<H000>\n<BO>";
  int verses = 0, notes = 0;
  std::string expectedVerses;
  for (const char* book : books) {
    if (std::string(book) == "Matthew") source += "<BN>";
    source += std::string("<SB") + book + "><TT>" + book + "<Tt>";
    const bool poetry = std::string(book) == "Psalms";
    if (poetry) source += "<PP>";
    for (int chapter = 1; chapter <= 30; ++chapter) {
      source += "<SC" + std::to_string(chapter) + ">";
      if (poetry) source += "<TH>A Psalm.<Th>\n";
      for (int verse = 1; verse <= 25; ++verse) {
        // No number is given, so the converter has to count by itself and start again at 1 in each
        // chapter; expectedVerses holds the numbers it should reach.
        source += "<SV>";
        if (verse % 7 == 0) source += "<FR>";
        source += "Word <FI>added<Fi> text";
        // Notes fall on verses 3, 6 and so on up to 24, eight to a chapter and 960 in all. Verse
        // 21 is also a multiple of 7, so its note lies inside red letters.
        if (verse % 3 == 0) {
          source += "<RB>here<RF>Heb. <FI>note<Fi>.<Rf>";
          ++notes;
        }
        if (verse % 7 == 0) source += "<Fr>";
        source += verse % 5 == 0 ? "<CM>\n" : (poetry ? "<CL>\n" : "\n");
        ++verses;
        expectedVerses += std::to_string(chapter) + ":" + std::to_string(verse) + " ";
      }
    }
  }
  ConversionRun run = Convert(source, kUsfm);
  int gotVerses = 0, gotNotes = 0, gotClosed = 0;
  std::string gotOrder;
  for (const char* code : {"GEN.usfm", "PSA.usfm", "MAT.usfm", "REV.usfm"}) {
    // Starts empty for each file, so a verse written before the first \c line gives ":1" and
    // breaks the expected order.
    std::string chapter;
    // A missing file reads as empty text here, and its loss shows in the counts below.
    for (const std::string& line : SplitCrlf(run.Files[code])) {
      if (line.rfind("\\c ", 0) == 0) chapter = line.substr(3);
      if (line.rfind("\\v ", 0) == 0) {
        ++gotVerses;
        // The number runs from byte 3 to the next blank: in "\v 12 Word" the blank is at 5, which
        // leaves two characters. Without a blank the rest of the line is taken.
        gotOrder += chapter + ":" + line.substr(3, line.find(' ', 3) - 3) + " ";
      }
      // Goes on after each hit because one line can hold several notes. The plus sign keeps the
      // search from matching \fr, \ft or the closing \f*.
      for (std::size_t at = line.find("\\f + "); at != std::string::npos; at = line.find("\\f + ", at + 1)) ++gotNotes;
      for (std::size_t at = line.find("\\f*"); at != std::string::npos; at = line.find("\\f*", at + 1)) ++gotClosed;
    }
  }
  EXPECT_EQ(gotVerses, verses);
  EXPECT_EQ(gotNotes, notes);
  EXPECT_EQ(gotClosed, notes);
  const std::string& expectedOrder = expectedVerses;
  // Finds the first byte that differs, so a failure shows 40 bytes from that point instead of two
  // lists of 3000 verses. It cannot pass the end of either string, so both substr calls stay in
  // range even when the lists are equal.
  std::size_t differ = 0;
  while (differ < gotOrder.size() && differ < expectedOrder.size() && gotOrder[differ] == expectedOrder[differ]) ++differ;
  EXPECT_EQ(gotOrder.size(), expectedOrder.size());
  EXPECT_EQ(gotOrder.substr(differ, 40), expectedOrder.substr(differ, 40)) << "verses in order up to byte " << differ;
  // Guards the generator itself: if its loops produced nothing, the comparisons above would agree
  // on zero.
  EXPECT_EQ(verses, 4 * 30 * 25);
}

TEST(UsfmMapping, DocsPageIsWrittenFromTheTagTable) {
  // The stored page must equal the generated text, so a change to the tag table that alters the
  // page also needs the page written again.
  ExpectSameText(UsfmMappingDocument(), ReadFileBytes(std::string(MST_SOURCE_DIR) + "/docs/mapping.md"),
                 "docs/mapping.md (write it again: build/markup_doc mapping > docs/mapping.md)");
}

// The page has a row for every tag of the markup: each says what USFM makes of it.
TEST(UsfmMapping, EveryTagHasAUsfmCell) {
  const int column = FormatColumn("USFM");
  // A negative column would index outside the Formats array, so the test ends here if the name is
  // not found.
  ASSERT_GE(column, 0);
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const char* cell = kTagTable[i].Formats[column].Text;
    // The null check comes first so that the cell's first character is read only when there is
    // one.
    EXPECT_TRUE(cell != nullptr && cell[0] != '\0') << kTagTable[i].Text << " has no USFM cell";
  }
}

}  // namespace
}  // namespace mst::test
