// The EPUB e-book (format 8): metadata pieces, the container, the documents
// that odd sources give, and every verse and note of a generated edition.
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "TestSupport.h"
#include "base/Cp1252.h"
#include "conversion/Conversion.h"
#include "formats/EpubMetadata.h"
#include "formats/HtmlText.h"
#include "source/ReadMST.h"
#include "tools/fuzz/EpubCheck.h"

#include <zip.h>

namespace mst::test {
namespace {

constexpr int kEpub = 8;

using epubcheck::EpubEntry;

// Gives the container's entries in their order, which the tests on Names rely on. ASSERT macros
// cannot be used in a function that returns a value, so a container that cannot be read is
// recorded as a failure and the caller goes on with whatever was read.
std::vector<EpubEntry> Entries(const std::string& path) {
  std::vector<EpubEntry> entries;
  std::string problem;
  EXPECT_TRUE(epubcheck::ReadEpubEntries(path, entries, problem)) << problem;
  return entries;
}

// Gives the bytes of the first entry with that name. A missing one is a failure of its own and
// gives an empty text, so a later check for something absent may pass but the test still fails.
std::string EntryText(const std::vector<EpubEntry>& entries, const std::string& name) {
  for (const EpubEntry& entry : entries) {
    if (entry.Name == name) return entry.Bytes;
  }
  ADD_FAILURE() << "no entry " << name;
  return std::string();
}

std::vector<std::string> Names(const std::vector<EpubEntry>& entries) {
  std::vector<std::string> names;
  for (const EpubEntry& entry : entries) names.push_back(entry.Name);
  return names;
}

int Count(const std::string& text, const std::string& piece) {
  int count = 0;
  // The search goes on one byte after each hit, so overlapping hits count too: "aa" is found twice
  // in "aaa".
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// One conversion of a source file that the test keeps, into dest.
ConversionOutcome ConvertFile(const std::string& source, const std::string& dest, bool apocrypha = false,
                              bool draft = false, std::vector<std::string>* messages = nullptr,
                              int cancelAfter = -1) {
  TestWindow window;
  window.SetSourceName(source);
  window.SetDestName(dest);
  window.SetFormatIndex(kEpub);
  window.SetApocrypha(apocrypha);
  window.SetZRVDraft(draft);
  window.CancelAfterLines = cancelAfter;
  const ConversionOutcome outcome = DoConversion(window);
  if (messages != nullptr) *messages = window.Messages;
  return outcome;
}

// A source in a folder of its own with a fixed date, and its e-book beside it.
struct Edition {
  explicit Edition(const std::string& text, std::time_t date = 1078444800) {  // 5 March 2004, 00:00 UTC
    WriteFileBytes(Source(), text);
    // The date is set after the text is written, since writing would move it to the present. The
    // e-book takes its dates from this file, so without a fixed one no test could name them.
    utimbuf times{date, date};
    ::utime(Source().c_str(), &times);
  }
  std::string Source() const { return dir / "src.mst"; }
  std::string Book() const { return dir / "book.epub"; }
  // Each call writes the same destination again, so a test that compares two runs has to read the
  // first book before it converts once more.
  ConversionOutcome Convert(bool apocrypha = false, bool draft = false) const {
    return ConvertFile(Source(), Book(), apocrypha, draft);
  }
  TempDir dir;
};

// The header lines that come before most bodies below; H000 ends them and the body follows. The
// tests on the title page, the package and the navigation quote these texts, so a change here has
// to be made there too. It gives no HA and no HP line, which PackageMetadata needs for its second,
// bare edition.
const char kHeader[] =
    "<H1>Test Bible\n<H2>TST\n<H3>First test edition\n<H4>DRAFT: not for use\n<HC>Public domain\n"
    "<HL>English\n<H000>\n";

// ---- metadata pieces ----

TEST(EpubMetadata, LanguageTagFromTheLanguageHeader) {
  // The header is CP1252 text: E7 is a c with cedilla and F1 an n with tilde. Blanks around the
  // name and a remark in parentheses do not matter, "deutsch" in small letters is found, and a tag
  // such as "de" passes as it is. What names no known language, an empty header and a number among
  // them, gives "und". The literal with E7 is split because the "a" after it would be read as
  // another hex digit.
  const struct {
    const char* header;
    const char* tag;
  } cases[] = {
      {"English", "en"},
      {"English (American spelling) ", "en"},
      {"  deutsch", "de"},
      {"Fran\xE7" "ais", "fr"},
      {"Espa\xF1ol", "es"},
      {"de", "de"},
      {"Klingon", "und"},
      {"", "und"},
      {"1611", "und"},
  };
  for (const auto& c : cases) EXPECT_EQ(EpubLanguageTag(c.header), c.tag) << c.header;
}

TEST(EpubMetadata, NameBasedUuidIsVersionFive) {
  // The DNS namespace and "python.org": the example of Python's uuid.uuid5.
  const unsigned char dns[16] = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  // The 5 that opens the third group is the version, and the 9 that opens the fourth marks the
  // variant, one of 8, 9, a and b; the pattern in the next test asks for the same two places.
  EXPECT_EQ(NameBasedUuid(dns, "python.org"), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
}

TEST(EpubMetadata, IdentifierFollowsTheHeaderTexts) {
  MemoryWindow messages;
  TReadMST a(messages), b(messages), c(messages);
  a.Header1 = b.Header1 = "Test Bible ";
  c.Header1 = "Test Bible 2";
  a.Header2 = b.Header2 = c.Header2 = "TST";
  // Were Title part of the identifier, an edition with the same headers and a changed text would
  // turn into another book for a reading program.
  b.Title = "whatever the text holds";
  EXPECT_EQ(EpubIdentifier(a), EpubIdentifier(b));
  EXPECT_NE(EpubIdentifier(a), EpubIdentifier(c));
  EXPECT_TRUE(std::regex_match(EpubIdentifier(a),
                               std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << EpubIdentifier(a);
}

TEST(EpubMetadata, ModifiedDateInUtc) {
  EXPECT_EQ(EpubModifiedDate(0), "1970-01-01T00:00:00Z");
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds past midnight, so swapped fields would show.
  EXPECT_EQ(EpubModifiedDate(1078444800 + 3723), "2004-03-05T01:02:03Z");
}

// The e-book's escape is the HTML pages' one with the bytes XML forbids as blanks.
TEST(EpubMetadata, XmlTextIsEscapedUtf8WithoutControls) {
  // The length of 16 is given by hand and has to follow the literal. The bytes are chosen by kind:
  // markup characters, the curly quotes 93 and 94, a tab, the control bytes 01 and 7F, 81, which
  // has no character in CP1252, and E9.
  const std::string text("a&b<c>d\"\x93q\x94\t\x01\x7f\x81\xe9", 16);
  std::string out;
  AppendHtmlText(out, text, ForbiddenBytes::Blank);
  // 93 and 94 become three UTF-8 bytes each and E9 two; the tab stays, and 01, 7F and 81 turn into
  // three blanks. The straight quote is left alone in text and becomes an entity in the attribute
  // below.
  EXPECT_EQ(out, "a&amp;b&lt;c&gt;d\"\xE2\x80\x9Cq\xE2\x80\x9D\t   \xC3\xA9");
  out.clear();
  AppendHtmlAttribute(out, text, ForbiddenBytes::Blank);
  EXPECT_EQ(out, "a&amp;b&lt;c&gt;d&quot;\xE2\x80\x9Cq\xE2\x80\x9D\t   \xC3\xA9");
  out.clear();
  AppendHtmlText(out, text);  // the HTML pages keep them
  EXPECT_EQ(out, "a&amp;b&lt;c&gt;d\"\xE2\x80\x9Cq\xE2\x80\x9D\t\x01\x7f\xC2\x81\xC3\xA9");
}

// Each byte in the middle of a longer text (where the escape looks at sixteen
// bytes a step) and in its last few bytes, in text and attribute, with the
// forbidden bytes blank and kept: its escape between plain bytes that stay.
TEST(EpubMetadata, EveryByteIsEscapedWhereverItStands) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    const char32_t cp = Cp1252CodePoint(byte);
    // The test is on the code point and not on the byte, since most bytes from 80 to 9F stand for
    // printable characters: 93 is U+201C and stays, while 81 maps to U+0081 and falls in the
    // range. Line feed and carriage return count as forbidden too; of the bytes below 32 the tab
    // alone does not.
    const bool forbidden = (cp < 32 && cp != '\t') || (cp >= 0x7F && cp < 0xA0);
    for (const bool attribute : {false, true}) {
      for (const ForbiddenBytes mode : {ForbiddenBytes::Blank, ForbiddenBytes::Kept}) {
        std::string piece;
        if (byte == '&') {
          piece = "&amp;";
        } else if (byte == '<') {
          piece = "&lt;";
        } else if (byte == '>') {
          piece = "&gt;";
        } else if (byte == '"' && attribute) {
          piece = "&quot;";
        } else if (forbidden && mode == ForbiddenBytes::Blank) {
          piece = " ";
        } else {
          piece = std::string(Cp1252CharToUtf8(byte));
        }
        // The text has 41 bytes: two steps of sixteen and nine left over. The positions are the
        // start, both sides of the bounds at 16 and 32, and the tail with its last byte, 40.
        for (const std::size_t at : {0, 1, 15, 16, 17, 31, 32, 38, 40}) {
          std::string text(41, 'x');
          text[3] = '\t';
          text[20] = ' ';
          text[at] = static_cast<char>(byte);
          std::string expected = text.substr(0, at) + piece + text.substr(at + 1);
          std::string out = "kept ";
          if (attribute) {
            AppendHtmlAttribute(out, text, mode);
          } else {
            AppendHtmlText(out, text, mode);
          }
          // A fatal check, as one wrong branch in the escape could otherwise print a failure for
          // many of the 9,216 combinations (256 bytes, two contexts, two modes, nine places).
          ASSERT_EQ(out, "kept " + expected) << "byte " << b << " at " << at << (attribute ? ", attribute" : "");
        }
      }
    }
  }
}

// ---- the container ----

TEST(EpubContainer, MimetypeFirstStoredWithoutExtraFieldAndFixedOrder) {
  Edition edition(std::string(kHeader) + "<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n"
                                         "<SBExodus><TT>Exodus<Tt><SC1><SV1>Names.<CM>\n");
  ASSERT_EQ(edition.Convert(), ConversionOutcome::Completed);
  const std::string bytes = ReadFileBytes(edition.Book());
  // The local header of the first entry, byte by byte: a reader sniffs these.
  ASSERT_GT(bytes.size(), 58u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(bytes[8], 0);   // method: stored
  EXPECT_EQ(bytes[9], 0);
  EXPECT_EQ(bytes[28], 0);  // extra field length
  EXPECT_EQ(bytes[29], 0);
  // Name and content side by side: the 8 letters of "mimetype" from byte 30, where the fixed part
  // of the local header ends, then the 20 of "application/epub+zip" from byte 38. An extra field
  // would stand between the two and push the content away from there.
  EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
  EXPECT_EQ(Names(Entries(edition.Book())),
            (std::vector<std::string>{"mimetype", "META-INF/container.xml", "OEBPS/style.css",
                                      "OEBPS/title.xhtml", "OEBPS/b001-Genesis.xhtml",
                                      "OEBPS/b002-Exodus.xhtml", "OEBPS/nav.xhtml", "OEBPS/content.opf"}));
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
  EXPECT_TRUE(FileExists(edition.dir / "seal.txt"));
}

TEST(EpubContainer, TwoConversionsGiveTheSameBytes) {
  for (const char* sample : {"zrv.mst", "qpt.mst"}) {
    SCOPED_TRACE(sample);
    // The sample is copied into an Edition so that its date is fixed; the dates in the book would
    // else depend on when the sample file was last written.
    Edition edition(ReadFileBytes(std::string(MST_SAMPLES_DIR) + "/" + sample));
    ASSERT_EQ(edition.Convert(true, true), ConversionOutcome::Completed);
    const std::string first = ReadFileBytes(edition.Book());
    ASSERT_EQ(edition.Convert(true, true), ConversionOutcome::Completed);
    EXPECT_TRUE(first == ReadFileBytes(edition.Book())) << "the second conversion differs";
    EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
  }
}

TEST(EpubContainer, DatesComeFromTheSourceFile) {
  Edition edition(std::string(kHeader) + "<BO><SBGenesis><TT>Genesis<Tt><SV1>Text.\n");
  ASSERT_EQ(edition.Convert(), ConversionOutcome::Completed);
  const std::string package = EntryText(Entries(edition.Book()), "OEBPS/content.opf");
  EXPECT_NE(package.find("<meta property=\"dcterms:modified\">2004-03-05T00:00:00Z</meta>"), std::string::npos)
      << package;
  // Zip date of the first entry at bytes 10 to 13: 00:00:00 on 5 March 2004.
  const std::string bytes = ReadFileBytes(edition.Book());
  // Zip stores numbers with the low byte first. The casts to unsigned char come before the shift
  // and the join, as a plain char from 80 up may be negative and would fill the upper bits with
  // ones.
  const unsigned time = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
  const unsigned date = static_cast<unsigned char>(bytes[12]) | static_cast<unsigned char>(bytes[13]) << 8;
  EXPECT_EQ(time, 0u);
  // A zip date holds the years since 1980 from bit 9 up, the month from bit 5 and the day below:
  // 24, 3 and 5 give 12288 + 96 + 5 = 12389. The time is zero if the hour is taken in UTC; in the
  // local time of a zone with an offset it would not be.
  EXPECT_EQ(date, (24u << 9) | (3u << 5) | 5u);
}

TEST(EpubContainer, MissingFolderIsReportedAndLeavesNothing) {
  Edition edition(std::string(kHeader) + "<BO><SBGenesis><TT>Genesis<Tt><SV1>Text.\n");
  std::vector<std::string> messages;
  const std::string dest = edition.dir / "no-such-folder/book.epub";
  EXPECT_EQ(ConvertFile(edition.Source(), dest, false, false, &messages), ConversionOutcome::Failed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(dest), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("No such file or directory"), std::string::npos) << messages[0];
}

// A book's document is held until the book ends; held in the temporary file,
// from its first bytes on or past bounds that cut it anywhere, it makes the
// same bytes: the container cuts the text for the deflate as a whole. A
// title of 70,000 letters puts the row of chapters after the first piece
// that comes back.
TEST(EpubContainer, ADocumentHeldInAFileGivesTheSameBook) {
  const ScopedEnv inMemory("MSTCNVT_SPOOL_BYTES");  // the writer's own bound, but where set below
  // With 70,000 letters the title alone is longer than four of the five bounds below, so the
  // document goes to the file before its title is complete.
  for (const std::size_t title : {7, 70000}) {
    SCOPED_TRACE("a title of " + std::to_string(title));
    std::string source = std::string(kHeader) + "<BO><SBGenesis><TT>" + std::string(title, 'G') + "<Tt>\n";
    // A generator with a fixed seed gives the same 4,000 verses on each run; the unsigned type
    // makes the product wrap in a defined way.
    std::uint32_t seed = 9;
    for (int chapter = 1; chapter <= 40; ++chapter) {
      source += "<SC" + std::to_string(chapter) + ">";
      for (int verse = 1; verse <= 100; ++verse) {
        source += "<SV" + std::to_string(verse) + ">";
        for (int word = 0; word < 40; ++word) {
          seed = seed * 1103515245u + 12345u;
          // Words 5, 18 and 31 of the 40 carry a note, so a verse has three and the book 12,000,
          // each with a reference in the verse and its text after the chapter.
          source += "w" + std::to_string(seed % 5000) + (word % 13 == 5 ? "<RF>a note<Rf> " : " ");
        }
        source += verse % 9 == 0 ? "<CM>\n" : "\n";
      }
    }
    source += "<SBExodus><TT>Exodus<Tt><SC1><SV1>A short book.<CM>\n";
    Edition edition(source);
    ASSERT_EQ(edition.Convert(), ConversionOutcome::Completed);
    const std::string held = ReadFileBytes(edition.Book());
    const std::string document = EntryText(Entries(edition.Book()), "OEBPS/b001-Genesis.xhtml");
    // Guards the test itself: with a document below 3 MiB (3,145,728 bytes) the comparison would
    // not reach the case it is for.
    ASSERT_GT(document.size(), std::size_t{3} << 20) << "a document cut into pieces by the container";
    EXPECT_EQ(Count(document, "<nav class=\"chapters\""), 1);
    // The row names the chapters, which are known once the book has been read, yet it has to stand
    // right after the title. This shows that it lands there, with the first two links.
    EXPECT_NE(document.find(std::string(title, 'G') + "</h1>\r\n<nav class=\"chapters\" aria-label=\"Chapters\">\r\n"
                            "<a href=\"#c1\">1</a> <a href=\"#c2\">2</a>"),
              std::string::npos);
    // 0 and 1 send the document to the file at once, 65537 is one past 64 KiB and 600000 is a cut
    // far into the text. All five are below the 3 MiB asserted above, so no pass can hold the
    // whole document in memory.
    for (const char* bound : {"0", "1", "300", "65537", "600000"}) {
      SCOPED_TRACE(std::string("held in memory up to ") + bound + " bytes");
      ScopedEnv spool("MSTCNVT_SPOOL_BYTES", bound);
      ASSERT_EQ(edition.Convert(), ConversionOutcome::Completed);
      EXPECT_TRUE(ReadFileBytes(edition.Book()) == held) << "the e-book differs";
    }
  }
}

// A write that fails half-way (here: the file size limit) removes the
// unfinished container instead of leaving a file that looks like a book.
TEST(EpubContainer, WriteFailureHalfWayRemovesTheFile) {
  const ScopedEnv inMemory("MSTCNVT_SPOOL_BYTES");  // the limit below is for the e-book, not a held document
  std::string source = kHeader;
  source += "<BO><SBGenesis><TT>Genesis<Tt><SC1>";
  unsigned seed = 7;
  // 3,000 verses of 12 pseudo-random words each are hard to compress, so the book grows past the
  // limit of 40,000 bytes and the write fails after it has begun.
  for (int verse = 1; verse <= 3000; ++verse) {
    source += "<SV>";
    for (int word = 0; word < 12; ++word) {
      seed = seed * 1103515245u + 12345u;
      source += "w" + std::to_string(seed % 100000) + "x ";
    }
    source += "<CM>\n";
  }
  // The source is written before the limit is set, because it is itself far longer than 40,000
  // bytes and would not fit.
  Edition edition(source);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Without this the signal that comes with a write past the limit would end the test program;
  // ignored, it leaves the write to fail with EFBIG, the source of "File too large".
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Just the soft limit is lowered. The hard one stays as it was, so the process may raise its
  // limit again without special rights.
  small.rlim_cur = 40000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::vector<std::string> messages;
  const ConversionOutcome outcome = ConvertFile(edition.Source(), edition.Book(), false, false, &messages);
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and handler belong to the whole process, so both are put back before the first check,
  // which may itself write output.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(outcome, ConversionOutcome::Failed);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(edition.Book()), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("File too large"), std::string::npos) << messages[0];
  EXPECT_FALSE(FileExists(edition.Book()));
  EXPECT_FALSE(FileExists(edition.dir / "seal.txt"));
}

TEST(EpubContainer, CancelFinishesTheBook) {
  Edition edition(ReadFileBytes(std::string(MST_SAMPLES_DIR) + "/zrv.mst"));
  // Cancelled at the start of line 39, in Genesis (Matthew's book mark is on line 199).
  EXPECT_EQ(ConvertFile(edition.Source(), edition.Book(), false, false, nullptr, 20),
            ConversionOutcome::Cancelled);
  // A cancelled run still closes the open elements and adds the navigation and the package, so the
  // checker has to find a sound container.
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
  const std::vector<EpubEntry> entries = Entries(edition.Book());
  const std::string nav = EntryText(entries, "OEBPS/nav.xhtml");
  EXPECT_NE(nav.find("b001-Genesis.xhtml"), std::string::npos);
  EXPECT_EQ(nav.find("Matthew"), std::string::npos);
  EXPECT_TRUE(FileExists(edition.dir / "seal.txt"));
}

// ---- documents ----

struct DocumentCase {
  const char* name;
  const char* body;  // after the header
  const char* contains;
};

// The first book's document of a small source.
std::string FirstBook(const std::string& body, bool apocrypha = false, bool draft = false) {
  // Checks the container on the way, so each rendering case also tests its ids and links. Gives
  // the bytes as a copy, since the entries end with the function.
  Edition edition(std::string(kHeader) + body);
  EXPECT_EQ(edition.Convert(apocrypha, draft), ConversionOutcome::Completed);
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
  for (const EpubEntry& entry : Entries(edition.Book())) {
    if (entry.Name.rfind("OEBPS/b001", 0) == 0) return entry.Bytes;
  }
  ADD_FAILURE() << "no book document";
  return std::string();
}

TEST(EpubDocuments, Renderings) {
  // A few rules that the expected pieces fix. An open span is closed before a verse number and
  // opened again after it, so that the number stays outside; tags closed in the wrong order are
  // rewritten so that the elements nest. An id names chapter and verse, as in v1-2; a repeated one
  // gets _2, and a mark that is no number gets an id of its own, vx1. A chapter's notes are put
  // out before the next chapter, which therefore starts a new paragraph, whereas without notes it
  // goes on in the old one.
  const DocumentCase cases[] = {
      {"title and first verse", "<BO><SBGenesis><TT>In the Beginning<Tt><SC1><SV1>Words.<CM>",
       "<h1>In the Beginning</h1>\r\n<nav class=\"chapters\" aria-label=\"Chapters\">\r\n<a href=\"#c1\">1</a>\r\n</nav>\r\n"
       "<p><span class=\"chapter\" id=\"c1\">1</span> <sup class=\"v\" id=\"v1-1\">1\xC2\xA0</sup>Words.</p>"},
      {"a blank after a verse mark gives way to the number's own", "<BO><SBGenesis><TT>G<Tt><SC1><SV1> \tWords.<CM>",
       "<sup class=\"v\" id=\"v1-1\">1\xC2\xA0</sup>Words.</p>"},
      {"italics closed at a verse and opened again",
       "<BO><SBGenesis><TT>G<Tt><SC1><SV1>a <FI>b<SV2>c<Fi> d<CM>",
       "a <span class=\"i\">b</span><sup class=\"v\" id=\"v1-2\">2\xC2\xA0</sup><span class=\"i\">c </span>d</p>"},
      {"red letters across a paragraph",
       "<BO><SBMatthew><TT>M<Tt><SC5><SV3><FR>Blessed<CM>are<Fr> they<CM>",
       "<span class=\"j\">Blessed</span></p>\r\n<p><span class=\"j\">are </span>they</p>"},
      {"tags closed in the other order",
       "<BO><SBGenesis><TT>G<Tt><SV1><FR>a<FI>b<Fr>c<Fi>d<CM>",
       "<span class=\"j\">a<span class=\"i\">b</span></span><span class=\"i\">c</span>d</p>"},
      {"note after its chapter, italics inside",
       "<BO><SBGenesis><TT>G<Tt><SC1><SV2>light<RF>Heb. <FI>day<Fi>.<Rf> and dark.<CM>more.<CM><SC2><SV1>x<CM>",
       "light<a class=\"noteref\" epub:type=\"noteref\" role=\"doc-noteref\" href=\"#n1\" id=\"r1\">a</a> and dark.</p>\r\n"
       "<p>more.</p>\r\n<ol class=\"notes\">\r\n"
       "<li><aside class=\"footnote\" epub:type=\"footnote\" role=\"doc-footnote\" id=\"n1\"><p><span class=\"mark\">a</span> "
       "<a href=\"#r1\" role=\"doc-backlink\">1:2</a> Heb. <span class=\"i\">day</span>.</p></aside></li>\r\n</ol>\r\n"
       "<p><span class=\"chapter\" id=\"c2\">2</span> "},
      {"a chapter that begins inside a paragraph after notes begins a paragraph",
       "<BO><SBGenesis><TT>G<Tt><SC1><SV1>a<RF>n<Rf> b <SC2><SV1>c<CM>",
       "b </p>\r\n<ol class=\"notes\">\r\n<li>"},
      {"without notes it goes on in the paragraph", "<BO><SBGenesis><TT>G<Tt><SC1><SV1>a b <SC2><SV1>c<CM>",
       "b <span class=\"chapter\" id=\"c2\">2</span> <sup"},
      {"red letters stay out of a note",
       "<BO><SBJohn><TT>J<Tt><SC3><SV16><FR>loved<RF>or, <FI>so<Fi><Rf> world<Fr><CM>",
       "<a href=\"#r1\" role=\"doc-backlink\">3:16</a> or, <span class=\"i\">so</span></p></aside></li>"},
      {"repeated verse mark gets a suffix", "<BO><SBGenesis><TT>G<Tt><SC1><SV1>a<SV1>b<CM>",
       "<sup class=\"v\" id=\"v1-1\">1\xC2\xA0</sup>a<sup class=\"v\" id=\"v1-1_2\">1\xC2\xA0</sup>b"},
      {"verse mark that is not a number", "<BO><SBGenesis><TT>G<Tt><SC1><SVx&y>a<CM>",
       "<sup class=\"v\" id=\"vx1\">x&amp;y\xC2\xA0</sup>a"},
      {"psalm heading, title and poetry lines",
       "<BO><SBPsalms><TT>Psalms<Tt><PP><SC23><TH>A Psalm of David.<Th><SV1>The LORD<CL>I shall not want.<CM><Pp>",
       "<h2 class=\"psalm\" id=\"c23\">Psalm 23</h2>\r\n<p class=\"psalm-title\">A Psalm of David.</p>\r\n"
       "<p class=\"l\"><sup class=\"v\" id=\"v23-1\">1\xC2\xA0</sup>The LORD</p>\r\n<p class=\"l2\">I shall not want.</p>"},
      {"psalm book title", "<BO><SBPsalms><TT>Psalms<Tt><PP><TB>BOOK I<Tb><SC1><SV1>Blessed<CM>",
       "<p class=\"book-title\">BOOK I</p>\r\n<h2 class=\"psalm\" id=\"c1\">Psalm 1</h2>"},
      {"speaker in italics", "<BO><SBSong><TT>Song<Tt><SC1><SV2><TS>The Bride<Ts><CL>Let him kiss me<CM>",
       "<span class=\"speaker\">The Bride</span><br/>Let him kiss me</p>"},
      {"right-justified line", "<BO><SBPsalms><TT>Psalms<Tt><SC3><SV2>no help.<JR>Selah.<JL><CM>",
       "no help.<span class=\"right\">Selah.</span></p>"},
      {"underline and bold", "<BO><SBGenesis><TT>G<Tt><SV1><FU>u<Fu><FB>b<Fb><CM>",
       "<span class=\"u\">u</span><span class=\"b\">b</span>"},
      {"left-out text and notes", "<BO><SBGenesis><TT>G<Tt><SC1><TC>Heading<Tc><SV1>a<RN>typist<Rn> b<CM>",
       "<sup class=\"v\" id=\"v1-1\">1\xC2\xA0</sup>a b</p>"},
      {"control bytes and markup characters",
       "<BO><SBGenesis><TT>G<Tt><SV1>a\x01" "b & c > d \x93q\x94<CM>",
       "a b &amp; c &gt; d \xE2\x80\x9Cq\xE2\x80\x9D</p>"},
      {"note never closed ends with its book", "<BO><SBGenesis><TT>G<Tt><SC1><SV1>a<RF>open note\n<SBExodus>",
       "id=\"n1\"><p><span class=\"mark\">a</span> <a href=\"#r1\" role=\"doc-backlink\">1:1</a> open note </p></aside></li>\r\n"
       "</ol>\r\n</body>"},
  };
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string book = FirstBook(c.body);
    EXPECT_NE(book.find(c.contains), std::string::npos) << book;
  }
}

// Sources that no editor would write still give a sound book.
TEST(EpubDocuments, OddSourcesGiveSoundBooks) {
  // What is odd here: styles and notes never closed, or closed without being opened; a note inside
  // a note; chapter and verse marks repeated or without a number; text before the first book; book
  // marks that are empty or just a number; a title cut by a paragraph mark; bytes with no
  // character. No particular text is asked for in return; what counts is that the run completes,
  // elements nest, ids are unique and links reach something.
  const char* const bodies[] = {
      "<BO><SBGenesis><TT>G<Tt><FI><FR><FU><FB><JR><TS>a<SV1>b<CM>c<RF>d<CM>e<Rf>f<PP>g<CL>h<Pp>",
      "<BO><SBGenesis><TT>G<Tt><SV1>a<RF>b<SV2>c<TH>d<RF>e<Rf>f<CM>g<Th>h",
      "<BO><SBPsalms><TT>P<Tt><SC1><SC1><SC><SCx><SV1><SV1><SV1><SV><TH>a<CL>b<TB>c<Tb>",
      "<BO><SBGenesis><TT>G<Tt><RF><RF>a<Rf><Rf><Fi><Fr><Ts><Th><Jr>b<CM><CM><CL><CL>",
      "<BO>text before any book<SV1><SC1>\n<SB><SB><SB999><TT>B<Tt>x<SV1>y",
      "<BO><SB1><TT>G<Tt><SV1><TT>inner title<CM>a<Tt>b<BI>c<BI>d<SB91><TT>H<Tt>e",
      "<BA><SBTobit><TT>Tobit<Tt><SV1>dropped<RF>note<Rf><BN><SBJohn><TT>John<Tt><SC1><SV1>In",
      "<BO><SBGenesis><TT>G<Tt><SC1><SV1>\x01\x02\x7f\x81\x8d\x8f\x90\x9d\xff <>&\"'",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    Edition edition(std::string(kHeader) + body);
    EXPECT_EQ(edition.Convert(), ConversionOutcome::Completed);
    EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
  }
}

TEST(EpubDocuments, LeftOutBookHasNoDocumentAndNoEntry) {
  const std::string body =
      "<BO><SBMalachi><TT>Malachi<Tt><SC1><SV1>Burden.<CM>\n"
      "<BA><SBTobit><TT>Tobit<Tt><SC1><SV1>Tobit's words.<CM>\n"
      "<BN><SBMatthew><TT>Matthew<Tt><SC1><SV1>Generation.<CM>\n";
  for (bool apocrypha : {false, true}) {
    SCOPED_TRACE(apocrypha ? "with the Apocrypha" : "without the Apocrypha");
    Edition edition(std::string(kHeader) + body);
    ASSERT_EQ(edition.Convert(apocrypha), ConversionOutcome::Completed);
    const std::vector<EpubEntry> entries = Entries(edition.Book());
    const std::vector<std::string> names = Names(entries);
    const bool hasTobit = std::find(names.begin(), names.end(), "OEBPS/b002-Tobit.xhtml") != names.end();
    EXPECT_EQ(hasTobit, apocrypha);
    const std::string nav = EntryText(entries, "OEBPS/nav.xhtml");
    const std::string package = EntryText(entries, "OEBPS/content.opf");
    EXPECT_EQ(nav.find("Tobit") != std::string::npos, apocrypha) << nav;
    EXPECT_EQ(package.find("Tobit") != std::string::npos, apocrypha) << package;
    EXPECT_EQ(Count(nav, "Matthew.xhtml"), 1);  // the book; its chapters are in its document
    // An itemref is an entry in the reading order; Tobit's document adds the fourth.
    EXPECT_EQ(Count(package, "<itemref "), apocrypha ? 4 : 3);
  }
}

TEST(EpubDocuments, TitlePageAndDraftNotice) {
  for (bool draft : {false, true}) {
    Edition edition(std::string(kHeader) + "<BO><SBGenesis><TT>G<Tt><SV1>a\n");
    ASSERT_EQ(edition.Convert(false, draft), ConversionOutcome::Completed);
    const std::vector<EpubEntry> entries = Entries(edition.Book());
    const std::string title = EntryText(entries, "OEBPS/title.xhtml");
    EXPECT_NE(title.find("<h1>Test Bible</h1>"), std::string::npos) << title;
    EXPECT_NE(title.find("<p>Public domain</p>"), std::string::npos) << title;
    EXPECT_EQ(title.find("<p class=\"draft\">DRAFT: not for use</p>") != std::string::npos, draft) << title;
    const std::string package = EntryText(entries, "OEBPS/content.opf");
    EXPECT_NE(package.find("<dc:title>Test Bible</dc:title>"), std::string::npos);
    EXPECT_NE(package.find("<dc:language>en</dc:language>"), std::string::npos);
    EXPECT_NE(package.find("<dc:rights>Public domain</dc:rights>"), std::string::npos);
  }
}

TEST(EpubDocuments, NavigationListsTheBooksInTheirParts) {
  // Genesis gives a short title in TN, which the navigation prefers to its TT title; the other
  // three have none and show TT. The file name comes from the SB mark in either case. BO, BA and
  // BN open the three parts.
  Edition edition(std::string(kHeader) +
                  "<BO><SBGenesis><TN>Gen<Tn><TT>The Book of Genesis<Tt><SC1><SV1>a<SC2><SV1>b\n"
                  "<SBPsalms><TT>Psalms<Tt><SC23><SV1>c\n<BA><SBTobit><TT>Tobit<Tt><SC1><SV1>d\n"
                  "<BN><SBMatthew><TT>Matthew<Tt><SC1><SV1>e\n");
  ASSERT_EQ(edition.Convert(true), ConversionOutcome::Completed);
  const std::string nav = EntryText(Entries(edition.Book()), "OEBPS/nav.xhtml");
  EXPECT_NE(nav.find("<h1>Contents</h1>\r\n<ol>\r\n<li><a href=\"title.xhtml\">Test Bible</a></li>\r\n"
                     "<li><span>Old Testament</span>\r\n<ol>\r\n"
                     "<li><a href=\"b001-Genesis.xhtml\">Gen</a></li>\r\n"
                     "<li><a href=\"b002-Psalms.xhtml\">Psalms</a></li>\r\n</ol>\r\n</li>\r\n"
                     "<li><span>Apocrypha</span>\r\n<ol>\r\n"
                     "<li><a href=\"b003-Tobit.xhtml\">Tobit</a></li>\r\n</ol>\r\n</li>\r\n"
                     "<li><span>New Testament</span>\r\n<ol>\r\n"
                     "<li><a href=\"b004-Matthew.xhtml\">Matthew</a></li>\r\n</ol>\r\n</li>\r\n</ol>\r\n</nav>\r\n"),
            std::string::npos)
      << nav;
  // The landmarks: the title page and the start of the text.
  EXPECT_NE(nav.find("<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\r\n<h2>Landmarks</h2>\r\n<ol>\r\n"
                     "<li><a epub:type=\"titlepage\" href=\"title.xhtml\">Title page</a></li>\r\n"
                     "<li><a epub:type=\"bodymatter\" href=\"b001-Genesis.xhtml\">Start of text</a></li>\r\n"
                     "</ol>\r\n</nav>"),
            std::string::npos)
      << nav;
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
}

// The ids that the links of a document's chapter row reach, in the row's
// order, and the chapter ids that the document holds, in its order.
std::vector<std::string> RowTargets(const std::string& document) {
  std::vector<std::string> targets;
  const std::size_t start = document.find("<nav class=\"chapters\"");
  if (start == std::string::npos) return targets;
  // The search for links is held to the row, because notes further down have links of the same
  // form, such as #n1 and #r1.
  const std::string row = document.substr(start, document.find("</nav>", start) - start);
  // The iterator keeps a pointer to the pattern and iterators into the text, so both have to be
  // variables that outlive the loop.
  const std::regex link("href=\"#([^\"]*)\"");
  for (std::sregex_iterator i(row.begin(), row.end(), link), end; i != end; ++i) targets.push_back((*i)[1]);
  return targets;
}

std::vector<std::string> ChapterIds(const std::string& document) {
  std::vector<std::string> ids;
  const std::regex id("<(?:span class=\"chapter\"|h2 class=\"psalm\") id=\"([^\"]*)\"");
  for (std::sregex_iterator i(document.begin(), document.end(), id), end; i != end; ++i) ids.push_back((*i)[1]);
  return ids;
}

TEST(EpubDocuments, EachBookBeginsWithARowOfLinksToItsChapters) {
  Edition edition(std::string(kHeader) +
                  "<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>a<CM><SC2><SV1>b<SC2><SV1>again<SC3><SV1>c<CM>\n"
                  "<SBPsalms><TT>Psalms<Tt><PP><SC1><SV1>d<CL><SC2><TH>A psalm.<Th><SV1>e<CL><Pp>\n"
                  "<SBObadiah><TT>Obadiah<Tt><SV1>no chapter mark<CM>\n");
  ASSERT_EQ(edition.Convert(), ConversionOutcome::Completed);
  const std::vector<EpubEntry> entries = Entries(edition.Book());
  // Chapter 2 of Genesis is marked twice, so its second id is c2_2; Psalms uses headings; Obadiah
  // has no chapter mark and thus no row.
  const struct {
    const char* document;
    std::vector<std::string> chapters;
  } books[] = {{"OEBPS/b001-Genesis.xhtml", {"c1", "c2", "c2_2", "c3"}},
               {"OEBPS/b002-Psalms.xhtml", {"c1", "c2"}},
               {"OEBPS/b003-Obadiah.xhtml", {}}};
  for (const auto& book : books) {
    SCOPED_TRACE(book.document);
    const std::string document = EntryText(entries, book.document);
    // Both lists are held against the same expected one: a link without a chapter, a chapter
    // without a link or a different order shows up in one of the two checks.
    EXPECT_EQ(ChapterIds(document), book.chapters) << document;
    EXPECT_EQ(RowTargets(document), book.chapters) << document;
    // The row comes straight after the book's heading.
    if (!book.chapters.empty()) {
      EXPECT_NE(document.find("</h1>\r\n<nav class=\"chapters\" aria-label=\"Chapters\">\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(document.find("<nav"), std::string::npos);
    }
  }
  EXPECT_NE(EntryText(entries, "OEBPS/b001-Genesis.xhtml")
                .find("<a href=\"#c1\">1</a> <a href=\"#c2\">2</a> <a href=\"#c2_2\">2</a> <a href=\"#c3\">3</a>"),
            std::string::npos);
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
}

TEST(EpubDocuments, NoteMarksRunPerChapterAndEveryNoteLinksBack) {
  // The third note's text, 1c, is repeated in the verse after a full stop, so that the order check
  // below can find the end of the chapter's text and the end of its notes separately.
  std::string body = "<BO><SBGenesis><TT>G<Tt><SC1><SV1>a<RF>1a<Rf> b<RF>1b<Rf><SV2>c<RF>1c<Rf>. 1c<CM>\n"
                     "<SC2><SV1>d<RF>2a<Rf> e<RF>2b<Rf><CM>\n<SC3><SV1>";
  // 28 notes go past the alphabet: z is the 26th, then come aa and ab.
  for (int i = 0; i < 28; ++i) body += "w<RF>n<Rf> ";
  body += "<CM>\n<SBExodus><TT>E<Tt><SC1><SV1>f<RF>Exodus 1a<Rf><CM>\n";
  Edition edition(std::string(kHeader) + body);
  ASSERT_EQ(edition.Convert(), ConversionOutcome::Completed);
  const std::vector<EpubEntry> entries = Entries(edition.Book());
  const std::string genesis = EntryText(entries, "OEBPS/b001-Genesis.xhtml");
  const std::regex ref("<a class=\"noteref\" epub:type=\"noteref\" role=\"doc-noteref\" href=\"#(n[0-9]+)\" "
                       "id=\"(r[0-9]+)\">([a-z]+)</a>");
  std::string marks;
  int notes = 0;
  for (std::sregex_iterator i(genesis.begin(), genesis.end(), ref), end; i != end; ++i) {
    const std::string note = (*i)[1], back = (*i)[2], mark = (*i)[3];
    marks += mark + " ";
    ++notes;
    // The note: a footnote with the same mark and a link back to its reference.
    const std::string aside = "<aside class=\"footnote\" epub:type=\"footnote\" role=\"doc-footnote\" id=\"" + note +
                              "\"><p><span class=\"mark\">" + mark + "</span> <a href=\"#" + back +
                              "\" role=\"doc-backlink\">";
    EXPECT_NE(genesis.find(aside), std::string::npos) << aside;
  }
  // 3 notes in chapter 1, 2 in chapter 2 and 28 in chapter 3. The marks below show the letters
  // starting again at each chapter.
  EXPECT_EQ(notes, 33);
  EXPECT_EQ(marks,
            "a b c a b a b c d e f g h i j k l m n o p q r s t u v w x y z aa ab ");
  // Each chapter's notes follow it, before the next chapter begins.
  const std::size_t list1 = genesis.find("<ol class=\"notes\">");
  // The row at the top links to the chapter as href, so a search for the id finds the chapter
  // itself.
  const std::size_t chapter2 = genesis.find("id=\"c2\"");
  const std::size_t list2 = genesis.find("<ol class=\"notes\">", list1 + 1);
  const std::size_t chapter3 = genesis.find("id=\"c3\"");
  const std::vector<std::size_t> order = {genesis.find(". 1c"), list1, genesis.find("</a> 1c</p>"), chapter2,
                                          list2, genesis.find("</a> 2b</p>"), chapter3};
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << genesis;
  // A piece that is not found gives npos, the largest value, and at the end of the list it would
  // still count as sorted.
  EXPECT_EQ(std::count(order.begin(), order.end(), std::string::npos), 0);
  EXPECT_EQ(Count(genesis, "<ol class=\"notes\">"), 3);
  // Every book starts again at "a".
  EXPECT_NE(EntryText(entries, "OEBPS/b002-Exodus.xhtml").find("id=\"r1\">a</a>"), std::string::npos);
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
}

// The text content of an XHTML document, as a reader, a search or a screen
// reader takes it.
std::string TextContent(const std::string& document) {
  // No network and no messages from the parser: a failure shows through the null document and the
  // text given in its place, which no expected piece matches.
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "doc.xhtml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) return "(not well-formed)";
  // libxml2 allocates the text and leaves it to the caller, so it is copied into the string before
  // xmlFree; the document is freed apart from it.
  xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(doc));
  std::string text = content != nullptr ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  xmlFreeDoc(doc);
  return text;
}

TEST(EpubDocuments, TheTextOfAVerseHasABlankAfterItsNumber) {
  const std::string book = FirstBook("<BO><SBGenesis><TT>G<Tt><SC1><SV1>In the beginning.<SV2>And the earth.<CM>"
                                     "<SC2><SV1><FR>Thus<Fr> the heavens.<CM>");
  const std::string text = TextContent(book);
  // The first 1 is the chapter and the second the verse, with a plain blank between them and a
  // no-break space (C2 A0) after the verse. The second literal is split because the A of "And"
  // would be read as a hex digit. In the third, the span around "Thus" leaves no trace in the
  // text.
  for (const char* piece : {"1 1\xC2\xA0In the beginning.", "2\xC2\xA0" "And the earth.",
                            "2 1\xC2\xA0Thus the heavens."}) {
    EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
  }
}

TEST(EpubDocuments, PackageMetadata) {
  const char header[] =
      "<H1>Test Bible\n<HA>The Translators\n<HP>A Press\n<HC>Public domain\n<HL>English\n<H000>\n";
  Edition edition(std::string(header) + "<BO><SBGenesis><TT>G<Tt><SC1><SV1>a\n");
  ASSERT_EQ(edition.Convert(), ConversionOutcome::Completed);
  const std::string package = EntryText(Entries(edition.Book()), "OEBPS/content.opf");
  for (const char* element : {
           "<dc:creator>The Translators</dc:creator>",
           "<dc:publisher>A Press</dc:publisher>",
           "<dc:date>2004-03-05</dc:date>",
           "<meta property=\"dcterms:modified\">2004-03-05T00:00:00Z</meta>",
           "<meta property=\"schema:accessMode\">textual</meta>",
           "<meta property=\"schema:accessModeSufficient\">textual</meta>",
           "<meta property=\"schema:accessibilityFeature\">tableOfContents</meta>",
           "<meta property=\"schema:accessibilityHazard\">none</meta>",
           "<meta property=\"schema:accessibilitySummary\">Text only",
       }) {
    EXPECT_NE(package.find(element), std::string::npos) << element << " in\n" << package;
  }
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
  // Header fields that the source does not give leave their elements out.
  Edition bare(std::string(kHeader) + "<BO><SBGenesis><TT>G<Tt><SC1><SV1>a\n");
  ASSERT_EQ(bare.Convert(), ConversionOutcome::Completed);
  const std::string barePackage = EntryText(Entries(bare.Book()), "OEBPS/content.opf");
  EXPECT_EQ(barePackage.find("<dc:creator>"), std::string::npos) << barePackage;
  EXPECT_EQ(barePackage.find("<dc:publisher>"), std::string::npos) << barePackage;
  EXPECT_NE(barePackage.find("<dc:date>2004-03-05</dc:date>"), std::string::npos) << barePackage;
}

TEST(EpubDocuments, WithoutALanguageTheConversionWarnsOnce) {
  for (bool language : {true, false}) {
    SCOPED_TRACE(language ? "with <HL>" : "without <HL>");
    // Two books follow the header, so a warning given per book would show as a larger count below.
    Edition edition(std::string(language ? "<HL>English\n" : "<H1>T\n") +
                    "<H000>\n<BO><SBGenesis><TT>G<Tt><SC1><SV1>a<SBExodus><TT>E<Tt><SC1><SV1>b\n");
    TestWindow window;
    window.SetSourceName(edition.Source());
    window.SetDestName(edition.Book());
    window.SetFormatIndex(kEpub);
    ASSERT_EQ(DoConversion(window), ConversionOutcome::Completed);
    if (language) {
      // gtest evaluates the streamed text if the check has failed, that is when the list is not
      // empty, so the first element exists by then.
      EXPECT_TRUE(window.Warnings.empty()) << window.Warnings[0];
      continue;
    }
    ASSERT_EQ(window.Warnings.size(), 2u);  // the warning and the summary
    EXPECT_EQ(window.Warnings[0],
              edition.Source() + ":2:1: warning: no <HL> language: the e-book's language is unknown (\"und\")");
    const std::string package = EntryText(Entries(edition.Book()), "OEBPS/content.opf");
    EXPECT_NE(package.find("<dc:language>und</dc:language>"), std::string::npos);
  }
}

// ---- golden files ----

// A small edition of four books (the Apocrypha and the draft notice on): every
// document of its e-book, byte for byte. After a change that is meant, write
// them again from a copy of edition.mst dated 5 March 2004, 00:00 UTC, converted
// with /E /A /D and unzipped into tests/fixtures/epub/edition/.
TEST(EpubGolden, EveryDocumentOfASmallEdition) {
  const std::string dir = std::string(MST_FIXTURES_DIR) + "/epub/";
  Edition edition(ReadFileBytes(dir + "edition.mst"));
  ASSERT_EQ(edition.Convert(true, true), ConversionOutcome::Completed);
  const std::vector<EpubEntry> entries = Entries(edition.Book());
  // The names are checked before the contents, because the loop below takes its names from the
  // book and would not miss an entry that is gone.
  EXPECT_EQ(Names(entries),
            (std::vector<std::string>{"mimetype", "META-INF/container.xml", "OEBPS/style.css", "OEBPS/title.xhtml",
                                      "OEBPS/b001-Genesis.xhtml", "OEBPS/b002-Psalms.xhtml", "OEBPS/b003-Tobit.xhtml",
                                      "OEBPS/b004-Matthew.xhtml", "OEBPS/nav.xhtml", "OEBPS/content.opf"}));
  for (const EpubEntry& entry : entries) {
    ExpectSameText(ReadFileBytes(dir + "edition/" + entry.Name), entry.Bytes, entry.Name);
  }
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
}

// ---- every verse and every note ----

// A generated edition: books with chapters of verses, a note every few
// verses, poetry, red letters and italics. Counts what it holds by book.
struct Generated {
  std::string Source;
  std::map<std::string, int> Verses;  // by book short name
  std::map<std::string, int> Notes;
};

Generated GenerateEdition() {
  const struct {
    const char* mark;
    const char* shortName;
    int chapters;
    bool poetry;
  } books[] = {{"Genesis", "Genesis", 12, false}, {"Psalms", "Psalms", 20, true},
               {"Matthew", "Matthew", 8, false},  {"Jude", "Jude", 1, false}};
  Generated g;
  g.Source = kHeader;
  g.Source += "<BO>\n";
  unsigned seed = 1;
  for (const auto& book : books) {
    if (std::string(book.mark) == "Matthew") g.Source += "<BN>\n";
    g.Source += std::string("<SB") + book.mark + "><TT>The Book of " + book.mark + "<Tt>";
    if (book.poetry) g.Source += "<PP>";
    for (int chapter = 1; chapter <= book.chapters; ++chapter) {
      g.Source += "<SC>";
      if (book.poetry) g.Source += "<TH>A song.<Th>";
      // 10 to 34 verses; the first chapter has 11, as the seed is still 1.
      const int verses = 10 + static_cast<int>(seed % 25);
      for (int verse = 1; verse <= verses; ++verse) {
        // One step per verse. Red letters, note and paragraph end are all drawn from this one
        // number, and the opening and the closing of the red letters test it separately, so it
        // must not change before the verse is done.
        seed = seed * 1103515245u + 12345u;
        g.Source += "<SV>";
        ++g.Verses[book.shortName];
        if (seed % 7 == 0) g.Source += "<FR>";
        g.Source += "And he said <FI>unto<Fi> them, Go";
        if (seed % 3 == 0) {
          g.Source += "<RF>Or, <FI>walk<Fi>.<Rf>";
          // A book enters the map with its first note. The test below sets an entry for each
          // document, even with a count of 0, so each book needs at least one note for the maps to
          // match.
          ++g.Notes[book.shortName];
        }
        g.Source += " in peace.";
        if (seed % 7 == 0) g.Source += "<Fr>";
        g.Source += book.poetry ? "<CL>\nand rest.<CM>\n" : (seed % 5 == 0 ? "<CM>\n" : "\n");
      }
    }
    if (book.poetry) g.Source += "<Pp>";
    g.Source += "\n";
  }
  return g;
}

TEST(EpubEdition, EveryVerseAndEveryNoteOfAGeneratedEdition) {
  const Generated g = GenerateEdition();
  Edition edition(g.Source);
  ASSERT_EQ(edition.Convert(), ConversionOutcome::Completed);
  EXPECT_EQ(epubcheck::EpubProblems(edition.Book()), "");
  std::map<std::string, int> verses, notes, references;
  for (const EpubEntry& entry : Entries(edition.Book())) {
    std::smatch m;
    // Passes over the entries that are not book documents. The group is the part after the number,
    // the key under which the generator counted.
    if (!std::regex_match(entry.Name, m, std::regex("OEBPS/b[0-9]+-(.*)\\.xhtml"))) continue;
    verses[m[1]] = Count(entry.Bytes, "<sup class=\"v\" id=\"v");
    notes[m[1]] = Count(entry.Bytes, "epub:type=\"footnote\"");
    references[m[1]] = Count(entry.Bytes, "epub:type=\"noteref\"");
  }
  EXPECT_EQ(verses, g.Verses);
  EXPECT_EQ(notes, g.Notes);
  EXPECT_EQ(references, g.Notes);
}

}  // namespace
}  // namespace mst::test

namespace mst::test {
namespace {

// The checker that the fuzz target and these tests rely on finds each fault.
void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              bool storeMimetype = true) {
  // A failed ASSERT leaves this helper and not the test that called it, so the test goes on with
  // what has been written.
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    zip_fileinfo info{};
    const bool stored = name == "mimetype" && storeMimetype;
    ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  stored ? 0 : Z_DEFLATED, stored ? 0 : 6),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  // Closing writes the central directory, without which the file would not be a readable zip.
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

TEST(EpubCheck, FindsEachFault) {
  const std::string mime = "application/epub+zip";
  const std::string good = "<html><body><p id=\"a\"><a href=\"#a\">x</a></p></body></html>";
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    bool storeMimetype;
    const char* problem;  // empty: sound
  } cases[] = {
      {"sound", {{"mimetype", mime}, {"OEBPS/a.xhtml", good}}, true, ""},
      {"mimetype compressed", {{"mimetype", mime}, {"OEBPS/a.xhtml", good}}, false, "\"mimetype\" is not the first"},
      {"mimetype second", {{"OEBPS/a.xhtml", good}, {"mimetype", mime}}, true, "\"mimetype\" is not the first"},
      {"span left open", {{"mimetype", mime}, {"OEBPS/a.xhtml", "<p><span>x</p>"}}, true, "is not well-formed"},
      {"raw control byte", {{"mimetype", mime}, {"OEBPS/a.xhtml", "<p>\x01</p>"}}, true, "is not well-formed"},
      {"id twice", {{"mimetype", mime}, {"OEBPS/a.xhtml", "<p><b id=\"v\"/><b id=\"v\"/></p>"}}, true,
       "has the id \"v\" twice"},
      {"link to nothing", {{"mimetype", mime}, {"OEBPS/a.xhtml", "<p><a href=\"#n1\">*</a></p>"}}, true,
       "reaches nothing"},
      {"link to a missing document", {{"mimetype", mime}, {"OEBPS/a.xhtml", "<p><a href=\"b.xhtml#c1\">1</a></p>"}},
       true, "missing document"},
      {"text that looks like attributes",
       {{"mimetype", mime}, {"OEBPS/a.xhtml", "<p id=\"v\"> href=\"b.xhtml#c1\" id=\"v\"</p>"}}, true, ""},
  };
  // The last case holds href and id as plain text outside a tag and must come out sound: a checker
  // that searched the bytes instead of parsing them would report a missing document and a repeated
  // id.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteZip(dir / "t.epub", c.entries, c.storeMimetype);
    const std::string problems = epubcheck::EpubProblems(dir / "t.epub");
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(problems, "");
    } else {
      EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    }
  }
  TempDir dir;
  WriteFileBytes(dir / "t.epub", "not a zip");
  // Which problem is named does not matter here; a file that cannot be read as a zip must not pass
  // for sound.
  EXPECT_NE(epubcheck::EpubProblems(dir / "t.epub"), "");
}

}  // namespace
}  // namespace mst::test
