/*
 * Tests the TeX output, format 7, from the escaping of single strings up to whole conversions,
 * which leave a file for each printed book beside version.tex, edition.tex and seal.txt. Most
 * tests build a source by hand or with ConvertBook, run it through Convert and cut away the fixed
 * prologue with AfterPrologue or BookBody, so that the expected text shows just what the tags
 * wrote. Those texts also fix the order in which fonts, notes and titles open and close, and
 * BraceBalance confirms it for a whole file. DiskWatchingWindow instead looks at the book file
 * while the conversion is still running.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "TestSupport.h"
#include "formats/Tex.h"

namespace mst::test {
namespace {

constexpr int kTex = 7;
// Must change together with the prologue the writer puts out. With a wrong count AfterPrologue
// cuts at the wrong line, and the tests that use it or BookBody fail together.
constexpr int kPrologueLines = 23;

// The book file's lines after the prologue (the title line first).
std::string AfterPrologue(const std::string& file) {
  std::size_t pos = 0;
  for (int line = 0; line < kPrologueLines; ++line) {
    pos = file.find("\r\n", pos);
    // A file with too few lines, such as the empty entry that Files[] makes for a missing name,
    // comes back with a label that no expected text contains, so the comparison fails and shows
    // what was there.
    if (pos == std::string::npos) return "(no prologue) " + file;
    pos += 2;
  }
  return file.substr(pos);
}

// The body of one book: what follows its title line.
std::string BookBody(const std::string& file) {
  std::string rest = AfterPrologue(file);
  std::size_t end = rest.find("\r\n");
  return end == std::string::npos ? "(no title line) " + rest : rest.substr(end + 2);
}

// Converts a one-book source whose body follows the title end on the same line.
ConversionRun ConvertBook(const std::string& book, const std::string& body, const ConversionOptions& options = {}) {
  // The body must follow "<Tt>" directly. A line end between them would put a blank at the start
  // of the book's body, as the cancel test below shows.
  return Convert("<H1>Test\n<H000>\n<BO><SB" + book + "><TT>Title<Tt>" + body, kTex, options);
}

TEST(TexEscape, TranslatesQuotesDashesAndSpecialCharacters) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // The control character case gives its length, 12, because a string built from the bare literal
  // would stop at the zero byte and never test it. The double quotes come out in a group of their
  // own, which keeps a single quote beside them from joining their TeX ligature.
  const Case cases[] = {
      {"left double quote", "\x93", "{``}"},
      {"right double quote", "\x94", "{''}"},
      {"left single quote", "\x91", "`"},
      {"right single quote", "\x92", "'"},
      {"acute accent", "\xB4", "'"},
      {"em dash", "\x97", "---"},
      {"backslash ends with an empty group, not a blank TeX would skip", "\\", "\\backslash{}"},
      {"braces", "{}", "\\{\\}"},
      {"dollar ampersand hash", "$&#", "\\$\\&\\#"},
      {"underscore percent", "_%", "\\_\\%"},
      {"caret escaped: ^^5c would read as a backslash", "^^5c", "\\^{}\\^{}5c"},
      {"tilde and other code page 1252 pass", "~\xE9\x85\x96", "~\xE9\x85\x96"},
      {"control characters become blanks, a tab stays", std::string("a\rb\nc\fd\x1b\x7f\te\0", 12),
       "a b c d  \te "},
      {"mixed text in order", "a\\b{c}", "a\\backslash{}b\\{c\\}"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TexEscape(c.in), c.out) << c.name;
  // Filled beforehand, so that appending would show up as "old contents\&".
  std::string buffer = "old contents";
  TexEscapeInto("&", buffer);
  EXPECT_EQ(buffer, "\\&") << "the buffer is replaced, not appended to";
}

// A small edition with every kind of tag, compared byte for byte with the
// files it must produce.
TEST(TexBooks, EditionMatchesGoldenFiles) {
  // MST_FIXTURES_DIR has to be a string literal from the build, since it is joined to the next
  // literal by the compiler.
  const std::string fixtures = MST_FIXTURES_DIR "/tex/";
  ConversionRun run = Convert(ReadFileBytes(fixtures + "edition.mst"), kTex, {.DestName = "x.tex"});
  ASSERT_EQ(run.Outcome, ConversionOutcome::Completed);
  EXPECT_TRUE(run.Messages.empty());
  std::vector<std::string> names;
  for (const auto& file : run.Files) names.push_back(file.first);
  // The names are in byte order, which puts capitals before small letters and so the books before
  // "edition.tex".
  EXPECT_EQ(names, (std::vector<std::string>{"Genesis.tex", "Jude.tex", "Matthew.tex", "Psalms.tex", "Song.tex",
                                             "edition.tex", "seal.txt", "version.tex"}));
  // version.tex and edition.tex have tests of their own below; here it is enough that they and
  // seal.txt exist.
  for (const char* book : {"Genesis.tex", "Psalms.tex", "Song.tex", "Matthew.tex", "Jude.tex"}) {
    ExpectSameText(ReadFileBytes(fixtures + "edition/" + book), run.Files[book], book);
  }
}

TEST(TexBooks, VersionFileHoldsTheSourceDateWithoutLineEnd) {
  ConversionRun run = ConvertBook("Genesis", "a");
  ASSERT_EQ(run.Outcome, ConversionOutcome::Completed);
  // The expected date is read from seal.txt, so the test needs no fixed date and checks that both
  // files carry the same one.
  const std::string& seal = run.Files["seal.txt"];
  const std::string label = " Last revised: ";
  const std::size_t start = seal.find(label);
  // The arithmetic below would go wrong with npos, so the test stops here if the label is missing.
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = seal.find("\r\n", start);
  const std::string date = seal.substr(start + label.size(), end - start - label.size());
  EXPECT_EQ(run.Files["version.tex"], date);
  EXPECT_EQ(date.find_first_of("\r\n"), std::string::npos);
  // The shortest such date has a one-digit day, "May" and a four-digit year: 1 + 1 + 3 + 1 + 4 =
  // 10 characters.
  EXPECT_GE(date.size(), 10u) << "d mmmm yyyy";
}

TEST(TexBooks, PrologueAndTitleLine) {
  // "<TN>" supplies the short title and "<TT>" the book title, and both are escaped. Without a
  // "<TN>" the short title is the text of the book mark, as the last test of this file expects.
  ConversionRun run = Convert("<H000>\n<BO><SBGenesis><TN>Gen & Co<Tn><TT>Moses_1 & \x93Genesis\x94<Tt>", kTex);
  const std::string file = run.Files["Genesis.tex"];
  const std::string first = "% This file assumes that the following macros have already been defined:\r\n";
  EXPECT_EQ(file.substr(0, first.size()), first);
  EXPECT_NE(file.find("\r\n% \\PsalmChap{#1} Indicates a Psalm chapter number: prints \"Psalm #1\"\r\n"),
            std::string::npos);
  // The title line must follow this last prologue line at once, which is the border that
  // kPrologueLines counts up to.
  EXPECT_NE(file.find("\r\n% \\BFont Start normal Bible font\r\n\\ShortTitle"), std::string::npos);
  EXPECT_EQ(AfterPrologue(file), Crlf({"\\ShortTitle{Gen \\& Co}\\BookTitle{Moses\\_1 \\& {``}Genesis{''}}\\BFont",
                                       " "}))
      << "title line, the blank of the source's last line end, the closing line end";
}

TEST(TexBooks, MarksTagsAndFonts) {
  struct Case {
    const char* name;
    const char* book;
    std::string body;
    std::string out;
  };
  // The "{}" after a macro name ends the name, so TeX neither joins it to the next letters nor
  // skips a blank after it. A chapter mark makes the breaks after it start with "\nobreak{}" until
  // a verse mark comes; the opening of a footnote, a psalm book title or a speaker does the same.
  // An inner font's end writes the surrounding font again: italics inside red letters end with
  // "\/\JFont{}", red letters inside italics with "\BFont{}\it{}". After "<CM>" or "<CL>" the
  // blank of the line end is left out.
  const Case cases[] = {
      {"verse one has no number", "Genesis", "<SC1><SV1>In", "\\Chap{1}\\VerseOne{}In \r\n"},
      {"verse 2 of chapter 3", "Genesis", "<SC3><SV2>a", "\\Chap{3}\\VS{2}a \r\n"},
      {"chapter and verse texts kept as written", "Genesis", "<SC03><SV02>a", "\\Chap{03}\\VS{02}a \r\n"},
      {"verse one written as 01", "Genesis", "<SC1><SV01>a", "\\Chap{1}\\VerseOne{}a \r\n"},
      {"Psalm chapter", "Psalms", "<SC23><SV1>a", "\\PsalmChap{23}\\VerseOne{}a \r\n"},
      {"Jude: one chapter on its own line, note gives verse alone", "Jude", "<SC1><SV9>a<RF>n<Rf>",
       "\\OneChap{}\r\n\\VS{9}a{\\FTNT{9 \r\nn}} \r\n"},
      {"Obadiah is a one-chapter book", "Obadiah", "<SC1>", "\\OneChap{}\r\n \r\n"},
      {"2 John is a one-chapter book", "2John", "<SC1>", "\\OneChap{}\r\n \r\n"},
      {"3 John is a one-chapter book", "3John", "<SC1>", "\\OneChap{}\r\n \r\n"},
      {"Philemon is not", "Philemon", "<SC1><SV2>a<RF>n<Rf>", "\\Chap{1}\\VS{2}a{\\FTNT{1:2 \r\nn}} \r\n"},
      {"prose breaks after a chapter keep with next until a verse", "Genesis", "<SC1><CM><CL><SV1>a<CM>",
       "\\Chap{1}\\nobreak{}\\PPE{}\r\n\\nobreak{}\\LBR{}\r\n\\VerseOne{}a\\PPE{}\r\n\r\n"},
      {"poetry breaks after a chapter", "Genesis", "<PP><SC1><CM><CL><SV1>a<CM><CL>",
       "\\Chap{1}\\nobreak{}\\PFL{}\r\n\\nobreak{}\\PNL{}\r\n\\VerseOne{}a\\PFL{}\r\n\\PNL{}\r\n\r\n"},
      {"a footnote opening keeps the next break", "Genesis", "<SC1><SV1>a<RF>n<Rf><CM><SV2><CM>",
       "\\Chap{1}\\VerseOne{}a{\\FTNT{1:1 \r\nn}}\\nobreak{}\\PPE{}\r\n\\VS{2}\\PPE{}\r\n\r\n"},
      {"psalm book title and speaker keep, psalm title does not", "Psalms",
       "<SV1><TB>b<Tb><CM><SV2><TH>h<Th><CM><SV3><TS>s<Ts><CM>",
       "\\VerseOne{}\\PsalmBookTitle{b}\r\n\\nobreak{}\\PPE{}\r\n\\VS{2}\\PsalmTitle{h}\r\n\\PPE{}\r\n"
       "\\VS{3}\\Speaker{s}\r\n\\nobreak{}\\PPE{}\r\n\r\n"},
      {"<RN> drops words, blanks and punctuation", "Genesis", "<SV2>a<RN>b, c.<Rn>d", "\\VS{2}ad \r\n"},
      {"<TC> drops words, blanks and punctuation", "Genesis", "<SV2>a<TC>b; c!<Tc>d", "\\VS{2}ad \r\n"},
      {"punctuation escaped", "Genesis", "<SV2>\\\x93x\x94\x97", "\\VS{2}\\backslash{}{``}x{''}--- \r\n"},
      {"fonts", "Genesis", "<SV2><FI>a<Fi><FR>b<Fr>", "\\VS{2}\\it{}a\\/\\BFont{}\\JFont{}b\\BFont{} \r\n"},
      {"a blank after a font switch survives", "Genesis", "<SV2><FI> land<Fi> Earth<Fi>,",
       "\\VS{2}\\it{} land\\/\\BFont{} Earth, \r\n"},
      {"italics inside red letters go back to the red-letter font", "Genesis", "<SV2><FR>a <FI>b<Fi> c<Fr>",
       "\\VS{2}\\JFont{}a \\it{}b\\/\\JFont{} c\\BFont{} \r\n"},
      {"underline inside red letters goes back to the red-letter font", "Genesis", "<SV2><FR>a<FU>b<Fu>c<Fr>",
       "\\VS{2}\\JFont{}a\\ULB{}b\\ULE{}\\JFont{}c\\BFont{} \r\n"},
      {"red letters inside italics go back to italics", "Genesis", "<SV2><FI>a<FR>b<Fr>c<Fi>",
       "\\VS{2}\\it{}a\\JFont{}b\\BFont{}\\it{}c\\/\\BFont{} \r\n"},
      {"underline pairs", "Genesis", "<SV2><Fu><FU><FU>a<Fu><Fu>", "\\VS{2}\\ULB{}a\\ULE{} \r\n"},
      {"justification pairs", "Genesis", "<SV2><JL><Jr><JR><JR>a<Jr><JR>b<JL><Jr>",
       "\\VS{2}\\QR{}\r\na\\QL{}\r\n\\QR{}\r\nb\\QL{}\r\n \r\n"},
      {"range start", "Genesis", "<SC3><SV2><RB>a<RF>n<Rf>", "\\Chap{3}\\VS{2}\\FTST{}a{\\FTNT{3:2 \r\nn}} \r\n"},
      {"other tags write nothing", "Genesis", "<SV2><FB>a<Fb><CM1><SD3><ZA><S>b", "\\VS{2}ab \r\n"},
      {"a tab is a blank", "Genesis", "<SV2>a\tb", "\\VS{2}a\tb \r\n"},
  };
  for (const Case& c : cases) {
    ConversionRun run = ConvertBook(c.book, c.body);
    ASSERT_EQ(run.Outcome, ConversionOutcome::Completed) << c.name;
    // A further file would mean that the body had started a second book.
    ASSERT_EQ(run.Files.size(), 4u) << c.name << ": one book file, version.tex, edition.tex and seal.txt";
    // The cases give the book mark, not the file name, which may be shortened, so the book file is
    // found by leaving out the three fixed names.
    std::string book;
    for (const auto& file : run.Files) {
      if (file.first != "seal.txt" && file.first != "version.tex" && file.first != "edition.tex") book = file.second;
    }
    ExpectSameText(c.out, BookBody(book), c.name);
  }
}

// Braces not escaped by a backslash, opened minus closed, and the lowest depth
// reached on the way; a book file that typesets has 0 and 0.
struct Braces {
  // Both numbers are needed: "}{" ends at depth 0, but its lowest depth is -1.
  int Depth = 0;
  int Lowest = 0;
};
Braces BraceBalance(const std::string& tex) {
  Braces b;
  for (std::size_t i = 0; i < tex.size(); ++i) {
    if (tex[i] == '\\') {
      // Steps over the character after the backslash, so "\{" and "\}" are not counted.
      ++i;
    } else if (tex[i] == '%') {
      // A comment runs to the end of its line and may hold braces, as the prologue's
      // "\PsalmChap{#1}" line does; TeX does not see them.
      i = tex.find('\n', i);
      // Without the break, the loop's increment would wrap npos to 0 and scan the text from the
      // start again.
      if (i == std::string::npos) break;
    } else if (tex[i] == '{') {
      ++b.Depth;
    } else if (tex[i] == '}') {
      // The depth goes down before the comparison, so the minimum includes the brace just read.
      b.Lowest = std::min(b.Lowest, --b.Depth);
    }
  }
  return b;
}

// Fonts, notes, titles and right justification on one stack: an end with
// nothing of its kind open writes nothing, an end below the top ends and
// begins again what lies above it, and the book file ends what is open.
TEST(TexBooks, GroupsEndInTheOrderTheyBegan) {
  struct Case {
    const char* name;
    std::string body;
    std::string out;
  };
  // In the crossed case the stack holds italics with red letters above them when "<Fi>" arrives.
  // Red ends and restores italics ("\BFont{}\it{}"), italics end ("\/\BFont{}"), and red begins
  // again ("\JFont{}") before the "c". A note begun again in this way repeats its reference, as
  // after the psalm title. Chapter and verse texts are escaped both in their own macro and in a
  // note's reference, because a bare "}" would end the macro's argument early.
  const Case cases[] = {
      {"stray ends write nothing", "<SV2>a<Fi><Fr><Fu><Rf><Tb><Th><Ts><Jr><JL>b", "\\VS{2}ab \r\n"},
      {"crossed italics and red letters", "<SV2><FI>a<FR>b<Fi>c<Fr>",
       "\\VS{2}\\it{}a\\JFont{}b\\BFont{}\\it{}\\/\\BFont{}\\JFont{}c\\BFont{} \r\n"},
      {"a note ended inside italics begun in it", "<SC1><SV2>a<RF>n<FI>i<Rf>b<Fi>",
       "\\Chap{1}\\VS{2}a{\\FTNT{1:2 \r\nn\\it{}i\\/\\BFont{}}}\\it{}b\\/\\BFont{} \r\n"},
      {"a psalm title ended inside a note", "<SC1><SV2><TH>t<RF>n<Th>m<Rf>",
       "\\Chap{1}\\VS{2}\\PsalmTitle{t{\\FTNT{1:2 \r\nn}}}\r\n{\\FTNT{1:2 \r\nm}} \r\n"},
      {"a second beginning while open writes nothing", "<SV2><FI>a<FI>b<Fi>c<Fi>",
       "\\VS{2}\\it{}ab\\/\\BFont{}c \r\n"},
      {"a note never ended is ended with the book", "<SC1><SV2>a<RF>n <FI>m",
       "\\Chap{1}\\VS{2}a{\\FTNT{1:2 \r\nn \\it{}m \\/\\BFont{}}}\r\n"},
      {"titles and right justification left open are ended", "<SV2><JR><TS>s<TB>b",
       "\\VS{2}\\QR{}\r\n\\Speaker{s\\PsalmBookTitle{b }\r\n}\r\n\\QL{}\r\n\r\n"},
      {"marks are escaped", "<SC1}\\input /etc/hostname \\Chap{3><SV4}\\input x{>a<RF>n<Rf>",
       "\\Chap{1\\}\\backslash{}input /etc/hostname \\backslash{}Chap\\{3}"
       "\\VS{4\\}\\backslash{}input x\\{}a{\\FTNT{1\\}\\backslash{}input /etc/hostname \\backslash{}Chap\\{3:"
       "4\\}\\backslash{}input x\\{ \r\nn}} \r\n"},
      {"marks with a caret are escaped", "<SV^^5c>", "\\VS{\\^{}\\^{}5c} \r\n"},
  };
  for (const Case& c : cases) {
    ConversionRun run = ConvertBook("Genesis", c.body);
    ASSERT_EQ(run.Outcome, ConversionOutcome::Completed) << c.name;
    const std::string& file = run.Files["Genesis.tex"];
    ExpectSameText(c.out, BookBody(file), c.name);
    // Counted over the whole file, so the title line is covered as well as the body.
    const Braces braces = BraceBalance(file);
    EXPECT_EQ(braces.Depth, 0) << c.name;
    EXPECT_EQ(braces.Lowest, 0) << c.name;
  }
}

// A book starts with nothing open: what the previous book left open is ended
// in its own file, and an end in the next book finds nothing to end.
TEST(TexBooks, NothingCarriesOverABookMark) {
  // "<SBExodus>" follows "n" without a line end, so the Genesis file gets no blank there. There is
  // no chapter mark either, which leaves the note's reference as ":2".
  ConversionRun run =
      Convert("<H000>\n<BO><SBGenesis><TT>G<Tt><SV2><FR>a<RF>n<SBExodus><TT>E<Tt><SV2>b<Rf><Fr>c", kTex);
  ASSERT_EQ(run.Outcome, ConversionOutcome::Completed);
  // The innermost group ends first: the note's two braces, then the red letters.
  EXPECT_EQ(BookBody(run.Files["Genesis.tex"]), "\\VS{2}\\JFont{}a{\\FTNT{:2 \r\nn}}\\BFont{}\r\n");
  EXPECT_EQ(BookBody(run.Files["Exodus.tex"]), "\\VS{2}bc \r\n");
}

TEST(TexBooks, EditionFileNamesTheTranslation) {
  ConversionRun run = Convert("<H1>King James & Co_\n<H2>K{J}V\n<H000>\n<BO><SBGenesis><TT>G<Tt>a", kTex);
  ASSERT_EQ(run.Outcome, ConversionOutcome::Completed);
  // Each value is escaped and followed by a blank inside the braces.
  EXPECT_EQ(run.Files["edition.tex"],
            Crlf({"\\def\\TranslationName{King James \\& Co\\_ }", "\\def\\TranslationCode{K\\{J\\}V }"}));
  // This source has no "<H2>", yet the code macro is still defined, with nothing between its
  // braces, so a TeX file can use both names for any edition.
  ConversionRun empty = ConvertBook("Genesis", "a");
  EXPECT_EQ(empty.Files["edition.tex"], Crlf({"\\def\\TranslationName{Test }", "\\def\\TranslationCode{}"}));
}

TEST(TexBooks, BlankAboveColumn68EndsTheLine) {
  // "\VerseOne{}" counts 11, so a word of 56 letters and a blank reach 68 and
  // one of 57 letters reaches 69. The escaped backslash counts its 11 characters.
  struct Case {
    const char* name;
    std::string body;
    std::string out;
  };
  const std::string w56(56, 'w'), w57(57, 'w'), w46(46, 'w');
  // In the first case the blank after "b" stands at 70, so it ends the line and the file's closing
  // line end follows it, hence two line ends. The 46 letters with an unescaped backslash would
  // count 59 with the blank and stay on one line. In the footnote case the text before the note is
  // already past 68 but has no blank, so no break is written there.
  const Case cases[] = {
      {"exactly 68 stays on the line", "<SV1>" + w56 + " b", "\\VerseOne{}" + w56 + " b \r\n\r\n"},
      {"69 ends the line after the blank", "<SV1>" + w57 + " b", "\\VerseOne{}" + w57 + " \r\nb \r\n"},
      {"escaped punctuation counts its escaped length", "<SV1>" + w46 + "\\ b",
       "\\VerseOne{}" + w46 + "\\backslash{} \r\nb \r\n"},
      {"a line end restarts the count", "<SV1>" + w56 + "<CM>" + w56 + " b",
       "\\VerseOne{}" + w56 + "\\PPE{}\r\n" + w56 + " b \r\n"},
      {"a footnote opening restarts the count", "<SC1><SV1>" + w57 + "<RF>" + w56 + " b",
       "\\Chap{1}\\VerseOne{}" + w57 + "{\\FTNT{1:1 \r\n" + w56 + " b }}\r\n"},
  };
  for (const Case& c : cases) {
    ConversionRun run = ConvertBook("Genesis", c.body);
    ExpectSameText(c.out, BookBody(run.Files["Genesis.tex"]), c.name);
  }
}

TEST(TexBooks, FileNamesFollowTheShortNames) {
  struct Case {
    const char* mark;
    const char* file;
  };
  // A mark may be a number as well as a name, and the file name comes from the book's short name
  // rather than from the text of the mark.
  const Case cases[] = {{"1 Samuel", "1Sam.tex"}, {"Revelation", "Rev.tex"}, {"60", ".tex"}, {"0", "Preface.tex"}};
  for (const Case& c : cases) {
    ConversionRun run = ConvertBook(c.mark, "a");
    EXPECT_EQ(run.Files.count(c.file), 1u) << c.mark;
  }
}

TEST(TexBooks, BookMarkClosesTheFileAndRestoresProse) {
  // "<PP>" is never ended in Genesis. Prose must be back in Exodus all the same, so its "<CM>"
  // writes "\PPE{}" and not poetry's "\PFL{}".
  ConversionRun run = Convert("<H000>\n<BO><SBGenesis><TT>G<Tt><PP><SV1>a<SBExodus><TT>E<Tt><CM>", kTex);
  EXPECT_EQ(BookBody(run.Files["Genesis.tex"]), "\\VerseOne{}a\r\n");
  EXPECT_EQ(BookBody(run.Files["Exodus.tex"]), "\\PPE{}\r\n\r\n");
}

TEST(TexBooks, BookIntroductionStartsAFileAndPrints) {
  // No title is given, so the verse mark begins the file and the text of the book mark, "91",
  // serves as both titles.
  ConversionRun run = Convert("<H000>\n<SB91><BI><SV2>a", kTex);
  ASSERT_EQ(run.Outcome, ConversionOutcome::Completed);
  EXPECT_EQ(AfterPrologue(run.Files["helps.tex"]), "\\ShortTitle{91}\\BookTitle{91}\\BFont\r\n\\VS{2}a \r\n");
}

// A part that is not converted gets no file, and the book before it keeps none of its tags.
TEST(TexBooks, UnprintedPartWritesNothing) {
  // The same source runs twice. The second run shows what these tags write when the part is
  // printed, so their absence in the first is the work of the option.
  const std::string source =
      "<H000>\n<BO><SBGenesis><TT>G<Tt>a<BA><SBTobit><TT>Tobit<Tt><SC1><SV1>Words.<CM><RB><RF>n<Rf><FI><TH>h<Th>"
      "<JR><JL>";
  ConversionRun off = Convert(source, kTex, {.Apocrypha = false});
  ASSERT_EQ(off.Outcome, ConversionOutcome::Completed);
  EXPECT_EQ(off.Files.count("Tobit.tex"), 0u);
  EXPECT_EQ(BookBody(off.Files["Genesis.tex"]), "a\r\n");
  ConversionRun on = Convert(source, kTex, {.Apocrypha = true});
  // The blank of the last line end is written before the open italics are ended.
  EXPECT_EQ(BookBody(on.Files["Tobit.tex"]),
            "\\Chap{1}\\VerseOne{}Words.\\PPE{}\r\n\\FTST{}{\\FTNT{1:1 \r\nn}}\\it{}"
            "\\PsalmTitle{h}\r\n\\QR{}\r\n\\QL{}\r\n \\/\\BFont{}\r\n")
      << "the italics left open are ended with the book";
}

TEST(TexBooks, UnprintedBookMarkLeavesThePreviousFileOpen) {
  ConversionRun run = Convert("<H000>\n<BO><SBMalachi><TT>M<Tt>a<BA><SBTobit><CM><TT>T<Tt>b<CM><BO>", kTex);
  // No "<CM>" stands before "<BA>", so the paragraph end here was written after the unprinted book
  // mark, which shows that the mark did not close the file.
  EXPECT_EQ(BookBody(run.Files["Malachi.tex"]), "a\\PPE{}\r\n\r\n");
  EXPECT_EQ(run.Files.count("Tobit.tex"), 0u);
}

TEST(TexBooks, MarksWithoutAnOpenFile) {
  // Between a book mark and its title end no file is open: the marks write
  // nothing, and the book's first chapter, verse or text begins its file.
  struct Case {
    const char* name;
    std::string beforeTitle;
    std::string exodus;  // what the book's file holds after its prologue
  };
  // Each case puts its tags between the Exodus mark and its title. Where a verse or chapter mark
  // has already begun the file, the later title adds no text to the body.
  const Case cases[] = {
      {"paragraph, line break and fonts write nothing", "<CM><CL><FI><FU>", "\\VS{2}b \r\n"},
      {"verse mark in an unprinted part writes nothing", "<BA><SV1><BO>", "\\VS{2}b \r\n"},
      {"range start writes nothing", "<RB>", "\\VS{2}b \r\n"},
      {"psalm book title writes nothing", "<TB>", "\\VS{2}b \r\n"},
      {"psalm title end with no title open writes nothing", "<Th>", "\\VS{2}b \r\n"},
      {"speaker writes nothing", "<TS>", "\\VS{2}b \r\n"},
      {"right justification writes nothing", "<JR>", "\\VS{2}b \r\n"},
      {"a verse mark begins the file; the title end after it goes on in it", "<SV1>", "\\VerseOne{}\\VS{2}b \r\n"},
      {"a chapter mark begins the file", "<SC1>", "\\Chap{1}\\VS{2}b \r\n"},
  };
  for (const Case& c : cases) {
    // Genesis is converted first, so a tag that wrongly wrote to the book before would show up in
    // its file.
    ConversionRun run =
        Convert("<H000>\n<BO><SBGenesis><TT>G<Tt>a<SBExodus>" + c.beforeTitle + "<TT>E<Tt><SV2>b", kTex);
    EXPECT_EQ(run.Outcome, ConversionOutcome::Completed) << c.name;
    EXPECT_TRUE(run.Messages.empty()) << c.name;
    EXPECT_EQ(BookBody(run.Files["Exodus.tex"]), c.exodus) << c.name;
    EXPECT_EQ(BookBody(run.Files["Genesis.tex"]), "a\r\n") << c.name << ": the closed book stays complete";
  }
}

TEST(TexBooks, MissingDestinationFolderFails) {
  ConversionRun run = ConvertBook("Genesis", "a", {.DestName = "missing/x.tex"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  ASSERT_EQ(run.Messages.size(), 1u);
  // version.tex is the file named in the single message, so the conversion stops there and reports
  // no failure for a later file.
  EXPECT_NE(run.Messages[0].find("version.tex"), std::string::npos) << run.Messages[0];
}

TEST(TexBooks, CancelFinishesTheOpenBook) {
  // Messages are taken before the first token and at each line's start: the
  // fourth call comes after the line "<SV2>a" and its line end's blank.
  ConversionRun run = Convert("<H000>\n<BO><SBGenesis><TT>G<Tt>\n<SV2>a\nb c d e f", kTex, {.CancelAfterLines = 3});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Cancelled);
  // The first blank is the line end after "<Tt>". Nothing of "b c d e f" may appear, since the
  // cancel comes before that line is read.
  EXPECT_EQ(BookBody(run.Files["Genesis.tex"]), " \\VS{2}a \r\n") << "the lines before the cancel, the last a blank";
  // The closing work is done after a cancel too, so seal.txt exists.
  EXPECT_EQ(run.Files.count("seal.txt"), 1u);
}

// A window that looks at the book file on disk each time it takes its messages:
// before the first token and at every line's start.
class DiskWatchingWindow : public TestWindow {
 public:
  // Must be set before the conversion starts; it is read on each call.
  std::string Watched;
  std::vector<std::string> Seen;
  void ProcessMessages() override {
    // The base class goes first, so the window keeps its usual behaviour and this class just adds
    // a look at the disk.
    TestWindow::ProcessMessages();
    // Reads the file anew by its name, so text still held in the writer's buffer is missing from
    // what is recorded. Calls made before the file exists add nothing.
    if (FileExists(Watched)) Seen.push_back(AfterPrologue(ReadFileBytes(Watched)));
  }
};

TEST(TexBooks, BookFileOnDiskFollowsEveryPiece) {
  // Each line ends in a different piece: a word and its line end's blank, a
  // macro call and its blank; none of them may wait in a buffer.
  TempDir dir;
  WriteFileBytes(dir / "src.mst", "<H000>\n<BO><SBGenesis><TT>G<Tt><SV2>alpha\nbeta\n<FI>\n");
  ::mkdir((dir / "out").c_str(), 0755);
  DiskWatchingWindow window;
  window.Watched = dir / "out/Genesis.tex";
  window.SetSourceName(dir / "src.mst");
  window.SetDestName(dir / "out/x.tex");
  window.SetFormatIndex(kTex);
  ASSERT_EQ(DoConversion(window), ConversionOutcome::Completed);
  const std::string title = "\\ShortTitle{Genesis}\\BookTitle{G}\\BFont\r\n";
  // One entry for the end of each of the last three source lines; the earlier calls find no file
  // yet. The italics are still open in the third, because the book's end, which ends them, comes
  // after the last call.
  const std::vector<std::string> expected = {title + "\\VS{2}alpha ", title + "\\VS{2}alpha beta ",
                                             title + "\\VS{2}alpha beta \\it{} "};
  EXPECT_EQ(window.Seen, expected);
}

}  // namespace
}  // namespace mst::test
