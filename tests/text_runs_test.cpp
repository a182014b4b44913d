// Runs of text: the reader's runs hold the bytes of the tokens they replace and
// stop where the tokens' checkpoints fall, and every writer that takes runs
// writes for them the bytes it writes token by token.
#include <sys/stat.h>
#include <utime.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "conversion/ConversionState.h"
#include "conversion/TokenLoop.h"
#include "formats/Formats.h"
#include "source/ReadMST.h"
#include "tools/fuzz/EpubCheck.h"

namespace mst::test {
namespace {

// Sources for both sides: every case is read token by token and in runs.
struct RunCase {
  const char* Name;
  std::string Source;
};

const std::string kBook = "<H1>T\n<H4>Draft notice.\n<H000>\n<BO><SB1><TT>Genesis<Tt><SC1><SV1>";

std::string Words(const std::string& word, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += word;
  return text;
}

// RTF ends a line after a blank that reaches column 69 and after a control
// word (a typographic quote or dash) that starts at column 71 or later; the
// escapes of "\", "{" and "}" take two columns. Each line puts them one
// column further on.
std::string RtfLineEnds() {
  std::string source = kBook;
  for (std::size_t k = 0; k < 20; ++k) {
    source += std::string(54 + k, 'a') + "\x93q\x94 x<CM>\n";
    source += std::string(52 + k, 'a') + "{\\\x97}\x91 \t y\x85\xE9<CM>\n";
    source += std::string(58 + k, 'a') + " b \x92\t\x92  c<CM>\n";
  }
  return source;
}

// Tagged source breaks its lines past 138 bytes at the last blank within them
// and turns typewriter quotes by the byte before them: quotes, blanks, tabs
// and long words where the line passes the width.
std::string TaggedSourceBreaks() {
  std::string source = kBook;
  for (std::size_t k = 0; k < 12; ++k) {
    source += std::string(128 + k, 'a') + " \"q\" 'r' \t\"" + std::string(150, 'w') + "\" ' -'x'- \"\n" +
              std::string(k, ' ') + "'" + std::string(136, 'z') + "\"\" \"<CM>\n";
  }
  return source;
}

// Lines that put the wrap's special cases where a run crosses column 72.
std::vector<RunCase> NamedCases() {
  const std::string a60 = std::string(60, 'a');
  return {
      {"word across column 72", kBook + a60 + " bbbbbbbbbbbbbbbbbbbbbbbb cc<CM>\n"},
      {"word of 100 letters after a blank", kBook + "x " + std::string(100, 'y') + " z and more words<CM>\n"},
      {"two long words in a row", kBook + std::string(80, 'y') + " " + std::string(90, 'z') + " end<CM>\n"},
      // A paragraph's indent is no place to break: the line is written up to
      // the end of the token that passes column 72, here the third hyphen.
      {"hyphens before a word at the break", kBook + "x<CM>\n" + std::string(68, 'a') + ",---defgh-ij -- k-<CM>\n"},
      {"hyphen group alone at the break", kBook + std::string(71, 'a') + " --- ------------ b<CM>\n"},
      {"blank exactly at 72 and 73", kBook + std::string(63, 'a') + "  b c d e f<CM>\n"},
      {"typographic characters at the break",
       kBook + a60 + "\x85\x85\x85\x97\x97 a\x97" "b \x99\x99\xC6\xE6 \x93quoted\x94 \x8C\x9C\xA9\xAE\xB4<CM>\n"},
      {"high bytes that stay and UTF-8 look-alikes", kBook + a60 + " \xE9t\xE9 \xC3\xA9\xC3\xA9 caf\xE9 na\xEFve<CM>\n"},
      {"tabs and blanks", kBook + "a\t\tb   c \t " + a60 + "\t d<CM>\n"},
      {"poetry", kBook + "<PP>" + Words("sing unto the LORD ", 12) + "<CL>\n" + Words("a-b ", 40) + "<CL>\n<Pp><CM>\n"},
      {"note, range and italics across the width",
       kBook + Words("and ", 15) + "<RB>word<RF>Or, " + Words("thing ", 20) + "<Rf> <FI>more " + a60 + "<Fi> end<CM>\n"},
      {"left-out text and left-out notes",
       kBook + "kept <TC>" + Words("dropped ", 20) + "<Tc> " + Words("kept ", 20) + "<RN>gone<Rn> tail<CM>\n"},
      {"text over many source lines", kBook + Words("in the beginning\n", 10) + "<CM>\n"},
      {"a line of 3 x 64 KB", kBook + Words("and-so it was, \x93good\x94 ", 10000) + "<CM>\n"},
      {"a 64 KB line of one word", kBook + std::string(70000, 'w') + " x<CM>\n"},
      // The line's bytes 65535 to 65537 are hyphens before a word: the second
      // is a token of its own and starts at the checkpoint.
      {"hyphens at the 64 KB point", kBook + std::string(65534 - 34, 'x') + " ---abc d<CM>\n"},
      {"psalm titles and verses", "<H000>\n<BO><SB19><TT>Psalms<Tt><SC1><TH>A Psalm of David, " + a60 +
                                      "<Th><SV1>" + Words("blessed is the man ", 8) + "<CM>\n<SV2>" + a60 + "<CM>\n"},
      {"text before the first book", "<H000>\n" + Words("stray words ", 10) + "\n<BO><SB1><TT>G<Tt>a<CM>\n"},
      {"text after the end", kBook + "a<CM>\n<ZZ>" + Words("after the end ", 10) + "\n"},
      // The e-book drops the blanks after a verse number and at a paragraph's
      // start, puts a chapter's number before its first text (a blank
      // included), and writes a blank for a byte that XML forbids.
      {"blanks after verse marks and at a paragraph's start",
       kBook + "a<SV2>   b<SV3>\t c <SV4><CM>\n   d<CM>\n<SV5> <FI> e<Fi><SV6> \n f<CM>\n"},
      {"chapter numbers before their first text",
       kBook + "a<CM>\n<SC2><SV1>  b<SC3> c<SC4><FI>d<Fi><CM>\n<SC5>\n  e<CM>\n<SC6><RF>n<Rf> f<CM>\n"},
      {"notes: blanks, spans and marks",
       kBook + "a<RF>  <FI> b <Fi>c , d<Rf> e<RF><FB>x<Fb> <FU>y<Fu><Rf><SV2><RF> z<Rf><CM>\n"},
      {"bytes that XML forbids and escapes", kBook + "a\x01b \x7F\x81\x8D \x1F & <FI>x>y<Fi> \x9D\xA0\xFF<CM>\n"},
      {"a psalm's chapter and book title",
       "<H000>\n<BO><SB19><TT>Psalms<Tt><SC1><TB> Book <FI>One<Fi><Tb>  <TH> A psalm<Th>  <SV1> a<SC2>  b<CM>\n"},
      {"RTF's escapes and control words where its lines end", RtfLineEnds()},
      {"quotes and blanks where tagged source breaks its lines", TaggedSourceBreaks()},
  };
}

// Random sources with fixed seeds: words of every length, hyphen groups, code
// page 1252 characters, blanks, tags, and lines broken anywhere.
std::vector<RunCase> RandomCases(int count) {
  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  const char* pieces[] = {"and", "the", "LORD", "said", ",", ";", ".", "\"", "'", "-", "--", "a-b", "x-", "-y",
                          " ", " ", " ", " ", "\t", "  ", "\x85", "\x93", "\x94", "\x97", "\xC6", "\xE9", "\xC3\xA9",
                          "\xA0", "<FI>", "<Fi>", "<CM>", "<CL>", "<PP>", "<Pp>", "<TC>", "<Tc>", "<RF>", "<Rf>",
                          "<RB>", "<RN>", "<Rn>", "<FR>", "<Fr>", "<SV>", "\n", "\n", "/", "//", "\\", "|",
                          "~", "\x01", "{", "}", "\x91", "\x92", "<JR>", "<Jr>", "<TS>", "<Ts>", "<TH>", "<Th>",
                          "<FU>", "<Fu>", "<FB>", "<Fb>", "<SC>", "<TB>", "<Tb>", "&", ">", "\x7F", "\x81", "<SV> ",
                          " <CM>"};
  const std::uint32_t kPieces = sizeof pieces / sizeof pieces[0];
  std::vector<RunCase> cases;
  for (int k = 0; k < count; ++k) {
    std::string source = kBook;
    const std::uint32_t length = 50 + next(800);
    for (std::uint32_t i = 0; i < length; ++i) {
      const std::uint32_t pick = next(kPieces + 6);
      if (pick < kPieces) {
        source += pieces[pick];
      } else {
        source += std::string(1 + next(pick == kPieces ? 150 : 12), 'a' + static_cast<char>(next(26)));
      }
      if (next(300) == 0) source += "<SB" + std::to_string(1 + next(60)) + "><TT>Book<Tt><SC1><SV1>";
    }
    source += "<CM>\n";
    cases.push_back({"random", source});
  }
  return cases;
}

// The writer as it is, but reading token by token.
class TokenByToken : public FormatWriter {
 public:
  explicit TokenByToken(FormatWriter& writer) : writer_(writer) {}
  const char* StatusText() const override { return writer_.StatusText(); }
  bool WantsAscii() const override { return writer_.WantsAscii(); }
  bool WantsRuns() const override { return false; }
  void Start(ConversionState& state) override { writer_.Start(state); }
  void HandleToken(ConversionState& state) override { writer_.HandleToken(state); }
  void Finish(ConversionState& state) override { writer_.Finish(state); }

 private:
  FormatWriter& writer_;
};

struct NoObserver {
  bool WatchesText() const { return false; }
  void Token(TTokenKind, std::string_view) {}
};

struct Output {
  std::map<std::string, std::string> Files;
  std::vector<std::string> Messages;
  int Calls = 0;  // of the message pump
};

// One conversion through the token loop, in runs or token by token.
Output ConvertThroughLoop(const std::string& source, int format, bool runs) {
  TempDir dir;
  WriteFileBytes(dir / "src.mst", source);
  // A fixed date: the e-book holds the source's.
  const utimbuf date{1078444800, 1078444800};
  ::utime((dir / "src.mst").c_str(), &date);
  ::mkdir((dir / "out").c_str(), 0755);
  TestWindow window;
  window.SetSourceName(dir / "src.mst");
  window.SetDestName(dir / "out/out.txt");
  window.SetFormatIndex(format);
  window.SetZRVDraft(true);
  Output output;
  {
    TReadMST reader(window);
    EXPECT_TRUE(reader.OpenSource(dir / "src.mst"));
    ConversionState state(window, reader);
    std::unique_ptr<FormatWriter> writer = MakeFormatWriter(format);
    TokenByToken tokens(*writer);
    NoObserver observer;
    try {
      RunBranch(runs ? *writer : static_cast<FormatWriter&>(tokens), state, window.Converter(), observer);
    } catch (const std::exception& error) {
      window.ShowMessage(std::string("Error! ") + error.what());
      state.OutFile.Abandon();
    }
  }
  // A zip file (the e-book) by its entries, as "file/entry".
  for (const auto& [name, bytes] : FilesIn(dir / "out")) {
    if (bytes.rfind("PK\x03\x04", 0) != 0) {
      output.Files[name] = bytes;
      continue;
    }
    std::vector<epubcheck::EpubEntry> entries;
    std::string problem;
    EXPECT_TRUE(epubcheck::ReadEpubEntries(dir / ("out/" + name), entries, problem)) << problem;
    for (const epubcheck::EpubEntry& entry : entries) output.Files[name + "/" + entry.Name] = entry.Bytes;
  }
  output.Messages = window.Messages;
  output.Calls = window.LinesSeen;
  return output;
}

TEST(TextRuns, EveryWriterThatTakesRunsWritesTheBytesOfTheTokens) {
  std::vector<RunCase> cases = NamedCases();
  for (RunCase& random : RandomCases(150)) cases.push_back(random);
  int writers = 0;
  for (int format = 0; format < kFormatCount; ++format) {
    std::unique_ptr<FormatWriter> writer = MakeFormatWriter(format);
    if (!writer || !writer->WantsRuns()) continue;
    ++writers;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE("format " + std::to_string(format) + ", case " + std::to_string(i) + ": " + cases[i].Name);
      const Output tokens = ConvertThroughLoop(cases[i].Source, format, false);
      const Output runs = ConvertThroughLoop(cases[i].Source, format, true);
      EXPECT_EQ(runs.Messages, tokens.Messages);
      EXPECT_EQ(runs.Calls, tokens.Calls) << "the checkpoints fall elsewhere";
      std::vector<std::string> names, tokenNames;
      for (const auto& file : runs.Files) names.push_back(file.first);
      for (const auto& file : tokens.Files) tokenNames.push_back(file.first);
      ASSERT_EQ(names, tokenNames);
      for (const auto& [name, bytes] : tokens.Files) ExpectSameText(bytes, runs.Files.at(name), name);
      if (HasFailure()) return;  // one case is enough to show a fault
    }
  }
  EXPECT_GE(writers, 9) << "plain text, daily posts, RTF, tagged source, HTML, Online Bible, BibleWorks, USFM and "
                           "EPUB take runs";
}

// The reader's side: a run is the bytes of the words, blanks and punctuation it
// replaces, never a tag or a line end, and a loop that passes the checkpoints
// meets them before the same tokens either way.
TEST(TextRuns, RunsHoldTheTokensBytesAndStopAtTheSameCheckpoints) {
  std::vector<RunCase> cases = NamedCases();
  for (RunCase& random : RandomCases(100)) cases.push_back(random);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i) + ": " + cases[i].Name);
    TempDir dir;
    WriteFileBytes(dir / "src.mst", cases[i].Source);
    // What each way gives: the text with each tag and line end marked, and
    // where each checkpoint fell (line and position).
    struct Read {
      std::string Stream;
      std::vector<std::string> Checkpoints;
      std::vector<std::string> Warnings;
      std::size_t Tokens = 0;
    };
    auto read = [&](bool runs) {
      MemoryWindow window;
      TReadMST reader(window);
      EXPECT_TRUE(reader.OpenSource(dir / "src.mst"));
      Read result;
      TTokenKind kind = tkEof;
      std::string_view text;
      Tag tag = Tag::None;
      do {
        if (reader.AtCheckpoint()) {
          reader.PassCheckpoint();
          result.Checkpoints.push_back(std::to_string(reader.LineNumber) + ":" + std::to_string(reader.LinePos));
        }
        if (runs) {
          reader.ReadTextRun(kind, text, tag);
        } else {
          reader.ReadToken(kind, text, tag);
        }
        ++result.Tokens;
        const bool plain = kind == tkWord || kind == tkSpace || kind == tkPunct || kind == tkText;
        if (kind == tkText) {
          EXPECT_FALSE(text.empty());
          EXPECT_EQ(text.find('<'), std::string_view::npos) << text;
        }
        if (plain && !(kind == tkSpace && reader.LinePos == 0)) {
          result.Stream += text;
        } else {
          result.Stream += '[';
          result.Stream += text;
          result.Stream += ']';
        }
      } while (kind != tkEof);
      result.Warnings = window.Warnings;
      return result;
    };
    const Read tokens = read(false);
    const Read runs = read(true);
    EXPECT_EQ(runs.Stream, tokens.Stream);
    EXPECT_EQ(runs.Checkpoints, tokens.Checkpoints);
    EXPECT_EQ(runs.Warnings, tokens.Warnings);
    EXPECT_LE(runs.Tokens, tokens.Tokens);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace mst::test
