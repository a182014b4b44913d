/*
 * Checks how a source is opened, how its header is taken in, and how its text is cut into tokens
 * while the reader's public state (titles, book, chapter, verse) changes along the way. The tests
 * write bytes to a temporary file through a shared fixture, open it, then either collect the
 * tokens to the end of input or read up to a marker and look at the state there. That state moves
 * only as tokens are read, so the order of reads and expectations within a test matters. Expected
 * tokens carry the kind as its enum number, so renumbering the kinds breaks them.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "source/ReadMST.h"

namespace mst {
namespace {

using test::TempDir;
using test::WriteFileBytes;
using Tokens = std::vector<std::string>;

// Keeps messages in the order they arrive and never clears them, so a test can compare the whole
// list after its last read.
struct Recorder : MessageSink {
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  std::vector<std::string> Messages;
};

// Opens a source holding the given bytes; the reader stays usable while the fixture lives.
class ReaderFixture : public ::testing::Test {
 protected:
  // Each call overwrites the same file and reopens the same reader, which lets one test run many
  // sources in a loop.
  bool Open(const std::string& bytes) {
    WriteFileBytes(dir_ / "s.mst", bytes);
    return reader_.OpenSource(dir_ / "s.mst");
  }
  // Every token up to the end of input, as "kind:text".
  std::vector<std::string> ReadAll(std::size_t limit = 100000) {
    // The limit stops a reader that never reports the end; the list then normally lacks "1:" as
    // its last entry, which is how a caller notices.
    std::vector<std::string> tokens;
    TTokenKind kind = tkEof;
    std::string text;
    do {
      reader_.ReadToken(kind, text);
      tokens.push_back(std::to_string(kind) + ":" + text);
    } while (kind != tkEof && tokens.size() < limit);
    return tokens;
  }
  // Reads tokens until (and including) the first whose text is the given one.
  void ReadThrough(const std::string& wanted) {
    // If the wanted text never comes, the loop ends silently at the end of input, and the
    // expectations that follow see the final state.
    TTokenKind kind = tkEof;
    std::string text;
    do {
      reader_.ReadToken(kind, text);
    } while (kind != tkEof && text != wanted);
  }

  // The order of these members matters: reader_ is built from messages_, and as destruction runs
  // backwards, it goes before the sink and the folder.
  TempDir dir_;
  Recorder messages_;
  TReadMST reader_{messages_};
};



TEST_F(ReaderFixture, CutsLinesIntoTokens) {
  struct Case {
    const char* name;
    std::string body;
    Tokens tokens;
  };
  // "\xC4" stands apart from "1e-mail" because a hex escape would otherwise swallow the digits and
  // letters after it. The NUL case gives explicit lengths, as a plain literal would be cut at the
  // NUL.
  const Case cases[] = {
      {"words, blanks and punctuation", "don't well-known 12",
       {"6:don", "10:'", "6:t", "7: ", "6:well-known", "7: ", "10:1", "10:2", "7: ", "1:"}},
      {"unterminated tag ends at the line end", "abc <Hx",
       {"6:abc", "7: ", "2:<Hx>", "7: ", "1:"}},
      {"empty line is one blank", "", {"7: ", "1:"}},
      {"<CM> at the line end gives an empty line break", "a<CM>\nb",
       {"6:a", "9:<CM>", "7:", "6:b", "7: ", "1:"}},
      {"<CL> too, but a blank after it cancels that", "a<CL> \nb",
       {"6:a", "9:<CL>", "7: ", "7: ", "6:b", "7: ", "1:"}},
      {"tab is a blank", "\tx", {"7:\t", "6:x", "7: ", "1:"}},
      {"bytes above 127 and digits are punctuation", "\xC4" "1e-mail",
       {"10:\xC4", "10:1", "6:e-mail", "7: ", "1:"}},
      {"tag kinds by second character, case sensitive", "<fi><FI><JR><RF><>x>",
       {"9:<fi>", "11:<FI>", "5:<JR>", "9:<RF>", "9:<>", "6:x", "10:>", "7: ", "1:"}},
      {"<ZZ> ends the text after its line", "a<ZZ>b\nnever",
       {"6:a", "4:<ZZ>", "6:b", "7: ", "1:"}},
      {"CR LF and LF line ends; last line without an end", "a\r\nb\nc",
       {"6:a", "7: ", "6:b", "7: ", "6:c", "7: ", "1:"}},
      {"a lone CR stays in the line", "a\rb", {"6:a", "10:\r", "6:b", "7: ", "1:"}},
      {"NUL bytes are punctuation", std::string("a\0b", 3), {"6:a", std::string("10:\0", 4), "6:b", "7: ", "1:"}},
  };
  for (const Case& c : cases) {
    // The body follows <H000> on the same line, so the first token is the body's own. Tests that
    // put a line end after <H000> get a "7: " first.
    ASSERT_TRUE(Open("<H000>" + c.body)) << c.name;
    Tokens tokens = ReadAll();
    EXPECT_EQ(tokens, c.tokens) << c.name;
  }
}

TEST_F(ReaderFixture, WordsOfAnyLengthEndAtTheirFirstByteThatIsNoLetterOrHyphen) {
  // Words are found in blocks of bytes: every length up to past a block of 64,
  // starting at and around the blocks' edges, with every kind of byte after it
  // (bytes next to the letters' ranges, bytes above 127 whose low bits look
  // like letters, a tag, NUL, the line's end).
  const std::string followers[] = {" ", ".", "@", "[", "`", "{", "\x7F", "\xC1", "\xE1", "\x80",
                                   std::string(1, '\0'), "<FI>", ""};
  for (std::size_t length = 1; length <= 70; ++length) {
    std::string word;
    // Even positions are upper case, odd ones lower case, and every seventh from position 3 is a
    // hyphen: length 8 gives "AbC-EfGh".
    for (std::size_t i = 0; i < length; ++i) word += i % 7 == 3 ? '-' : static_cast<char>((i % 2 ? 'a' : 'A') + i % 26);
    for (const std::string& after : followers) {
      for (std::size_t lead : {0, 1, 2, 15, 16, 17, 47, 62, 63, 64, 65, 127}) {
        const std::string before(lead, ' ');
        ASSERT_TRUE(Open("<H000>" + before + word + after + "\nz"));
        Tokens tokens = ReadAll();
        // Each leading space is a token of its own, so a lead of 15 expects fifteen blanks before
        // the word.
        Tokens expected(lead, "7: ");
        expected.push_back("6:" + word);
        // Only "<FI>" is longer than one byte. An empty follower adds nothing here, because the
        // line's end comes straight after the word.
        if (after.size() > 1) {
          expected.push_back("11:" + after);
        } else if (!after.empty()) {
          expected.push_back((after == " " ? "7:" : "10:") + after);
        }
        for (const char* rest : {"7: ", "6:z", "7: ", "1:"}) expected.push_back(rest);
        // The byte is shown as a number since many of them don't print; -1 means the line's end.
        ASSERT_EQ(tokens, expected) << "length " << length << ", lead " << lead << ", byte after "
                                    << (after.empty() ? -1 : static_cast<unsigned char>(after[0]));
      }
    }
  }
}

TEST_F(ReaderFixture, ViewsGiveTheSameTokensAsCopies) {
  const std::string body = "<SBGenesis><TT>The Book<Tt>\n<SC1><SV1>In the be-ginning, \x93God\x94<CM>\n"
                           "<H1>late header <RF>a note<Rf>\t<SV>x<Hx";
  // The <H1> inside the body adds to what the header left: "Name" and its line-end blank, then
  // "late header ", "a note", the tab and "x". The tags between them add no text, and <Hx stops
  // the collecting before the last line end.
  ASSERT_TRUE(Open("<H1>Name\n<H000>" + body));
  TReadMST copies(messages_);
  ASSERT_TRUE(copies.OpenSource(dir_ / "s.mst"));
  TTokenKind kind = tkEof, copiedKind = tkEof;
  std::string_view text;
  std::string copied;
  std::size_t tokens = 0;
  do {
    reader_.ReadToken(kind, text);
    copies.ReadToken(copiedKind, copied);
    ASSERT_EQ(kind, copiedKind);
    ASSERT_EQ(text, copied);
    ASSERT_EQ(reader_.TokenColumn(), copies.TokenColumn());
    ++tokens;
    // A token's text is where it starts in the line, except the line's end
    // and the tag that the line's end closes.
    const std::size_t start = reader_.TokenColumn() - 1;
    // Column 0 at the end of input makes start wrap to a huge value, hence the check on kind. The
    // size check skips line-end tokens, which stand past the last byte, and "<Hx>" has a closing
    // bracket that the line lacks.
    if (kind != tkEof && start < reader_.Line.size() && text != "<Hx>") {
      EXPECT_EQ(reader_.Line.compare(start, text.size(), text), 0) << text;
    }
  } while (kind != tkEof);
  EXPECT_GT(tokens, 30u);
  EXPECT_EQ(reader_.Header1, copies.Header1);
  // Header text is taken until the next header, title, book or end tag.
  EXPECT_EQ(reader_.Header1, "Name late header a note\tx");
  EXPECT_EQ(reader_.Title, "The Book");
}

TEST_F(ReaderFixture, EndOfInputRepeatsAndEmptyFileOpens) {
  ASSERT_TRUE(Open(""));
  EXPECT_EQ(ReadAll(), (Tokens{"1:"}));
  EXPECT_EQ(ReadAll(), (Tokens{"1:"}));
  // Without <H000> the whole file counts as header: opening succeeds, but no text is left to read.
  ASSERT_TRUE(Open("no header end\nat all"));
  EXPECT_EQ(ReadAll(), (Tokens{"1:"}));
}

TEST_F(ReaderFixture, MissingOrUnreadableSourceDoesNotOpen) {
  EXPECT_FALSE(reader_.OpenSource(dir_ / "missing.mst"));
  EXPECT_FALSE(reader_.IsOpen);
  EXPECT_FALSE(reader_.OpenSource(dir_.Path()));  // a folder
  // Starts as something other than tkEof, so the expectation proves that the call itself set it.
  TTokenKind kind = tkWord;
  std::string text;
  reader_.ReadToken(kind, text);
  EXPECT_EQ(kind, tkEof);
}

TEST_F(ReaderFixture, HeaderFieldsCollectUntilTheNextBHTZTag) {
  ASSERT_TRUE(Open("<H1>Sample Text\n<H2>SMP<SV3>X<H4>Draft\x97notice<FI>.\n<HO>ab 1\n"
                   "<HW>C<HR>r<HY>y\n<HQ>lost<HU>Ps<T>after\n<H000>\nbody"));
  // The trailing blank is the line end. Header2 has none because <H4> follows on the same line,
  // and <SV3> there is dropped without ending the field.
  EXPECT_EQ(reader_.Header1, "Sample Text ");
  EXPECT_EQ(reader_.Header2, "SMPX");
  EXPECT_EQ(reader_.Header4, "Draft\x97notice. ");
  // Each token of <HO> ("ab", blank, "1", line end) is followed by ". ", while those of the later
  // fields are followed by one space. Byte 0xA9 and a space come before the "r".
  EXPECT_EQ(reader_.HeaderJoined, "ab.  . 1.  . C \xA9 r y   ");
  EXPECT_EQ(reader_.HeaderO, "ab 1 ");
  EXPECT_EQ(reader_.HeaderW, "C");
  EXPECT_EQ(reader_.HeaderR, "r");
  EXPECT_EQ(reader_.HeaderY, "y ");
  EXPECT_EQ(reader_.HeaderU, "Ps");
  EXPECT_EQ(ReadAll(), (Tokens{"7: ", "6:body", "7: ", "1:"}));
}

TEST_F(ReaderFixture, PsalmWordDefaultsAtTheFirstBTag) {
  ASSERT_TRUE(Open("<H000>\n<BO>x"));
  EXPECT_EQ(reader_.HeaderU, "");
  // Opening alone leaves the field empty; reading <BO> fills it.
  ReadThrough("<BO>");
  EXPECT_EQ(reader_.HeaderU, "Psalm");
}

TEST_F(ReaderFixture, TitleBlocksAndBookMarks) {
  // The bars are markers for ReadThrough, placed after each block so the state can be checked
  // before the next one changes it.
  ASSERT_TRUE(Open("<H000>\n<SBGenesis><TN>Gen<Tn>|<TT>The\nBook<Tt>|<TT>A<CL>\nB<Tt>|"
                   "<SB>|<SB58><SB>|<SBJohn>|<SBXyz>|<TB>psalm<Tb><TH>t<Th><TS>s<Ts>|<ZZ>"));
  ReadThrough("<Tn>");
  EXPECT_EQ(reader_.ShortTitle, "Gen");
  EXPECT_EQ(reader_.BookName, "Gen");
  EXPECT_EQ(reader_.Title, "Genesis");
  // The first bar stands right after <Tn>, the second after the title block. The line end inside
  // "The\nBook" becomes a space, while <CL> makes it empty and so gives "AB".
  ReadThrough("|");
  ReadThrough("|");
  EXPECT_EQ(reader_.Title, "The Book");
  ReadThrough("|");
  EXPECT_EQ(reader_.Title, "AB");
  ReadThrough("|");
  // A bare <SB> adds one to the book number: 1 becomes 2 here, and 58 becomes 59 below.
  EXPECT_EQ(reader_.BookNumber, 2);
  EXPECT_EQ(reader_.PrevBookNumber, 1);
  EXPECT_EQ(reader_.BookName, "Exodus");
  EXPECT_EQ(reader_.Title, "Exodus");
  EXPECT_EQ(reader_.ShortTitle, "Exodus");
  ReadThrough("|");
  EXPECT_EQ(reader_.BookNumber, 59);
  EXPECT_EQ(reader_.BookName, "");
  ReadThrough("|");
  EXPECT_EQ(reader_.BookNumber, 67);
  EXPECT_EQ(reader_.BookName, "John");
  ReadThrough("|");
  // An unknown name gives number 0 but still serves as the title.
  EXPECT_EQ(reader_.BookNumber, 0);
  ReadThrough("|");
  EXPECT_EQ(reader_.Title, "Xyz");  // the psalm, psalm title and speaker blocks keep nothing
  ReadThrough("<ZZ>");
  EXPECT_EQ(reader_.BookNumber, 91);
  EXPECT_EQ(reader_.PrevBookNumber, 0);
  // IsOpen is already false at <ZZ>, although the rest of that line can still be read, as the <ZZ>
  // case in CutsLinesIntoTokens shows.
  EXPECT_FALSE(reader_.IsOpen);
}

TEST_F(ReaderFixture, BookNumbersWrapAfter255) {
  ASSERT_TRUE(Open("<H000>\n<SB255><SB>"));
  ReadThrough("<SB>");
  EXPECT_EQ(reader_.BookNumber, 0);
  EXPECT_EQ(reader_.PrevBookNumber, 255);
}

TEST_F(ReaderFixture, ChapterAndVerseMarks) {
  ASSERT_TRUE(Open("<H000>\n<SBGenesis><SC12><SV><SV>|<SC255><SC>|<SC7><SV012>|<SCx>|<SC300>|"
                   "<SV-1>|<SV99999999999999999999>|<SC3><SV>|"));
  ReadThrough("|");
  EXPECT_EQ(reader_.ChapterStr, "12");
  // <SC12> starts the verses again at 0, and each bare <SV> adds one.
  EXPECT_EQ(reader_.VerseStr, "2");
  EXPECT_EQ(reader_.VerseNumber, 2);
  ReadThrough("|");
  // A bare <SC> after 255 wraps to 0, and no message is recorded for it.
  EXPECT_EQ(reader_.ChapterNumber, 0);
  EXPECT_EQ(reader_.ChapterStr, "0");
  ReadThrough("|");
  EXPECT_EQ(reader_.VerseStr, "012");
  EXPECT_EQ(reader_.VerseNumber, 12);
  ReadThrough("|");
  EXPECT_EQ(reader_.ChapterStr, "x");
  // A value that is no number or is too large, such as x or 300, changes ChapterStr but leaves
  // ChapterNumber at 7. The verse is reset all the same.
  EXPECT_EQ(reader_.ChapterNumber, 7);
  EXPECT_EQ(reader_.VerseStr, "0");
  EXPECT_EQ(reader_.VerseNumber, 0);
  ReadThrough("|");
  EXPECT_EQ(reader_.ChapterNumber, 7);
  ReadThrough("|");
  ReadThrough("|");
  EXPECT_EQ(reader_.VerseNumber, 0);
  ReadThrough("|");
  EXPECT_EQ(reader_.VerseStr, "1");
  // Messages quote ChapterStr, so the verse errors say 300 while ChapterNumber is still 7.
  EXPECT_EQ(messages_.Messages,
            (std::vector<std::string>{"Non-numeric chapter: Genesis x", "Non-numeric chapter: Genesis 300",
                                      "Non-numeric verse: Genesis 300:-1",
                                      "Non-numeric verse: Genesis 300:99999999999999999999"}));
}

TEST_F(ReaderFixture, HoldsUpAgainstBadInput) {
  // Binary garbage: every byte value, many times over, with stray brackets.
  std::string garbage;
  for (int round = 0; round < 64; ++round) {
    // 37 is odd, so each round holds all 256 byte values once, in a scattered order that shifts
    // with the round.
    for (int b = 0; b < 256; ++b) garbage += static_cast<char>((b * 37 + round) & 0xFF);
  }
  ASSERT_TRUE(Open("<H000>\n" + garbage));
  Tokens tokens = ReadAll(10 * garbage.size());
  EXPECT_EQ(tokens.back(), "1:");

  // A 10 MB line is read whole, as words of one letter each and blanks.
  std::string longLine;
  for (int i = 0; i < 5 * 1024 * 1024; ++i) longLine += "a ";
  ASSERT_TRUE(Open("<H000>\n" + longLine + "\n<SV1>"));
  // The default limit of 100000 would cut this short; about 10.5 million tokens are expected.
  std::size_t count = ReadAll(20 * 1024 * 1024).size();
  // The break after <H000>, the line, its break, <SV1>, its break, the end.
  EXPECT_EQ(count, 1 + 10u * 1024 * 1024 + 1 + 1 + 1 + 1);
}

TEST_F(ReaderFixture, EveryTokenKnowsItsLineAndByteColumn) {
  // CR LF and LF end lines; a lone last line counts; the line-end token stands after the last byte.
  ASSERT_TRUE(Open("<H000>\r\nab <CM>\r\n\x93x\n\nlast"));
  EXPECT_FALSE(reader_.Place().Known()) << "no token of the text is in hand after opening";
  std::vector<std::string> places;
  TTokenKind kind = tkEof;
  std::string text;
  do {
    reader_.ReadToken(kind, text);
    places.push_back(text + "@" + std::to_string(reader_.LineNumber) + ":" + std::to_string(reader_.TokenColumn()));
  } while (kind != tkEof);
  // Columns count bytes from 1: "ab", the blank and <CM> take 7, so the empty line end stands at 8
  // and the CR is not counted. The end of input keeps the last line number with column 0.
  EXPECT_EQ(places, (std::vector<std::string>{" @1:7", "ab@2:1", " @2:3", "<CM>@2:4", "@2:8", "\x93@3:1", "x@3:2", " @3:3",
                                              " @4:1", "last@5:1", " @5:5", "@5:0"}));
  EXPECT_TRUE(reader_.HeaderEnded);
  EXPECT_FALSE(reader_.Utf8Source);
}

}  // namespace
}  // namespace mst
