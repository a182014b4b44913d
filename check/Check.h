#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "source/MessageSink.h"
#include "source/ReadMST.h"
#include "source/TagTable.h"

namespace mst {

enum class Severity { Error, Warning };

struct Finding {
  SourcePlace Place;
  Severity Level = Severity::Error;
  std::string Text;
};

// "FILE:LINE:COL: error: TEXT", the compiler style that editors jump to.
std::string FindingLine(const Finding& finding);
// "FILE:LINE:COL: " for a known place, "" otherwise.
std::string PlacePrefix(const SourcePlace& place);

// Follows the tokens of a reader and finds the markup mistakes of a source:
// marks out of order, tags that are unknown or never closed, books that cannot
// be named. Fed once per token; it allocates only when it reports.
class SourceChecker {
 public:
  enum class Mode {
    Check,       // every finding, the header part included (mstcnvt-cli check)
    Conversion,  // only the findings that change what a conversion writes, from the text on
  };
  using Report = std::function<void(const Finding&)>;

  SourceChecker(const TReadMST& reader, Mode mode, Report report);

  // After each ReadToken, with its kind and text; tkEof ends the check.
  // Words, blanks and punctuation are nothing to it (the reader warns of UTF-8).
  void Token(TTokenKind kind, std::string_view text) {
    constexpr unsigned kText = (1u << tkWord) | (1u << tkSpace) | (1u << tkPunct);
    if ((1u << kind) & kText) return;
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
  };

  void Tag(std::string_view text);
  void SyncMark(std::string_view text);
  void BookMark(std::string_view text);
  void NumberMark(std::string_view text, bool chapter);
  void CloseSpans(SpanScope scope, const char* what);
  void End();
  void Add(Severity level, const std::string& text, bool changesOutput);
  void AddAt(std::size_t line, std::size_t column, Severity level, const std::string& text,
             bool changesOutput);
  std::string BookText(unsigned number) const;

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
  std::size_t droppedLine_ = 0;
  std::size_t droppedColumn_ = 0;
  int maxBook_ = -1;
  std::uint32_t bookLine_[256] = {};  // line of each book's mark; 0: not seen
  bool titleEnded_ = false;
  bool chapterInBook_ = false;
  int chapter_ = -1;  // last chapter number of the book; -1: none yet
  std::size_t chapterLine_ = 0;
  int verse_ = -1;  // last verse number of the chapter; -1: none yet
  std::size_t verseLine_ = 0;
  std::vector<OpenSpan> open_;  // by row of the tag table
  std::vector<short> openerRow_;  // closing tags: the row of the tag they close; -1 otherwise
  int openCount_ = 0;
  int openSync_ = 0;  // of them, spans that end at the next sync mark
};

struct CheckResult {
  bool Readable = false;  // the source opened and was read to its end
  std::string Failure;    // why not
  std::vector<Finding> Findings;  // in source order
  int Errors = 0;
  int Warnings = 0;
};

// Reads the source once and checks it; nothing is written.
CheckResult CheckSource(const std::string& path);

// "3 errors, 1 warning".
std::string CheckSummary(int errors, int warnings);

// "mstcnvt-cli check SOURCE": the findings and the summary on out, a source that
// cannot be read on err. Exit status 0 without errors, 1 with, 2 unreadable.
int RunCheckCommand(const std::string& source, std::FILE* out, std::FILE* err);

// The last line of a conversion that gave warnings.
std::string WarningsSummary(int warnings, const std::string& source);

}  // namespace mst
