#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlainGolden.h"
#include "TestSupport.h"
#include "base/Errors.h"

namespace mst::test {
namespace {

constexpr int kDailyPosts = 1;
const std::string kRule(72, '_');

std::string PostName(const char* prefix, int number) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%03d.txt", prefix, number);
  return name;
}

// A book with the given chapters, each one verse and one paragraph.
std::string Book(int number, const std::string& title, int chapters) {
  std::string text = "<SB" + std::to_string(number) + "><TT>" + title + "<Tt>\n";
  for (int c = 1; c <= chapters; ++c) text += "<SC" + std::to_string(c) + "><SV1>Words.<CM>\n";
  return text;
}

std::string FirstLine(const std::string& file) { return file.substr(0, file.find("\r\n")); }

TEST(DailyPosts, WorkedExampleGivesThePostByteForByte) {
  ConversionRun run = Convert(ReadFileBytes(PlainFixture("genesis_example.mst")), kDailyPosts,
                              {.ZRVDraft = false});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  ExpectFilesAsFixture(run, PlainFixture("genesis_example.format1"));
}

// Genesis, two psalms in one post (poetry with its 8-space continuation, the
// three-space lines that flushes keep) and two New Testament posts.
TEST(DailyPosts, BooksFixtureGivesBothSeries) {
  ConversionRun run = Convert(ReadFileBytes(PlainFixture("books.mst")), kDailyPosts, {.ZRVDraft = true});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Completed);
  ExpectFilesAsFixture(run, PlainFixture("books.format1"));
}

TEST(DailyPosts, GenesisWithFiftyChaptersGivesSeventeenPosts) {
  ConversionRun run = Convert("<H1>T<H000>\n<BO>" + Book(1, "Genesis", 50) + Book(2, "Exodus", 1), kDailyPosts,
                              {.ZRVDraft = false});
  ASSERT_EQ(run.Files.size(), 19u) << "18 posts and seal.txt";
  for (int post = 1; post <= 17; ++post) {
    SCOPED_TRACE(post);
    const std::string& file = run.Files[PostName("", post)];
    const std::string first = std::to_string(3 * post - 2);
    EXPECT_EQ(FirstLine(file), "Subject: Genesis " + first + ", T");
    EXPECT_NE(file.find("\r\n\r\n\r\nGenesis, starting at chapter " + first + "\r\n\r\n   {" + first + ":1} Words."),
              std::string::npos);
    const int last = post == 17 ? 50 : 3 * post;
    EXPECT_NE(file.find("{" + std::to_string(last) + ":1}"), std::string::npos);
    EXPECT_EQ(file.find("{" + std::to_string(last + 1) + ":1}"), std::string::npos);
  }
  // The next book starts a post at its first chapter although the last one held two.
  EXPECT_EQ(FirstLine(run.Files["018.txt"]), "Subject: Exodus 1, T");
}

TEST(DailyPosts, MalachisSecondPostIsTheResetPost) {
  ConversionRun run = Convert("<H1>T<H000>\n<BO>" + Book(39, "Malachi", 4), kDailyPosts, {.ZRVDraft = false});
  ASSERT_EQ(run.Files.size(), 3u);
  EXPECT_EQ(run.Files["001.txt"].find("X-Reset"), std::string::npos);
  ExpectSameText(Crlf({"Subject: Malachi 4, T", "X-Reset: 1", "", "", "Malachi, starting at chapter 4", "",
                       "   {4:1} Words.", "", ""}),
                 run.Files["002.txt"], "002.txt");
}

TEST(DailyPosts, The260thNewTestamentPostIsTheResetPost) {
  ConversionRun run = Convert("<H1>T<H000>\n<BN>" + Book(64, "Matthew", 130) + Book(65, "Mark", 130), kDailyPosts,
                              {.ZRVDraft = false});
  ASSERT_EQ(run.Files.size(), 261u);
  EXPECT_EQ(run.Files["n259.txt"].find("X-Reset"), std::string::npos);
  ExpectSameText(Crlf({"Subject: Mark 130, T", "X-Reset: 1", "", "", "Mark, Chapter 130", "", "   {130:1} Words.", "",
                       ""}),
                 run.Files["n260.txt"], "n260.txt");
}

TEST(DailyPosts, SeriesNamesAndNumbering) {
  struct Case {
    const char* Name;
    std::string Body;
    bool Apocrypha;
    std::vector<std::string> Posts;  // names, in the order of their subjects below
    std::vector<std::string> Subjects;
  };
  const std::vector<Case> cases = {
      {"<BN> restarts the numbering with \"n\"", "<BO>" + Book(1, "Genesis", 1) + "<BN>" + Book(64, "Matthew", 2),
       false, {"001.txt", "n001.txt", "n002.txt"},
       {"Subject: Genesis 1, T", "Subject: Matthew 1, T", "Subject: Matthew 2, T"}},
      {"without <BN> the New Testament numbers on", "<BO>" + Book(1, "Genesis", 1) + Book(64, "Matthew", 1), false,
       {"001.txt", "n002.txt"}, {"Subject: Genesis 1, T", "Subject: Matthew 1, T"}},
      {"apocrypha included continue the Old Testament numbering",
       "<BO>" + Book(39, "Malachi", 4) + "<BA>" + Book(40, "Tobit", 2) + "<BN>" + Book(64, "Matthew", 1), true,
       {"001.txt", "002.txt", "003.txt", "n001.txt"},
       {"Subject: Malachi 1, T", "Subject: Malachi 4, T", "Subject: Tobit 1, T", "Subject: Matthew 1, T"}},
      {"apocrypha left out make no posts",
       "<BO>" + Book(39, "Malachi", 4) + "<BA>" + Book(40, "Tobit", 2) + "<BN>" + Book(64, "Matthew", 1), false,
       {"001.txt", "002.txt", "n001.txt"},
       {"Subject: Malachi 1, T", "Subject: Malachi 4, T", "Subject: Matthew 1, T"}},
      {"posts use the short name in the Old Testament and the title in the New",
       "<BO>" + Book(3, "Levi\x93ticus\x94", 1) + "<BN>" + Book(65, "The \x93Gospel\x94", 1), false,
       {"001.txt", "n001.txt"}, {"Subject: Lev 1, T", "Subject: The \"Gospel\" 1, T"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ConversionRun run = Convert("<H1>T<H000>\n" + c.Body, kDailyPosts, {.Apocrypha = c.Apocrypha, .ZRVDraft = false});
    EXPECT_EQ(run.Files.size(), c.Posts.size() + 1) << "posts and seal.txt";
    for (std::size_t i = 0; i < c.Posts.size(); ++i) {
      ASSERT_EQ(run.Files.count(c.Posts[i]), 1u) << c.Posts[i];
      EXPECT_EQ(FirstLine(run.Files[c.Posts[i]]), c.Subjects[i]) << c.Posts[i];
    }
  }
}

TEST(DailyPosts, LeftOutApocryphaWriteNothingIntoTheOpenPost) {
  const std::string source = "<H1>T<H000>\n<BO>" + Book(39, "Malachi", 1) +
                             "<BA><SB40><TT>Tobit<Tt>\n<SC1><SV1>Tobit.<RB>words<RF>A note.<Rf><CM>\n<CL>More.<CM>\n"
                             "<BN>" + Book(64, "Matthew", 1);
  ConversionRun run = Convert(source, kDailyPosts, {.Apocrypha = false, .ZRVDraft = false});
  ExpectSameText(Crlf({"Subject: Malachi 1, T", "", "", "Malachi, starting at chapter 1", "", "   {1:1} Words.", "",
                       ""}),
                 run.Files["001.txt"], "001.txt");
  ExpectSameText(Crlf({"Subject: Matthew 1, T", "", "", "Matthew, Chapter 1", "", "   {1:1} Words.", "", ""}),
                 run.Files["n001.txt"], "n001.txt");
}

struct LayoutCase {
  const char* Name;
  std::string Text;  // body of Genesis 1 after its chapter mark
  std::vector<std::string> Lines;  // the post's lines after its heading
};

TEST(DailyPosts, LayoutRules) {
  const std::vector<LayoutCase> cases = {
      {"a paragraph end right after the heading writes three spaces", "<CM>Text.<CM>", {"   ", "", "   Text.", "", ""}},
      {"a paragraph end inside a note is a line end of the note; the main line goes on",
       "<SV1>Text<RF>first<CM>second<Rf> goes on.<CM>",
       {"   {1:1} Text[1] goes on.", "", "", "", kRule, "", "Footnotes:", "[1] {1:1} first", "second", ""}},
      {"a line break inside a note is a line end of the note too", "<SV1>Text<RF>first<CL>second<Rf> goes on.<CM>",
       {"   {1:1} Text[1] goes on.", "", "", "", kRule, "", "Footnotes:", "[1] {1:1} first", "second", ""}},
      {"a flushed line keeps its trailing blanks; a wrapped one does not",
       "<SV1>" + std::string(60, 'a') + "   bbbbbbbbbb  <CL>x<CM>",
       {"   {1:1} " + std::string(60, 'a'), " bbbbbbbbbb  ", "   x", "", ""}},
      {"poetry continues after 8 spaces; its paragraph end writes no empty line",
       "<PP><CM><SV1>" + std::string(60, 'a') + " bbbbbbbbbb cc<CM>dd<Pp><CM>",
       {"   ", " {1:1} " + std::string(60, 'a'), "        bbbbbbbbbb cc", " dd", "", ""}},
      {"italics inside a note are bracketed in the note", "<SV1>A<RF>Or, <FI>b<Fi><Rf>.<CM>",
       {"   {1:1} A[1].", "", "", "", kRule, "", "Footnotes:", "[1] {1:1} Or, [b]", ""}},
      {"italics, a range note and left-out text", "<SV2><FI>So<Fi> <RB>it<RF>n<Rf> was<TC> not<Tc><RN> x<Rn>.<CM>",
       {"   {1:2} [So] [1>]it[<1] was.", "", "", "", kRule, "", "Footnotes:", "[1] {1:2} n", ""}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ConversionRun run = Convert("<H1>T<H000>\n<BO><SB1><TT>Genesis<Tt>Title words.<SC1>" + c.Text + "\n",
                                kDailyPosts, {.ZRVDraft = false});
    std::vector<std::string> lines = {"Subject: Genesis 1, T", "", "", "Genesis, starting at chapter 1", ""};
    lines.insert(lines.end(), c.Lines.begin(), c.Lines.end());
    ExpectSameText(Crlf(lines), run.Files["001.txt"], "001.txt");
  }
}

TEST(DailyPosts, PsalmHeadingsFollowAParagraphEndsLineOfThreeSpaces) {
  ConversionRun run = Convert("<H1>T<H000>\n<BO>" + Book(19, "Psalms", 4), kDailyPosts, {.ZRVDraft = false});
  ExpectSameText(Crlf({"Subject: Psalms 1, T", "", "", "Psalms, starting at chapter 1", "", "   ", "Psalm 1", "",
                       " {1:1} Words.", "", "   ", "Psalm 2", "", " {2:1} Words.", "", "   ", "Psalm 3", "",
                       " {3:1} Words.", "", ""}),
                 run.Files["001.txt"], "001.txt");
  EXPECT_EQ(FirstLine(run.Files["002.txt"]), "Subject: Psalms 4, T");
}

const std::vector<std::string> kCharsetHeaders = {
    "MIME-Version: 1.0", "Content-Type: text/plain; charset=windows-1252", "Content-Transfer-Encoding: 8bit"};

// A post whose body holds a byte of 128 or more names its character set right
// after the Subject line; a subject with such a byte is an encoded word.
TEST(DailyPosts, EightBitPostsDeclareTheirCharacterSet) {
  struct Case {
    const char* Name;
    std::string Header;  // header part of the source
    std::string Book;
    bool Draft;
    std::string File;
    std::vector<std::string> Head;  // the post's lines up to its heading
  };
  const std::string genesis = "<BO><SB1><TT>Genesis<Tt><SC1><SV1>Caf\xE9 words.<CM>\n";
  const std::vector<Case> cases = {
      {"an 8-bit word in the text", "<H1>T", genesis, false, "001.txt",
       {"Subject: Genesis 1, T", kCharsetHeaders[0], kCharsetHeaders[1], kCharsetHeaders[2], "", ""}},
      {"the headers come before X-Reset", "<H1>T", "<BO><SB39><SC1><SC2><SC3><SC4><SV1>\xE9.<CM>\n", false,
       "002.txt",
       {"Subject: Malachi 4, T", kCharsetHeaders[0], kCharsetHeaders[1], kCharsetHeaders[2], "X-Reset: 1", "", ""}},
      {"an 8-bit byte only in the draft notice", "<H1>T<H4>Br\xFBl\xE9", "<BO><SB1><SC1><SV1>A.<CM>\n", true,
       "001.txt", {"Subject: Genesis 1, T", kCharsetHeaders[0], kCharsetHeaders[1], kCharsetHeaders[2], "", ""}},
      {"an 8-bit subject alone is encoded; the ASCII body declares nothing", "<H1>Caf\xE9 (new), 1?",
       "<BO><SB1><SC1><SV1>A.<CM>\n", false, "001.txt",
       {"Subject: =?windows-1252?Q?Genesis_1=2C_Caf=E9_=28new=29=2C_1=3F?=", "", ""}},
      {"a New Testament title with an 8-bit byte is in the subject and the body", "<H1>T",
       "<BN><SB64><TT>Math\xE4us<Tt><SC1><SV1>A.<CM>\n", false, "n001.txt",
       {"Subject: =?windows-1252?Q?Math=E4us_1=2C_T?=", kCharsetHeaders[0], kCharsetHeaders[1], kCharsetHeaders[2],
        "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ConversionRun run = Convert(c.Header + "<H000>\n" + c.Book, kDailyPosts, {.ZRVDraft = c.Draft});
    ASSERT_EQ(run.Files.count(c.File), 1u);
    const std::string& post = run.Files[c.File];
    const std::string head = Crlf(c.Head);
    ExpectSameText(head, post.substr(0, head.size()), c.File);
  }
}

// The encoded subject keeps every header line within 76 columns: long subjects
// go on in further encoded words on continuation lines.
TEST(DailyPosts, LongEightBitSubjectsAreFoldedIntoShortEncodedWords) {
  ConversionRun run = Convert("<H1>" + std::string(30, '\xE9') + " Zuid-Rhijnse Vertaling<H000>\n<BO><SB1><SC1>A.\n",
                              kDailyPosts, {.ZRVDraft = false});
  const std::string& post = run.Files["001.txt"];
  const std::string header = post.substr(0, post.find("\r\n\r\n") + 2);
  std::string joined;
  std::size_t lines = 0;
  for (std::size_t start = 0; start < header.size(); ++lines) {
    const std::size_t end = header.find("\r\n", start);
    const std::string line = header.substr(start, end - start);
    EXPECT_LE(line.size(), 76u) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    joined += line;
    start = end + 2;
  }
  EXPECT_GE(lines, 3u) << header;
  // The encoded words, separated by blanks, decode to the subject.
  const std::string prefix = "=?windows-1252?Q?";
  ASSERT_EQ(joined.substr(0, 9), "Subject: ");
  std::string decoded;
  for (std::size_t at = 9; at < joined.size();) {
    ASSERT_EQ(joined.compare(at, prefix.size(), prefix), 0) << joined.substr(at);
    const std::size_t end = joined.find("?=", at + prefix.size());
    ASSERT_NE(end, std::string::npos);
    const std::string word = joined.substr(at + prefix.size(), end - at - prefix.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] == '=') {
        ASSERT_LE(i + 3, word.size()) << "an escape cut by the fold: " << word;
        decoded += static_cast<char>(std::stoi(word.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        decoded += word[i] == '_' ? ' ' : word[i];
      }
    }
    at = end + 2;
    if (at < joined.size()) {
      ASSERT_EQ(joined[at], ' ');
      ++at;
    }
  }
  EXPECT_EQ(decoded, "Genesis 1, " + std::string(30, '\xE9') + " Zuid-Rhijnse Vertaling");
}

// A lone CR (or another control character) in a header field or a mark would
// end the Subject line and start mail headers of its own.
TEST(DailyPosts, ControlCharactersInTheSubjectBecomeBlanks) {
  ConversionRun run = Convert("<H1>T\rBcc: a@b.c\x1b\x7f<H000>\n<BO><SB1><SC1\rTo: d@e.f><SV1>A.<CM>\n"
                              "<BN><SB64><TT>Mat\rthew<Tt><SC1><SV1>B.<CM>\n",
                              kDailyPosts, {.ZRVDraft = false});
  EXPECT_EQ(FirstLine(run.Files["001.txt"]), "Subject: Genesis 1 To: d@e.f, T Bcc: a@b.c  ");
  EXPECT_EQ(FirstLine(run.Files["n001.txt"]), "Subject: Mat thew 1, T Bcc: a@b.c  ");
  EXPECT_EQ(run.Files["001.txt"].substr(run.Files["001.txt"].find("\r\n"), 6), "\r\n\r\n\r\n");
}

TEST(DailyPosts, CancelInAPostStillFinishesIt) {
  ConversionRun run = Convert("<H1>T\n<H4>Draft.<H000>\n<BO>" + Book(1, "Genesis", 6), kDailyPosts,
                              {.ZRVDraft = true, .CancelAfterLines = 3});
  EXPECT_EQ(run.Outcome, ConversionOutcome::Cancelled);
  ASSERT_EQ(run.Files.count("001.txt"), 1u);
  const std::string& post = run.Files["001.txt"];
  const std::string end = "\r\n\r\n" + kRule + "\r\n\r\nDraft.\r\n";
  EXPECT_EQ(post.compare(post.size() - end.size(), end.size(), end), 0) << post;
  // Cancelled at the start of chapter 2's line: the post ends with chapter 1.
  EXPECT_NE(post.find("{1:1} Words."), std::string::npos) << post;
  EXPECT_EQ(post.find("{2:1}"), std::string::npos) << post;
  EXPECT_EQ(run.Files.count("002.txt"), 0u);
  EXPECT_EQ(run.Files.count("seal.txt"), 1u);
}

// Fails as a source that cannot be read any further, at a given call.
class FailingWindow : public TestWindow {
 public:
  void ProcessMessages() override {
    TestWindow::ProcessMessages();
    if (LinesSeen == FailAtCall) throw IoError("src.mst", "cannot read: Input/output error");
  }
  int FailAtCall = 0;
};

// The posts are created and written on a thread of their own while the
// conversion goes on; a failure is still reported with the file, the reason
// and the book being written when the post began (its chapter mark) or ended,
// however far the conversion has read since; no later post is made, and the
// conversion ends without seal.txt as before.
TEST(DailyPosts, FailuresOfThePostsThreadAreReportedAsBefore) {
  // Posts: 001 (Genesis 1-3), 002 (4-6), 003 (7), 004 (Exodus 1-3), n001 and n002.
  const std::string body = "<BO>" + Book(1, "Genesis", 7) + Book(2, "Exodus", 3) +
                           "<BN><SB64><TT>Matthew<Tt><SC1><SV1>A.<CM>\n<SC2><SV1>B.<CM>\n";
  struct Case {
    const char* Name;
    std::string Source;
    std::function<void(const std::string& out)> Prepare;
    std::string Message;  // "" for a conversion that completes
    const char* Book;     // the book the message names
    std::vector<std::string> Posts;
    int ReadErrorAtCall = 0;  // the window's call at which reading fails; 0: never
  };
  const std::string header = "<H1>T\n<H4>Draft.<H000>\n";
  const Case cases[] = {
      {"a post that cannot be created", header + body, [](const std::string& out) { ::mkdir((out + "/002.txt").c_str(), 0755); },
       "out/002.txt: cannot create: Is a directory", "Genesis", {"001.txt", "002.txt"}},
      {"the last post", header + body,
       [](const std::string& out) { ::mkdir((out + "/n002.txt").c_str(), 0755); },
       "out/n002.txt: cannot create: Is a directory", "Matthew", {"001.txt", "002.txt", "003.txt", "004.txt", "n001.txt", "n002.txt"}},
      // A read error at line 12, after Exodus's book mark has ended post 003,
      // comes after post 003's failure, which is the one reported, as made in Genesis.
      {"a later error after a failed post", header + "<BO>" + Book(1, "Genesis", 7) + Book(2, "Exodus", 3),
       [](const std::string& out) { ::mkdir((out + "/003.txt").c_str(), 0755); },
       "out/003.txt: cannot create: Is a directory", "Genesis", {"001.txt", "002.txt", "003.txt"}, 11},
      {"a link in a post's place is replaced, not written through", header + body,
       [](const std::string& out) {
         WriteFileBytes(out + "/../outside.txt", "outside");
         ASSERT_EQ(::symlink("../outside.txt", (out + "/003.txt").c_str()), 0);
       },
       "", "", {"001.txt", "002.txt", "003.txt", "004.txt", "n001.txt", "n002.txt", "seal.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    WriteFileBytes(dir / "src.mst", c.Source);
    ::mkdir((dir / "out").c_str(), 0755);
    c.Prepare(dir / "out");
    FailingWindow window;
    window.FailAtCall = c.ReadErrorAtCall;
    window.SetSourceName(dir / "src.mst");
    window.SetDestName(dir / "out/x.txt");
    window.SetFormatIndex(kDailyPosts);
    const ConversionOutcome outcome = DoConversion(window);
    std::vector<std::string> names;
    for (const auto& file : FilesIn(dir / "out")) names.push_back(file.first);
    // FilesIn lists regular files only: a directory in a post's place is listed here.
    struct stat info {};
    for (const char* post : {"002.txt", "003.txt", "n002.txt"}) {
      if (::stat((dir / "out/" + post).c_str(), &info) == 0 && S_ISDIR(info.st_mode)) names.push_back(post);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.Posts);
    if (c.Message.empty()) {
      EXPECT_EQ(outcome, ConversionOutcome::Completed);
      EXPECT_EQ(ReadFileBytes(dir / "outside.txt"), "outside");
      EXPECT_EQ(FirstLine(ReadFileBytes(dir / "out/003.txt")), "Subject: Genesis 7, T ");
      continue;
    }
    EXPECT_EQ(outcome, ConversionOutcome::Failed);
    ASSERT_EQ(window.Messages.size(), 1u);
    EXPECT_EQ(window.Messages[0], "Error! " + (dir / c.Message) + " (while writing " + c.Book + ")");
    EXPECT_FALSE(window.MessagePlaces[0].Known()) << "an output file's message has no place in the source";
  }
}

// The source itself in a post's place is refused (the check of the open
// file), and left as it was; the message is at the chapter mark that began
// the post, as a message about the source is.
TEST(DailyPosts, ThePostsThreadRefusesTheSource) {
  TempDir dir;
  const std::string source = "<H000>\n<BO>" + Book(1, "Genesis", 2);
  WriteFileBytes(dir / "001.txt", source);
  TestWindow window;
  window.SetSourceName(dir / "001.txt");
  window.SetDestName(dir / "x.txt");
  window.SetFormatIndex(kDailyPosts);
  EXPECT_EQ(DoConversion(window), ConversionOutcome::Failed);
  ASSERT_EQ(window.Messages.size(), 1u);
  EXPECT_EQ(window.Messages[0], "Error! " + (dir / "001.txt") + ": is the source file");
  EXPECT_EQ(window.MessagePlaces[0].Line, 3u);
  EXPECT_EQ(ReadFileBytes(dir / "001.txt"), source);
}

}  // namespace
}  // namespace mst::test
