// Destination format 1: daily posts, numbered mail messages of plain text.
#include "formats/DailyPosts.h"

#include <cstdio>

#include "conversion/LineFilling.h"
#include "conversion/PartMarks.h"
#include "conversion/Paths.h"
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

// "<folder>[n]<number, at least three digits>.txt"
void OpenPostFile(ConversionState& state, const PostCounters& posts, bool newTestament) {
  char number[16];
  std::snprintf(number, sizeof number, "%03d", posts.PostNumber);
  state.OutFileName = DestFolder(state.Self.DestName());
  if (newTestament) state.OutFileName += 'n';
  state.OutFileName += number;
  state.OutFileName += ".txt";
  state.OutFile.Create(PlatformPath(state.OutFileName));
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
  if (state.OutFileOpen) FinishTextFile(state);
  state.NoteNumber = 1;
  ++posts.PostNumber;
  OpenPostFile(state, posts, false);

  std::string subject = "Subject: ";
  subject += ShortNameOf(reader.BookNumber);
  subject += ' ';
  subject += reader.ChapterStr;
  subject += ", ";
  subject += reader.Header1;
  state.OutFile.WriteLine(subject);
  // The post at Malachi's fourth chapter ends the Old Testament cycle.
  if (reader.BookNumber == kMalachi && posts.ChaptersInPost == 4) state.OutFile.WriteLine("X-Reset: 1");
  WriteHeading(state, ", starting at chapter ");
}

void StartNewTestamentPost(ConversionState& state, PostCounters& posts) {
  const TReadMST& reader = state.Reader;
  state.NoteNumber = 1;
  if (state.OutFileOpen) FinishTextFile(state);
  ++posts.PostNumber;
  OpenPostFile(state, posts, true);

  std::string subject = "Subject: ";
  subject += AsciiQuotes(reader.Title);
  subject += ' ';
  subject += reader.ChapterStr;
  subject += ", ";
  subject += AsciiQuotes(reader.Header1);
  state.OutFile.WriteLine(subject);
  // The 260th post ends the New Testament cycle.
  if (posts.PostNumber == kNewTestamentResetPost) state.OutFile.WriteLine("X-Reset: 1");
  WriteHeading(state, ", Chapter ");
}

bool WritesIntoPost(const std::string& tag) {
  return tag == "<CM>" || tag == "<CL>" || tag == "<RB>" || tag == "<RF>" || tag == "<Rf>";
}

class DailyPostWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting ASCII postings"; }
  bool WantsAscii() const override { return true; }

  void Start(ConversionState& state) override {
    posts_.PostBook = 255;
    posts_.ChaptersInPost = 0;
    posts_.PostNumber = 0;
    state.OutFileOpen = false;
    state.LineText.assign(1, ' ');
    state.Skipping = false;
  }

  void HandleToken(ConversionState& state) override {
    // A part that is not printed (the Apocrypha left out) opens no post, so the
    // last printed post is still open: its paragraph, line and note marks must
    // not write empty lines, markers or note entries into that post.
    if (!state.Printing && state.TokenKind == tkFormatTag && WritesIntoPost(state.TokenText)) return;
    if (HandleSharedTextToken(state, WrapPostLine)) return;
    const std::string& tag = state.TokenText;
    switch (state.TokenKind) {
      case tkEof:
        FinishTextFile(state);
        break;
      case tkBookTitleTag:
        if (ApplyPartMark(state)) {
          // The New Testament series counts from 1 again.
          if (tag == "<BN>") posts_.PostNumber = 0;
        }
        break;
      case tkSyncTag:
        if (!state.Printing) break;
        if (IsSyncMark(tag, 'C')) {
          StartPost(state, posts_);
          if (state.Reader.BookNumber == 19) {
            FlushPostLine(state);
            WritePsalmHeading(state);
          }
        } else if (IsSyncMark(tag, 'B')) {
          state.Prose = true;
          FinishTextFile(state);
        }
        break;
      case tkFormatTag:
        HandleParagraphTag(state, FlushPostLine);
        break;
      default:
        break;
    }
  }

  void Finish(ConversionState& state) override { FinishTextFile(state); }

 private:
  PostCounters posts_;
};

}  // namespace

void StartPost(ConversionState& state, PostCounters& posts) {
  if (state.Reader.BookNumber < kFirstNewTestamentBook) {
    StartOldTestamentPost(state, posts);
  } else {
    StartNewTestamentPost(state, posts);
  }
}

std::unique_ptr<FormatWriter> MakeDailyPostWriter() { return std::make_unique<DailyPostWriter>(); }

}  // namespace mst
