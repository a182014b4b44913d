#pragma once

#include <cstddef>
#include <string_view>

#include "source/FormatList.h"
#include "source/Tokens.h"

namespace mst {

// The tags of Marked Scripture Text, in one list: the check applies its rules,
// and docs/markup.md is written from it (tools/markup_doc prints the page; a
// test fails when the page and the list differ).

enum class TagMatch {
  Exact,   // the whole tag, "<CM>"
  Prefix,  // a fixed start and an argument up to ">", "<SB" for "<SBGenesis>"
};

// Where a tag may stand.
enum class TagPlace {
  Header,  // the header part, up to "<H000>"
  Body,    // the text after the header part
};

// Where a span that a tag opens must have been closed.
enum class SpanScope {
  None,      // the tag opens no span (or the span may run on)
  SyncMark,  // before the next book, chapter or verse mark
  BookMark,  // before the next book mark
};

// How firmly a pairing rule holds: a broken Strict rule is an error, a broken
// Loose rule a warning (the markup allows readings), None is no rule.
enum class PairRule { None, Loose, Strict };

// Each row has a cell for each destination format, in the order of their index
// (source/FormatList.def names the columns); a format added later gets a cell
// in each row (rows that leave it out read "ignored"). A cell with a code span
// (`...`) is already written for the pages; others are put in one when they
// hold a tag.

// The column of a format by its name (FormatInfo::Column), or -1.
int FormatColumn(std::string_view name);

struct TagInfo {
  const char* Tag;         // the tag, or its fixed start for TagMatch::Prefix
  TagMatch Match;
  TTokenKind Kind;         // the token kind the reader gives it
  const char* Closer;      // opening tags: the closing tag(s) as a person reads them; nullptr: none
  SpanScope Scope;         // opening tags: where the span must be closed
  PairRule SpanRule;       // opening tags: how firmly Scope holds
  const char* Opener;      // closing tags: the tag whose span this closes; nullptr: none
  PairRule CloseRule;      // closing tags: how wrong it is when no such span is open
  TagPlace Where;
  const char* Meaning;     // one line for translators
  const char* Formats[kFormatCount];  // what each format makes of it; nullptr: ignored
};

extern const TagInfo kTagTable[];
extern const std::size_t kTagCount;

// The row of a tag token ("<CM>", "<SBGenesis>"), or nullptr for a tag the
// converter does not know. Letter case counts, as it does for the writers.
const TagInfo* FindTag(std::string_view tag);

// The row a tag would have if its letter case were right ("<sv3>", "<Cm>"), or nullptr.
const TagInfo* FindTagIgnoringCase(std::string_view tag);

// The form of a row's tag as people write it: "<CM>", "<SB...>".
std::string_view TagDisplay(const TagInfo& info, char* buffer, std::size_t size);

}  // namespace mst
