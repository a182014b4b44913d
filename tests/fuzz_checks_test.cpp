// The output structure checks of the fuzz target: each passes what the writers
// write and names the fault in what the known faults make of it.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "tools/fuzz/FuzzHarness.h"
#include "tools/fuzz/StructureChecks.h"

namespace mst::test {
namespace {

// One row of a table that ExpectChecks runs: Text goes to the check as the full content of one
// output file, and Name is printed when the row fails, so it should tell the rows of a table
// apart.
struct CheckCase {
  const char* Name;
  std::string Text;
  std::string Fault;  // empty: sound
};

// The fault must begin with the expected text (libxml2 decides the line numbers of a page).
void ExpectChecks(std::string (*check)(const std::string&), const std::vector<CheckCase>& cases) {
  // Both comparisons below are EXPECT ones, so a failing row is reported and the rows after it
  // still run.
  for (const CheckCase& c : cases) {
    const std::string fault = check(c.Text);
    // A sound row is compared in full. As a prefix, an empty Fault would match any message, and a
    // check that wrongly found a fault would pass.
    if (c.Fault.empty()) {
      EXPECT_EQ(fault, "") << c.Name;
    } else {
      // substr stops at the message's own end, so a message shorter than expected, or an empty one
      // from a check that found nothing, still differs and fails the row.
      EXPECT_EQ(fault.substr(0, c.Fault.size()), c.Fault) << c.Name;
    }
  }
}

TEST(StructureChecks, RtfHasOneRootGroupAndBalancedGroups) {
  ExpectChecks(fuzz::CheckRtfGroups,
               {
                   {"a document", "{\\rtf1{\\fonttbl{\\f0 Times;}}{\\i a}\\par\r\n}\r\n", ""},
                   {"escaped braces are text", "{\\rtf1 \\{ \\} \\\\}", ""},
                   {"a stray <Fi> closes the root early", "{\\rtf1 a}b}\r\n",
                    "text after the root group's end at line 1"},
                   {"a second root group", "{\\rtf1 a}\r\n{\\i b}", "text after the root group's end at line 2"},
                   {"a group never closed", "{\\rtf1 {\\i a\r\n}", "1 group(s) open at the end of the file"},
                   {"an empty file", "", "the file does not begin with \"{\""},
               });
}

TEST(StructureChecks, TexGroupsAreBalanced) {
  ExpectChecks(fuzz::CheckTexGroups,
               {
                   {"macro calls", "\\Chap{1}\\VS{2}a\\FTNT{b \\{c\\} 50\\%}\r\n", ""},
                   {"braces in comments do not count", "% \\FTNT{#1 Insert\r\n\\PPE{}\r\n", ""},
                   {"an unclosed note", "a\\FTNT{note\r\nmore\r\n", "the group opened at line 1 is not closed"},
                   {"a stray close", "\\PPE{}\r\nx}\r\n", "\"}\" with no group open at line 2"},
                   {"an escaped backslash before a brace", "\\\\{", "the group opened at line 1 is not closed"},
               });
}

TEST(StructureChecks, HtmlHoldsOnlyTheWritersMarkup) {
  // The shared head stops inside an open h1, so each row has to begin with the title's text and
  // close the h1 itself.
  const std::string head = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
                           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
                           "<title>Genesis</title>\r\n<script src=\"zrv.js\" type=\"text/javascript\"></script>\r\n"
                           "</head>\r\n<body>\r\n<h1>\r\n";
  // The rows separate text and values from markup: "&lt;SB&gt;" is text and no element, and
  // name="one" is allowed because only an attribute's name, not its value, makes it an event
  // handler. The address row has a leading space, mixed case and a tab inside the word, and must
  // still be recognised as javascript.
  ExpectChecks(fuzz::CheckHtmlPage,
               {
                   {"a page", head + "Genesis\r\n</h1><p><I>a</I> <span class=\"j\">b</span><BR>"
                                     "<font color=\"#0000ff\" size=-1><sup><a href=\"#N1\">*</a></sup></font>"
                                     "<a name = \"N1\">1</a> &lt;SB&gt;</body></html>\r\n",
                    ""},
                   {"a title an attribute starts with \"on\"", head + "One</h1><a name=\"one\">x</a></body></html>", ""},
                   {"markup from a book mark", head + "GEN<img src=x onerror=alert(1) x=\r\n</h1><p></body></html>",
                    "element <img> is not one the writer writes"},
                   {"an event handler on a written element",
                    head + "G</h1><span class=\"j\" onmouseover=\"x()\">a</span></body></html>",
                    "event handler onmouseover on <span>"},
                   {"an attribute the writer does not write", head + "G</h1><a style=\"x\">a</a></body></html>",
                    "attribute style on <a> is not one the writer writes"},
                   {"a script address", head + "G</h1><a href=\" Java\tScript:alert(1)\">a</a></body></html>",
                    "attribute href on <a> is a javascript: address"},
               });
}

TEST(StructureChecks, PostHeadersAreTheWritersOwn) {
  ExpectChecks(fuzz::CheckPostHeaders,
               {
                   {"a post", "Subject: Gen 1, Name\r\n\r\n\r\nGenesis\r\n", ""},
                   {"the cycle's last post", "Subject: Mal 4, Name\r\nX-Reset: 1\r\n\r\nx\r\n", ""},
                   {"a lone CR in the name", "Subject: Gen 1, Name\rBcc: a@b\r\n\r\n",
                    "control byte 0x0D in mail header line 1"},
                   {"a lone LF in the title", "Subject: Ge\nBcc: a@b 1, Name\r\n\r\n",
                    "control byte 0x0A in mail header line 1"},
                   {"a header line of its own", "Subject: Gen 1, N\r\nBcc: a@b\r\n\r\n",
                    "mail header line 2 is not one the writer writes: Bcc: a@b"},
                   {"no end of the header", "Subject: Gen 1, Name\r\n", "no empty line ends the mail header"},
                   {"an 8-bit post's MIME lines, then the reset",
                    "Subject: Gen 1, N\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=windows-1252\r\n"
                    "Content-Transfer-Encoding: 8bit\r\nX-Reset: 1\r\n\r\nx\r\n",
                    ""},
                   {"MIME lines cut short", "Subject: Gen 1, N\r\nMIME-Version: 1.0\r\nX-Reset: 1\r\n\r\n",
                    "mail header line 3 is not one the writer writes: X-Reset: 1"},
                   {"a reset twice", "Subject: Gen 1, N\r\nX-Reset: 1\r\nX-Reset: 1\r\n\r\n",
                    "mail header line 3 is not one the writer writes: X-Reset: 1"},
                   {"an encoded Subject folded over lines, then the MIME lines",
                    "Subject: =?windows-1252?Q?Gen_1=8D?=\r\n =?windows-1252?Q?=8D_N?=\r\nMIME-Version: 1.0\r\n"
                    "Content-Type: text/plain; charset=windows-1252\r\nContent-Transfer-Encoding: 8bit\r\n\r\nx\r\n",
                    ""},
                   {"a folded line that is no encoded word", "Subject: Gen 1, N\r\n Bcc: a@b\r\n\r\n",
                    "mail header line 2 is not one the writer writes:  Bcc: a@b"},
                   {"a folded line after the MIME lines",
                    "Subject: =?windows-1252?Q?G=8D?=\r\nMIME-Version: 1.0\r\n =?windows-1252?Q?x?=\r\n\r\n",
                    "mail header line 3 is not one the writer writes:  =?windows-1252?Q?x?="},
               });
}

TEST(StructureChecks, UsfmFollowsTheStrictParsersRules) {
  const std::string head = "\\id GEN Sample\r\n\\usfm 3.0\r\n\\mt1 Genesis\r\n";
  // The check also needs the file name, from which the expected book code GEN comes. The lambda
  // fixes it and must stay without captures, since only then does it convert to the plain function
  // pointer ExpectChecks takes.
  const auto check = [](const std::string& text) { return fuzz::CheckUsfmBook("GEN.usfm", text); };
  ExpectChecks(check,
               {
                   {"a book", head + "\\ip Intro \\bd words\\bd*\r\n\\c 1\r\n\\d A \\add Psalm\\add*\r\n\\q1\r\n"
                                     "\\v 1 \\wj a \\+add b\\+add*\\wj*\\f + \\fr 1:1 \\ft \\+em n\\+em* \\fp m\\f* c\r\n"
                                     "\\v 2\r\n\\q2 d \\f + \\ft \\f*\r\n",
                    ""},
                   {"a note inside red letters", head + "\\c 1\r\n\\p\r\n\\v 1 \\wj a\\f + \\ft b\\f* c\\wj*\r\n", ""},
                   {"another book's code", "\\id EXO\r\n", "the file does not begin with \"\\id GEN\""},
                   {"a code that only begins the same", "\\id GENX\r\n", "the file does not begin with \"\\id GEN\""},
                   {"a verse right after the chapter", head + "\\c 1\r\n\\v 1 a\r\n",
                    "a verse without a paragraph marker before it at line 5"},
                   {"a verse after a title", head + "\\c 1\r\n\\p\r\n\\v 1 a\r\n\\sp Bride\r\n\\v 2 b\r\n",
                    "a verse without a paragraph marker before it at line 8"},
                   {"a verse before any chapter", head + "\\p\r\n\\v 1 a\r\n", "a verse before the first chapter at line 5"},
                   {"a character marker open at a verse", head + "\\c 1\r\n\\p \\add a \\v 1 b\\add*\r\n",
                    "\\add open at a verse at line 5"},
                   {"a character marker open at the line's end", head + "\\c 1\r\n\\p\r\n\\v 1 \\wj a\r\n",
                    "\\wj open at the line's end at line 6"},
                   {"nested without +", head + "\\c 1\r\n\\p\r\n\\v 1 \\wj a \\add b\\add*\\wj*\r\n",
                    "marker \"\\add\" without \"+\" inside another one or a note at line 6"},
                   {"+ outside", head + "\\c 1\r\n\\p\r\n\\v 1 \\+add b\\+add*\r\n",
                    "marker \"\\+add\" takes \"+\" outside another one or a note at line 6"},
                   {"in a note without +", head + "\\c 1\r\n\\p\r\n\\v 1 a\\f + \\ft \\add b\\add*\\f*\r\n",
                    "marker \"\\add\" without \"+\" inside another one or a note at line 6"},
                   {"crossed ends", head + "\\c 1\r\n\\p\r\n\\v 1 \\wj a \\+add b\\wj*\\+add*\r\n",
                    "end marker \"\\wj*\" closes \\add at line 6"},
                   {"a note not closed", head + "\\c 1\r\n\\p\r\n\\v 1 a\\f + \\ft b\r\n",
                    "a note not closed on its line at line 6"},
                   {"a marker the writer does not write", head + "\\c 1\r\n\\p\r\n\\v 1 a\\xyz b\r\n",
                    "unknown marker \"\\xyz\" at line 6"},
                   {"a bar from the text", head + "\\c 1\r\n\\p\r\n\\v 1 a|b\r\n", "\"|\" in the text at line 6"},
                   {"a chapter that is not a number", head + "\\c x\r\n", "a chapter that is not a number at line 4"},
                   {"a verse that is not a number", head + "\\c 1\r\n\\p\r\n\\v 1x a\r\n",
                    "a verse that is not a number at line 6"},
                   {"code page 1252 bytes as they are", head + "\\c 1\r\n\\p\r\n\\v 1 \x93q\x94\r\n", "not UTF-8 at line 6"},
                   {"a control byte", head + "\\c 1\r\n\\p\r\n\\v 1 a\x01\r\n", "control byte at line 6"},
                   {"a bare line end", head + "\\c 1\n\\p\r\n", "control byte at line 4"},
               });
}

TEST(StructureChecks, AFolderCheckNamesTheFirstFaultyFileOfTheFormat) {
  // One folder holds the files of several formats, so each call below also shows that the check
  // picks out its own format's files and ignores faults in the others.
  TempDir dir;
  WriteFileBytes(dir / "seal.txt", "\r\n Generated from: x\r\n");  // no post: not checked
  WriteFileBytes(dir / "001.txt", "Subject: Gen 1, N\r\n\r\nx\r\n");
  WriteFileBytes(dir / "n001.txt", "Subject: Matt 1, N\rBcc: a@b\r\n\r\nx\r\n");
  // Exodus.rtf is sound and Genesis.rtf has one closing brace too many, so the check has to go on
  // past the first file to find the fault.
  WriteFileBytes(dir / "Exodus.rtf", "{\\rtf1 a}");
  WriteFileBytes(dir / "Genesis.rtf", "{\\rtf1 a}}");
  EXPECT_EQ(fuzz::CheckOutputStructure(1, dir.Path()), "n001.txt: control byte 0x0D in mail header line 1");
  EXPECT_EQ(fuzz::CheckOutputStructure(2, dir.Path()), "Genesis.rtf: text after the root group's end at line 1");
  WriteFileBytes(dir / "EXO.usfm", "\\id EXO\r\n\\c 1\r\n\\v 1 a\r\n");
  EXPECT_EQ(fuzz::CheckOutputStructure(9, dir.Path()), "EXO.usfm: a verse without a paragraph marker before it at line 3");
  // The folder still holds n001.txt, which fails as a post, yet the same file is no fault for
  // format 0.
  EXPECT_EQ(fuzz::CheckOutputStructure(0, dir.Path()), "") << "plain text has no check";
  // An e-book is the destination itself, whatever its name: every file but the seal is one.
  EXPECT_EQ(fuzz::CheckOutputStructure(8, dir.Path()), dir / "001.txt" + ": not a zip file");
}

// What the writers make of the sample editions passes every check.
TEST(StructureChecks, TheSampleEditionsPass) {
  for (const char* edition : {"zrv.mst", "qpt.mst"}) {
    const std::string source = ReadFileBytes(std::string(MST_SAMPLES_DIR) + "/" + edition);
    for (int format : {1, 2, 4, 7, 8, 9}) {
      // Names the edition and format in any failure within this pass of the loop, as the
      // assertions themselves don't show them.
      SCOPED_TRACE(std::string(edition) + ", format " + std::to_string(format));
      const ConversionRun run = Convert(source, format, {.Apocrypha = true});
      // An ASSERT leaves the whole test, so a run that does not complete also ends the remaining
      // formats and editions.
      ASSERT_EQ(run.Outcome, ConversionOutcome::Completed);
      // Makes sure there is output to check beside the seal, at least one file for the e-book and
      // two for the other formats.
      ASSERT_GE(run.Files.size(), format == 8 ? 2u : 3u);  // the e-book is one file beside the seal
      // A new folder for each format is needed: format 8 takes every file but the seal for an
      // e-book, so files left from another format would be reported as faults.
      TempDir dir;
      // The conversion hands its files back in memory, while the structure check reads a folder,
      // so they are written out first.
      for (const auto& [name, bytes] : run.Files) WriteFileBytes(dir / name, bytes);
      EXPECT_EQ(fuzz::CheckOutputStructure(format, dir.Path()), "");
    }
  }
}

// The input layout: the Apocrypha option and the cancel have bits of their own,
// and a cancel can fall on any line.
TEST(StructureChecks, ControlBytesSetTheApocryphaAndTheCancelApart) {
  const std::string source = "<H000>\n<BA><SBTobit><TT>Tobit<Tt><SC1><SV1>a b c d\ne f g h<CM>\n";
  // The apocryphal book's file, written in plain text, holds its verse only when the part is printed.
  struct Case {
    const char* Name;
    // The three bytes put before the source. In the first, 0x08 turns the Apocrypha on and 0x10
    // asks for a cancel, so 0x18 does both. The other two give the line of the cancel, low byte
    // first.
    std::string Control;
    const char* Verse;  // the verse's line, or null when none is written
    ConversionOutcome Outcome;
  };
  // The verse's two source lines are joined into one output line, with a space where the line
  // break was.
  const char kWholeVerse[] = "   {1:1} a b c d e f g h\r\n";
  const Case cases[] = {
      {"Apocrypha, no cancel", std::string("\x08\x00\x00", 3), kWholeVerse, ConversionOutcome::Completed},
      {"no Apocrypha", std::string("\x00\x00\x00", 3), nullptr, ConversionOutcome::Completed},
      {"cancel at the start", std::string("\x18\x00\x00", 3), nullptr, ConversionOutcome::Cancelled},
      {"cancel late, after 2 lines", std::string("\x18\x02\x00", 3), "   {1:1} a b c d\r\n",
       ConversionOutcome::Cancelled},
      {"cancel at line 258 (high byte)", std::string("\x18\x02\x01", 3), kWholeVerse,
       ConversionOutcome::Completed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string input = c.Control + source;
    const fuzz::FuzzResult result =
        fuzz::RunFuzzInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), -1, true);
    ASSERT_TRUE(result.Ran);
    EXPECT_EQ(result.Outcome, c.Outcome);
    // The seal is expected in every row, after a cancelled run as well as a completed one.
    EXPECT_TRUE(result.SealWritten);
    // A book that was not written counts as empty text, which satisfies the rows without a verse
    // and fails those that expect one.
    const std::string book = FileExists(result.Folder + "/Tobit.txt") ? ReadFileBytes(result.Folder + "/Tobit.txt") : "";
    if (c.Verse != nullptr) {
      // The expected text includes the line end, so the cut verse "a b c d" does not match a line
      // that goes on with "e f g h".
      EXPECT_NE(book.find(c.Verse), std::string::npos) << book;
    } else {
      // Looks for the verse number alone, so that even part of the verse would fail the row.
      EXPECT_EQ(book.find("{1:1}"), std::string::npos) << book;
    }
  }
}

}  // namespace
}  // namespace mst::test
