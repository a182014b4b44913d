/*
 * Checks the text that RtfPrologueFor returns for a book title and an edition name: the RTF header
 * and tables, the information group, the section settings and, as the last two lines, the heading
 * paragraph that holds the title. TableLines cuts those two lines off, and Flat also joins the
 * rest into one string, so checks of content work on Flat and checks of line ends on TableLines.
 * Font entries go through a small strict parser, ReadFontEntry, which eats the table from front to
 * back. The tests make their own prologues and share nothing but constants, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RtfTestSupport.h"
#include "TestSupport.h"

namespace mst::test {
namespace {

// The edition's name as the reader holds it (its header line's end is a blank):
// the title of the document information.
const std::string kEdition = "Zarvel Reference Version ";

// Repeats the formatting of style 17 from the stylesheet, since \s17 only names the style and the
// paragraph has to carry its own settings. The last brace opens a group for the title that the
// brace in kAfterTitle closes, so the two constants only balance together.
const char kHeadingLine[] =
    R"(\pard\plain \s17\qc\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel1\adjustright \b\fs48\kerning36 {)";
// Bold and size are set before the title's group opens, so closing the group does not undo them.
// Without \pard and \plain the body would go on centred, bold and large.
const char kAfterTitle[] = R"(\par }\pard \plain \qj\sb240\nowidctlpar\widctlpar\adjustright)";

// Cuts at CR LF only. A line end at the very end of the text adds no empty line, so "a\r\nb\r\n"
// gives a and b, while two line ends in a row do give an empty line between them.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The prologue's lines before the heading.
std::vector<std::string> TableLines(const std::string& prologue) {
  std::vector<std::string> lines = SplitLines(prologue);
  // The heading takes two lines, its settings and then the title with what follows it, so dropping
  // two leaves the tables. The prologue must have at least two lines, as the subtraction is
  // unsigned.
  lines.resize(lines.size() - 2);
  return lines;
}

// The prologue before the heading with its line ends left out.
std::string Flat(const std::string& prologue) {
  std::string flat;
  // Nothing is put in place of a line end. Where one stands for the blank after a control word the
  // joined text has neither: \snext0 at the end of a line and H2; on the next give \snext0H2;.
  for (const std::string& line : TableLines(prologue)) flat += line;
  return flat;
}

// The result starts with from itself and stops before to. If either is missing it is empty, which
// the callers notice as a failed count.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  std::size_t begin = text.find(from);
  std::size_t end = text.find(to, begin);
  if (begin == std::string::npos || end == std::string::npos) return "";
  return text.substr(begin, end - begin);
}

TEST(RtfPrologue, FixedPiecesInTheirOrder) {
  const std::string flat = Flat(RtfPrologueFor("Genesis", kEdition));
  // The first byte of \leveltext is the length of the text, and \levelnumbers gives the places of
  // the numbers in it: \'03\'00.\'01 is three characters with numbers at places 1 and 3. The ninth
  // level has nine numbers and eight dots, 17 characters, hence \'11. Indents grow by 144 a level
  // from 432, which makes 432 + 8 * 144 = 1584 for the ninth.
  const std::vector<std::string> pieces = {
      R"({\rtf1\ansi\ansicpg1252\uc1 \deff16\deflang1033\deflangfe1033{\fonttbl{\f0\froman)",
      R"({\f16\froman\fcharset0\fprq2{\*\panose 00000000000000000000}Palatino{\*\falt Book Antiqua};})",
      R"(}{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;)"
      R"(\red255\green0\blue255;\red255\green0\blue0;\red255\green255\blue0;\red255\green255\blue255;)"
      R"(\red0\green0\blue128;\red0\green128\blue128;\red0\green128\blue0;\red128\green0\blue128;)"
      R"(\red128\green0\blue0;\red128\green128\blue0;\red128\green128\blue128;\red192\green192\blue192;})",
      R"({\stylesheet{\qj\fi432\sb240\nowidctlpar\widctlpar\adjustright\fs20\cgrid \snext0 Normal;})",
      R"(\snext37 Psalm 119 letter;}}{\*\listtable{\list\listtemplateid419997164)",
      R"({\listlevel\levelnfc0\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'01\'00;})"
      R"({\levelnumbers\'01;}\s1\fi-432\li432\jclisttab\tx432 })",
      R"({\listlevel\levelnfc0\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0{\leveltext\'03\'00.\'01;})"
      R"({\levelnumbers\'01\'03;}\s2\fi-576\li576\jclisttab\tx576 })",
      R"({\listlevel\levelnfc0\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0)"
      R"({\leveltext\'05\'00.\'01.\'02;}{\levelnumbers\'01\'03\'05;}\s3\fi-720\li720\jclisttab\tx720 })",
      R"({\listlevel\levelnfc0\leveljc0\levelfollow0\levelstartat1\levelspace0\levelindent0)"
      R"({\leveltext\'07\'00.\'01.\'02.\'03;}{\levelnumbers\'01\'03\'05\'07;}\s0\fi-864\li864\jclisttab\tx864 })",
      R"({\leveltext\'11\'00.\'01.\'02.\'03.\'04.\'05.\'06.\'07.\'08;})"
      R"({\levelnumbers\'01\'03\'05\'07\'09\'0b\'0d\'0f\'11;}\s0\fi-1584\li1584\jclisttab\tx1584 })",
      R"({\listname ;}\listid1744258998}}{\*\listoverridetable)"
      R"({\listoverride\listid1744258998\listoverridecount0\ls1})"
      R"({\listoverride\listid1744258998\listoverridecount0\ls2})"
      R"({\listoverride\listid1744258998\listoverridecount0\ls3})"
      R"({\listoverride\listid1744258998\listoverridecount0\ls4}})",
      R"({\info{\title Zarvel Reference Version }{\vern71}})",
      R"(\margl2448\margr2448\margt2448\margb2448 \widowctrl\ftnbj\aenddoc\ftnrstpg\makebackup\ftnnalc)"
      R"(\hyphcaps0\formshade\viewkind1\viewscale100\pgbrdrhead\pgbrdrfoot \fet0)",
      R"(\sectd \psz1\linex0\headery1440\footery1440\cols2\colsx187\sectdefaultcl )"
      R"({\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang{\pntxta .}})"
      R"({\*\pnseclvl2\pnucltr\pnstart1\pnindent720\pnhang{\pntxta .}})"
      R"({\*\pnseclvl3\pndec\pnstart1\pnindent720\pnhang{\pntxta .}})"
      R"({\*\pnseclvl4\pnlcltr\pnstart1\pnindent720\pnhang{\pntxta )}})"
      R"({\*\pnseclvl5\pndec\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})"
      R"({\*\pnseclvl6\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})"
      R"({\*\pnseclvl7\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})"
      R"({\*\pnseclvl8\pnlcltr\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})"
      R"({\*\pnseclvl9\pnlcrm\pnstart1\pnindent720\pnhang{\pntxtb (}{\pntxta )}})",
  };
  // rfind with position 0 can only match at the start, so this is a test for a prefix.
  EXPECT_EQ(flat.rfind(pieces[0], 0), 0u) << "the header opens the document";
  // Holds the end of the last match. The next search starts there, so pieces can neither overlap
  // nor swap places, while text between two pieces, such as fonts 1 to 15, is passed over.
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    std::size_t found = flat.find(piece, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << piece;
    at = found + piece.size();
  }
  EXPECT_EQ(at, flat.size()) << "the section settings end the tables: " << flat.substr(at);
}

TEST(RtfPrologue, FirstTwentyFontsExactly) {
  const std::string flat = Flat(RtfPrologueFor("Genesis", kEdition));
  // The family lacks the f of its control word: roman becomes \froman. The name goes in as it
  // stands, which lets font 16 carry its \falt group inside the name.
  struct Font {
    const char* family;
    int charset, pitch;
    const char* panose;
    const char* name;
  };
  const Font fonts[] = {
      {"roman", 0, 2, "02020603050405020304", "Times New Roman"},
      {"swiss", 0, 2, "020b0604020202020204", "Arial"},
      {"modern", 0, 1, "02070309020205020404", "Courier New"},
      {"roman", 2, 2, "05050102010706020507", "Symbol"},
      {"roman", 0, 2, "00000000000000000000", "Times"},
      {"swiss", 0, 2, "00000000000000000000", "Helvetica"},
      {"modern", 0, 1, "00000000000000000000", "Courier"},
      {"swiss", 0, 2, "00000000000000000000", "Geneva"},
      {"roman", 0, 2, "00000000000000000000", "Tms Rmn"},
      {"swiss", 0, 2, "00000000000000000000", "Helv"},
      {"roman", 0, 2, "00000000000000000000", "MS Serif"},
      {"swiss", 0, 2, "00000000000000000000", "MS Sans Serif"},
      {"roman", 0, 2, "00000000000000000000", "New York"},
      {"swiss", 0, 2, "00000000000000000000", "System"},
      {"nil", 2, 2, "05000000000000000000", "Wingdings"},
      {"swiss", 0, 2, "020b0604030504040204", "Tahoma"},
      {"roman", 0, 2, "00000000000000000000", "Palatino{\\*\\falt Book Antiqua}"},
      {"roman", 0, 2, "02040602050305030304", "Book Antiqua"},
      {"modern", 0, 1, "00000000000000000000", "LinePrinter"},
      {"nil", 2, 2, "00000000000000000000", "Marlett"},
  };
  std::string expected = "{\\fonttbl";
  // The array index is the font number. Entry 1 becomes {\f1\fswiss\fcharset0\fprq2{\*\panose
  // 020b0604020202020204}Arial;}.
  for (int n = 0; n < 20; ++n) {
    const Font& f = fonts[n];
    expected += "{\\f" + std::to_string(n) + "\\f" + f.family + "\\fcharset" + std::to_string(f.charset) +
                "\\fprq" + std::to_string(f.pitch) + "{\\*\\panose " + f.panose + "}" + f.name + ";}";
  }
  // The added start of font 20 shows that nothing stands between it and font 19.
  EXPECT_NE(flat.find(expected + "{\\f20\\f"), std::string::npos);
}

// A number of -1 means not read yet; the parser takes digits only and cannot produce it. The
// panose flag says whether the group was there, as its digits are checked but not kept.
struct FontEntry {
  int number = -1, charset = -1, pitch = -1;
  std::string family, name;
  bool panose = false;
};

// Reads one font entry at pos and moves pos past it; false when the text there
// is not of the entry form.
bool ReadFontEntry(const std::string& table, std::size_t& pos, FontEntry& entry) {
  // Moves pos only on a match, so after a failed take another piece can be tried at the same
  // place, as is done with the blank when there is no panose group.
  auto take = [&](const std::string& piece) {
    if (table.compare(pos, piece.size(), piece) != 0) return false;
    pos += piece.size();
    return true;
  };
  auto number = [&](int& value) {
    std::size_t digits = 0;
    while (pos + digits < table.size() && std::isdigit(static_cast<unsigned char>(table[pos + digits]))) ++digits;
    if (digits == 0) return false;
    value = std::stoi(table.substr(pos, digits));
    pos += digits;
    return true;
  };
  // The short circuit keeps the order: a part is tried only after the one before it has moved pos.
  // On failure pos stays where reading stopped, and the caller prints the text from there.
  if (!take("{\\f") || !number(entry.number) || !take("\\f")) return false;
  // Needs no bounds test: the character at size() of a const string is a null, which is not a
  // lower-case letter.
  std::size_t letters = 0;
  while (std::islower(static_cast<unsigned char>(table[pos + letters]))) ++letters;
  entry.family = table.substr(pos, letters);
  pos += letters;
  const std::set<std::string> families = {"nil", "roman", "swiss", "modern", "script", "decor"};
  if (families.count(entry.family) == 0) return false;
  if (!take("\\fcharset") || !number(entry.charset) || !take("\\fprq") || !number(entry.pitch)) return false;
  if (entry.pitch != 1 && entry.pitch != 2) return false;
  // After a panose group the name follows the brace directly. Without the group a blank has to end
  // \fprq, or the name would run into the control word.
  entry.panose = take("{\\*\\panose ");
  if (entry.panose) {
    // Takes exactly 20 hex digits in lower case. A group that is too short fails here on its
    // closing brace, one that is too long fails on the take after the loop.
    for (int i = 0; i < 20; ++i, ++pos) {
      if (!std::isxdigit(static_cast<unsigned char>(table[pos])) || std::isupper(static_cast<unsigned char>(table[pos])))
        return false;
    }
    if (!take("}")) return false;
  } else if (!take(" ")) {
    return false;
  }
  // For font 16 the name ends at the brace of the \falt group, so it is read as plain Palatino and
  // the group is then required. Another font with a group after its name fails on the last take.
  std::size_t nameEnd = table.find_first_of(";{}", pos);
  if (nameEnd == std::string::npos || nameEnd == pos) return false;
  entry.name = table.substr(pos, nameEnd - pos);
  pos = nameEnd;
  if (entry.number == 16 && !take("{\\*\\falt Book Antiqua}")) return false;
  return take(";}");
}

TEST(RtfPrologue, FontNumberingAndRegionalVariants) {
  const std::string table = Between(Flat(RtfPrologueFor("Genesis", kEdition)), "{\\fonttbl", "}{\\colortbl");
  std::vector<FontEntry> entries;
  // Skips the nine characters of {\fonttbl, which Between leaves in its result. If the table was
  // not found the text is empty, the loop does not run and the count below fails.
  std::size_t pos = 9;
  while (pos < table.size()) {
    FontEntry entry;
    ASSERT_TRUE(ReadFontEntry(table, pos, entry)) << "not a font entry: " << table.substr(pos, 80);
    entries.push_back(entry);
  }
  // Fonts 0 to 234 make 235 entries, and 96 regional variants follow. The fixed indexes below rely
  // on this count, so the test must stop here if it is wrong.
  ASSERT_EQ(entries.size(), 331u);

  // Comparing the whole set checks both ways: no charset but 0 and 2 occurs up to font 231, and
  // both of them do occur.
  std::set<int> charsetsUpTo231;
  for (int n = 0; n <= 234; ++n) {
    EXPECT_EQ(entries[n].number, n) << "fonts 0 to 234 without gaps";
    EXPECT_TRUE(entries[n].panose) << "font " << n;
    if (n <= 231) charsetsUpTo231.insert(entries[n].charset);
  }
  EXPECT_EQ(charsetsUpTo231, (std::set<int>{0, 2}));
  for (int n = 232; n <= 234; ++n) EXPECT_TRUE(entries[n].charset == 186 || entries[n].charset == 161) << n;

  const std::map<std::string, int> suffixes = {{"CE", 238}, {"Cyr", 204}, {"Greek", 161}, {"Tur", 162}, {"Baltic", 186}};
  EXPECT_EQ(entries[235].number, 325);
  EXPECT_EQ(entries.back().number, 1626);
  // The first variant is compared with font 234 before it. Numbers must rise but may leave gaps,
  // as 96 variants are spread over 325 to 1626.
  for (std::size_t i = 235; i < entries.size(); ++i) {
    const FontEntry& v = entries[i];
    EXPECT_FALSE(v.panose) << v.name;
    EXPECT_GT(v.number, entries[i - 1].number) << "variants numbered upwards";
    // Splits at the last blank because font names hold blanks themselves: Courier New Cyr would
    // give Courier New and Cyr.
    const std::size_t space = v.name.rfind(' ');
    ASSERT_NE(space, std::string::npos) << v.name;
    const std::string base = v.name.substr(0, space), suffix = v.name.substr(space + 1);
    ASSERT_EQ(suffixes.count(suffix), 1u) << v.name;
    EXPECT_EQ(v.charset, suffixes.at(suffix)) << v.name;
    // The search does not stop at a match: if a name occurs twice among the first 235 fonts, both
    // have to agree with the variant in family and pitch.
    bool found = false;
    for (int n = 0; n <= 234; ++n) {
      if (entries[n].name != base) continue;
      found = true;
      EXPECT_EQ(entries[n].family, v.family) << v.name;
      EXPECT_EQ(entries[n].pitch, v.pitch) << v.name;
    }
    EXPECT_TRUE(found) << "a variant of a font in the table: " << v.name;
  }
}

TEST(RtfPrologue, StylesheetLineEndsWhereTheEntriesShowThem) {
  const std::vector<std::string> lines = TableLines(RtfPrologueFor("Genesis", kEdition));
  std::size_t first = 0;
  while (first < lines.size() && lines[first].rfind("{\\stylesheet", 0) != 0) ++first;
  ASSERT_LT(first, lines.size()) << "the stylesheet starts a line";
  // The start of every line of the stylesheet, and the end of the last one.
  const std::vector<std::string> starts = {
      R"({\stylesheet{\qj\fi432\sb240\nowidctlpar\widctlpar\adjustright)",
      R"(\fs20\cgrid \snext0 Normal;}{\s1\qj)",
      R"(\jclisttab\tx576\tx864\ls4\ilvl1\outlinelevel0\adjustright)",
      R"(\b\i\f1\fs32\kerning40\cgrid \sbasedon2 \snext0 heading 3;}{\*\cs10)",
      R"(\sbasedon0 \snext15 Definition List;}{\s17)",
      R"(H2;}{\s19)",
      R"(\s21\qj)",
      R"(\s23\qj)",
      R"(\tx0\tx959\tx1918\tx2877\tx3836\tx4795\tx5754\tx6713\tx7672\tx8631\tx9590\adjustright \f2\fs20)",
      R"(\f1\fs16\cgrid \sbasedon0 \snext27 footnote text;}{\*\cs28 \additive \super \sbasedon10 footnote reference;})",
      R"(\s31\qj)",
      R"(\s33\fi-864\li864\nowidctlpar\widctlpar\adjustright \fs20\cgrid \sbasedon0 \snext34 Poetry 1;}{\s34)",
      R"(\fs20\cgrid \sbasedon0 \snext35 Psalm title;}{\s36)",
  };
  // Keeps the loop from indexing past the end when fewer than 13 lines are left.
  ASSERT_LE(first + starts.size(), lines.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    EXPECT_EQ(lines[first + i].rfind(starts[i], 0), 0u) << "stylesheet line " << i + 1 << ": " << lines[first + i];
  }
  const std::string& last = lines[first + starts.size() - 1];
  // These are 19 characters. The first brace closes the last entry, the second the stylesheet.
  EXPECT_EQ(last.substr(last.size() - 19), "Psalm 119 letter;}}");
  // The entries that the body uses, whole.
  const std::string flat = Flat(RtfPrologueFor("Genesis", kEdition));
  // The joined text is searched because an entry may run over a line end. Where one fell, the
  // blank is missing: style 27 has \adjustright\f1, while style 32, which was not cut there, has
  // \adjustright \b.
  for (const char* style : {
           R"({\s17\qc\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel1\adjustright \b\fs48\kerning36 \sbasedon0 \snext0 H1;})",
           R"({\s18\qc\sb100\sa100\keepn\nowidctlpar\widctlpar\outlinelevel2\adjustright \b\fs36 \sbasedon0 \snext0H2;})",
           R"({\s27\qj\fi-144\li144\sb240\nowidctlpar\widctlpar\adjustright\f1\fs16\cgrid \sbasedon0 \snext27 footnote text;})",
           R"({\*\cs28 \additive \super \sbasedon10 footnote reference;})",
           R"({\s32\qc\sb240\nowidctlpar\widctlpar\adjustright \b\f1\cgrid \sbasedon0 \snext32 Psalm Book Title;})",
           R"({\s34\fi-432\li864\nowidctlpar\widctlpar\adjustright \fs20\cgrid \sbasedon33 \snext34 Poetry 2;})",
           R"({\s35\qc\sb240\sa120\nowidctlpar\widctlpar\adjustright\fs20\cgrid \sbasedon0 \snext35 Psalm title;})",
       }) {
    EXPECT_NE(flat.find(style), std::string::npos) << style;
  }
  const std::string sheet = Between(flat, "{\\stylesheet", "{\\*\\listtable");
  // Counts the semicolon that ends the name of each entry, so a semicolon inside a name would
  // break the count.
  EXPECT_EQ(std::count(sheet.begin(), sheet.end(), ';'), 27) << "27 style entries";
}

// A backslash, letters, and an optional signed number at the end of the line.
bool EndsWithControlWord(const std::string& line) {
  // Walks back over digits, one minus sign and then letters, which must follow a backslash.
  // \fi-432 and \keepn pass; Psalm 119 fails because a blank stands before the digits, and \'01
  // fails on the quote, so a line may not end after a hex byte.
  std::size_t at = line.size();
  while (at > 0 && std::isdigit(static_cast<unsigned char>(line[at - 1]))) --at;
  if (at > 0 && line[at - 1] == '-') --at;
  const std::size_t lettersEnd = at;
  while (at > 0 && std::islower(static_cast<unsigned char>(line[at - 1]))) --at;
  return at < lettersEnd && at > 0 && line[at - 1] == '\\';
}

TEST(RtfPrologue, LinesAreShortAndBreakOnlyBetweenElements) {
  const std::vector<std::string> lines = TableLines(RtfPrologueFor("Genesis", kEdition));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The size leaves out the CR LF; with it a line takes at most 256 bytes.
    EXPECT_LE(line.size(), 254u) << "line " << i + 1;
    // Has to stop the test, since back() on an empty string is undefined.
    ASSERT_FALSE(line.empty()) << "line " << i + 1;
    if (i + 1 == lines.size()) continue;
    // H2 is the one style name accepted at the start of a line, because the line end there takes
    // the place of the blank after \snext0.
    const std::string& next = lines[i + 1];
    // A line end after a brace, a semicolon, a delimiting blank or a control word ...
    const char last = line.back();
    const bool afterElement = last == '}' || last == '{' || last == ';' || last == ' ' || EndsWithControlWord(line);
    EXPECT_TRUE(afterElement) << "line " << i + 1 << " ends inside an element: " << line;
    // ... and before a brace, a control word or (in the stylesheet) a style name.
    EXPECT_TRUE(next[0] == '{' || next[0] == '\\' || next == "H2;}{\\s19" || next.rfind("H2;}", 0) == 0)
        << "line " << i + 2 << " starts inside an element: " << next;
  }
}

TEST(RtfPrologue, TitleParagraphIsTwoLines) {
  struct Case {
    const char* name;
    std::string title;
    std::string written;
  };
  const Case cases[] = {
      {"plain title", "Genesis", "Genesis"},
      {"empty title", "", ""},
      {"bytes above 127 unescaped", "Cantique \xe9\x93", "Cantique \xe9\x93"},
      {"braces and backslash escaped", "A{B}\\C", "A\\{B\\}\\\\C"},
  };
  for (const Case& c : cases) {
    const std::string prologue = RtfPrologueFor(c.title, kEdition);
    // The escaped title is typed out in the case and not worked out here, so the check does not
    // lean on the code it tests. With an empty title the second line is just kAfterTitle.
    const std::string tail = std::string(kHeadingLine) + "\r\n" + c.written + kAfterTitle + "\r\n";
    ASSERT_GE(prologue.size(), tail.size()) << c.name;
    EXPECT_EQ(prologue.substr(prologue.size() - tail.size()), tail) << c.name;
    EXPECT_EQ(prologue[prologue.size() - tail.size() - 1], '\n') << c.name << ": the heading starts a line";
  }
}

TEST(RtfPrologue, SameTablesForEveryBookGoldenFile) {
  const std::string prologue = RtfPrologueFor("Genesis", kEdition);
  // Byte for byte, this also covers what the other tests pass over, such as the names of fonts 20
  // to 234.
  ExpectSameText(ReadFileBytes(std::string(MST_FIXTURES_DIR) + "/rtf/prologue-Genesis.rtf"), prologue,
                 "prologue for Genesis");
  // Only the heading differs between books of one edition; the information title is the same.
  const std::string other = RtfPrologueFor("Exodus", kEdition);
  EXPECT_EQ(TableLines(prologue), TableLines(other));
  EXPECT_EQ(Flat(other).find("Exodus"), std::string::npos);
}

TEST(RtfPrologue, InformationTitleIsTheEditionsName) {
  struct Case {
    const char* name;
    std::string edition;
    std::string info;
  };
  // The blank at the end of the first name must stay before the closing brace. Braces and the
  // backslash get a backslash before them, and an empty name still leaves \title with its blank.
  const Case cases[] = {
      {"as the reader holds it", "King James Version ", R"({\info{\title King James Version }{\vern71}})"},
      {"escaped", "A {B} \\ C", R"({\info{\title A \{B\} \\ C}{\vern71}})"},
      {"empty", "", R"({\info{\title }{\vern71}})"},
  };
  for (const Case& c : cases) {
    const std::string flat = Flat(RtfPrologueFor("Genesis", c.edition));
    EXPECT_NE(flat.find(c.info), std::string::npos) << c.name;
    // A title fixed to the name in kEdition would pass the other tests and is caught here.
    EXPECT_EQ(flat.find("Zarvel"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace mst::test
