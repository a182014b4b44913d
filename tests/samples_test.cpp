// Structure of the two bundled sample editions: they open, carry their header
// fields, every book mark names a real book, every book has its title before its
// first verse, no mark has a bad number, and nothing after "<ZZ>" is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "source/ReadMST.h"

namespace mst {
namespace {

struct Recorder : MessageSink {
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  std::vector<std::string> Messages;
};

struct Sample {
  const char* file;
  const char* header2;
  std::vector<unsigned> books;  // book numbers in the order of the book marks
};

const Sample kSamples[] = {
    {"zrv.mst", "ZRV ", {1, 19, 20, 22, 53, 64, 69, 89, 91}},
    {"qpt.mst", "QPT ", {1, 19, 22, 23, 31, 54, 67, 69, 91}},
};

std::string SamplePath(const char* file) { return std::string(MST_SAMPLES_DIR) + "/" + file; }

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

TEST(Samples, OpenWithHeaderFieldsAndWellFormedBooks) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.file);
    Recorder messages;
    TReadMST reader(messages);
    ASSERT_TRUE(reader.OpenSource(SamplePath(sample.file)));
    EXPECT_FALSE(reader.Header1.empty());
    EXPECT_EQ(reader.Header2, sample.header2);
    EXPECT_GT(reader.Header4.size(), 72u) << "the draft notice should need wrapping";
    EXPECT_EQ(reader.HeaderU, "Psalm");
    EXPECT_FALSE(reader.HeaderJoined.empty());

    std::vector<unsigned> books;
    bool titleEnded = true;  // the current book's "<Tt>" has been read
    bool helps = false;      // inside the "<BI>" part, which has no title block or verses
    TTokenKind kind = tkEof;
    std::string text;
    std::size_t count = 0;
    do {
      reader.ReadToken(kind, text);
      ASSERT_LT(++count, 1000000u) << "no end of input";
      if (kind == tkSyncTag && StartsWith(text, "<SB")) {
        EXPECT_NE(int(reader.BookNumber), 0) << text << " names no book";
        books.push_back(reader.BookNumber);
        titleEnded = false;
      } else if (kind == tkSyncTag && StartsWith(text, "<SV")) {
        EXPECT_TRUE(titleEnded) << "verse before the title end in " << reader.BookName;
        EXPECT_FALSE(helps) << "verse mark in the helps";
      } else if (text == "<Tt>") {
        EXPECT_FALSE(reader.Title.empty());
        titleEnded = true;
      } else if (text == "<BI>") {
        helps = true;
      }
    } while (kind != tkEof);

    EXPECT_EQ(books, sample.books);
    EXPECT_EQ(int(reader.BookNumber), 91) << "the text ends with <ZZ>";
    EXPECT_FALSE(reader.IsOpen);
    // The lines after "<ZZ>" hold bad marks; reading them would report them.
    EXPECT_TRUE(messages.Messages.empty()) << messages.Messages.front();
  }
}

TEST(Samples, AreCodePage1252WithTypographicPunctuation) {
  const std::string typographic[] = {"\x91", "\x92", "\x93", "\x94", "\x96", "\x97", "\x85"};
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.file);
    const std::string bytes = test::ReadFileBytes(SamplePath(sample.file));
    for (const std::string& mark : typographic)
      EXPECT_NE(bytes.find(mark), std::string::npos) << "missing byte " << int(unsigned(char(mark[0])));
    EXPECT_EQ(bytes.find("\xE2\x80"), std::string::npos) << "UTF-8 punctuation";
    EXPECT_EQ(bytes.find("\xC3"), std::string::npos) << "UTF-8 accented letter";
  }
}

TEST(Samples, TaggedSourceOfASampleIsAFixedPoint) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.file);
    const std::string source = test::ReadFileBytes(SamplePath(sample.file));
    test::ConversionRun first = test::Convert(source, 3, {.DestName = "x.mst"});
    ASSERT_EQ(first.Outcome, ConversionOutcome::Completed);
    EXPECT_TRUE(first.Messages.empty());
    const std::string& once = first.Files["x.mst"];
    ASSERT_GT(once.size(), source.size() / 2);
    test::ConversionRun second = test::Convert(once, 3, {.DestName = "x.mst"});
    test::ExpectSameText(once, second.Files["x.mst"], sample.file);
  }
}

}  // namespace
}  // namespace mst
