/*
 * Runs small tagged sources through Convert and looks at the RTF files that come back. For whole
 * files ExpectBooks puts RtfPrologueFor(title) before the expected body, which the cases build
 * from the constants below, so a single wrong byte or line end fails a case. The cancel and
 * structure tests count braces with GroupBalance and CountRootGroups or compare the start and end
 * of a file instead. Convert takes the source and options and returns the outcome, the messages
 * and the files by name, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RtfTestSupport.h"
#include "TestSupport.h"

namespace mst::test {
namespace {

// Pieces of the body as the book documents hold them.
const std::string kDropCapital =
    R"(\pard \qj\fi432\sb240\sl-489\slmult0\keepn\nowidctlpar\widctlpar\pvpara\phcol\dxfrtext144\dfrmtxtx144)"
    R"(\dfrmtxty0\dropcapli2\dropcapt1\adjustright \fs20\cgrid {\fs54\dn4 )";
// Closes the group that kDropCapital opens for the number. The cases put the number and a line end
// between the two.
const std::string kAfterDropCapital = R"(\par }\pard \qj\sb240\nowidctlpar\widctlpar\adjustright )";
// Leaves its group open; the cases close it after the psalm's number with \par }.
const std::string kPsalmHeading =
    R"({\pard\plain \s18\qc\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel0\adjustright \b\fs36 )";
// The first five characters, \par and a blank, end the paragraph before. After a title, which has
// ended its own paragraph, the cases cut them off with substr(5).
const std::string kProse = R"(\par \pard \qj\fi432\sb240\nowidctlpar\widctlpar\adjustright)";
const std::string kPoetry1 = R"(\par \pard \s33\fi-864\li864\nowidctlpar\widctlpar\adjustright \fs20\cgrid)";
const std::string kPoetry2 = R"(\par \pard \s34\fi-432\li864\nowidctlpar\widctlpar\adjustright \fs20\cgrid)";
// Leaves three groups open: the mark in the text, the \footnote inside it and the group of the
// note's words. That is why a note ends with }}} in the cases. The reference, chapter:verse and a
// blank, comes next on the same line.
const std::string kFootnote =
    R"({\cs28\super \chftn {\footnote \pard\plain \s27\qj\fi-144\li144\sb240\nowidctlpar\widctlpar)"
    R"(\adjustright \f1\fs16\cgrid {\cs28\super \chftn }{)";
// The brace closes the document's own group, which the prologue opens with {\rtf1.
const std::string kClosing = "\\par }\r\n";
const std::string kEnd = "\r\n";

std::string X(std::size_t n) { return std::string(n, 'x'); }

// A source whose body follows right after Genesis's title end.
std::string Genesis(const std::string& body) { return "<H000>\n<BO><SBGenesis><TT>Genesis<Tt>" + body; }

// The title is given unescaped, as RtfPrologueFor does the escaping, while the body is given
// exactly as written and includes kClosing.
struct BodyCase {
  const char* rule;
  std::string source;
  std::string file;
  std::string title;
  std::string body;  // what follows the prologue
};

void ExpectBooks(const std::vector<BodyCase>& cases, bool apocrypha) {
  for (const BodyCase& c : cases) {
    ConversionRun run = Convert(c.source, 2, {.DestName = "zrv.rtf", .Apocrypha = apocrypha});
    EXPECT_EQ(run.Outcome, ConversionOutcome::Completed) << c.rule;
    // Comes before the lookup below, because [] would add an empty file under a missing name. The
    // assert leaves this helper, so the cases after it are not run.
    ASSERT_EQ(run.Files.count(c.file), 1u) << c.rule << ": no " << c.file;
    ExpectSameText(RtfPrologueFor(c.title) + c.body, run.Files[c.file], c.rule);
  }
}

// Outside Psalms verse 1 becomes a drop capital that shows the chapter and not the verse:
// <SC12><SV01> gives 12. In Psalms the chapter mark writes a heading, and verse 1 is a superscript
// like the others. A mark without a number counts on: <SV> after verse 1 is 2, and <SC> after
// psalm 1 is psalm 2, where the verses start again at 1.
TEST(RtfBody, VersesChaptersAndPsalms) {
  // Red is closed before a verse number and opened again after it, which keeps the number black.
  // Words at the end of the source get one blank whether or not a line end follows them, as
  // "And\n" and "b" show.
  ExpectBooks(
      {
          {"Genesis 1:1 is a drop capital, verse 2 a superscript",
           Genesis("<SC1><SV1>In the beginning.<SV2>And\n"), "Genesis.rtf", "Genesis",
           kDropCapital + "1" + kEnd + kAfterDropCapital + "In the beginning.{\\super" + kEnd + "2}And " + kClosing},
          {"a chapter mark outside Psalms writes nothing; the verse keeps its source text",
           Genesis("<SC12><SV01>a<SV>b"), "Genesis.rtf", "Genesis",
           kDropCapital + "12" + kEnd + kAfterDropCapital + "a{\\super" + kEnd + "2}b " + kClosing},
          {"psalm headings, verse 1 superscript",
           "<H000>\n<BO><SBPsalms><TT>Psalms<Tt><SC1><SV1>Blessed<SV2>is<SC><SV>Why",
           "Psalms.rtf", "Psalms",
           "\\par" + kEnd + kPsalmHeading + "Psalm 1\\par }" + kEnd + "{\\super" + kEnd + "1}Blessed{\\super" + kEnd +
               "2}is\\par" + kEnd + kPsalmHeading + "Psalm 2\\par }" + kEnd + "{\\super" + kEnd + "1}Why " + kClosing},
          {"the psalm word from the header",
           "<HU>Psaume<H000>\n<BO><SB19><TT>Psaumes<Tt><SC3>", "Psalms.rtf", "Psaumes",
           "\\par" + kEnd + kPsalmHeading + "Psaume 3\\par }" + kEnd + " " + kClosing},
          {"a verse mark inside red text is black",
           Genesis("<FR>Jesus said<SV2>Go<Fr>!"), "Genesis.rtf", "Genesis",
           "{\\cf6 Jesus said}{\\super" + kEnd + "2}{\\cf6 Go}! " + kClosing},
          {"a footnote carries its chapter and verse",
           Genesis("<SC3><SV16>x<RF>Or <FI>seed<Fi><Rf>y"), "Genesis.rtf", "Genesis",
           "{\\super" + kEnd + "16}x" + kFootnote + "3:16 " + kEnd + "Or {\\i seed}}}}" + kEnd + "y " + kClosing},
          {"book numbers without a book give the file name .rtf", "<H000>\n<BO><SB60><Tt>a", ".rtf", "60",
           "a " + kClosing},
      },
      false);
}

// In prose <CL> writes \line within the paragraph; inside <PP> it starts a new paragraph in the
// second poetry style. Red never runs across a paragraph or line mark in these cases: its group is
// closed before and opened again after.
TEST(RtfBody, ParagraphsGroupsAndSkippedWords) {
  // Red, underline and justification are either on or off: a second start writes nothing and the
  // first end closes the group. Italics and bold open a group for each start. Inside <TC> the
  // words go but paragraph and note marks still act, so the note comes out empty, and its
  // reference is a bare colon as no chapter or verse has been seen.
  ExpectBooks(
      {
          {"prose and poetry paragraphs and lines", Genesis("<CM>a<CL>b<PP><CM>c<CL>d<Pp><CM>e\n"), "Genesis.rtf",
           "Genesis",
           kProse + kEnd + "a\\line" + kEnd + "b" + kPoetry1 + kEnd + "c" + kPoetry2 + kEnd + "d" + kProse + kEnd +
               "e " + kClosing},
          {"paragraph marks close and reopen red", Genesis("<FR>a<CM>b<CL>c<Fr>"), "Genesis.rtf", "Genesis",
           "{\\cf6 a}" + kProse + kEnd + "{\\cf6 b}\\line" + kEnd + "{\\cf6 c} " + kClosing},
          {"red, underline and justification open once", Genesis("<FR>a<FR>b<Fr><Fr><FU>c<FU><Fu><Fu><JR>d<JR><Jr><JL>"),
           "Genesis.rtf", "Genesis",
           "{\\cf6 ab}{\\ul c}{\\qr " + kEnd + "d}" + kEnd + " " + kClosing},
          {"italics and bold nest", Genesis("<FI>a<FI>b<Fi><Fi><FB>c<FB>d<Fb><Fb>"), "Genesis.rtf", "Genesis",
           "{\\i a{\\i b}}{\\b c{\\b d}} " + kClosing},
          {"title blocks", Genesis("<TB>Book One<Tb><TH>Of David<Th><TS>He<Ts>"), "Genesis.rtf", "Genesis",
           "{\\pard\\plain \\s32\\qc\\sb240\\nowidctlpar\\widctlpar\\adjustright \\b\\f1\\cgrid " + kEnd +
               "Book One\\par }" + kEnd + kProse.substr(5) + kEnd +
               "{\\pard\\plain \\s35\\sb240\\sa120\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid " + kEnd +
               "Of David\\par }" + kEnd + kProse.substr(5) + kEnd + "{\\i " + kEnd + "He}" + kEnd + " " + kClosing},
          {"a title in poetry is followed by a poetry paragraph's start", Genesis("<PP><TH>Of David<Th>"),
           "Genesis.rtf", "Genesis",
           "{\\pard\\plain \\s35\\sb240\\sa120\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid " + kEnd +
               "Of David\\par }" + kEnd + kPoetry1.substr(5) + kEnd + " " + kClosing},
          {"words and punctuation dropped but paragraphs and notes kept in <TC> and <RN>",
           Genesis("<TC>Gone, words.<CM>x<RF>y<Rf><Tc> kept<RN>a-b; c\x94<Rn>\x97"), "Genesis.rtf", "Genesis",
           kProse + kEnd + kFootnote + ": " + kEnd + "}}}" + kEnd + " kept\\emdash  " + kClosing},
      },
      false);
}

// A blank is written first and then ends the line if that makes 69 columns or more: 67 letters and
// a blank are 68 and the line goes on, 68 and a blank are 69 and it ends.
TEST(RtfBody, LineEndsKeepLinesShort) {
  // For a control word the column before it decides: \rdblquote has 10 characters and {\cf6 has 5,
  // yet both take a blank at 70 columns and a line end at 71. Either one ends the control word
  // without showing in the text. After a verse mark the count starts at the number's own line, so
  // 5} with 66 letters and a blank makes 2 + 66 + 1 = 69 and ends it.
  ExpectBooks(
      {
          {"a space that reaches 68 columns", Genesis(X(67) + " y"), "Genesis.rtf", "Genesis",
           X(67) + " y " + kEnd + kClosing},
          {"a space that reaches 69 columns ends the line", Genesis(X(68) + " y"), "Genesis.rtf", "Genesis",
           X(68) + " " + kEnd + "y " + kClosing},
          {"an empty space token adds nothing", Genesis("a<CMx>\nb"), "Genesis.rtf", "Genesis",
           "ab " + kClosing},
          {"an empty space token ends a line already at 69", Genesis(X(69) + "<CMx>\nb"), "Genesis.rtf", "Genesis",
           X(69) + kEnd + "b " + kClosing},
          {"replaced punctuation takes a blank", Genesis("\x93Hi\x94\x91o\x92"), "Genesis.rtf", "Genesis",
           "\\ldblquote Hi\\rdblquote \\lquote o\\rquote  " + kClosing},
          {"replaced punctuation at 70 columns keeps its blank", Genesis(X(70) + "\x94y"), "Genesis.rtf", "Genesis",
           X(70) + "\\rdblquote y " + kEnd + kClosing},
          {"replaced punctuation at 71 columns takes a line end", Genesis(X(71) + "\x94y"), "Genesis.rtf", "Genesis",
           X(71) + "\\rdblquote" + kEnd + "y " + kClosing},
          {"red opens with a line end at 71 columns", Genesis(X(71) + "<FR>y<Fr>"), "Genesis.rtf", "Genesis",
           X(71) + "{\\cf6" + kEnd + "y} " + kClosing},
          {"red opens with a blank at 70 columns", Genesis(X(70) + "<FR>y<Fr>"), "Genesis.rtf", "Genesis",
           X(70) + "{\\cf6 y} " + kEnd + kClosing},
          {"the verse number counts from its own line", Genesis("<SV5>" + X(66) + " y"), "Genesis.rtf", "Genesis",
           "{\\super" + kEnd + "5}" + X(66) + " " + kEnd + "y " + kClosing},
      },
      false);
}

// Columns are counted in the written text: {} becomes four characters, so 64 + 4 + 1 = 69 ends the
// line, though the source has only 67. A chapter mark with braces needs the escape both in the
// drop capital and in the note's reference, or it would open and close groups there.
TEST(RtfBody, BackslashesAndBracesAreEscaped) {
  ExpectBooks(
      {
          {"in the text", Genesis("a\\b{c}d"), "Genesis.rtf", "Genesis", "a\\\\b\\{c\\}d " + kClosing},
          {"the escapes count for the line end", Genesis(X(64) + "{} y"), "Genesis.rtf", "Genesis",
           X(64) + "\\{\\} " + kEnd + "y " + kClosing},
          {"in the title", "<H000>\n<BO><SBGenesis><TT>In {the} \\ Beginning<Tt>", "Genesis.rtf",
           "In {the} \\ Beginning", " " + kClosing},
          {"in a chapter mark that is no number", Genesis("<SC{x}><SV1>a<RF>n<Rf>"), "Genesis.rtf", "Genesis",
           kDropCapital + "\\{x\\}" + kEnd + kAfterDropCapital + "a" + kFootnote + "\\{x\\}:1 " + kEnd + "n}}}" +
               kEnd + " " + kClosing},
          {"code page bytes pass unchanged", Genesis("caf\xe9"), "Genesis.rtf", "Genesis", "caf\xe9 " + kClosing},
      },
      false);
}

// Tobit between Genesis and Matthew, with words, a verse, a paragraph and a note.
const std::string kWithApocrypha =
    "<H000>\n<BO><SBGenesis><TT>Genesis<Tt>In.<BA><SBTobit><TT>Tobit<Tt>Words<CM>more<SV2>x<RF>n<Rf>."
    "<BN><SBMatthew><TT>Matthew<Tt>End";

TEST(RtfBody, ApocryphaOption) {
  // Genesis ends without a blank before the closing, since a book mark follows its last word at
  // once. Tobit's words, verse number, paragraph and note must all leave no trace in it.
  ExpectBooks(
      {
          {"off: the apocryphal book mark does not end Genesis", kWithApocrypha, "Genesis.rtf", "Genesis",
           "In." + kClosing},
          {"off: the next part is written again", kWithApocrypha, "Matthew.rtf", "Matthew", "End " + kClosing},
      },
      false);
  // The note's reference is :2 because Tobit has a verse mark but no chapter mark.
  ExpectBooks(
      {
          {"on: Genesis ends at the book mark", kWithApocrypha, "Genesis.rtf", "Genesis", "In." + kClosing},
          {"on: the apocryphal book is written", kWithApocrypha, "Tobit.rtf", "Tobit",
           "Words" + kProse + kEnd + "more{\\super" + kEnd + "2}x" + kFootnote + ":2 " + kEnd + "n}}}" + kEnd + "." +
               kClosing},
      },
      true);
  // Off, the apocryphal book leaves no file at all.
  EXPECT_EQ(Convert(kWithApocrypha, 2, {.DestName = "zrv.rtf"}).Files.count("Tobit.rtf"), 0u);
}

TEST(RtfBody, ABookWithoutTitleEndIsTitledByItsName) {
  // <SBGen> gives the full name Genesis, which serves as file name and title. A source line end
  // straight after a paragraph mark adds no blank. In the second case <SC1> writes nothing by
  // itself, so the body starts with the verse number.
  ExpectBooks({{"the file begins before the first text", "<H000>\n<BO><SBGen>Found words<CM>\n", "Genesis.rtf",
                "Genesis", "Found words" + kProse + kEnd + kClosing},
               {"nothing is written before the first book", "<H000>\n<BO><SV1>Lost<SBGen><SC1><SV2>Kept",
                "Genesis.rtf", "Genesis", "{\\super" + kEnd + "2}Kept " + kClosing}},
              false);
}

TEST(RtfBody, CancelFinishesTheOpenDocument) {
  // Cancelled at the start of the third line.
  ConversionRun run = Convert(Genesis("a b c\nd e f g h\n"), 2, {.DestName = "zrv.rtf", .CancelAfterLines = 2});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Cancelled);
  // The document is closed after the words written before the cancel.
  const std::string& file = run.Files["Genesis.rtf"];
  const std::string prologue = RtfPrologueFor("Genesis");
  // Makes sure that prologue and closing both fit, so that the subtractions below cannot wrap
  // round.
  ASSERT_GE(file.size(), prologue.size() + kClosing.size());
  EXPECT_EQ(file.substr(0, prologue.size()), prologue);
  EXPECT_EQ(file.substr(file.size() - kClosing.size()), kClosing);
  const std::string body = file.substr(prologue.size(), file.size() - prologue.size() - kClosing.size());
  EXPECT_FALSE(body.empty());
  // The exact word at which the cancel is noticed is left open. At most nine characters may be
  // written, as in "a b c d e", while the full body has 16.
  EXPECT_LT(body.size(), 10u) << body;
  // The body has to be a prefix of the full text: words may be missing at the end, but none may be
  // changed or skipped.
  EXPECT_EQ(std::string("a b c d e f g h ").rfind(body, 0), 0u) << body;
}

// Braces not escaped by a backslash, opened minus closed; 0 for a well-formed document.
int GroupBalance(const std::string& rtf) {
  // A backslash skips the character after it, so \{ does not count, while in \\{ the brace does.
  // For a control word this passes over just its first letter. Order is not seen, as }{ also gives
  // 0; CountRootGroups looks at that.
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      --depth;
    }
  }
  return depth;
}

TEST(RtfBody, CancelInsideOpenGroupsStillClosesThemAll) {
  // A line for every token, so that a cancel lands between any two.
  const std::string source = Genesis("\n<SC1>\n<SV1>\na\n<FR>\nb\n<FU>\nc\n<RF>\nnote\nd\n<Rf>\ne\n<Fu>\nf\n<Fr>\ng\n<CM>\n");
  for (int cancelAfter = 2; cancelAfter < 22; ++cancelAfter) {
    ConversionRun run = Convert(source, 2, {.DestName = "zrv.rtf", .CancelAfterLines = cancelAfter});
    ASSERT_EQ(run.Files.count("Genesis.rtf"), 1u) << cancelAfter;
    const std::string& file = run.Files["Genesis.rtf"];
    // After 11 lines, for example, red, underline and the three groups of the note are open inside
    // the document's own group, and the end of the file has to close them all.
    EXPECT_EQ(GroupBalance(file), 0) << "cancel after " << cancelAfter << " lines";
    EXPECT_EQ(file.substr(file.size() - kClosing.size()), kClosing) << cancelAfter;
  }
}

TEST(RtfBody, StatusTextAndFailingWrite) {
  // A book file that cannot be created ends the conversion; the message names the file and the book.
  ConversionRun run = Convert(Genesis("<SC1><SV1>a\n"), 2, {.DestName = "missing/zrv.rtf"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  ASSERT_FALSE(run.Messages.empty());
  // The book file goes into the directory of DestName under the book's name, so a directory that
  // does not exist makes its creation fail. The error is expected as the last message.
  const std::string& message = run.Messages.back();
  EXPECT_EQ(message.rfind("Error! ", 0), 0u) << message;
  EXPECT_NE(message.find("missing/Genesis.rtf: cannot create: No such file or directory (while writing Genesis)"),
            std::string::npos)
      << message;
}

// The document's groups: how many times the depth came back to 0 (one root
// group: 1), whether it went below 0, and whether anything but a line end
// follows the root group's end.
struct RootGroups {
  int Roots = 0;
  bool Negative = false;
  bool TextAfter = false;
};
RootGroups CountRootGroups(const std::string& rtf) {
  RootGroups r;
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    // Comes before c is counted, so the brace that closes the root group is not itself taken as
    // text after it. A further } sets both TextAfter and Negative, and {a}{b} gives two roots and
    // TextAfter.
    if (depth == 0 && r.Roots > 0 && c != '\r' && c != '\n') r.TextAfter = true;
    if (c == '\\') {
      ++i;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth == 0) ++r.Roots;
      if (depth < 0) r.Negative = true;
    }
  }
  return r;
}

// Fonts, notes, titles and right justification on one stack: an end with
// nothing of its kind open writes nothing, an end below the top closes and
// opens again what lies above it, and the document closes what is open.
TEST(RtfBody, GroupsCloseInTheOrderTheyOpened) {
  const std::string title = "{\\pard\\plain \\s35\\sb240\\sa120\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid " + kEnd;
  const std::string titleEnd = "\\par }" + kEnd + kProse.substr(5) + kEnd;
  // In <FI>a<FR>b<Fi>c<Fr> italics lie below red, so red is closed, italics are closed and red
  // opens again round c. By the same rule a title that ends inside a note splits the note into two
  // with the same reference. At the end of the source the last blank is written before the groups
  // close, so it stands inside the innermost one.
  ExpectBooks(
      {
          {"stray ends write nothing", Genesis("a<Fi><Fr><Fu><Fb><Rf><Tb><Th><Ts><Jr><JL>b"), "Genesis.rtf",
           "Genesis", "ab " + kClosing},
          {"crossed italics and red letters", Genesis("<FI>a<FR>b<Fi>c<Fr>"), "Genesis.rtf", "Genesis",
           "{\\i a{\\cf6 b}}{\\cf6 c} " + kClosing},
          {"bold is a group", Genesis("<FB>a<FI>b<Fb>c<Fi>"), "Genesis.rtf", "Genesis",
           "{\\b a{\\i b}}{\\i c} " + kClosing},
          {"a psalm title ended inside a note", Genesis("<SV2><TH>t<RF>n<Th>m<Rf>"), "Genesis.rtf", "Genesis",
           "{\\super" + kEnd + "2}" + title + "t" + kFootnote + ":2 " + kEnd + "n}}}" + kEnd + titleEnd + kFootnote +
               ":2 " + kEnd + "m}}}" + kEnd + " " + kClosing},
          {"a verse inside italics inside red letters", Genesis("<FR>a<FI>b<SV2>c<Fi><Fr>"), "Genesis.rtf",
           "Genesis", "{\\cf6 a{\\i b}}{\\super" + kEnd + "2}{\\cf6 {\\i c}} " + kClosing},
          {"a paragraph mark in a note inside red letters leaves red alone", Genesis("<FR>a<RF>n<CM>m<Rf>b<Fr>"),
           "Genesis.rtf", "Genesis",
           "{\\cf6 a" + kFootnote + ": " + kEnd + "n" + kProse + kEnd + "m}}}" + kEnd + "b} " + kClosing},
          {"what is open at the end is closed", Genesis("<JR>a<FR>b<RF>n<FI>i"), "Genesis.rtf", "Genesis",
           "{\\qr " + kEnd + "a{\\cf6 b" + kFootnote + ": " + kEnd + "n{\\i i }}}}" + kEnd + "}}" + kEnd + kClosing},
      },
      false);
}

TEST(RtfBody, EveryFileHasOneRootGroup) {
  // Genesis has ends without a start, crossed marks and groups that are never ended. Only its
  // structure is checked, while Exodus is compared in full.
  const std::string source =
      "<H000>\n<BO><SBGenesis><TT>G<Tt><Fi><Rf><Tb>a<FR>b<JR>c<SV2>d<FI>e<Fr>f<TH>g<CM>h<RF>i<Th>j"
      "<SBExodus><TT>E<Tt><SV2>k<Fr><Fi><Jr><Rf>l<CM>m\n";
  ConversionRun run = Convert(source, 2, {.DestName = "zrv.rtf"});
  ASSERT_EQ(run.Outcome, ConversionOutcome::Completed);
  for (const char* name : {"Genesis.rtf", "Exodus.rtf"}) {
    // A file that was not written comes back from [] as an empty string and fails with 0 roots.
    const RootGroups groups = CountRootGroups(run.Files[name]);
    EXPECT_EQ(groups.Roots, 1) << name;
    EXPECT_FALSE(groups.Negative) << name;
    EXPECT_FALSE(groups.TextAfter) << name;
  }
  // Red letters, right justification and the note end with Genesis: Exodus starts with nothing open.
  const std::string exodus = run.Files["Exodus.rtf"];
  // The four stray ends between k and l must write nothing, so the letters stand together as kl.
  ExpectSameText(RtfPrologueFor("E") + "{\\super" + kEnd + "2}kl" + kProse + kEnd + "m " + kClosing, exodus,
                 "Exodus.rtf");
}

TEST(RtfBody, InformationTitleIsTheSourcesHeader1) {
  ConversionRun run = Convert("<H1>King {James}\n<H000>\n<BO><SBGenesis><TT>G<Tt>a", 2, {.DestName = "zrv.rtf"});
  ASSERT_EQ(run.Outcome, ConversionOutcome::Completed);
  // The line end after the header is read as the blank at the end of the edition's name.
  ExpectSameText(RtfPrologueFor("G", "King {James} ") + "a " + kClosing, run.Files["Genesis.rtf"], "Genesis.rtf");
  // Typed out in full, because the expected text above takes its escaping from RtfPrologueFor.
  EXPECT_NE(run.Files["Genesis.rtf"].find("{\\info{\\title King \\{James\\} }{\\vern71}}"), std::string::npos);
}

// Golden files: a small edition of three books, byte for byte.
TEST(RtfBody, GoldenEdition) {
  const std::string dir = std::string(MST_FIXTURES_DIR) + "/rtf/";
  ConversionRun run = Convert(ReadFileBytes(dir + "edition.mst"), 2, {.DestName = "zrv.rtf"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  EXPECT_TRUE(run.Messages.empty());
  for (const char* name : {"Genesis.rtf", "Psalms.rtf", "John.rtf"}) {
    // Checking the name first also keeps [] from adding an entry, which would upset the number of
    // files counted at the end.
    ASSERT_EQ(run.Files.count(name), 1u) << name;
    ExpectSameText(ReadFileBytes(dir + name), run.Files[name], name);
  }
  EXPECT_EQ(run.Files.size(), 4u) << "three books and seal.txt";
}

}  // namespace
}  // namespace mst::test
