#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "source/Findings.h"
#include "source/MessageSink.h"
#include "source/ReadMST.h"
#include "source/TagTable.h"

namespace mst {

struct Finding {
  SourcePlace Place;
  Severity Level = Severity::Error;
  std::string Text;
  FindingId Id = FindingId::UnknownTag;
};

// "FILE:LINE:COL: error: TEXT", the compiler style that editors jump to.
std::string FindingLine(const Finding& finding);
// "FILE:LINE:COL: " for a known place, "" otherwise.
std::string PlacePrefix(const SourcePlace& place);

// Follows the tokens of a reader and finds the markup mistakes of a source:
// marks out of order, tags that are unknown or never closed, books that cannot
// be named, text that no format writes. Fed once per token; it allocates only
// when it reports, and reports each finding when it is known (a finding about
// a place is known there, or at the latest at the next verse mark, but for a
// span that may run to the next book mark), so its memory does not grow with
// what it finds. One mistake gives one finding: what follows from it is not
// reported again.
class SourceChecker {
 public:
  enum class Mode {
    Check,       // every finding, the header part included (mstcnvt-cli check)
    Conversion,  // only the findings that change what a conversion writes, from the text on
  };
  using Report = std::function<void(const Finding&)>;

  SourceChecker(const TReadMST& reader, Mode mode, Report report);

  // After each ReadToken, with its kind and text; tkEof ends the check.
  // Blanks are nothing to it, and other text only where it looks for some (the
  // reader warns of UTF-8).
  void Token(TTokenKind kind, std::string_view text) {
    constexpr unsigned kText = (1u << tkWord) | (1u << tkSpace) | (1u << tkPunct);
    if ((1u << kind) & kText) {
      if (watchText_ && kind != tkSpace) Text();
      return;
    }
    if (kind == tkEof) {
      End();
    } else {
      Tag(text);
    }
  }

 private:
  struct OpenSpan {
    std::size_t Line = 0;  // 0: not open
    std::size_t Column = 0;
    bool Reported = false;  // opened again, and said so: not reported again
  };
  // A place in the source; Line 0: none.
  struct Place {
    std::size_t Line = 0;
    std::size_t Column = 0;
  };
  // A chapter mark's finding about its number, held until its first verse
  // mark tells whether the mark was meant as a verse mark.
  struct ChapterNumberFinding {
    FindingId Id = FindingId::ChapterSkipsOne;
    bool Held = false;
    Place At;
    int Value = 0, Last = 0;
    std::size_t LastLine = 0;
  };
  // Where spans must have been closed: the next verse, chapter or book mark, or the end.
  enum class SpanEnd { Verse, Chapter, Book, End };
  static constexpr int kNone = -1;     // a chapter or verse count before its first mark
  static constexpr int kUnknown = -2;  // after a mark that is not a number: the next one is not compared

  void Tag(std::string_view text);
  void Text();
  void HelpsPart();
  void TitleOpens();
  void LostMark(mst::Tag which);
  void SyncMark(std::string_view text);
  void BookMark(std::string_view text);
  void ChapterMark(std::string_view argument);
  void VerseMark(std::string_view argument);
  bool FirstVerse(int value);
  void EndVerse();
  void EndChapter();
  void EndBookName();
  void ReportChapterNumber(const ChapterNumberFinding& finding);
  void CloseSpans(SpanEnd end);
  void End();
  bool InTitleOrNote() const;
  bool IsOpen(mst::Tag tag) const { return open_[static_cast<std::size_t>(tag)].Line != 0; }
  void WatchText();
  Place Here() const;
  // A finding at the token in hand, or at a place given.
  void Add(FindingId id, std::initializer_list<std::string_view> args = {});
  void AddAt(std::size_t line, std::size_t column, FindingId id, std::initializer_list<std::string_view> args = {});
  void AddAt(const Place& place, FindingId id, std::initializer_list<std::string_view> args = {}) {
    AddAt(place.Line, place.Column, id, args);
  }
  std::string BookText(unsigned number) const;
  std::string BookName() const;  // of the book in hand, for the texts
  std::string_view BookMarkName() const;

  const TReadMST& reader_;
  Mode mode_;
  Report report_;

  bool inHeader_;
  bool ended_ = false;
  bool anyBook_ = false;
  bool partMarkSeen_ = false;
  bool partWarned_ = false;
  bool endTag_ = false;
  bool titleWarned_ = false;    // said once per book
  bool chapterWarned_ = false;  // said once per book
  int droppedInHeader_ = 0;     // tags of the text in the header part
  std::string droppedTag_;
  Place dropped_;
  int maxBook_ = -1;
  std::uint32_t bookLine_[256] = {};  // line of each book's mark; 0: not seen
  // An empty book mark after a book given again counts on from it: part of
  // the same mistake.
  bool repeatedPart_ = false;
  bool titleEnded_ = false;
  bool titleOpened_ = false;  // a "<TT>" since the book mark
  bool chapterInBook_ = false;

  // A book name that is read as a book it does not spell, held until the
  // book's "<TN>" may give it: at the first chapter or verse mark at the latest.
  bool bookNameHeld_ = false;
  std::string bookMark_;  // the book mark as typed, while held
  Place bookMarkAt_;
  unsigned bookMarkNumber_ = 0;

  int chapter_ = kNone;  // last chapter number of the book
  std::size_t chapterLine_ = 0;
  Place chapterAt_;
  std::string chapterText_;  // the chapter as the source gives it, for the verses' texts
  // The chapter before the last chapter mark, should that mark be meant as a verse mark.
  int previousChapter_ = kNone;
  std::size_t previousChapterLine_ = 0;
  std::string previousChapterText_;
  int previousLastVerse_ = kNone;
  bool firstVerseDue_ = false;  // after a chapter mark with a number, before its first verse mark
  ChapterNumberFinding heldChapter_;
  int verse_ = kNone;  // last verse number of the chapter
  std::size_t verseLine_ = 0;
  Place verseAt_;

  // Text where it is looked for: a word or a mark of punctuation (not a blank).
  bool watchText_ = false;
  bool beforeBook_ = false;    // after the header part, before the first book mark or "<BI>"
  bool beforeTitle_ = false;   // after a book mark, before its "<TT>" or "<BI>"
  bool verseEmpty_ = false;    // after a verse mark, no text yet
  Place textBeforeBook_;       // the first text before the first book
  Place textBeforeTitle_;      // the first text between the book mark and its title
  Place textBeforeVerse_;      // the first text after a chapter mark, outside titles and notes

  std::vector<OpenSpan> open_;  // by row of the tag table
  std::vector<short> openerRow_;  // closing tags: the row of the tag they close; -1 otherwise
  int openCount_ = 0;
  int openSync_ = 0;  // of them, spans that end at the next sync mark
};

struct CheckResult {
  bool Readable = false;  // the source opened and was read to its end
  std::string Failure;    // why not
  std::vector<Finding> Findings;  // in the order found
  int Errors = 0;
  int Warnings = 0;
};

// Reads the source once and checks it; nothing is written. The findings, the
// reader's warnings among them, are in the order found.
CheckResult CheckSource(const std::string& path);

// The same, each finding handed to report as soon as it is known; the
// result's Findings stay empty.
CheckResult CheckSource(const std::string& path, const SourceChecker::Report& report);

// "3 errors, 1 warning".
std::string CheckSummary(int errors, int warnings);

// "mstcnvt-cli check SOURCE": the findings and the summary on out, a source that
// cannot be read on err. Exit status 0 without errors, 1 with, 2 unreadable.
int RunCheckCommand(const std::string& source, std::FILE* out, std::FILE* err);

// The last line of a conversion that gave warnings.
std::string WarningsSummary(int warnings, const std::string& source);

}  // namespace mst
