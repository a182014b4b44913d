#include "check/Check.h"

#include <algorithm>
#include <string_view>

#include "base/Errors.h"
#include "source/BookTables.h"

namespace mst {

namespace {

const char* SeverityText(Severity level) { return level == Severity::Error ? "error" : "warning"; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string Display(const TagInfo& info) {
  char buffer[16];
  return std::string(TagDisplay(info, buffer, sizeof buffer));
}

std::size_t RowOf(const TagInfo& info) { return static_cast<std::size_t>(TagOfRow(info)); }

// A book number that names a book: 0 to 91 but for 59 to 63, which have none.
bool HasBook(unsigned number) { return number <= 91 && !(number >= 59 && number <= 63); }

bool AllZeros(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c == '0'; });
}

}  // namespace

std::string PlacePrefix(const SourcePlace& place) {
  if (!place.Known()) return "";
  return place.File + ":" + std::to_string(place.Line) + ":" + std::to_string(place.Column) + ": ";
}

std::string FindingLine(const Finding& finding) {
  return PlacePrefix(finding.Place) + SeverityText(finding.Level) + ": " + finding.Text;
}

std::string CheckSummary(int errors, int warnings) {
  return std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
         (warnings == 1 ? " warning" : " warnings");
}

std::string WarningsSummary(int warnings, const std::string& source) {
  return std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") +
         ": run mstcnvt-cli check " + source;
}

SourceChecker::SourceChecker(const TReadMST& reader, Mode mode, Report report)
    : reader_(reader), mode_(mode), report_(std::move(report)), inHeader_(mode == Mode::Check),
      open_(kTagCount), openerRow_(kTagCount, -1) {
  for (std::size_t row = 0; row < kTagCount; ++row) {
    if (kTagTable[row].Opener != mst::Tag::None) openerRow_[row] = static_cast<short>(kTagTable[row].Opener);
  }
  // A conversion starts after the header part; without its end nothing is converted.
  if (mode_ == Mode::Conversion && !reader_.HeaderEnded) {
    AddAt(1, 1, Severity::Error,
          "no end of the header part (\"<H000>\"): the whole file is read as the header", true);
  }
}

void SourceChecker::Tag(std::string_view text) {
  const std::string& line = reader_.Line;
  // The reader ends a tag without ">" at the end of its line.
  const bool unclosed = reader_.LinePos == line.size() + 1 && (line.empty() || line.back() != '>');
  if (unclosed) {
    Add(Severity::Error,
        "tag " + Quoted(std::string_view(text).substr(0, text.size() - 1)) +
            " is not closed on its line (no \">\")",
        false);
  }
  const TagInfo* info = FindTag(text);
  if (inHeader_) {
    if (info != nullptr && info->Where == TagPlace::Header) {
      if (TagOfRow(*info) == mst::Tag::HeaderEnd) {
        inHeader_ = false;
        if (droppedInHeader_ > 0) {
          std::string more = droppedInHeader_ > 1
                                 ? " (and " + std::to_string(droppedInHeader_ - 1) + " more)"
                                 : std::string();
          AddAt(droppedLine_, droppedColumn_, Severity::Warning,
                "tag " + droppedTag_ + more +
                    " stands in the header part, before \"<H000>\", and is dropped",
                false);
        }
      }
    } else if (info == nullptr && text[1] == 'H' && !unclosed) {
      Add(Severity::Error, "unknown tag " + Quoted(text), true);
    } else if (droppedInHeader_++ == 0) {
      droppedTag_ = Quoted(text);
      droppedLine_ = reader_.LineNumber;
      droppedColumn_ = reader_.TokenColumn();
    }
    return;
  }
  if (info == nullptr) {
    if (unclosed) return;
    if (const TagInfo* near = FindTagIgnoringCase(text)) {
      Add(Severity::Error,
          Quoted(text) + " is not a tag: letter case counts (" + Quoted(Display(*near)) + ")", true);
    } else {
      Add(Severity::Error, "unknown tag " + Quoted(text), true);
    }
    return;
  }
  if (info->Where == TagPlace::Header) {
    Add(Severity::Warning,
        "header tag " + Quoted(text) + " after the header part: the text after it is taken as header text too",
        false);
    return;
  }

  switch (info->Kind) {
    case tkSyncTag:
      SyncMark(text);
      break;
    case tkBookTitleTag:
      switch (TagOfRow(*info)) {
        case mst::Tag::OldTestament:
        case mst::Tag::NewTestament:
        case mst::Tag::Apocrypha:
        case mst::Tag::Helps: partMarkSeen_ = true; break;
        case mst::Tag::TitleClose: titleEnded_ = true; break;
        default: break;
      }
      break;
    case tkEndTag:
      endTag_ = true;
      break;
    default:
      break;
  }

  if (info->Opener != mst::Tag::None) {
    OpenSpan& span = open_[static_cast<std::size_t>(openerRow_[RowOf(*info)])];
    if (span.Line != 0) {
      span.Line = 0;
      --openCount_;
      if (kTagTable[openerRow_[RowOf(*info)]].Scope == SpanScope::SyncMark) --openSync_;
    } else if (info->CloseRule != PairRule::None) {
      Add(info->CloseRule == PairRule::Strict ? Severity::Error : Severity::Warning,
          "closing tag " + Quoted(text) + " without an open " + Quoted(InfoOf(info->Opener).Text), false);
    }
  }
  if (info->Scope != SpanScope::None) {
    OpenSpan& span = open_[RowOf(*info)];
    if (span.Line != 0) {
      Add(Severity::Warning,
          Quoted(text) + " opened again, open since line " + std::to_string(span.Line), false);
    } else {
      ++openCount_;
      if (info->Scope == SpanScope::SyncMark) ++openSync_;
    }
    span.Line = reader_.LineNumber;
    span.Column = reader_.TokenColumn();
  }
}

void SourceChecker::SyncMark(std::string_view text) {
  switch (TagOf(text)) {
    case mst::Tag::BookMark:
      CloseSpans(SpanScope::BookMark, "the next book mark");
      BookMark(text);
      break;
    case mst::Tag::ChapterMark:
      CloseSpans(SpanScope::SyncMark, "the next chapter mark");
      NumberMark(text, true);
      break;
    case mst::Tag::VerseMark:
      CloseSpans(SpanScope::SyncMark, "the next verse mark");
      NumberMark(text, false);
      break;
    default:
      break;
  }
}

// Reports the spans that must be closed at this point: at a sync mark those of
// sync-mark scope, at a book mark those of both scopes, at the end all.
void SourceChecker::CloseSpans(SpanScope scope, const char* where) {
  // At every verse mark: most often nothing of that scope is open.
  if (openCount_ == 0 || (scope == SpanScope::SyncMark && openSync_ == 0)) return;
  for (std::size_t row = 0; row < kTagCount; ++row) {
    OpenSpan& span = open_[row];
    if (span.Line == 0) continue;
    const TagInfo& info = kTagTable[row];
    if (info.Scope != SpanScope::SyncMark && scope != SpanScope::BookMark) continue;
    const bool strict = info.SpanRule == PairRule::Strict;
    AddAt(span.Line, span.Column, strict ? Severity::Error : Severity::Warning,
          Quoted(info.Text) + " opened here is not closed (" + Quoted(CloserText(TagOfRow(info))) + ") before " + where +
              " (line " + std::to_string(reader_.LineNumber) + ")",
          strict);
    span.Line = 0;
    --openCount_;
    if (info.Scope == SpanScope::SyncMark) --openSync_;
  }
}

std::string SourceChecker::BookText(unsigned number) const {
  const std::string name = BookNameOf(number);
  return name.empty() ? "number " + std::to_string(number) : name + " (" + std::to_string(number) + ")";
}

void SourceChecker::BookMark(std::string_view text) {
  const std::string_view name = std::string_view(text).substr(3, text.size() - 4);
  const unsigned number = reader_.BookNumber;
  if (!partMarkSeen_ && !partWarned_) {
    partWarned_ = true;
    Add(Severity::Warning,
        "book mark before any part mark (\"<BO>\", \"<BN>\", \"<BA>\" or \"<BI>\"): "
        "most formats write nothing until one comes",
        false);
  }
  bool named = true;
  if (!name.empty() && number == 0 && !AllZeros(name)) {
    named = false;
    Add(Severity::Error,
        "book " + Quoted(name) + " is not a name, an abbreviation or a number of a book", true);
  } else if (!HasBook(number)) {
    named = false;
    Add(Severity::Error, "book number " + std::to_string(number) + " has no book", true);
  }
  if (named) {
    if (bookLine_[number] != 0) {
      Add(Severity::Error,
          "book " + BookText(number) + " given twice (first at line " + std::to_string(bookLine_[number]) + ")",
          true);
    } else if (static_cast<int>(number) < maxBook_) {
      Add(Severity::Warning,
          "book " + BookText(number) + " comes after " + BookText(static_cast<unsigned>(maxBook_)) +
              ": not in canonical order",
          false);
    }
    if (bookLine_[number] == 0) bookLine_[number] = static_cast<std::uint32_t>(reader_.LineNumber);
    maxBook_ = std::max(maxBook_, static_cast<int>(number));
  }
  anyBook_ = true;
  titleEnded_ = chapterInBook_ = titleWarned_ = chapterWarned_ = false;
  chapter_ = verse_ = -1;
}

void SourceChecker::NumberMark(std::string_view text, bool chapter) {
  const char* what = chapter ? "chapter" : "verse";
  if (!anyBook_) {
    Add(Severity::Error, std::string(what) + " mark before any book mark", false);
    return;
  }
  auto book = [this] { return reader_.BookName.empty() ? BookText(reader_.BookNumber) : reader_.BookName; };
  if (!chapter && !chapterInBook_ && !chapterWarned_) {
    chapterWarned_ = true;
    Add(Severity::Error, "verse mark before the first chapter mark of " + book(), false);
  }
  if (!chapter && !titleEnded_ && !titleWarned_) {
    titleWarned_ = true;
    Add(Severity::Error,
        "verse mark before the end of the title of " + book() +
            " (\"<Tt>\"): several formats drop the text before it",
        false);
  }
  if (chapter) {
    chapterInBook_ = true;
    verse_ = -1;
  }
  const std::string_view argument = std::string_view(text).substr(3, text.size() - 4);
  int value = chapter ? reader_.ChapterNumber : reader_.VerseNumber;
  if (!argument.empty() && !ParseMarkNumber(argument, value)) {
    Add(Severity::Error, std::string(what) + " " + Quoted(argument) + " is not a number from 0 to 255",
        false);
    if (chapter) chapter_ = -1;
    return;
  }
  int& last = chapter ? chapter_ : verse_;
  std::size_t& lastLine = chapter ? chapterLine_ : verseLine_;
  const int expected = last < 0 ? 1 : last + 1;
  // Texts are made only for a finding: this runs at every verse.
  if (value < expected && last >= 0) {
    // "3:5" for a verse, "3" for a chapter.
    auto ref = [&](int number) {
      return chapter ? std::to_string(number) : reader_.ChapterStr + ":" + std::to_string(number);
    };
    if (value == last) {
      Add(Severity::Error,
          std::string(what) + " " + ref(value) + " given twice (first at line " + std::to_string(lastLine) + ")",
          true);
    } else {
      Add(Severity::Error,
          std::string(what) + " " + ref(value) + " goes back after " + (chapter ? "chapter " : "") + ref(last) +
              " (line " + std::to_string(lastLine) + ")",
          true);
    }
  } else if (value > expected) {
    auto ref = [&](int number) {
      return chapter ? std::to_string(number) : reader_.ChapterStr + ":" + std::to_string(number);
    };
    const bool one = value - 1 == expected;
    const std::string skipped = one ? ref(expected) : ref(expected) + " to " + ref(value - 1);
    Add(Severity::Warning,
        std::string(what) + " " + ref(value) + " skips " + (chapter ? (one ? "chapter " : "chapters ") : "") +
            skipped,
        false);
  }
  last = value;
  lastLine = reader_.LineNumber;
}

void SourceChecker::End() {
  if (ended_) return;
  ended_ = true;
  const std::size_t line = reader_.LineNumber;
  if (inHeader_) {
    AddAt(1, 1, Severity::Error,
          "no end of the header part (\"<H000>\"): the whole file is read as the header", true);
    return;
  }
  if (mode_ == Mode::Conversion && !reader_.HeaderEnded) return;
  // Every span still open is reported where it was opened.
  if (openCount_ > 0) {
    for (std::size_t row = 0; row < kTagCount; ++row) {
      OpenSpan& span = open_[row];
      if (span.Line == 0) continue;
      const TagInfo& info = kTagTable[row];
      const bool strict = info.SpanRule == PairRule::Strict;
      AddAt(span.Line, span.Column, strict ? Severity::Error : Severity::Warning,
            Quoted(info.Text) + " opened here is not closed (" + Quoted(CloserText(TagOfRow(info))) +
                ") before the end of the text (line " + std::to_string(line) + ")",
            strict);
      span.Line = 0;
    }
    openCount_ = openSync_ = 0;
  }
  if (!anyBook_) AddAt(line, 1, Severity::Error, "no book mark (\"<SB...>\") in the text", true);
  if (!endTag_) AddAt(line, 1, Severity::Error, "no end tag \"<ZZ>\"", false);
}

void SourceChecker::Add(Severity level, const std::string& text, bool changesOutput) {
  AddAt(reader_.LineNumber, reader_.TokenColumn(), level, text, changesOutput);
}

void SourceChecker::AddAt(std::size_t line, std::size_t column, Severity level, const std::string& text,
                          bool changesOutput) {
  if (mode_ == Mode::Conversion) {
    if (!changesOutput) return;
    level = Severity::Warning;  // a conversion goes on; its files stay as they are
  }
  Finding finding;
  finding.Place.File = reader_.FileName;
  finding.Place.Line = line;
  finding.Place.Column = column;
  finding.Level = level;
  finding.Text = text;
  report_(finding);
}

namespace {

// The reader's own warnings (UTF-8) become findings; its messages about bad
// marks are the checker's findings already.
class CheckSink : public MessageSink {
 public:
  explicit CheckSink(std::vector<Finding>& findings) : findings_(findings) {}
  void ShowMessage(const std::string&) override {}
  void ShowWarning(const SourcePlace& place, const std::string& text) override {
    findings_.push_back(Finding{place, Severity::Warning, text});
  }

 private:
  std::vector<Finding>& findings_;
};

}  // namespace

CheckResult CheckSource(const std::string& path) {
  CheckResult result;
  CheckSink sink(result.Findings);
  TReadMST reader(sink);
  if (!reader.BeginSource(path)) {
    result.Failure = "Cannot open source file: " + path;
    return result;
  }
  SourceChecker checker(reader, SourceChecker::Mode::Check,
                        [&result](const Finding& finding) { result.Findings.push_back(finding); });
  TTokenKind kind = tkEof;
  std::string text;
  try {
    do {
      reader.ReadToken(kind, text);
      checker.Token(kind, text);
    } while (kind != tkEof);
  } catch (const IoError& error) {
    result.Failure = std::string("Error! ") + error.what();
    reader.CloseSource();
    return result;
  }
  reader.CloseSource();
  // Spans are reported where they were opened, once their end is known.
  std::stable_sort(result.Findings.begin(), result.Findings.end(), [](const Finding& a, const Finding& b) {
    return a.Place.Line != b.Place.Line ? a.Place.Line < b.Place.Line : a.Place.Column < b.Place.Column;
  });
  for (const Finding& finding : result.Findings) {
    (finding.Level == Severity::Error ? result.Errors : result.Warnings) += 1;
  }
  result.Readable = true;
  return result;
}

int RunCheckCommand(const std::string& source, std::FILE* out, std::FILE* err) {
  const CheckResult result = CheckSource(source);
  if (!result.Readable) {
    std::fprintf(err, "%s\n", result.Failure.c_str());
    return 2;
  }
  for (const Finding& finding : result.Findings) std::fprintf(out, "%s\n", FindingLine(finding).c_str());
  std::fprintf(out, "%s\n", CheckSummary(result.Errors, result.Warnings).c_str());
  return result.Errors > 0 ? 1 : 0;
}

}  // namespace mst
