#include <gtest/gtest.h>

#include "TestSupport.h"

namespace mst::test {
namespace {

std::string Tagged(const std::string& body, std::vector<std::string>* messages = nullptr) {
  ConversionRun run = Convert("<H1>Name\n<H000>" + body, 3, {.DestName = "x.mst"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  if (messages != nullptr) *messages = run.Messages;
  return run.Files["x.mst"];
}

TEST(TaggedSource, NormalisesLinesMarksAndQuotes) {
  const std::string word200(200, 'w');
  struct Case {
    const char* name;
    std::string body;
    std::string out;
  };
  const Case cases[] = {
      {"header end alone", "", Crlf({"<H000> "})},
      {"repeated book mark dropped, new one kept", "<SBGen>a <SBGenesis>b <SBExodus>c",
       Crlf({"<H000><SBGen>a", "b", "<SBExodus>c "})},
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
  for (int i = 0; i < 30; ++i) words += "abcdefghi ";  // 300 characters
  const std::string out = Tagged(words + "<CM>");
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < out.size();) {
    std::size_t end = out.find("\r\n", start);
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "<H000>" + words.substr(0, 129));
  EXPECT_EQ(lines[1], words.substr(130, 129));
  EXPECT_EQ(lines[2], words.substr(260) + "<CM>");
}

TEST(TaggedSource, BadMarksAreReportedByReaderAndWriter) {
  std::vector<std::string> messages;
  Tagged("<SBGenesis><SCx><SV300>", &messages);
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
  ConversionRun second = Convert(first.Files["x.mst"], 3, {.DestName = "x.mst"});
  ExpectSameText(first.Files["x.mst"], second.Files["x.mst"], "second conversion");
}

TEST(TaggedSource, UnwritableDestinationFailsAtTheFirstLine) {
  ConversionRun run = Convert("<H000>\na", 3, {.DestName = "missing/x.mst"});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Failed);
  ASSERT_EQ(run.Messages.size(), 1u);
  EXPECT_NE(run.Messages[0].find("Error! "), std::string::npos);
  EXPECT_NE(run.Messages[0].find("No such file or directory"), std::string::npos);
}

}  // namespace
}  // namespace mst::test
