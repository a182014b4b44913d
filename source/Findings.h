#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mst {

// The mistakes of a source that the check (and the reader, for the code page)
// report, in one list: each with its severity, its text and whether a
// conversion warns of it. The check and the table of docs/markup.md are
// written from it; a report names the finding and its place, and the list
// gives the rest.

enum class Severity { Error, Warning };

// Whether a conversion warns of a finding as well. A conversion goes on and
// its files stay as they are; it warns only of what changes what it writes.
enum class InConversion {
  No,
  Yes,
  ReaderMessage,  // the reader shows a message of its own for it
  Epub,           // only a conversion to the e-book, whose writer warns of it
};

// A new finding: its id here and its row in kFindings (source/Findings.cpp) at
// the same place; the compiler checks that the two agree.
enum class FindingId : unsigned char {
  ChapterNotANumber,
  VerseNotANumber,
  ChapterGoesBack,
  ChapterGivenTwice,
  VerseGoesBack,
  VerseGivenTwice,
  ChapterSkipsOne,
  ChapterSkipsMany,
  VerseSkipsOne,
  VerseSkipsMany,
  NoVerseOne,
  TextWithoutVerse,
  ChapterMeantVerse,
  VerseEmpty,
  ChapterBeforeBook,
  VerseBeforeBook,
  VerseBeforeChapter,
  VerseBeforeTitleEnd,
  BookBeforePartMark,
  TextBeforeBook,
  TextBeforeTitle,
  HelpsWithoutTitle,
  UnknownTag,
  WrongLetterCase,
  TagNotClosedOnLine,
  ClosingWithoutOpen,
  LooseClosingWithoutOpen,
  SpanOpenedAgain,
  LooseSpanOpenedAgain,
  BookGivenAgain,
  BookOutOfOrder,
  BookNotNamed,
  BookNumberWithoutBook,
  BookNameRead,
  HeaderTagInText,
  TextTagInHeader,
  TextTagsInHeader,
  NoLanguage,
  Utf8Looking,
  NotInCodePage,
  NotUtf8Byte,
  NoHeaderEnd,
  NoBookMark,
  NoEndTag,
  // Spans still open where they must have been closed (the docs' table of
  // spans, written from the tag table, lists them): an error for a span of a
  // strict rule, a warning for one of a loose rule.
  SpanOpenAtVerse,
  SpanOpenAtChapter,
  SpanOpenAtBook,
  SpanOpenAtEnd,
  LooseSpanOpenAtVerse,
  LooseSpanOpenAtChapter,
  LooseSpanOpenAtBook,
  LooseSpanOpenAtEnd,
};

// One past the last id above.
inline constexpr std::size_t kFindingIdCount = static_cast<std::size_t>(FindingId::LooseSpanOpenAtEnd) + 1;

struct FindingRule {
  FindingId Id;
  Severity Level;
  InConversion Conversion;
  // The text; %1 to %9 stand for the arguments of the report.
  const char* Text;
  // The row of the docs' table of findings: rows in a run with the same text
  // are one row there. nullptr: not in that table (the table of spans holds it).
  const char* Doc;
};

extern const FindingRule kFindings[];
extern const std::size_t kFindingCount;

const FindingRule& RuleOf(FindingId id);

// The text of a finding with its arguments in place of %1, %2, ...
std::string FindingText(FindingId id, std::initializer_list<std::string_view> args = {});

}  // namespace mst
