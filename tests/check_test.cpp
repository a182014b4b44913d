// The check of a source (mstcnvt-cli check) and the warnings of a conversion:
// one small source per finding, with the line and column where a person fixes it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "TestSupport.h"
#include "check/Check.h"
#include "formats/Formats.h"
#include "source/MarkupDoc.h"
#include "source/TagTable.h"

namespace mst::test {
namespace {

// Lines 1 and 2 of most cases: the header's end (with the language, which
// the e-book needs) and a book with its title.
const std::string kHead = "<HL>English<H000>\n<BO><SBGenesis><TT>Genesis<Tt>\n";

// Writes the source to a fresh temporary folder, checks it there and returns the findings as
// printed lines, followed by the summary. With the summary as the last element, an expected list
// pins the counts of errors and warnings as well as the texts.
std::vector<std::string> CheckLines(const std::string& source) {
  TempDir dir;
  WriteFileBytes(dir / "s.mst", source);
  const CheckResult result = CheckSource(dir / "s.mst");
  // An EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in
  // a function that returns one.
  EXPECT_TRUE(result.Readable) << result.Failure;
  std::vector<std::string> lines;
  const std::string prefix = dir.Path() + "/";
  for (const Finding& finding : result.Findings) {
    std::string line = FindingLine(finding);
    // The rfind with position 0 tests only the start of the line. The folder's name changes from
    // run to run, so it must go before lines can be compared, which leaves "s.mst:3:12: ..." as
    // the expected form.
    if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    lines.push_back(line);
  }
  lines.push_back(CheckSummary(result.Errors, result.Warnings));
  return lines;
}

TEST(Check, EachFindingAtItsLineAndColumn) {
  // The name only labels a failure. The lines are the complete expected output, so a case also
  // fails when a mistake brings a second finding that is not listed.
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"clean source", kHead + "<SC1><SV1>In the beginning.<RF>A note.<Rf><SV2>And.<CM>\n<ZZ>\n",
       {"0 errors, 0 warnings"}},
      {"verse not a number", kHead + "<SC1><SV1>a<SVx>b\n<ZZ>\n",
       {"s.mst:3:12: error: verse \"x\" is not a number from 0 to 255", "1 error, 0 warnings"}},
      {"verse goes back", kHead + "<SC1><SV1>a<SV2>b<SV1>c\n<ZZ>\n",
       {"s.mst:3:18: error: verse 1:1 goes back after 1:2 (line 3)", "1 error, 0 warnings"}},
      {"verse repeats", kHead + "<SC1><SV1>a\n<SV1>b\n<ZZ>\n",
       {"s.mst:4:1: error: verse 1:1 given twice (first at line 3)", "1 error, 0 warnings"}},
      {"verse gap is a warning", kHead + "<SC1><SV1>a<SV3>b<SV7>\n<ZZ>\n",
       {"s.mst:3:12: warning: verse 1:3 skips 1:2", "s.mst:3:18: warning: verse 1:7 skips 1:4 to 1:6",
        "0 errors, 2 warnings"}},
      {"chapter goes back", kHead + "<SC2><SV1>a\n<SC1><SV1>b\n<ZZ>\n",
       {"s.mst:3:1: warning: chapter 2 skips chapter 1",
        "s.mst:4:1: error: chapter 1 goes back after chapter 2 (line 3)", "1 error, 1 warning"}},
      {"empty chapter mark after a book continues the last book's count",
       kHead + "<SC1><SV1>a\n<SBExodus><TT>Exodus<Tt><SC><SV1>b\n<ZZ>\n",
       {"s.mst:4:25: warning: chapter 2 skips chapter 1", "0 errors, 1 warning"}},
      {"chapter mark before any book", "<HL>English<H000>\n<BO><SC1>\n<SBGenesis><TT>G<Tt><SC1><SV1>a\n<ZZ>\n",
       {"s.mst:2:5: error: chapter mark before any book mark", "1 error, 0 warnings"}},
      {"verse before any chapter", kHead + "<SV1>a<SV2>b\n<ZZ>\n",
       {"s.mst:3:1: error: verse mark before the first chapter mark of Genesis", "1 error, 0 warnings"}},
      {"verse before the title's end", "<HL>English<H000>\n<BO><SBGenesis><SC1><SV1>a<TT>G<Tt>\n<ZZ>\n",
       {"s.mst:2:21: error: verse mark before the end of the title of Genesis (\"<Tt>\"): several formats "
        "drop the text before it",
        "1 error, 0 warnings"}},
      {"book mark before any part mark", "<HL>English<H000>\n<SBGenesis><TT>G<Tt><SC1><SV1>a\n<ZZ>\n",
       {"s.mst:2:1: warning: book mark before any part mark (\"<BO>\", \"<BN>\", \"<BA>\" or \"<BI>\"): most "
        "formats write nothing until one comes",
        "0 errors, 1 warning"}},
      {"unknown tag", kHead + "<SC1><SV1>a<XY>b\n<ZZ>\n",
       {"s.mst:3:12: error: unknown tag \"<XY>\"", "1 error, 0 warnings"}},
      {"tag in the wrong letter case", kHead + "<SC1><sv2>a<Cm>\n<ZZ>\n",
       {"s.mst:3:6: error: \"<sv2>\" is not a tag: letter case counts (\"<SV...>\")",
        "s.mst:3:12: error: \"<Cm>\" is not a tag: letter case counts (\"<CM>\")", "2 errors, 0 warnings"}},
      {"footnote open at the next verse mark", kHead + "<SC1><SV1>a<RF>note\n<SV2>b\n<ZZ>\n",
       {"s.mst:3:12: error: \"<RF>\" opened here is not closed (\"<Rf>\") before the next verse mark (line 4)",
        "1 error, 0 warnings"}},
      {"title block open at the next chapter mark", "<HL>English<H000>\n<BO><SBGenesis><TT>Genesis\n<SC1><SV1>a\n<ZZ>\n",
       {"s.mst:2:16: error: \"<TT>\" opened here is not closed (\"<Tt>\") before the next chapter mark (line 3)",
        "s.mst:3:6: error: verse mark before the end of the title of Genesis (\"<Tt>\"): several formats "
        "drop the text before it",
        "2 errors, 0 warnings"}},
      {"red letters run across chapters, not across books",
       kHead + "<SC1><SV1><FR>a\n<SC2><SV1>b\n<SBExodus><TT>E<Tt><SC1><SV1>c\n<ZZ>\n",
       {"s.mst:3:11: error: \"<FR>\" opened here is not closed (\"<Fr>\") before the next book mark (line 5)",
        "1 error, 0 warnings"}},
      {"italic open at the end of the text", kHead + "<SC1><SV1><FI>a\n<ZZ>\n",
       {"s.mst:3:11: error: \"<FI>\" opened here is not closed (\"<Fi>\") before the end of the text (line 4)",
        "1 error, 0 warnings"}},
      {"poetry open at the next book is a warning",
       kHead + "<SC1><PP><SV1>a<CL>\n<SBExodus><TT>E<Tt><SC1><SV1>b\n<ZZ>\n",
       {"s.mst:3:6: warning: \"<PP>\" opened here is not closed (\"<Pp>\") before the next book mark (line 4)",
        "0 errors, 1 warning"}},
      {"closing tag without an opening one", kHead + "<SC1><SV1>a<Fi>b<Pp>\n<ZZ>\n",
       {"s.mst:3:12: error: closing tag \"<Fi>\" without an open \"<FI>\"",
        "s.mst:3:17: warning: closing tag \"<Pp>\" without an open \"<PP>\"", "1 error, 1 warning"}},
      {"tag left open at the end of a line", kHead + "<SC1><SV1>a<CM\n<ZZ>\n",
       {"s.mst:3:12: error: tag \"<CM\" is not closed on its line (no \">\")", "1 error, 0 warnings"}},
      {"book given twice", kHead + "<SC1><SV1>a\n<SBGenesis><TT>G<Tt><SC1><SV1>b\n<ZZ>\n",
       {"s.mst:4:1: error: \"<SBGenesis>\" is read as Genesis (1), which line 2 gives already",
        "1 error, 0 warnings"}},
      {"book name read as a book given before", kHead + "<SC1><SV1>a\n<BN><SBGneesis><TT>M<Tt><SC1><SV1>b\n<ZZ>\n",
       {"s.mst:4:5: error: \"<SBGneesis>\" is read as Genesis (1), which line 2 gives already",
        "1 error, 0 warnings"}},
      {"book name that spells no name of the book it is read as",
       "<HL>English<H000>\n<BO><SBPsalmz><TT>P<Tt><SC1><SV1>a\n<ZZ>\n",
       {"s.mst:2:5: warning: \"<SBPsalmz>\" is read as Psalms (19)", "0 errors, 1 warning"}},
      {"text before the first book", "<HL>English<H000>\n<BO>Stray words\n<SBGenesis><TT>G<Tt><SC1><SV1>a\n<ZZ>\n",
       {"s.mst:2:5: error: text before the first book is left out of every format", "1 error, 0 warnings"}},
      {"text between a book mark and its title",
       "<HL>English<H000>\n<BO><SBGenesis><TN>Gen<Tn> Lost.<TT>G<Tt><SC1><SV1>a\n<ZZ>\n",
       {"s.mst:2:28: error: text before the title of Genesis (\"<TT>\") is left out of every format",
        "1 error, 0 warnings"}},
      {"empty verses", kHead + "<SC1><SV1>a<SV2>\n<SV3>b<SV4><CM> <SC2><SV1>c\n<ZZ>\n",
       {"s.mst:3:12: warning: verse 1:2 is empty", "s.mst:4:7: warning: verse 1:4 is empty",
        "0 errors, 2 warnings"}},
      {"chapter without its first verse", kHead + "<SC1><SV1>a\n<SC2><SV3>b<SV4>c\n<ZZ>\n",
       {"s.mst:4:1: warning: chapter 2 has no verse 1", "0 errors, 1 warning"}},
      {"text after a chapter mark whose first verse is missing",
       kHead + "<SC1><SV1>a\n<SC2><TH>Title<Th>Lost words<SV2>b\n<ZZ>\n",
       {"s.mst:4:19: error: text after <SC2> has no verse mark: is <SV1> missing?", "1 error, 0 warnings"}},
      {"chapter mark typed for a verse mark", kHead + "<SC1><SV1>a<SV2>b\n<SC3>c<SV4>d\n<SC2><SV1>e\n<ZZ>\n",
       {"s.mst:4:1: error: chapter 3 after verse 1:2, with verse 4 next: did you mean <SV3>?",
        "1 error, 0 warnings"}},
      {"italics opened again", kHead + "<SC1><SV1><FI>a<FI>b<FI>c<Fi>\n<ZZ>\n",
       {"s.mst:3:11: error: \"<FI>\" opened here is not closed (\"<Fi>\") before it is opened again (line 3)",
        "1 error, 0 warnings"}},
      {"poetry opened again is a warning", kHead + "<SC1><PP><SV1>a<CL>\n<PP><SV2>b<Pp>\n<ZZ>\n",
       {"s.mst:3:6: warning: \"<PP>\" opened here is not closed (\"<Pp>\") before it is opened again (line 4)",
        "0 errors, 1 warning"}},
      {"helps without a title", kHead + "<SC1><SV1>a\n<SB91><BI>Words of the helps.\n<ZZ>\n",
       {"s.mst:4:7: warning: \"<BI>\" begins a book without a title (\"<TT>...<Tt>\" before it): it is "
        "titled \"91\"",
        "0 errors, 1 warning"}},
      {"one code page 1252 pair that reads as UTF-8 is no finding", kHead + "<SC1><SV1>\xC6\xA0word\n<ZZ>\n",
       {"0 errors, 0 warnings"}},
      {"book out of canonical order is a warning",
       kHead + "<SC1><SV1>a\n<SBLev><TT>L<Tt><SC1><SV1>b\n<SBExodus><TT>E<Tt><SC1><SV1>c\n<ZZ>\n",
       {"s.mst:5:1: warning: book Exodus (2) comes after Leviticus (3): not in canonical order",
        "0 errors, 1 warning"}},
      {"book that cannot be named", kHead + "<SC1><SV1>a\n<SBJhon><TT>J<Tt><SC1><SV1>b\n<ZZ>\n",
       {"s.mst:4:1: error: book \"Jhon\" is not a name, an abbreviation or a number of a book",
        "1 error, 0 warnings"}},
      {"book number without a book", kHead + "<SC1><SV1>a\n<SB60><TT>X<Tt><SC1><SV1>b\n<ZZ>\n",
       {"s.mst:4:1: error: book number 60 has no book", "1 error, 0 warnings"}},
      {"text saved as UTF-8", kHead + "<SC1><SV1>caf\xC3\xA9 \x93ok\x94 na\xC3\xAFve\n<ZZ>\n",
       {"s.mst:3:14: warning: text looks like UTF-8 (U+00E9), but a source without a byte-order mark is "
        "read as code page 1252",
        "0 errors, 1 warning"}},
      {"header tag after the header part", kHead + "<SC1><SV1>a<H1>b\n<ZZ>\n",
       {"s.mst:3:12: warning: header tag \"<H1>\" after the header part: the text after it is taken as "
        "header text too",
        "0 errors, 1 warning"}},
      {"marks in the header part", "<H1>Name<SBGenesis>\n<SC1><HL>English<H000>\n<BO><SBGenesis><TT>G<Tt><SC1><SV1>a\n<ZZ>\n",
       {"s.mst:1:9: warning: tag \"<SBGenesis>\" (and 1 more) stands in the header part, before \"<H000>\", "
        "and is dropped",
        "0 errors, 1 warning"}},
      {"no end tag", kHead + "<SC1><SV1>a\n", {"s.mst:3:1: error: no end tag \"<ZZ>\"", "1 error, 0 warnings"}},
      {"no end of the header part", "<H1>Name\n<SBGenesis><SC1><SV1>a\n<ZZ>\n",
       {"s.mst:1:1: error: no end of the header part (\"<H000>\"): the whole file is read as the header",
        "1 error, 0 warnings"}},
      {"no language for the e-book", "<H1>Name\n<H000>\n<BO><SBGenesis><TT>G<Tt><SC1><SV1>a\n<ZZ>\n",
       {"s.mst:2:1: warning: no <HL> language: the e-book's language is unknown (\"und\")", "0 errors, 1 warning"}},
      {"no book at all", "<HL>English<H000>\nSome text.\n<ZZ>\n",
       {"s.mst:3:1: error: no book mark (\"<SB...>\") in the text", "1 error, 0 warnings"}},
      {"nothing after the end tag is read", kHead + "<SC1><SV1>a<ZZ> rest<SVx>\n<SVy><XY>\n",
       {"s.mst:3:21: error: verse \"x\" is not a number from 0 to 255", "1 error, 0 warnings"}},
  };
  // A chapter mark without a number takes the count onward, even across a book mark: after chapter
  // 1 of Genesis, the bare mark in Exodus becomes chapter 2, and the warning says that chapter 1
  // is skipped. Its column, 25, follows the book mark (10 characters), the opening title tag (4),
  // "Exodus" (6) and the closing title tag (4).
  for (const Case& c : cases) {
    EXPECT_EQ(CheckLines(c.source), c.lines) << c.name;
  }
}

TEST(Check, ByteOrderMarkSourceIsUtf8WithFileColumns) {
  // After the two-byte "é" the columns still count the file's bytes; the BOM is not a column.
  const std::string source = "\xEF\xBB\xBF<HL>English<H000>\n<BO><SBGenesis><TT>G<Tt><SC1><SV1>caf\xC3\xA9<XY> \xD0\x96!\n<ZZ>\n";
  EXPECT_EQ(CheckLines(source),
            (std::vector<std::string>{"s.mst:2:40: error: unknown tag \"<XY>\"",
                                      "s.mst:2:45: warning: character U+0416 is not in code page 1252: "
                                      "written as \"?\"",
                                      "1 error, 1 warning"}));
}

// The check's output for a source, with the file's base name in place of its
// path, one line each, as mstcnvt-cli check prints it.
std::string CheckOutput(const std::string& path) {
  // Unlike CheckLines, this checks a file that already exists and joins the output into one
  // string, so that it can be compared with a stored .check file as a whole.
  const CheckResult result = CheckSource(path);
  EXPECT_TRUE(result.Readable) << result.Failure;
  std::string out;
  // Each finding is copied because its file name is changed before printing; the result itself
  // stays as the check returned it.
  for (Finding finding : result.Findings) {
    // Keeps what follows the last slash, since the stored outputs must not depend on where the
    // source tree lies. For a path without a slash, rfind gives npos, and npos + 1 wraps to 0,
    // which keeps the whole name.
    finding.Place.File = finding.Place.File.substr(finding.Place.File.rfind('/') + 1);
    out += FindingLine(finding) + "\n";
  }
  return out + CheckSummary(result.Errors, result.Warnings) + "\n";
}

TEST(Check, BookNamesThatSpellTheirBookAndOnesThatDoNot) {
  // The mark may differ from the book's own names as long as some accepted spelling or a title in
  // the source backs it. "Song of Songs" is reported when only the main title "S" follows, but not
  // when a TN title repeats it. "Psalmz" is still reported next to the TN title "Psalms", because
  // the two texts differ.
  struct Case {
    const char* marks;  // the book mark and what follows it up to the title's end
    const char* finding;  // the one finding, or ""
  };
  const Case cases[] = {
      {"<SBGen><TT>G<Tt>", ""},
      {"<SBGenesis><TT>G<Tt>", ""},
      {"<SBGn><TT>G<Tt>", ""},
      {"<SBgenesis><TT>G<Tt>", ""},
      {"<SBRoman><TT>R<Tt>", ""},  // the start of the name
      {"<SB1Sam><TT>S<Tt>", ""},   // the short name
      {"<SBSong of Songs><TN>Song of Songs<Tn><TT>S<Tt>", ""},   // the book's short title gives it
      {"<SBEcclesiastes><TT>E<Tt><TN>Ecclesiastes<Tn>", ""},    // also after the title
      {"<SBGneesis><TT>G<Tt>", "s.mst:2:5: warning: \"<SBGneesis>\" is read as Genesis (1)"},
      {"<SBSong of Songs><TT>S<Tt>", "s.mst:2:5: warning: \"<SBSong of Songs>\" is read as Song of Solomon (22)"},
      {"<SBPsalmz><TN>Psalms<Tn><TT>P<Tt>", "s.mst:2:5: warning: \"<SBPsalmz>\" is read as Psalms (19)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    // An empty finding means that the summary is the only line expected. Otherwise the finding
    // comes first and the summary after it, in the order CheckLines returns them.
    if (*c.finding != '\0') expected.push_back(c.finding);
    expected.push_back(*c.finding != '\0' ? "0 errors, 1 warning" : "0 errors, 0 warnings");
    EXPECT_EQ(CheckLines(std::string("<HL>English<H000>\n<BO>") + c.marks + "<SC1><SV1>a\n<ZZ>\n"), expected) << c.marks;
  }
}

// The stored output is compared whole, so an additional finding caused by an earlier mistake fails
// the test just as a missing one does.
TEST(Check, WhatFollowsFromAMistakeIsNotReportedAgain) {
  // A verse and a chapter mark that are not numbers, a verse mark in the wrong
  // case, italics opened three times and never closed, a chapter mark typed for
  // a verse mark, a chapter without verse 1, and Genesis again with "<SB>" after
  // it: one finding each, none for the marks that follow them.
  ExpectSameText(ReadFileBytes(std::string(MST_FIXTURES_DIR) + "/check/knock_on.check"),
                 CheckOutput(std::string(MST_FIXTURES_DIR) + "/check/knock_on.mst"), "check/knock_on.check");
}

// Uses the form of CheckSource that hands each finding to a callback. The source repeats one
// opening tag 100000 times on a single line, so reporting each reopening would give 99999 findings
// where one is wanted.
TEST(Check, ASpanOpenedAgainAndAgainIsOneFindingAndTheCheckKeepsNone) {
  TempDir dir;
  // The lambda is called on the spot to build the long run of opening tags between the first verse
  // mark and the line end.
  WriteFileBytes(dir / "s.mst", kHead + "<SC1><SV1>" + [] {
    std::string many;
    for (int i = 0; i < 100000; ++i) many += "<FI>a";
    return many;
  }() + "\n<SV2>b\n<ZZ>\n");
  int findings = 0;
  // The expectations inside the callback run for whatever is reported, so a finding of another
  // kind fails even before the count is compared. Column 11 is the first italics tag, after the
  // five characters each of SC1 and SV1: the finding points at the span that was left open, not at
  // the place where it is opened again.
  const CheckResult result = CheckSource(dir / "s.mst", [&findings](const Finding& finding) {
    ++findings;
    EXPECT_EQ(finding.Id, FindingId::SpanOpenedAgain);
    EXPECT_EQ(finding.Place.Column, 11u);
  });
  EXPECT_TRUE(result.Readable);
  EXPECT_EQ(findings, 1);
  // The error count is kept even though the finding was handed to the callback, so a caller can
  // print a summary without storing findings.
  EXPECT_EQ(result.Errors, 1);
  EXPECT_TRUE(result.Findings.empty());  // handed over as found, not kept
}

TEST(Check, SamplesAndAWholeGeneratedBibleHaveNoErrors) {
  // The samples are excerpts: they leave out chapters and verses, and their
  // helps have no title; nothing else is found in them.
  for (const char* name : {"zrv", "qpt"}) {
    // The stored outputs hold the findings that the samples are known to give, so a new finding, a
    // lost one or a changed wording shows as a difference.
    ExpectSameText(ReadFileBytes(std::string(MST_FIXTURES_DIR) + "/check/" + name + ".check"),
                   CheckOutput(std::string(MST_SAMPLES_DIR) + "/" + name + ".mst"), std::string("check/") + name + ".check");
  }
  TempDir dir;
  // The quotes keep paths with spaces in one piece for the shell. The generator takes the output
  // path as its argument, and the test needs python3 on the machine.
  const std::string command = "python3 '" + std::string(MST_SOURCE_DIR) + "/tools/bench/make_bible.py' '" +
                              (dir / "bible.mst") + "'";
  // Stops here if the generator fails, because the checks below would otherwise be about a file
  // that was not written.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const CheckResult bible = CheckSource(dir / "bible.mst");
  ASSERT_TRUE(bible.Readable);
  // The generated text names no language: that is its one finding.
  EXPECT_EQ(bible.Errors, 0);
  ASSERT_EQ(bible.Warnings, 1) << FindingLine(bible.Findings[0]);
  // The count of one warning was asserted just before, so the list has a first element.
  EXPECT_EQ(bible.Findings[0].Id, FindingId::NoLanguage);
}

// Walks the whole rule table by index. The ids must equal the row positions, so a rule added to
// the enum has to be added at the same place in the table.
TEST(Findings, RowsOfOneDocsRowAgreeOnConversionAndEveryTextTakesItsArguments) {
  for (std::size_t i = 0; i < kFindingCount; ++i) {
    const FindingRule& rule = kFindings[i];
    EXPECT_EQ(static_cast<std::size_t>(rule.Id), i);
    // Only neighbouring rows are compared, so rows that share a docs row are held to one
    // conversion setting where they stand next to each other. The string_view makes this a
    // comparison of the texts; comparing two char pointers would compare addresses. Rows without a
    // docs text are left out.
    if (i > 0 && rule.Doc != nullptr && kFindings[i - 1].Doc != nullptr &&
        std::string_view(rule.Doc) == kFindings[i - 1].Doc) {
      EXPECT_EQ(rule.Conversion, kFindings[i - 1].Conversion) << rule.Doc;
    }
    // With nine arguments every "%N" is filled.
    const std::string text = FindingText(rule.Id, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    // A percent sign left in the text means a placeholder that no argument filled.
    EXPECT_EQ(text.find('%'), std::string::npos) << rule.Text;
  }
  // Shows the argument order: the verse reached comes first, then the first and the last verse
  // skipped. From 1:3 to 1:7 the skipped ones are 1:4 to 1:6.
  EXPECT_EQ(FindingText(FindingId::VerseSkipsMany, {"1:7", "1:4", "1:6"}), "verse 1:7 skips 1:4 to 1:6");
}

// Compares the page in the source tree with what the table produces now, so a change to the tag
// table fails here until the page is written again.
TEST(MarkupReference, DocsPageIsWrittenFromTheTagTable) {
  ExpectSameText(MarkupReference(), ReadFileBytes(std::string(MST_SOURCE_DIR) + "/docs/markup.md"),
                 "docs/markup.md (write it again: build/markup_doc > docs/markup.md)");
}

// Every tag as a token of the text, and how the reader reads it: the kind and
// the tag value that the list gives it. Tags the list does not have are read
// by their family (the second character): "<Fx>" is a font tag all the same.
TEST(MarkupReference, TheReaderGivesEachTagItsKindAndValueFromTheList) {
  // The body and the list of expected tokens are built in step by one helper, then the reader goes
  // through the body and each token is compared with the entry at the same position.
  std::string body;
  struct Expected {
    std::string text;
    TTokenKind kind;
    Tag tag;
  };
  std::vector<Expected> expected;
  // The space after each tag puts a separator token between neighbours. The reading loop skips
  // those, so only tags count against the expected list.
  auto add = [&](const std::string& text, TTokenKind kind, Tag tag) {
    body += text + " ";
    expected.push_back({text, kind, tag});
  };
  for (const TagInfo& info : kTagTable) {
    // Header rows are left out because the body is read after the header's end. The text end tag
    // must wait until the last position, since reading stops at it and later tags would not be
    // reached.
    if (info.Where == TagPlace::Header || TagOfRow(info) == Tag::TextEnd) continue;
    // A prefix row holds only the start of a tag and needs an argument and the closing bracket, so
    // the verse row becomes a mark for verse 1. An exact row is already a complete tag.
    const std::string text = info.Match == TagMatch::Prefix ? std::string(info.Text) + "1>" : info.Text;
    add(text, info.Kind, TagOfRow(info));
    // Comparing addresses asks for this very row, so a different row that matches the same text
    // earlier would fail.
    EXPECT_EQ(FindTag(text), &info) << text;
    // The same letters with an argument are not an exact tag.
    if (info.Match == TagMatch::Exact) add(std::string(info.Text, 3) + "1>", info.Kind, Tag::Unknown);
  }
  // Goes through the printable ASCII characters as the second character of a tag, with a tilde as
  // the third so that no listed tag matches. The expected kind then comes from the family table
  // alone, which is indexed by that second character.
  for (int c = '!'; c <= '~'; ++c) {
    // A closing bracket here would end the tag at once; the empty tag has its own entry after the
    // loop.
    if (c == '>') continue;
    add(std::string("<") + static_cast<char>(c) + "~>", kTagFamilies.of[c].Kind(), Tag::Unknown);
  }
  add("<>", tkFormatTag, Tag::Unknown);
  // "<fi>" is no font tag: letter case counts.
  add("<fi>", tkFormatTag, Tag::Unknown);
  // A header tag after the header part still is one (its text is collected).
  add("<H1>", tkHeaderTag, Tag::Header1);
  add("<ZZ>", tkEndTag, Tag::TextEnd);

  TempDir dir;
  // The header end comes first, so that the body is read as text.
  WriteFileBytes(dir / "s.mst", "<H000>\n" + body + "\n");
  // The reader needs a receiver for its messages; this one drops them, since the odd tags are
  // deliberate and only the tokens matter here.
  struct Quiet : MessageSink {
    void ShowMessage(const std::string&) override {}
  } sink;
  TReadMST reader(sink);
  ASSERT_TRUE(reader.OpenSource(dir / "s.mst"));
  // Index of the next expected token; it moves on only for tokens that are neither space nor end
  // of file.
  std::size_t next = 0;
  TTokenKind kind = tkEof;
  std::string_view text;
  Tag tag = Tag::Unknown;
  do {
    reader.ReadToken(kind, text, tag);
    if (kind == tkSpace || kind == tkEof) {
      EXPECT_EQ(tag, Tag::None);
      // In a do-while loop, continue goes to the condition, so the end-of-file token still ends
      // the loop from here.
      continue;
    }
    // Guards the index: more tokens than expected stop the test instead of reading past the list.
    ASSERT_LT(next, expected.size()) << text;
    EXPECT_EQ(text, expected[next].text);
    EXPECT_EQ(kind, expected[next].kind) << text;
    // The casts let gtest print the two tag values as numbers when they differ.
    EXPECT_EQ(static_cast<int>(tag), static_cast<int>(expected[next].tag)) << text;
    ++next;
  } while (kind != tkEof);
  // Catches the opposite case, where reading ended before all expected tokens came, for example
  // because a tag was taken for the end of the text.
  EXPECT_EQ(next, expected.size());
}

// Checks the pairing from both sides: a row that names an opener must name one that opens a span,
// and a tag that opens a span must have at least one closer. A row changed on one side only would
// leave spans that cannot be closed or closers that match nothing.
TEST(MarkupReference, EveryClosingTagClosesATagThatOpensASpan) {
  for (const TagInfo& info : kTagTable) {
    if (info.Opener != Tag::None) {
      EXPECT_TRUE(OpensSpan(info.Opener)) << info.Text;
    }
    if (OpensSpan(TagOfRow(info))) {
      EXPECT_NE(FirstCloserOf(TagOfRow(info)), Tag::None) << info.Text;
    }
  }
  // An opener with more than one closer lists them joined by "or", as the messages show them. A
  // tag that opens no span gives a null pointer, which callers must not print.
  EXPECT_STREQ(CloserText(Tag::RightJustifyOpen), "<Jr> or <JL>");
  EXPECT_STREQ(CloserText(Tag::ItalicsOpen), "<Fi>");
  EXPECT_EQ(CloserText(Tag::ParagraphEnd), nullptr);
}

// Strips the temporary folder from the warning lines of a conversion.
std::vector<std::string> LocalWarnings(const ConversionRun& run) {
  // Cuts each warning down to the part from the source's name onward, so that expected lines can
  // be written without the temporary path.
  std::vector<std::string> lines;
  for (std::string line : run.Warnings) {
    const std::size_t at = line.find("src.mst:");
    // Only lines that begin with a path are cut. The summary line begins with a count and has no
    // colon after the source's name, so it stays whole and the tests can look at it separately.
    if (line[0] == '/' && at != std::string::npos) line.erase(0, at);
    lines.push_back(line);
  }
  return lines;
}

TEST(ConversionWarnings, FindingsThatChangeTheOutputOncePerPlaceInSourceOrder) {
  const std::string source = kHead +
                             "<SC1><SV1>a<RF>note<SV2>b<Sv3>c<SV3>\n"  // open note, wrong case
                             "<SV4><XY>d<SV2>e<FI>f<Fi>g\n"           // unknown tag, verse goes back
                             "<SBJhon><TT>J<Tt><SC1><SV1>h\n<ZZ>\n";  // a book it cannot name
  const std::vector<std::string> expected = {
      "src.mst:3:12: warning: \"<RF>\" opened here is not closed (\"<Rf>\") before the next verse mark (line 3)",
      "src.mst:3:26: warning: \"<Sv3>\" is not a tag: letter case counts (\"<SV...>\")",
      "src.mst:4:6: warning: unknown tag \"<XY>\"",
      "src.mst:4:11: warning: verse 1:2 goes back after 1:4 (line 4)",
      "src.mst:5:1: warning: book \"Jhon\" is not a name, an abbreviation or a number of a book",
  };
  // Two formats are tried because the warnings belong to the source: whichever writer runs, the
  // same list must come out in the same order.
  for (int format : {0, 3}) {
    const ConversionRun run = Convert(source, format);
    std::vector<std::string> warnings = LocalWarnings(run);
    // The summary names the source as given (a full path here).
    ASSERT_FALSE(warnings.empty());
    // The full path contains the temporary folder, so only the two ends of the summary are
    // compared: its start up to the path's first slash, and its last 8 characters, which are the
    // length of "/src.mst".
    EXPECT_EQ(run.Warnings.back().rfind("5 warnings: run mstcnvt-cli check /", 0), 0u) << run.Warnings.back();
    EXPECT_EQ(run.Warnings.back().substr(run.Warnings.back().size() - 8), "/src.mst");
    // Removes the summary, so that what is left is just the list of places.
    warnings.pop_back();
    EXPECT_EQ(warnings, expected) << "format " << format;
    // A book that cannot be named is reported as a warning here and not also as a message, so the
    // user does not read of it twice.
    EXPECT_TRUE(run.Messages.empty()) << run.Messages[0];
    // Warnings alone do not make a conversion fail.
    EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  }
}

TEST(ConversionWarnings, ACleanSourceAndMistakesThatChangeNothingGiveNone) {
  // A gap, a missing "<ZZ>" and a stray "<Pp>" are the check's business only.
  const ConversionRun run = Convert(kHead + "<SC1><SV1>a<SV5>b<Pp>\n", 0);
  // An empty list also means that no summary line is added when there is nothing to count.
  EXPECT_TRUE(run.Warnings.empty()) << run.Warnings[0];
}

TEST(ConversionWarnings, OfTheSecondRoundOnlyWhatChangesTheOutput) {
  // Italics opened again and a chapter mark typed for a verse mark change what
  // is written; an empty verse, a missing verse 1, stray text and a mistyped
  // book name that is read as the right book do not.
  const std::string source = "<H000>\nStray.<BO><SBGneesis><TT>G<Tt><SC1><SV1>a<FI>b<FI>c<Fi><SV2>d\n"
                             "<SC3><SV4>e<SV5>\n<SC2><SV3>f\n<ZZ>\n";
  // The conversion leaves out findings that the check would give for the same source, so the list
  // is shorter than the check's own.
  const ConversionRun run = Convert(source, 0);
  std::vector<std::string> warnings = LocalWarnings(run);
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings.back().rfind("2 warnings: run mstcnvt-cli check ", 0), 0u) << warnings.back();
  warnings.pop_back();
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "src.mst:2:42: warning: \"<FI>\" opened here is not closed (\"<Fi>\") before it is "
                          "opened again (line 2)",
                          "src.mst:3:1: warning: chapter 3 after verse 1:2, with verse 4 next: did you mean <SV3>?"}));
}

TEST(ConversionWarnings, NoHeaderEndAndNoBook) {
  EXPECT_EQ(LocalWarnings(Convert("<H1>Name\n<SBGenesis>text\n", 0)).front(),
            "src.mst:1:1: warning: no end of the header part (\"<H000>\"): the whole file is read as the header");
  EXPECT_EQ(LocalWarnings(Convert("<H000>\ntext\n", 0)).front(),
            "src.mst:2:1: warning: no book mark (\"<SB...>\") in the text");
}

// Drives DoConversion through a window object instead of the Convert helper, because the places
// are read from the window's own record beside the messages.
TEST(ConversionWarnings, ReaderMessagesKeepTheirTextAndGainAPlace) {
  TempDir dir;
  WriteFileBytes(dir / "s.mst", kHead + "<SC1><SV1>a<SVx>b\n");
  MemoryWindow window;
  window.SetSourceName(dir / "s.mst");
  ::mkdir((dir / "out").c_str(), 0755);
  // The destination folder is made just before, as the conversion is given a path inside it.
  window.SetDestName(dir / "out/x.txt");
  window.SetFormatIndex(0);
  DoConversion(window);
  // The text carries no file or line, which stay apart in the place record. The assertion also
  // stops the test before index 0 is used when there is no message.
  ASSERT_EQ(window.Messages, std::vector<std::string>{"Non-numeric verse: Genesis 1:x"});
  EXPECT_EQ(window.MessagePlaces[0].File, dir / "s.mst");
  EXPECT_EQ(window.MessagePlaces[0].Line, 3u);
  EXPECT_EQ(window.MessagePlaces[0].Column, 12u);
}

TEST(ConversionWarnings, ByteOrderMarkSourceConvertsAsItsCodePageTwin) {
  // The literal is split before the "5" because a hex escape in C++ takes as many hex digits as
  // follow, so the digit would otherwise become part of the euro sign's last byte. The code page
  // text below is split for the same reason.
  const std::string utf8 =
      "\xEF\xBB\xBF<H1>Caf\xC3\xA9\n<HL>English\n<H000>\n<BO><SBGenesis><TT>G\xC3\xA9n\xC3\xA8se<Tt><SC1><SV1>"
      "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x94 na\xC3\xAFve \xE2\x82\xAC" "5<RF>Note \xC2\xA9.<Rf><CM>\n<ZZ>\n";
  const std::string cp1252 =
      "<H1>Caf\xE9\n<HL>English\n<H000>\n<BO><SBGenesis><TT>G\xE9n\xE8se<Tt><SC1><SV1>"
      "\x93Hi\x94 \x97 na\xEFve \x80" "5<RF>Note \xA9.<Rf><CM>\n<ZZ>\n";
  // Goes through every format index, as each writer must give the same bytes for both encodings of
  // the source. An index for which no writer is made is passed over.
  for (int format = 0; format < kFormatCount; ++format) {
    if (!MakeFormatWriter(format)) continue;
    const ConversionRun a = Convert(utf8, format);
    const ConversionRun b = Convert(cp1252, format);
    // With equal file counts, looking up each name of one run in the other covers both sets; a
    // name that is missing makes the lookup throw, which fails the test.
    ASSERT_EQ(a.Files.size(), b.Files.size()) << "format " << format;
    for (const auto& [name, bytes] : b.Files) {
      // The trailer names the source's (temporary) folder, which differs.
      auto withoutSource = [](std::string text) {
        // Removes the text from the marker up to the line end but leaves the line end itself, so
        // the lines still match one by one. Output without the marker is returned unchanged.
        const std::size_t at = text.find(" Generated from: ");
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
        return text;
      };
      ExpectSameText(withoutSource(bytes), withoutSource(a.Files.at(name)),
                     "format " + std::to_string(format) + " " + name);
    }
    EXPECT_TRUE(a.Warnings.empty()) << a.Warnings[0];
  }
}

TEST(ConversionWarnings, Utf8WithoutAMarkIsWarnedOfOnce) {
  const ConversionRun run = Convert(kHead + "<SC1><SV1>caf\xC3\xA9\n<SV2>na\xC3\xAFve\n<ZZ>\n", 0);
  // Both verses hold a UTF-8 pair, yet one warning and the summary are all that is expected. The
  // place is that of the first pair: "caf" takes columns 11 to 13, so the pair starts at 14.
  ASSERT_EQ(run.Warnings.size(), 2u);
  EXPECT_NE(run.Warnings[0].find("src.mst:3:14: warning: text looks like UTF-8 (U+00E9)"), std::string::npos)
      << run.Warnings[0];
}

// The console program: prefix on messages, the check command's output and statuses.
class CheckCli : public ::testing::Test {
 protected:
  // Runs the program through the shell from inside the temporary folder, so tests can use relative
  // names and the output holds no changing path. The settings variable keeps the run away from the
  // user's own settings. The arguments are put in unquoted, so a test can let the shell expand
  // them.
  int Run(const std::string& args) {
    const std::string command =
        "cd '" + dir_.Path() + "' && MSTCNVT_SETTINGS=settings.INI '" + MST_CLI_PATH + "' " + args +
        " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    // Both texts are replaced on each run, so expectations about them must come before the next
    // call.
    out_ = ReadFileBytes(dir_ / "stdout.txt");
    err_ = ReadFileBytes(dir_ / "stderr.txt");
    // The value from system is a wait status, not the exit code, and must be decoded. A program
    // ended by a signal gives -1, which no expected status equals.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // gtest builds a new fixture object for each test, so no test sees files left by another.
  TempDir dir_;
  std::string out_, err_;
};

// The status is 0 when there are no errors, even with warnings, 1 when errors were found, and 2
// when the source cannot be opened or no source is given. A script can therefore tell a faulty
// source from a wrong call.
TEST_F(CheckCli, ExitStatusesAndOutput) {
  WriteFileBytes(dir_ / "clean.mst", kHead + "<SC1><SV1>a<SV3>b\n<ZZ>\n");
  WriteFileBytes(dir_ / "bad.mst", kHead + "<SC1><SV1>a<RF>b\n<SV2>c\n");
  // A source that has the same name as the command: written with "./" it is taken as the file to
  // check.
  WriteFileBytes(dir_ / "check", kHead + "<SC1><SV1>a\n<ZZ>\n");
  EXPECT_EQ(Run("check clean.mst"), 0);
  EXPECT_EQ(out_, "clean.mst:3:12: warning: verse 1:3 skips 1:2\n0 errors, 1 warning\n");
  EXPECT_EQ(err_, "");
  EXPECT_EQ(Run("check bad.mst"), 1);
  EXPECT_EQ(out_,
            "bad.mst:3:12: error: \"<RF>\" opened here is not closed (\"<Rf>\") before the next verse mark (line 4)\n"
            "bad.mst:4:1: error: no end tag \"<ZZ>\"\n"
            "2 errors, 0 warnings\n");
  // A source that cannot be opened is reported on the error stream, whereas findings go to
  // standard output.
  EXPECT_EQ(Run("check missing.mst"), 2);
  EXPECT_EQ(err_, "Cannot open source file: missing.mst\n");
  EXPECT_EQ(Run("check ./check"), 0);
  EXPECT_EQ(out_, "0 errors, 0 warnings\n");
  EXPECT_EQ(Run("check"), 2);
  // Checking must leave no settings file behind, although the variable names one in this folder.
  EXPECT_FALSE(FileExists(dir_ / "settings.INI"));
}

// Control bytes of a mark and of the source's name are shown as "\\xHH": a line
// end in a name must not begin a finding line of its own.
TEST_F(CheckCli, ControlBytesOfMarksAndNamesAreShownAsHex) {
  // The name holds a real line end and an escape byte. Printed as they are, they would split the
  // line in two, and the second part would look like a finding of its own.
  const std::string name = "x\n" "x.mst:1:1: error: forged\x1b[2J.mst";
  WriteFileBytes(dir_ / name, kHead + "<SC1><SV1>a<SC\x07\x1b]0;t\x07>\n<ZZ>\n");
  // The shell's printf builds the same bytes as the name above, with the octal 033 being hex 1B.
  // The doubled backslashes leave single ones for printf to interpret.
  EXPECT_EQ(Run("check \"$(printf 'x\\nx.mst:1:1: error: forged\\033[2J.mst')\""), 1) << err_;
  const std::string shown = "x\\x0Ax.mst:1:1: error: forged\\x1B[2J.mst";
  EXPECT_EQ(out_.find('\x07'), std::string::npos) << out_;
  EXPECT_EQ(out_.find('\x1b'), std::string::npos) << out_;
  std::vector<std::string> lines;
  // Splits the output at its line ends; the loop stops when no further line end is found, so text
  // after the last one would not be taken as a line.
  for (std::size_t start = 0, end; (end = out_.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(out_.substr(start, end - start));
  }
  // At least one finding and the summary are needed, otherwise the loop below would check nothing.
  ASSERT_GE(lines.size(), 2u) << out_;
  // The last line is the summary and has no file name. The others must begin with the escaped
  // name, so a raw line end in the name would show up as a line with a different start.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind(shown + ":", 0), 0u) << lines[i];
  }
  EXPECT_NE(out_.find(":3:12: error: chapter \"\\x07\\x1B]0;t\\x07\" is not a number"), std::string::npos) << out_;
  EXPECT_EQ(lines.back(), "1 error, 0 warnings");
  // A name that cannot be opened is said in the same way.
  EXPECT_EQ(Run("check \"$(printf 'none\\n.mst')\""), 2);
  EXPECT_EQ(err_, "Cannot open source file: none\\x0A.mst\n");
}

// Shows the two kinds of report side by side: a message has its place in front but no "warning:"
// and is not counted, so the summary speaks of 1 warning although two places are listed. The
// missing end tag is not mentioned, since it does not change the output.
TEST_F(CheckCli, MessagesOfAConversionBeginWithTheirPlace) {
  WriteFileBytes(dir_ / "src.mst", kHead + "<SC1><SV1>a<SVx>b<RF>c\n<SV2>d<CM>\n");
  ::mkdir((dir_ / "out").c_str(), 0755);
  EXPECT_EQ(Run("src.mst out/x.txt /T"), 0);
  EXPECT_EQ(err_,
            "src.mst:3:12: Non-numeric verse: Genesis 1:x\n"
            "src.mst:3:18: warning: \"<RF>\" opened here is not closed (\"<Rf>\") before the next verse mark (line 4)\n"
            "1 warning: run mstcnvt-cli check src.mst\n");
  // An output file that cannot be made is no mistake of the source: the message
  // names the file, the reason and the book, but no place in the source.
  EXPECT_EQ(Run("src.mst none/x.txt /T"), 1);
  // Only the first line of the error stream is compared, because the same source also brings its
  // own messages. The folder "none" was not made, so creating the file fails and the exit status
  // is 1.
  EXPECT_EQ(err_.substr(0, err_.find('\n') + 1),
            "Error! none/Genesis.txt: cannot create: No such file or directory (while writing Genesis)\n");
}

}  // namespace
}  // namespace mst::test
