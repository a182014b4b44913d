#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "base/Cp1252.h"
#include "base/DateText.h"
#include "base/SpooledText.h"
#include "formats/HtmlText.h"

namespace mst::test {
namespace {

constexpr int kHtml = 4;
const std::string kFooterStart = "<p><hr><a href=\"index.htm\">[Index]</a> &nbsp;";
const std::string kScript = "<script type=\"text/javascript\">";

// The page with the generation date, which must be today's, replaced by "@DATE@".
std::string WithDatePlaceholder(const std::string& page, std::time_t before) {
  const std::string marker = "<p>HTML generated ";
  std::size_t at = page.rfind(marker);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no generation date in the page";
    return page;
  }
  at += marker.size();
  std::size_t end = page.find(".</body></html>", at);
  if (end == std::string::npos) {
    ADD_FAILURE() << "the generation date line is not closed";
    return page;
  }
  const std::string date = page.substr(at, end - at);
  if (date != FormatLongDate(before) && date != FormatLongDate(std::time(nullptr)))
    ADD_FAILURE() << "generation date \"" << date << "\" is not today";
  return page.substr(0, at) + "@DATE@" + page.substr(end);
}

// The lines of a page after its heading and before its footer.
std::vector<std::string> BodyLines(const std::string& page) {
  std::vector<std::string> lines = SplitCrlf(page);
  std::vector<std::string> body;
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != "</h1><p>") ++i;
  for (++i; i < lines.size() && lines[i] != kFooterStart; ++i) body.push_back(lines[i]);
  return body;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  [" + line + "]\n";
  return text;
}

std::string Verse(const std::string& call) { return kScript + call + ";</script>"; }

// A source with one book of Genesis whose text follows its title end on the same line.
std::string Genesis(const std::string& text) {
  return "<H1>Test\n<H2>ZRV\n<H000>\n<BO>\n<SBGenesis><TT>Genesis<Tt><SC1>" + text + "\n";
}

struct BodyCase {
  const char* Name;
  std::string Source;
  std::string Page;
  std::vector<std::string> Body;
};

void ExpectBodies(const std::vector<BodyCase>& cases, const ConversionOptions& options = {}) {
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ConversionRun run = Convert(c.Source, kHtml, options);
    EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
    ASSERT_EQ(run.Files.count(c.Page), 1u) << "no page " << c.Page;
    const std::vector<std::string> body = BodyLines(run.Files[c.Page]);
    EXPECT_EQ(body, c.Body) << "expected:\n" << Join(c.Body) << "written:\n" << Join(body);
  }
}

const std::string kNoteMarker1 =
    "<font color=\"#0000ff\" size=-1><sup><a href=\"#N1\">*</a></sup></font>";
const std::string kNoteMarker2 =
    "<font color=\"#0000ff\" size=-1><sup><a href=\"#N2\">*</a></sup></font>";

TEST(HtmlPage, ParagraphsPoetryAndWrapping) {
  const std::string a74(74, 'a'), a75(75, 'a'), a80(80, 'a');
  ExpectBodies({
      {"a verse that begins a prose paragraph follows the <p> directly",
       Genesis("<SV1>In the beginning.<CM><SV2>And the earth<CM>"),
       "Genesis.htm",
       {Verse("cb(1,1)") + "In the beginning.", "<p>" + Verse("cb(1,2)") + "And the earth", "<p>"}},
      {"a line break in prose ends the line with <br>",
       Genesis("one<CL>two<CM>"),
       "Genesis.htm",
       {"one<br>", "two", "<p>"}},
      {"poetry items, line items and the end of the list",
       Genesis("<SV1>Text<PP><CM><SV2>Line one<CL>line two<CM><SV3>Line three<Pp>After.<CM>"),
       "Genesis.htm",
       {Verse("cb(1,1)") + "Text", "<dl>", "<dt>" + Verse("cb(1,2)") + "Line one", "<dd>line two",
        "<dt>" + Verse("cb(1,3)") + "Line three", "</dl>After.", "<p>"}},
      {"the blank at column 75 is dropped at the cut",
       Genesis(a74 + " bb<CM>"),
       "Genesis.htm",
       {a74, "bb", "<p>"}},
      {"a blank at column 76 leaves no blank to cut at: the whole text is one line",
       Genesis(a75 + " bb<CM>"),
       "Genesis.htm",
       {a75 + " ", "bb", "<p>"}},
      {"a run of 80 characters without a blank is one line of 80",
       Genesis(a80 + " b<CM>"),
       "Genesis.htm",
       {a80, " b", "<p>"}},
      {"a prose paragraph of 200 characters: cut lines at most 74, the rest at the break",
       Genesis("The quick brown fox jumps over the lazy dog and runs far away into the "
               "green hills where the shepherds keep their flocks by night and the stars "
               "shine bright above the quiet fields of wheat and barley in the land.<CM>"),
       "Genesis.htm",
       {"The quick brown fox jumps over the lazy dog and runs far away into the",
        "green hills where the shepherds keep their flocks by night and the stars",
        "shine bright above the quiet fields of wheat and barley in the land.", "<p>"}},
      {"skipped text: left-out blocks and left-out notes drop words, blanks and punctuation",
       Genesis("A<TC>gone, \"x\" <Tc>B<RN>also gone.<Rn>C<CM>"),
       "Genesis.htm",
       {"ABC", "<p>"}},
      {"speaker italics, bold and underline",
       Genesis("<TS>Bride<Ts> <FB>b<Fb> <FU>u<FU><Fu><Fu><CM>"),
       "Genesis.htm",
       {"<I>Bride</I> <b>b</b> <U>u</U>", "<p>"}},
      {"a double quote becomes &quot; in the text",
       Genesis("say \"hi\"<CM>"),
       "Genesis.htm",
       {"say &quot;hi&quot;", "<p>"}},
      {"red letters are closed before a paragraph break and opened again after it",
       Genesis("<FR>Come.<CM>Go.<Fr><CM>"),
       "Genesis.htm",
       {"<span class=\"j\">Come.", "</span><p><span class=\"j\">Go.</span>", "<p>"}},
      {"a verse inside red letters calls cj",
       Genesis("<FR><SV16>For God<Fr><CM>"),
       "Genesis.htm",
       {"<span class=\"j\">" + Verse("cj(1,16)") + "For", "God</span>", "<p>"}},
      {"poetry begun inside red letters closes and reopens the span",
       Genesis("<FR>Say<PP><CM>line<Pp><Fr><CM>"),
       "Genesis.htm",
       {"<span class=\"j\">Say</span>", "<dl><span class=\"j\">", "<dt>line", "</dl></span>", "<p>"}},
      {"at the end of input inside poetry the list is closed",
       Genesis("<PP><CM>sing"),
       "Genesis.htm",
       {"", "<dl>", "<dt>sing ", "</dl>"}},
      {"at the end of input inside red letters the span is closed",
       Genesis("<FR>Come"),
       "Genesis.htm",
       {"<span class=\"j\">Come ", "</span>"}},
  });
}

TEST(HtmlPage, NotesAndRanges) {
  ExpectBodies({
      {"two notes are numbered 1 and 2, each with its way back to the verse",
       Genesis("<SV3>Light<RF>Or \"day\".<Rf> and dark<RF>Night.<CL>More.<CM>End.<Rf>.<CM>"),
       "Genesis.htm",
       {Verse("cb(1,3)") + "Light<font color=\"#0000ff\"",
        "size=-1><sup><a href=\"#N1\">*</a></sup></font> and dark<font",
        "color=\"#0000ff\" size=-1><sup><a href=\"#N2\">*</a></sup></font>.", "<p>",
        "<p><hr><p>Notes:<p><a name = \"N1\">[1]</a> <a href=\"#C1V3\">back to 1:3</a>",
        "Or &quot;day&quot;.<p><a name = \"N2\">[2]</a> <a href=\"#C1V3\">back to",
        "1:3</a> Night.<BR> &nbsp;&nbsp;More.<p>End."}},
      {"a range: the words since <RB> link to the note and no asterisk is written",
       Genesis("<SV2><RB>these words<RF>note<Rf> rest<CM>"),
       "Genesis.htm",
       {Verse("cb(1,2)") + "<a href=\"#N1\">these", "words</a> rest", "<p>",
        "<p><hr><p>Notes:<p><a name = \"N1\">[1]</a> <a href=\"#C1V2\">back to 1:2</a>", "note"}},
      {"a note in red text: the marker is inside the span, the note's font tags stay in the text",
       Genesis("<SV4><FR>Words<RF>note <FI>it<Fi><Rf> more<Fr><CM>"),
       "Genesis.htm",
       {Verse("cb(1,4)") + "<span class=\"j\">Words<font",
        "color=\"#0000ff\" size=-1><sup><a href=\"#N1\">*</a></sup></font><I></I>", "more</span>",
        "<p>", "<p><hr><p>Notes:<p><a name = \"N1\">[1]</a> <a href=\"#C1V4\">back to 1:4</a>",
        "note it"}},
  });
}

TEST(HtmlPage, PsalmHeadingsAndBookMarks) {
  const std::string psalms = "<H000>\n<BO>\n<SBPsalms><TT>Psalms<Tt><SC22><SV1>Why?<CM>";
  ExpectBodies({
      {"Psalm 23: the paragraph so far, the heading and an empty line; the text goes on",
       psalms + "<SC23><SV1>The LORD<CM>\n",
       "Psalms.htm",
       {"", "<H2>Psalm 22</H2>", "", "<p>" + Verse("cb(22,1)") + "Why?", "<p>",
        "<H2>Psalm 23</H2>", "", "<p>" + Verse("cb(23,1)") + "The LORD", "<p>"}},
      {"inside poetry the heading is followed by a poetry item",
       psalms + "<PP><SC23><SV1>The LORD<Pp>\n",
       "Psalms.htm",
       {"", "<H2>Psalm 22</H2>", "", "<p>" + Verse("cb(22,1)") + "Why?", "<p>", "<dl>",
        "<H2>Psalm 23</H2>", "", "<dt>" + Verse("cb(23,1)") + "The LORD", "</dl> "}},
      {"the word before the number comes from the header",
       "<HU>Psalmus<H000>\n<BO>\n<SBPsalms><TT>Psalms<Tt><SC2>x<CM>\n",
       "Psalms.htm",
       {"", "<H2>Psalmus 2</H2>", "", "<p>x", "<p>"}},
      {"a psalm's title is a block of its own in italics; verse 1 and its call begin the next",
       psalms + "<SC23><TH>A Psalm of David.<Th><SV1>The LORD<CM>\n",
       "Psalms.htm",
       {"", "<H2>Psalm 22</H2>", "", "<p>" + Verse("cb(22,1)") + "Why?", "<p>",
        "<H2>Psalm 23</H2>", "", "<p><I>A Psalm of David.</I>", "<p>" + Verse("cb(23,1)") + "The LORD", "<p>"}},
      {"inside poetry the title is a poetry item of its own",
       psalms + "<PP><SC23><TH>A Psalm.<Th><SV1>The LORD<Pp>\n",
       "Psalms.htm",
       {"", "<H2>Psalm 22</H2>", "", "<p>" + Verse("cb(22,1)") + "Why?", "<p>", "<dl>",
        "<H2>Psalm 23</H2>", "", "<dt><I>A Psalm.</I>", "<dt>" + Verse("cb(23,1)") + "The LORD", "</dl> "}},
      {"text before the title ends its paragraph first",
       psalms + "<SC23>So <TH>A Psalm.<Th><SV1>The LORD<CM>\n",
       "Psalms.htm",
       {"", "<H2>Psalm 22</H2>", "", "<p>" + Verse("cb(22,1)") + "Why?", "<p>",
        "<H2>Psalm 23</H2>", "", "<p>So ", "<p><I>A Psalm.</I>", "<p>" + Verse("cb(23,1)") + "The LORD", "<p>"}},
      {"a chapter mark outside the Psalms writes nothing",
       Genesis("a<SC2>b<CM>"),
       "Genesis.htm",
       {"ab", "<p>"}},
  });

  // A book mark inside poetry: Prose is set before the page is finished, so no </dl>.
  ConversionRun run = Convert(
      Genesis("<PP><CM>sing\n<SBExodus><TT>Exodus<Tt>Go.<CM>"), kHtml);
  EXPECT_EQ(BodyLines(run.Files["Genesis.htm"]),
            (std::vector<std::string>{"", "<dl>", "<dt>sing "}));
  EXPECT_EQ(BodyLines(run.Files["Exodus.htm"]), (std::vector<std::string>{"Go.", "<p>"}));
}

TEST(HtmlPage, EveryPageStartsItsNotesAtOne) {
  ConversionRun run = Convert(
      Genesis("<SV1>a<RF>x<Rf> b<RF>y<Rf><CM>\n<SBExodus><TT>Exodus<Tt><SC1><SV1>c<RF>z<Rf><CM>"),
      kHtml);
  const std::string& genesis = run.Files["Genesis.htm"];
  const std::string& exodus = run.Files["Exodus.htm"];
  EXPECT_NE(genesis.find("<a name = \"N2\">[2]</a>"), std::string::npos);
  EXPECT_NE(exodus.find("<a href=\"#N1\">*</a>"), std::string::npos);
  EXPECT_NE(exodus.find("<a name = \"N1\">[1]</a> <a href=\"#C1V1\">back to 1:1</a> z"),
            std::string::npos);
  EXPECT_EQ(exodus.find("N2"), std::string::npos);
  // The typo link names the page's own book: Genesis is finished by Exodus's mark,
  // Exodus by an end of input without an end tag.
  EXPECT_NE(genesis.find("&book=Genesis\">"), std::string::npos);
  EXPECT_NE(exodus.find("&book=Exodus\">"), std::string::npos);
}

// The page carries UTF-8; wrapping still counts the columns of the 8-bit text.
TEST(HtmlPage, TextIsUtf8AndEscaped) {
  const std::string e74 = [] {
    std::string s;
    for (int i = 0; i < 74; ++i) s += "\xC3\xA9";
    return s;
  }();
  const std::string quotes24 = [] {
    std::string s;
    for (int i = 0; i < 24; ++i) s += "\xE2\x80\x9C";
    return s;
  }();
  const std::string amp74 = [] {
    std::string s;
    for (int i = 0; i < 74; ++i) s += "&amp;";
    return s;
  }();
  ExpectBodies({
      {"every byte from 128 up is its UTF-8 character, the undefined ones C1 controls",
       Genesis("caf\xE9 \x93q\x94 \x91s\x92 \x97 \x96 \x80 \x85 \x9F \x81\x8D\x8F\x90\x9D<CM>"),
       "Genesis.htm",
       {"caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x98s\xE2\x80\x99 \xE2\x80\x94 "
        "\xE2\x80\x93 \xE2\x82\xAC \xE2\x80\xA6 \xC5\xB8 \xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D",
        "<p>"}},
      {"& becomes &amp; in the text and in the notes",
       Genesis("salt & light<RF>A & B<Rf><CM>"),
       "Genesis.htm",
       {"salt &amp; light<font color=\"#0000ff\" size=-1><sup><a", "href=\"#N1\">*</a></sup></font>",
        "<p>", "<p><hr><p>Notes:<p><a name = \"N1\">[1]</a> <a href=\"#C1V0\">back to 1:0</a>",
        "A &amp; B"}},
      {"a Latin-1 letter counts one column though UTF-8 gives it two bytes",
       Genesis(std::string(74, '\xE9') + " bb<CM>"),
       "Genesis.htm",
       {e74, "bb", "<p>"}},
      {"a curly quote counts three columns",
       Genesis(std::string(24, '\x93') + "a bc<CM>"),
       "Genesis.htm",
       {quotes24 + "a", "bc", "<p>"}},
      {"& counts one column though it is written as &amp;",
       Genesis(std::string(74, '&') + " bb<CM>"),
       "Genesis.htm",
       {amp74, "bb", "<p>"}},
  });
}

TEST(HtmlPage, MarkTextsCannotBreakTheMarkup) {
  ExpectBodies({
      {"a chapter with a leading zero is a string, not an octal number",
       Genesis("<SC012><SV1>x<RF>n<Rf><CM>"),
       "Genesis.htm",
       {Verse("cb(\"012\",1)") + "x<font color=\"#0000ff\"",
        "size=-1><sup><a href=\"#N1\">*</a></sup></font>", "<p>",
        "<p><hr><p>Notes:<p><a name = \"N1\">[1]</a> <a href=\"#C012V1\">back to", "012:1</a> n"}},
      {"a bad verse mark stays inside its string and its attribute",
       Genesis("<SV2\"</script<b>x<RF>n<Rf><CM>"),
       "Genesis.htm",
       {"<script",
        "type=\"text/javascript\">cb(1,\"2\\u0022\\u003C\\u002Fscript\\u003Cb\");</script>x" +
            kNoteMarker1,
        "", "<p>",
        "<p><hr><p>Notes:<p><a name = \"N1\">[1]</a> <a",
        "href=\"#C1V2&quot;&lt;/script&lt;b\">back to 1:2&quot;&lt;/script&lt;b</a> n"}},
  });
}

// Source text never opens an element: "<" and ">" of a book mark's name, a
// header field or the text are escaped wherever they reach the page.
TEST(HtmlPage, SourceTextCannotOpenAnElement) {
  ConversionRun run = Convert("<H000>\n<BO>\n<SBGEN<img src=x onerror=alert(1) x=><Tt>a<CM>\n", kHtml);
  ASSERT_EQ(run.Files.size(), 2u) << "one page and seal.txt";
  const std::string& page = run.Files.begin()->second;
  const std::string name = "GEN&lt;img src=x onerror=alert(1) x=";
  const std::vector<std::string> lines = SplitCrlf(page);
  ASSERT_GE(lines.size(), 19u);
  EXPECT_EQ(lines[5], "<meta name=\"description\" content=\"" + name + " (Holy Bible)\">");
  EXPECT_EQ(lines[7], "<title>" + name + "</title>");
  EXPECT_EQ(lines[16], "<h1>");
  EXPECT_EQ(lines[17], name);
  EXPECT_EQ(page.find("<img"), std::string::npos);

  const std::string gt74 = [] {
    std::string s;
    for (int i = 0; i < 74; ++i) s += "&gt;";
    return s;
  }();
  ExpectBodies({
      {"a lone > in the text and in a note",
       Genesis("a > b<RF>c > d<Rf><CM>"),
       "Genesis.htm",
       {"a &gt; b" + kNoteMarker1, "<p>",
        "<p><hr><p>Notes:<p><a name = \"N1\">[1]</a> <a href=\"#C1V0\">back to 1:0</a>", "c &gt; d"}},
      {"> counts one column though it is written as &gt;",
       Genesis(std::string(74, '>') + " bb<CM>"),
       "Genesis.htm",
       {gt74, "bb", "<p>"}},
  });
  ConversionRun psalm = Convert("<HU>Ps>alm<H000>\n<BO>\n<SB19><TT>Psalms<Tt><SC1>a<CM>\n", kHtml);
  EXPECT_NE(psalm.Files["Psalms.htm"].find("\r\n<H2>Ps&gt;alm 1</H2>\r\n"), std::string::npos);
}

TEST(HtmlPage, ApocryphaWithoutTheOptionGetsNoPage) {
  const std::string source =
      "<H000>\n<BO>\n<SBMalachi><TT>Malachi<Tt><SC1><SV1>Last.<CM>\n"
      "<BA>\n<SBTobit><TT>Tobit<Tt><SC1><SV1>Words<RF>n<Rf><PP><CM>x<CL>y<Pp><TS>S<Ts><CM>\n"
      "<BN>\n<SBMatthew><TT>Matthew<Tt><SC1><SV1>Book.<CM>\n";
  ConversionRun run = Convert(source, kHtml);
  EXPECT_EQ(run.Files.count("Tobit.htm"), 0u);
  // Tobit's book mark does not finish Malachi's page; Tobit's title end does,
  // and nothing of Tobit reaches Malachi's page or Matthew's.
  EXPECT_NE(run.Files["Malachi.htm"].find("&book=Malachi\""), std::string::npos);
  EXPECT_EQ(BodyLines(run.Files["Malachi.htm"]), (std::vector<std::string>{Verse("cb(1,1)") + "Last.", "<p>"}));
  EXPECT_EQ(BodyLines(run.Files["Matthew.htm"]),
            (std::vector<std::string>{Verse("cb(1,1)") + "Book.", "<p>"}));

  ConversionRun with = Convert(source, kHtml, {.Apocrypha = true});
  EXPECT_EQ(BodyLines(with.Files["Tobit.htm"]),
            (std::vector<std::string>{
                Verse("cb(1,1)") + "Words<font color=\"#0000ff\"",
                "size=-1><sup><a href=\"#N1\">*</a></sup></font>", "<dl>", "<dt>x", "<dd>y",
                "</dl><I>S</I>", "<p> ",
                "<p><hr><p>Notes:<p><a name = \"N1\">[1]</a> <a href=\"#C1V1\">back to 1:1</a> n"}));
}

// Whole pages: the 19 head lines, the heading with a title that needs escaping,
// the text, the notes and the footer with the percent-encoded translation.
TEST(HtmlPage, GoldenPages) {
  const std::string source = ReadFileBytes(std::string(MST_FIXTURES_DIR) + "/html_pages.mst");
  const std::time_t before = std::time(nullptr);
  ConversionRun run = Convert(source, kHtml, {.DestName = "zrv.htm"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  EXPECT_TRUE(run.Messages.empty());
  for (const char* page : {"Genesis.htm", "Exodus.htm"}) {
    ASSERT_EQ(run.Files.count(page), 1u) << page;
    ExpectSameText(ReadFileBytes(std::string(MST_FIXTURES_DIR) + "/html_pages." + page),
                   WithDatePlaceholder(run.Files[page], before), page);
  }
  EXPECT_EQ(run.Files.count("zrv.htm"), 0u) << "the destination's own name is not used";
}

// The settings file's web addresses replace the built-in ones, and nothing else.
TEST(HtmlPage, AddressesOfTheSettingsFile) {
  const std::string source = ReadFileBytes(std::string(MST_FIXTURES_DIR) + "/html_pages.mst");
  const std::time_t before = std::time(nullptr);
  ConversionRun run = Convert(source, kHtml, {.DestName = "zrv.htm"},
                              SiteAddresses{"https://home.test/our bible", "https://typo.test/a\"b&c"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  std::string expected = ReadFileBytes(std::string(MST_FIXTURES_DIR) + "/html_pages.Genesis.htm");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"https://bible.example.org", "https://home.test/our bible"},
                                 {"https://typos.example.org", "https://typo.test/a&quot;b&amp;c"}}) {
    for (std::size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size())) {
      expected.replace(at, from.size(), to);
    }
  }
  ExpectSameText(expected, WithDatePlaceholder(run.Files["Genesis.htm"], before), "Genesis.htm");
  EXPECT_NE(expected.find("<link rel=Home href=\"https://home.test/our bible\">"), std::string::npos);
}

TEST(HtmlPage, FilesAndFailures) {
  // Without a title end the page begins before the book's first chapter, named by the book.
  ConversionRun none = Convert("<H000>\n<BO>\n<SBGen><SC1><SV1>text<CM>\n", kHtml);
  EXPECT_EQ(none.Outcome, ConversionOutcome::Completed);
  EXPECT_EQ(none.Files.size(), 2u);
  EXPECT_NE(none.Files["Genesis.htm"].find("<title>Genesis</title>"), std::string::npos);
  EXPECT_EQ(BodyLines(none.Files["Genesis.htm"]), (std::vector<std::string>{Verse("cb(1,1)") + "text", "<p>"}));

  // Text before the first book has no page: its cut lines and its rest are dropped.
  ConversionRun early = Convert("<H000>\n<BO>\n" + std::string(100, 'x') +
                                    " early words<CM>more<SBGenesis><TT>Genesis<Tt>Text.<CM>\n",
                                kHtml);
  EXPECT_EQ(BodyLines(early.Files["Genesis.htm"]), (std::vector<std::string>{"Text.", "<p>"}));

  // Book numbers 59 to 63 have an empty short name: the page is ".htm".
  ConversionRun empty = Convert("<H000>\n<BO>\n<SB60><TT>X<Tt>a<CM>\n", kHtml);
  EXPECT_EQ(empty.Files.count(".htm"), 1u);

  // A book number above the short-name table stops the conversion with "Error!".
  ConversionRun bad = Convert("<H000>\n<BO>\n<SB200><TT>X<Tt>a<CM>\n", kHtml);
  EXPECT_EQ(bad.Outcome, ConversionOutcome::Failed);
  ASSERT_EQ(bad.Messages.size(), 1u);
  EXPECT_EQ(bad.Messages[0].rfind("Error!", 0), 0u) << bad.Messages[0];

  // A cancel still finishes the open page with its notes and footer.
  ConversionRun cancelled =
      Convert(Genesis("<SV1>a<RF>n<Rf> b c d e f\ng h i j k<CM>"), kHtml, {.CancelAfterLines = 3});
  EXPECT_EQ(cancelled.Outcome, ConversionOutcome::Cancelled);
  const std::string& page = cancelled.Files["Genesis.htm"];
  EXPECT_NE(page.find("Notes:<p><a name = \"N1\">"), std::string::npos);
  EXPECT_NE(page.find(".</body></html>\r\n"), std::string::npos);
  EXPECT_EQ(page.find(" k"), std::string::npos);
}

TEST(Cp1252, EveryHighByteIsItsWindows1252Character) {
  std::string high;
  for (int b = 128; b < 256; ++b) high += static_cast<char>(b);
  // Made with another implementation of the code page (the five undefined bytes
  // as the C1 controls of the same number).
  const std::string expected = ReadFileBytes(std::string(MST_FIXTURES_DIR) + "/cp1252_high.utf8");
  EXPECT_EQ(Cp1252ToUtf8(high), expected);

  std::string low;
  for (int b = 0; b < 128; ++b) low += static_cast<char>(b);
  EXPECT_EQ(Cp1252ToUtf8(low), low);

  const struct {
    unsigned char Byte;
    char32_t CodePoint;
  } points[] = {{0x80, 0x20AC}, {0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90},
                {0x9D, 0x9D},   {0x93, 0x201C}, {0x9F, 0x178}, {0xA0, 0xA0}, {0xFF, 0xFF}};
  for (const auto& p : points) EXPECT_EQ(Cp1252CodePoint(p.Byte), p.CodePoint) << int(p.Byte);
}

TEST(HtmlText, EscapesAndColumns) {
  const struct {
    std::string In, Percent, Script;
  } cases[] = {
      {"ZRV", "ZRV", "\"ZRV\""},
      {"ZRV ", "ZRV%20", "\"ZRV \""},
      {"A-z0.9_~", "A-z0.9_~", "\"A-z0.9\\u005F\\u007E\""},
      {"\"><&", "%22%3E%3C%26", "\"\\u0022\\u003E\\u003C\\u0026\""},
      {"\xE9\x93", "%C3%A9%E2%80%9C", "\"\\u00E9\\u201C\""},
      {"16", "16", "16"},
      {"0", "0", "0"},
      {"012", "012", "\"012\""},
      {"", "", "\"\""},
  };
  for (const auto& c : cases) {
    std::string percent, script;
    AppendPercentEncoded(percent, c.In);
    AppendScriptArgument(script, c.In);
    EXPECT_EQ(percent, c.Percent) << c.In;
    EXPECT_EQ(script, c.Script) << c.In;
  }

  std::string text, attribute;
  AppendHtmlText(text, "A \"B\" & \xE9 <i>");
  AppendHtmlAttribute(attribute, "A \"B\" & \xE9 <i>");
  EXPECT_EQ(text, "A \"B\" &amp; \xC3\xA9 &lt;i&gt;");
  EXPECT_EQ(attribute, "A &quot;B&quot; &amp; \xC3\xA9 &lt;i&gt;");

  const struct {
    std::string Built;
    int Columns;
  } widths[] = {
      {"abc", 3},
      {"&amp;", 1},
      {"&quot;", 6},
      {"&nbsp;", 6},
      {"\xC3\xA9", 1},
      {"\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\x98\xE2\x80\x99\xE2\x80\x94", 15},
      {"\xE2\x80\x93\xE2\x82\xAC", 2},
      {"&amp;amp;", 5},
      {"&lt;&gt;", 2},
  };
  for (const auto& w : widths) EXPECT_EQ(HtmlColumns(w.Built), w.Columns) << w.Built;
  // The same pieces anywhere in a longer line: before, across and after the
  // edges of the blocks that the column count takes at a time.
  for (const auto& w : widths) {
    for (std::size_t before : {0, 1, 14, 15, 16, 17, 31, 32, 47, 75}) {
      const std::string built = std::string(before, 'x') + w.Built + std::string(20, ' ');
      EXPECT_EQ(HtmlColumns(built), static_cast<int>(before) + w.Columns + 20) << before << " before " << w.Built;
    }
  }
}

// Text cut into lines as the pages' lines are cut, the plain way: a line of
// more than 75 columns is cut at its last blank within them (the blank
// dropped); one without such a blank is the rest of the text, and an empty
// line follows it.
std::vector<std::string> CutAsOneText(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    // The columns from the line's start, as far as one past the width.
    std::size_t blank = std::string::npos;
    int column = 0;
    for (std::size_t i = from; i < text.size() && column <= 75;) {
      if (text[i] == ' ' && column < 75) blank = i;
      int width = 0;
      i += HtmlPieceAt(text, i, width);
      column += width;
    }
    if (column <= 75) break;
    if (blank == std::string::npos) {
      lines.push_back(text.substr(from));
      lines.push_back("");
      return lines;
    }
    lines.push_back(text.substr(from, blank - from));
    from = blank + 1;
  }
  lines.push_back(text.substr(from));
  return lines;
}

// The lines of a page's notes: from "Notes:" to the footer.
std::vector<std::string> NoteLines(const std::string& page) {
  std::vector<std::string> lines = SplitCrlf(page);
  std::vector<std::string> notes;
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind("<p><hr><p>Notes:", 0) != 0) ++i;
  for (; i < lines.size() && lines[i] != kFooterStart; ++i) notes.push_back(lines[i]);
  return notes;
}

// A page's notes, long enough to come back from where they are held in
// several pieces, are cut into lines as one text, whether they are held in
// memory or in the temporary file (from their first bytes on, or past bounds
// that cut them anywhere).
TEST(HtmlPage, LongNotesAreCutAsOneTextWhereverTheyAreHeld) {
  const ScopedEnv inMemory("MSTCNVT_SPOOL_BYTES");  // the writer's own bound, but where set below
  const std::vector<std::string> words = {"and",       "the",  "&",    "\"said\"", "caf\xE9", "\x93quoted\x94",
                                          "\x97",      "unto", "x",    "&c.",      "<CL>",    "<CM>",
                                          "<FI>LORD,", "<Fi>"};
  // Pieces of several bytes everywhere: the ends of the pieces that come back
  // cut them, and a piece counted wrong there moves the lines' ends.
  const std::vector<std::string> wide = {"&", "&&", "\x93", "\x97", "\xE9\xE9", "a"};
  const std::string longWord(90, 'w');  // no blank in a line's width: the rest of the notes is one line
  const struct {
    const char* Name;
    const std::vector<std::string>& Words;
    int LongWordAt;  // the verse whose note holds it; 0: none
  } cases[] = {{"notes cut into lines", words, 0},
               {"a word longer than a line in the first note", words, 1},
               {"a word longer than a line near the end", words, 580},
               {"notes of wide pieces", wide, 0}};
  const char* books[] = {"Genesis", "Exodus", "Lev", "Num"};  // as the pages are named
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string source = "<H1>Test\n<H2>ZRV\n<H000>\n<BO>\n";
    std::uint32_t seed = 5;
    for (int book = 0; book < 4; ++book) {
      source += std::string("<SB") + books[book] + "><TT>" + books[book] + "<Tt>\n";
      const int verses = 600 + 3 * book;
      for (int verse = 1; verse <= verses; ++verse) {
        if (verse % 100 == 1) source += "<SC" + std::to_string(verse / 100 + 1) + ">";
        source += "<SV" + std::to_string((verse - 1) % 100 + 1) + ">Text of the verse<RF>";
        for (int word = 0; word < 60; ++word) {
          seed = seed * 1103515245u + 12345u;
          source += c.Words[(seed >> 16) % c.Words.size()];
          source += (seed >> 8) % 3 == 0 ? "" : " ";
        }
        if (verse == c.LongWordAt) source += " " + longWord + " and more";
        // The notes end in a line of its own after a word of 74 columns: of
        // exactly 75 columns (a column counted too many cuts it), or of 76
        // whose last columns are two-byte pieces (left uncounted, the line
        // stays whole).
        if (verse == verses) {
          source += " " + std::string(74, 'v');
          for (int a = 0; a < (book % 2 == 0 ? 38 : 37); ++a) source += " a";
          if (book % 2 == 1) source += " \xE9\xE9";
        }
        source += "<Rf> rest.<CM>\n";
      }
    }
    const std::time_t before = std::time(nullptr);
    ConversionRun held = Convert(source, kHtml);
    ASSERT_EQ(held.Outcome, ConversionOutcome::Completed);
    for (const char* book : books) {
      SCOPED_TRACE(book);
      const std::string page = std::string(book) + ".htm";
      std::vector<std::string> lines = NoteLines(held.Files[page]);
      ASSERT_FALSE(lines.empty());
      std::string notes;  // each cut dropped a blank
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 == lines.size() && lines[i].empty()) break;  // after a line without a blank
        notes += (i > 0 ? " " : "") + lines[i];
      }
      ASSERT_GT(notes.size(), 3 * SpooledText::kPieceSize) << "notes that come back in several pieces";
      EXPECT_EQ(lines, CutAsOneText(notes));
    }
    for (const char* bound : {"0", "1", "4999", "65536", "150001"}) {
      SCOPED_TRACE(std::string("held in memory up to ") + bound + " bytes");
      ScopedEnv spool("MSTCNVT_SPOOL_BYTES", bound);
      ConversionRun spooled = Convert(source, kHtml);
      ASSERT_EQ(spooled.Outcome, ConversionOutcome::Completed);
      for (const char* book : books) {
        const std::string page = std::string(book) + ".htm";
        ExpectSameText(WithDatePlaceholder(held.Files[page], before),
                       WithDatePlaceholder(spooled.Files[page], before), page);
      }
    }
  }
}

// Built text counted a stretch at a time, as the notes are when they come
// back in pieces: a piece cut at a stretch's end waits for the next, and the
// sum is the count of the whole, wherever the cuts fall.
TEST(HtmlText, ColumnsCountedInStretchesAddUpToTheWhole) {
  const std::string pieces[] = {"a",           " ",           "&amp;",       "&lt;", "&gt;", "&quot;",
                                "&nbsp;",      "&",           "\xC3\xA9",    "\xE2\x80\x9C", "\xE2\x80\x94",
                                "\xE2\x80\x93", "\xF0\x9F\x98\x80", "\xE2\x82\xAC"};
  std::uint32_t seed = 11;
  for (int round = 0; round < 40; ++round) {
    std::string built;
    for (int i = 0; i < 12; ++i) {
      seed = seed * 1103515245u + 12345u;
      built += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
    }
    if (round % 4 == 3) built += '\xE2';  // a UTF-8 lead byte at the very end
    const int whole = HtmlColumns(built);
    for (std::size_t cut = 0; cut <= built.size(); ++cut) {
      for (std::size_t second = cut; second <= built.size(); second += 3) {
        int columns = 0;
        std::size_t at = CountHtmlColumns(std::string_view(built).substr(0, cut), 0, true, columns);
        EXPECT_LE(at, cut);
        EXPECT_LT(cut - at, 5u) << "held back more than a piece";
        at = CountHtmlColumns(std::string_view(built).substr(0, second), at, true, columns);
        EXPECT_EQ(CountHtmlColumns(built, at, false, columns), built.size());
        EXPECT_EQ(columns, whole) << "cut at " << cut << " and " << second << " of " << built;
      }
    }
  }
}

}  // namespace
}  // namespace mst::test
