// Destination format 1: daily posts, numbered mail messages of plain text.
#include "formats/DailyPosts.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "base/Paths.h"
#include "conversion/LineFilling.h"
#include "conversion/TextHelpers.h"
#include "formats/Formats.h"
#include "formats/PlainTextTokens.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"

namespace mst {
namespace {

constexpr BookNumberT kFirstNewTestamentBook = 64;
constexpr BookNumberT kMalachi = 39;
constexpr int kNewTestamentResetPost = 260;

bool IsHighByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

bool HasHighByte(std::string_view text) {
  for (char c : text) {
    if (IsHighByte(c)) return true;
  }
  return false;
}

// Header text from the source's fields and marks: a control character (a lone
// CR or LF above all) would end the header line and start another.
void BlankControlCharacters(std::string& text) {
  for (char& c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
}

// The Subject line. A subject with 8-bit bytes is written as RFC 2047 encoded
// words in code page 1252 (Q encoding), each short enough for a 76-column
// header line, folded onto continuation lines.
void WriteSubject(ConversionState& state, std::string subject) {
  BlankControlCharacters(subject);
  if (!HasHighByte(subject)) {
    state.OutFile.Write("Subject: ");
    state.OutFile.WriteLine(subject);
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  constexpr std::size_t kMaxEncoded = 48;  // "Subject: " + "=?windows-1252?Q?" + 48 + "?=" is 76
  std::string line = "Subject: =?windows-1252?Q?";
  std::size_t encoded = 0;
  for (char c : subject) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '!' || byte == '*' || byte == '+' || byte == '-' || byte == '/' || byte == ' ';
    const std::size_t length = plain ? 1 : 3;
    if (encoded + length > kMaxEncoded) {
      line += "?=\r\n =?windows-1252?Q?";
      encoded = 0;
    }
    if (byte == ' ') {
      line += '_';
    } else if (plain) {
      line += c;
    } else {
      line += '=';
      line += kHex[byte >> 4];
      line += kHex[byte & 15];
    }
    encoded += length;
  }
  line += "?=";
  state.OutFile.WriteLine(line);
}

WritingAt WritingNow(const ConversionState& state) {
  return WritingAt{state.Reader.BookNumber, state.Reader.BookName, state.Reader.Place()};
}

// Ends the open post. The post was held in memory: one whose body holds a byte
// of 128 or more declares its character set after the Subject line; a post in
// plain ASCII is written as it is, by the posts' own thread.
void FinishPost(ConversionState& state, PostCounters& posts) {
  if (!state.OutFileOpen) return;
  WriteTextFileEnd(state);
  state.OutFileOpen = false;
  std::string& post = state.OutFile.HeldText();
  const std::size_t headerEnd = post.find("\r\n\r\n");
  if (headerEnd != std::string::npos && HasHighByte(std::string_view(post).substr(headerEnd))) {
    // The Subject line, folded or not, ends where the next line starts without a blank.
    std::size_t subjectEnd = post.find("\r\n");
    while (subjectEnd < headerEnd && post[subjectEnd + 2] == ' ') subjectEnd = post.find("\r\n", subjectEnd + 2);
    post.insert(subjectEnd + 2,
                "MIME-Version: 1.0\r\n"
                "Content-Type: text/plain; charset=windows-1252\r\n"
                "Content-Transfer-Encoding: 8bit\r\n");
  }
  std::string name = state.OutFile.Name();
  posts.Files->Write(std::move(name), state.OutFile.TakeHeld(), posts.Opened, WritingNow(state));
}

// "<folder>[n]<number, at least three digits>.txt", held until the post ends.
void OpenPostFile(ConversionState& state, PostCounters& posts, bool newTestament) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", posts.PostNumber);
  state.OutFileName = DestFolder(state.Self.DestName());
  if (newTestament) state.OutFileName += 'n';
  state.OutFileName += number;
  state.OutFileName += ".txt";
  state.OutFile.CreateHeld(PlatformPath(state.OutFileName));
  posts.Opened = WritingNow(state);
}

// The empty lines around the heading, then the text's first line.
void WriteHeading(ConversionState& state, const char* caption) {
  state.OutFile.WriteLine("");
  state.OutFile.WriteLine("");
  std::string heading = AsciiQuotes(state.Reader.Title);
  heading += caption;
  heading += state.Reader.ChapterStr;
  state.OutFile.WriteLine(heading);
  state.OutFile.WriteLine("");
  state.OutFileOpen = true;
  state.LineText.assign(state.Prose ? 3 : 0, ' ');
}

void StartOldTestamentPost(ConversionState& state, PostCounters& posts) {
  const TReadMST& reader = state.Reader;
  ++posts.ChaptersInPost;
  if (reader.BookNumber == posts.PostBook && posts.ChaptersInPost % 3 != 1) return;
  if (reader.BookNumber != posts.PostBook) {
    posts.PostBook = reader.BookNumber;
    posts.ChaptersInPost = 1;
  }
  if (state.OutFileOpen) FinishPost(state, posts);
  state.NoteNumber = 1;
  ++posts.PostNumber;
  OpenPostFile(state, posts, false);

  std::string subject = ShortNameOf(reader.BookNumber);
  subject += ' ';
  subject += reader.ChapterStr;
  subject += ", ";
  subject += reader.Header1;
  WriteSubject(state, std::move(subject));
  // The post at Malachi's fourth chapter ends the Old Testament cycle.
  if (reader.BookNumber == kMalachi && posts.ChaptersInPost == 4) state.OutFile.WriteLine("X-Reset: 1");
  WriteHeading(state, ", starting at chapter ");
}

void StartNewTestamentPost(ConversionState& state, PostCounters& posts) {
  const TReadMST& reader = state.Reader;
  state.NoteNumber = 1;
  if (state.OutFileOpen) FinishPost(state, posts);
  ++posts.PostNumber;
  OpenPostFile(state, posts, true);

  std::string subject = AsciiQuotes(reader.Title);
  subject += ' ';
  subject += reader.ChapterStr;
  subject += ", ";
  subject += AsciiQuotes(reader.Header1);
  WriteSubject(state, std::move(subject));
  // The 260th post ends the New Testament cycle.
  if (posts.PostNumber == kNewTestamentResetPost) state.OutFile.WriteLine("X-Reset: 1");
  WriteHeading(state, ", Chapter ");
}

class DailyPostWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting ASCII postings"; }
  bool WantsAscii() const override { return true; }
  bool WantsRuns() const override { return true; }

  void Start(ConversionState& state) override {
    posts_.PostBook = 255;
    posts_.ChaptersInPost = 0;
    posts_.PostNumber = 0;
    files_ = std::make_unique<FinishedFiles>(state.OutputFiles);
    posts_.Files = files_.get();
    state.OutFileOpen = false;
    state.LineText.assign(1, ' ');
    state.Skipping = false;
  }

  void HandleToken(ConversionState& state) override {
    // A part that is not printed (the Apocrypha left out) opens no post, so the
    // last printed post is still open: its paragraph, line and note marks must
    // not write empty lines, markers or note entries into that post.
    if (IsUnprintedFileMark(state)) return;
    if (HandleSharedTextToken(state, WrapPostLine)) return;
    if (state.TokenKind == tkEof) {
      FinishPost(state, posts_);
      return;
    }
    switch (state.TokenTag) {
      case Tag::NewTestament:
        // The New Testament series counts from 1 again.
        posts_.PostNumber = 0;
        break;
      case Tag::ChapterMark:
        if (!state.Printing) break;
        StartPost(state, posts_);
        if (state.Reader.BookNumber == kPsalms) {
          FlushPostLine(state);
          WritePsalmHeading(state);
        }
        break;
      case Tag::BookMark:
        if (!state.Printing) break;
        state.Prose = true;
        FinishPost(state, posts_);
        break;
      case Tag::ParagraphEnd:
      case Tag::LineBreak:
        HandleParagraphTag(state, FlushPostLine);
        break;
      default:
        break;
    }
  }

  // Every post is on disk (or its failure thrown) before the trailer.
  void Finish(ConversionState& state) override {
    FinishPost(state, posts_);
    files_->Finish();
  }
  void Abandon() override {
    if (files_) files_->Abandon();
  }

 private:
  PostCounters posts_;
  std::unique_ptr<FinishedFiles> files_;
};

}  // namespace

void StartPost(ConversionState& state, PostCounters& posts) {
  if (state.Reader.BookNumber < kFirstNewTestamentBook) {
    StartOldTestamentPost(state, posts);
  } else {
    StartNewTestamentPost(state, posts);
  }
}

std::unique_ptr<FormatWriter> MakeDailyPostsWriter() { return std::make_unique<DailyPostWriter>(); }

}  // namespace mst
