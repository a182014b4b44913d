/*
 * Runs small tagged sources through whole conversions with format 3, whose output is again a
 * tagged source, and compares the written bytes. Convert takes the source text and gives back the
 * outcome, the messages and the files by name; Tagged wraps it for cases about the body, while
 * HeaderFields bypasses the conversion and asks TReadMST what it reads, so that a source and its
 * output can be compared field by field. The tests share no state, since each conversion starts
 * from its own source string.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "TestSupport.h"
#include "source/ReadMST.h"

namespace mst::test {
namespace {

// The output after the copied header part "<H1>Name" and its line end.
std::string Tagged(const std::string& body, std::vector<std::string>* messages = nullptr) {
  // The body follows "<H000>" directly, so the returned text begins with "<H000>": only the 10
  // bytes of "<H1>Name\r\n" are cut off.
  ConversionRun run = Convert("<H1>Name\n<H000>" + body, 3, {.DestName = "x.mst"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  if (messages != nullptr) *messages = run.Messages;
  const std::string& out = run.Files["x.mst"];
  const std::string header = "<H1>Name\r\n";
  EXPECT_EQ(out.compare(0, header.size(), header), 0) << out;
  // A failed EXPECT does not end the function, so the start is limited to the output's size;
  // substr throws when it starts past the end.
  return out.substr(std::min(out.size(), header.size()));
}

struct Recorder : MessageSink {
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  std::vector<std::string> Messages;
};

// Every header field of a source, by its tag.
std::map<std::string, std::string> HeaderFields(const std::string& source) {
  // Declared first and so destroyed last, after the reader that opened a file inside it.
  TempDir dir;
  WriteFileBytes(dir / "s.mst", source);
  Recorder messages;
  TReadMST reader(messages);
  // EXPECT, not ASSERT, because the ASSERT macros return without a value and cannot stand in a
  // function that returns a map.
  EXPECT_TRUE(reader.OpenSource(dir / "s.mst"));
  return {{"H1", reader.Header1}, {"H2", reader.Header2}, {"H3", reader.Header3}, {"H4", reader.Header4},
          {"HA", reader.HeaderA}, {"HC", reader.HeaderC}, {"HE", reader.HeaderE}, {"HL", reader.HeaderL},
          {"HP", reader.HeaderP}, {"HS", reader.HeaderS}, {"HT", reader.HeaderT}, {"HU", reader.HeaderU},
          {"HV", reader.HeaderV}, {"joined", reader.HeaderJoined}};
}

// The header part is copied as read, from the first header tag to the tag
// that ends it; "<H000>" follows as the end of the header.
TEST(TaggedSource, KeepsTheHeaderPartAsRead) {
  struct Case {
    const char* name;
    std::string source;
    std::string out;
  };
  // Past the header end a source line end becomes a blank, and so does the end of the last line
  // even where the source has none: "<H000>\nx" gives "<H000> x " and the closing line end. When
  // the file ends inside the header, "<H000>" is added without that blank. A header end such as
  // "<H0 end>" is written as "<H000>".
  const Case cases[] = {
      {"no header fields", "<H000>\nx", "<H000> x \r\n"},
      {"lines of the header with their blanks", "<H1>Sample  Text \n<H4>Draft\n<H000>\nx",
       "<H1>Sample  Text \r\n<H4>Draft\r\n<H000> x \r\n"},
      {"text before the first header tag is not part of it", "junk\nmore <H1>N\n<H000>x", "<H1>N\r\n<H000>x \r\n"},
      {"a header end inside a line; the rest of the line follows", "<H1>N<H2>ST<H0 end> x",
       "<H1>N<H2>ST<H000> x \r\n"},
      {"joined fields, an unclosed tag, 8-bit bytes and marks copied verbatim",
       "<HW>2004 Ann<SV1>\n<HO>ab 1\n<H3>\xA9 Caf\xE9 <Hx\n<H000>",
       "<HW>2004 Ann<SV1>\r\n<HO>ab 1\r\n<H3>\xA9 Caf\xE9 <Hx\r\n<H000> \r\n"},
      {"CR LF source lines", "<H1>N\r\n<H000>\r\nx", "<H1>N\r\n<H000> x \r\n"},
      {"no header end: all of the file is the header", "<H1>N\n<H4>D", "<H1>N\r\n<H4>D\r\n<H000>\r\n"},
  };
  for (const Case& c : cases) {
    ConversionRun run = Convert(c.source, 3, {.DestName = "x.mst"});
    ExpectSameText(c.out, run.Files["x.mst"], c.name);
  }
}

TEST(TaggedSource, ConvertingTheOutputGivesTheSameHeaderFields) {
  // Several fields share a line, some run over more than one line, and the header ends with the
  // short form "<H0>".
  const std::string source =
      "<H1>Sample  Text\n<H2>ST<H3>Third <SV1>line\n<H4>Draft\nnotice<CL>\nend\n<HA>a<HC>c<HE>e<HL>l<HP>p"
      "<HS>s<HT>t<HU>Song<HV>v\n<HO>ab 1\n<HR>r r<HW>2004 Ann\xE9\n<HY>y<H0>\n<BO><SB1><TT>Genesis<Tt>\n";
  ConversionRun first = Convert(source, 3, {.DestName = "x.mst"});
  ASSERT_EQ(first.Outcome, ConversionOutcome::Completed);
  const auto expected = HeaderFields(source);
  EXPECT_EQ(HeaderFields(first.Files["x.mst"]), expected);
  // Two empty fields would compare equal above, so this shows that the joined field has contents.
  EXPECT_EQ(expected.at("joined").substr(0, 10), "ab.  . 1. ") << "the joined field is read at all";
}

TEST(TaggedSource, NormalisesLinesMarksAndQuotes) {
  const std::string word200(200, 'w');
  struct Case {
    const char* name;
    std::string body;
    std::string out;
  };
  // A blank before a book mark turns into a line end even when the mark itself is dropped, which
  // is why "a <SBAbc>b" comes out as two lines. The 200 letters hold no blank to break at, so they
  // go out whole on one line and the blank of the line end lands on the next.
  const Case cases[] = {
      {"header end alone", "", Crlf({"<H000> "})},
      // (A book given again ends the conversion; names the lookup does not know all read as book 0.)
      {"repeated book mark dropped, new one kept", "<SBXyz>a <SBAbc>b <SBExodus>c",
       Crlf({"<H000>a", "b", "<SBExodus>c "})},
      {"first book mark of book 0 dropped", "<SBXyz>a", Crlf({"<H000>a "})},
      {"empty book mark counts on", "<SB><SB>", Crlf({"<H000><SB><SB> "})},
      {"sync mark after a blank starts a line", "word <SV2>x", Crlf({"<H000>word", "<SV2>x "})},
      {"sync mark right after text stays", "word<SV2>x", Crlf({"<H000>word<SV2>x "})},
      {"bad chapter dropped, good ones kept", "<SCx>a<SC>b<SC12>c", Crlf({"<H000>a<SC>b<SC12>c "})},
      {"quotes turn typographic", " say \"Hi\" now don't",
       Crlf({"<H000> say \x93Hi\x94 now don\x92t "})},
      {"paragraph mark ends the line, next line joins without blank", "a<CM>\nb<CL>\nc",
       Crlf({"<H000>a<CM>", "b<CL>", "c "})},
      {"200 letters written at once", "<CM>\n" + word200, Crlf({"<H000><CM>", word200, " "})},
      {"other tags copied", "<RF>n<Rf><FI>i<Fi><ZZ>", Crlf({"<H000><RF>n<Rf><FI>i<Fi><ZZ> "})},
  };
  for (const Case& c : cases) ExpectSameText(c.out, Tagged(c.body), c.name);
}

TEST(TaggedSource, LongLinesBreakAtTheLastBlankWithin138) {
  std::string words;
  // Each round adds nine letters and a blank, so the blanks stand at indexes 9, 19, 29 and so on.
  for (int i = 0; i < 30; ++i) words += "abcdefghi ";  // 300 characters
  const std::string out = Tagged(words + "<CM>");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t end = out.find("\r\n", start);
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
  // The lines are indexed below, so a wrong count must stop the test here.
  ASSERT_EQ(lines.size(), 3u);
  // "<H000>" and 129 characters make 135; the next word would take the line to 145. The blank at
  // index 129 is replaced by the line end, so the second line starts at 130. It too holds 129
  // characters, as another blank and word would make 139.
  EXPECT_EQ(lines[0], "<H000>" + words.substr(0, 129));
  EXPECT_EQ(lines[1], words.substr(130, 129));
  EXPECT_EQ(lines[2], words.substr(260) + "<CM>");
}

TEST(TaggedSource, BadMarksAreReportedByReaderAndWriter) {
  std::vector<std::string> messages;
  Tagged("<SBGenesis><SCx><SV300>", &messages);
  // Each bad mark gives two messages, one with its place and one with the bare text. The bad
  // chapter text "x" still counts as the current chapter when the verse is reported, and 300 is
  // refused although it is all digits.
  EXPECT_EQ(messages, (std::vector<std::string>{"Non-numeric chapter: Genesis x", "Non-numeric chapter: x",
                                                "Non-numeric verse: Genesis x:300", "Non-numeric verse: 300"}));
}

// The last line keeps the blank of its line break, so a source ending in a
// paragraph mark is the fixed point.
TEST(TaggedSource, ConvertingTheOutputAgainGivesTheSameFile) {
  const std::string source =
      "<H1>Sample\n<H4>Draft\n<H000>\n<BO><SB1><TT>Genesis<Tt>\n<SC1><SV1>In the \"beginning\" God "
      "created the heaven and the earth. <SV2>And the earth was without form, and void; and darkness "
      "was upon the face of the deep. And the Spirit of God moved upon the face of the waters.<CM>\n"
      "<PP><SV3>'Let there be light'<CL>\nand there was light.<Pp><RF>Note<Rf> <SBExodus><SC>x<CM>\n";
  ConversionRun first = Convert(source, 3, {.DestName = "x.mst"});
  // The first output already has typographic quotes, broken lines and CR LF ends, so the second
  // run must find nothing left to change.
  ConversionRun second = Convert(first.Files["x.mst"], 3, {.DestName = "x.mst"});
  ExpectSameText(first.Files["x.mst"], second.Files["x.mst"], "second conversion");
}

TEST(TaggedSource, UnwritableDestinationFailsAtTheFirstLine) {
  ConversionRun run = Convert("<H000>\na", 3, {.DestName = "missing/x.mst"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  // A single message shows that the conversion stops at the failure instead of reporting it again
  // for later lines.
  ASSERT_EQ(run.Messages.size(), 1u);
  EXPECT_NE(run.Messages[0].find("Error! "), std::string::npos);
  EXPECT_NE(run.Messages[0].find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace mst::test
