// What a book mark means in every format: a book given again ends the
// conversion, a book without a title end is titled by its name, a book of a
// part that is not printed leaves nothing; and a message about an output file
// names the file and the book, not a place in the source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/Formats.h"
#include "tools/fuzz/EpubCheck.h"

namespace mst::test {
namespace {

constexpr int kTaggedSource = 3;
constexpr int kEpub = 8;

std::string DestFor(int format) {
  switch (format) {
    case kTaggedSource: return "out.mst";
    case kEpub: return "out.epub";
    default: return "out.txt";
  }
}

ConversionRun ConvertTo(const std::string& source, int format, bool apocrypha = false) {
  return Convert(source, format, {.DestName = DestFor(format), .Apocrypha = apocrypha});
}

// Everything a conversion wrote, one file after another; an e-book's entries unpacked.
std::string AllText(const ConversionRun& run) {
  std::string text;
  for (const auto& [name, bytes] : run.Files) {
    text += "\n== " + name + "\n";
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".epub") == 0) {
      TempDir dir;
      WriteFileBytes(dir / name, bytes);
      std::vector<epubcheck::EpubEntry> entries;
      std::string problem;
      EXPECT_TRUE(epubcheck::ReadEpubEntries(dir / name, entries, problem)) << problem;
      for (const epubcheck::EpubEntry& entry : entries) text += "\n== " + entry.Name + "\n" + entry.Bytes;
    } else {
      text += bytes;
    }
  }
  return text;
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "<SBGneesis>" for Matthew: the lookup reads it as Genesis, whose file must not be replaced.
const std::string kGivenAgain =
    "<HL>English<H4>Draft.<H000>\n"
    "<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n"
    "<SBExodus><TT>Exodus<Tt><SC1><SV1>These are the names.<CM>\n"
    "<BN><SBGneesis><TT>Matthew<Tt><SC1><SV1>The generation of Jesus.<CM>\n";

TEST(BookGivenAgain, EndsTheConversionAtItsMarkInEveryFormat) {
  for (int format = 0; format < kFormatCount; ++format) {
    SCOPED_TRACE("format " + std::to_string(format));
    const ConversionRun run = ConvertTo(kGivenAgain, format);
    EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
    ASSERT_EQ(run.Messages, std::vector<std::string>{
                                "Error! book Genesis again (\"<SBGneesis>\" is read as Genesis); first at line 2"});
    // The message is about the source: it keeps the mark's place.
    EXPECT_EQ(run.MessagePlaces[0].Line, 4u);
    EXPECT_EQ(run.MessagePlaces[0].Column, 5u);
    EXPECT_TRUE(run.Warnings.empty()) << run.Warnings[0];
    EXPECT_EQ(run.Files.count("seal.txt"), 0u);
    // The books before it are written whole; nothing of the book after the mark is.
    const std::string text = AllText(run);
    EXPECT_TRUE(Holds(text, "beginning")) << text;
    EXPECT_TRUE(Holds(text, "names")) << text;
    EXPECT_FALSE(Holds(text, "generation")) << text;
    EXPECT_FALSE(Holds(text, "Matthew")) << text;
  }
  // The files still open when the mark came are finished as at the end of the text.
  const ConversionRun rtf = ConvertTo(kGivenAgain, 2);
  for (const char* book : {"Genesis.rtf", "Exodus.rtf"}) {
    const std::string& file = rtf.Files.at(book);
    EXPECT_EQ(file.substr(file.size() - 8), "\\par }\r\n") << book;
  }
  EXPECT_TRUE(Holds(ConvertTo(kGivenAgain, 0).Files.at("Exodus.txt"), "Draft.")) << "the draft notice ends the book";
}

TEST(BookGivenAgain, OnlyTheSameBookCounts) {
  // Two names that the lookup does not know are two mistakes (both read as book 0), and books in any order convert.
  const std::string source =
      "<H000>\n<BO><SBXyz>a<SBQrs>b<SBExodus><TT>Exodus<Tt><SC1><SV1>c<SBGenesis><TT>Genesis<Tt><SC1><SV1>d\n";
  for (int format = 0; format < kFormatCount; ++format) {
    SCOPED_TRACE("format " + std::to_string(format));
    const ConversionRun run = ConvertTo(source, format);
    EXPECT_EQ(run.Outcome, ConversionOutcome::Completed) << (run.Messages.empty() ? "" : run.Messages[0]);
    EXPECT_EQ(run.Files.count("seal.txt"), 1u);
  }
}

// The second book has no title; the helps need none after "<BI>".
const std::string kUntitled =
    "<H000>\n<BO><SBGenesis><TT>The First Book<Tt><SC1><SV1>In the beginning.<CM>\n"
    "<SB2><SC1><SV1>These are the names.<CM>\n"
    "<SB91><BI>Helps for the reader.<CM>\n";

TEST(BookWithoutTitleEnd, IsTitledByItsFullNameInEveryFormat) {
  for (int format = 0; format < kFormatCount; ++format) {
    SCOPED_TRACE("format " + std::to_string(format));
    const ConversionRun run = ConvertTo(kUntitled, format);
    EXPECT_EQ(run.Outcome, ConversionOutcome::Completed) << (run.Messages.empty() ? "" : run.Messages[0]);
    EXPECT_TRUE(run.Messages.empty());
    const std::string text = AllText(run);
    EXPECT_TRUE(Holds(text, "beginning")) << text;
    EXPECT_TRUE(Holds(text, "names")) << text;
    if (format == kTaggedSource) {
      // The copy of the source gets no title that the source lacks.
      EXPECT_TRUE(Holds(text, "<SB2><SC1><SV1>These")) << text;
    } else if (format != 5 && format != 6) {  // the import formats write no titles
      EXPECT_TRUE(Holds(text, "Exodus")) << text;
    }
  }
  // The formats with a file a book: Exodus's file, and the helps' without a title of their own.
  for (const auto& [format, files] : std::vector<std::pair<int, std::vector<std::string>>>{
           {0, {"Genesis.txt", "Exodus.txt", "seal.txt"}},
           {2, {"Genesis.rtf", "Exodus.rtf", "helps.rtf", "seal.txt"}},
           {4, {"Genesis.htm", "Exodus.htm", "helps.htm", "seal.txt"}},
           {5, {"Ge", "Ex", "seal.txt"}},
           {9, {"GEN.usfm", "EXO.usfm", "BAK.usfm", "seal.txt"}}}) {
    std::vector<std::string> names;
    for (const auto& file : ConvertTo(kUntitled, format).Files) names.push_back(file.first);
    std::vector<std::string> expected = files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "format " << format;
  }
  EXPECT_TRUE(Holds(ConvertTo(kUntitled, 7).Files.at("Exodus.tex"), "\\BookTitle{Exodus}"));
  EXPECT_TRUE(Holds(ConvertTo(kUntitled, 2).Files.at("helps.rtf"), "Helps for the reader."));
}

TEST(BookWithoutTitleEnd, ATitleAfterItsTextGoesOnInTheBooksFile) {
  const std::string source = "<H000>\n<BO><SBExodus><SC1><SV1>These are<TT>Late Title<Tt> the names.<CM>\n";
  for (int format = 0; format < kFormatCount; ++format) {
    SCOPED_TRACE("format " + std::to_string(format));
    const ConversionRun run = ConvertTo(source, format);
    EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
    const std::string text = AllText(run);
    EXPECT_TRUE(Holds(text, "These are")) << text;
    EXPECT_TRUE(Holds(text, "names")) << text;
    // The late title's words are no text of the book (the copy keeps them).
    EXPECT_EQ(Holds(text, "Late Title"), format == kTaggedSource) << text;
  }
}

// Tobit, in the Apocrypha, between two printed parts: the New Testament, or
// the helps (whose "<BI>" stands before their book mark).
const std::string kTobit =
    "<H000>\n<BO><SBGenesis><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n"
    "<BA><SBTobit><TN>Tob<Tn><TT>The Book of Tobit<Tt><SC1><PP><TH>Raguel's song<Th><SV1>Raguel<RB>spoke"
    "<RF>Edna's note<Rf>.<CL><Pp><TS>Sarah<Ts><JR>Azarias<JL><CM>\n";
const std::string kWithTobit = kTobit + "<BN><SBMatthew><TT>Matthew<Tt><SC1><SV1>The generation of Jesus.<CM>\n";
const std::string kTobitThenHelps = kTobit + "<BI><SB91><TT>Helps<Tt>The generation of the helps.<CM>\n";

TEST(LeftOutBooks, LeaveNothingInAnyFormat) {
  for (int format = 0; format < kFormatCount; ++format) {
    for (const std::string* source : {&kWithTobit, &kTobitThenHelps}) {
      const bool matthew = source == &kWithTobit;
      SCOPED_TRACE("format " + std::to_string(format) + (matthew ? ", Matthew after" : ", helps after"));
      const ConversionRun off = ConvertTo(*source, format, false);
      EXPECT_EQ(off.Outcome, ConversionOutcome::Completed) << (off.Messages.empty() ? "" : off.Messages[0]);
      const std::string text = AllText(off);
      EXPECT_TRUE(Holds(text, "beginning"));
      // (Plain text, daily posts and the import formats take no helps.)
      if (matthew || format == 2 || format == 4 || format >= 7) {
        EXPECT_TRUE(Holds(text, "generation")) << text;
      }
      if (format != kTaggedSource) {
        for (const char* part : {"Tobit", "Tob", "TOB", "Raguel", "Edna", "Sarah", "Azarias"}) {
          EXPECT_FALSE(Holds(text, part)) << part << " in\n" << text;
        }
      }
      if (format == 5 || format == 6) {
        EXPECT_FALSE(Holds(text, "{}")) << "an empty note's braces in\n" << text;
      }
      // With the Apocrypha, the book is written.
      const std::string with = AllText(ConvertTo(*source, format, true));
      EXPECT_TRUE(Holds(with, "Raguel")) << with;
    }
  }
}

TEST(OutputFileMessages, NameTheFileAndTheBookButNoSourcePlace) {
  const std::string source = "<H000>\n<BO><SBGen><TT>Genesis<Tt><SC1><SV1>In the beginning.<CM>\n";
  for (int format = 0; format < kFormatCount; ++format) {
    SCOPED_TRACE("format " + std::to_string(format));
    const ConversionRun run = Convert(source, format, {.DestName = "missing/" + DestFor(format)});
    EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
    ASSERT_EQ(run.Messages.size(), 1u);
    const std::string& message = run.Messages[0];
    EXPECT_EQ(message.rfind("Error! ", 0), 0u) << message;
    EXPECT_TRUE(Holds(message, "/missing/")) << message;
    EXPECT_TRUE(Holds(message, ": No such file or directory")) << message;
    EXPECT_FALSE(run.MessagePlaces[0].Known()) << message;
    // A file made for a book names it; one made at the start (the destination itself, TeX's version file) does not.
    const bool bookFile = format != kTaggedSource && format != 6 && format != 7 && format != kEpub;
    EXPECT_EQ(Holds(message, " (while writing Genesis)"), bookFile) << message;
  }
}

}  // namespace
}  // namespace mst::test
