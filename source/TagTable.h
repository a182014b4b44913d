#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "source/FormatList.h"
#include "source/Tokens.h"

namespace mst {

// The tags of Marked Scripture Text, in one list (source/TagList.def): the
// enum below, the reader's token kinds, the check's rules and docs/markup.md
// come from it (tools/markup_doc prints the page; a test fails when the page
// and the list differ), and a test converts every tag in every format to show
// that a format ignores exactly the tags whose cell is empty.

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
  None,      // the tag opens no span
  SyncMark,  // before the next book, chapter or verse mark
  BookMark,  // before the next book mark
};

// How firmly a pairing rule holds: a broken Strict rule is an error, a broken
// Loose rule a warning (the markup allows readings), None is no rule.
enum class PairRule { None, Loose, Strict };

// What a tag means to the state that every writer shares, whatever the format.
enum class TagEffect {
  None,
  PartWritten,    // "<BO>", "<BN>": the text after it is written
  PartApocrypha,  // "<BA>": written only with the Apocrypha option
  PartAlways,     // "<BI>": a part that is always written, a new output unit (its book needs no title)
  BookBegins,     // "<SB...>": a new book; one given before ends the conversion
  BookText,       // "<SC...>", "<SV...>": a book without a title end gets one before its text
  TitleBegins,    // "<TT>": the book's title; its words are no text of the book
  TitleEnd,       // "<Tt>": formats with one output unit a book start it
  LeftOutBegins,  // "<TC>", "<RN>": the words after it are left out
  LeftOutEnds,    // "<Tc>", "<Rn>"
  PoetryBegins,   // "<PP>": lines rather than prose paragraphs
  PoetryEnds,     // "<Pp>"
};

// Every tag of the list, in its order; then Unknown, a tag token that is not in
// the list ("<XY>", "<cm>", "<CM1>"), and None, a token that is no tag. A prefix
// tag is one value whatever its argument: "<SBGenesis>" is Tag::BookMark.
enum class Tag : std::uint8_t {
#define MST_TAG(name, ...) name,
#include "source/TagList.def"
#undef MST_TAG
  Unknown,
  None,
};

// Number of tags in the list: every value below Tag::Unknown is a row.
inline constexpr std::size_t kTagCount = static_cast<std::size_t>(Tag::Unknown);

// Each row has one cell for each destination format, in the order of their
// index (source/FormatList.def names the columns); a row with more or fewer
// does not compile.

// The column of a format by its name (FormatInfo::Column), or -1.
int FormatColumn(std::string_view name);

// What a format makes of a tag: the text for the pages (nullptr: "-") and
// whether the format writes anything for it; Ignored("why") is a cell that
// says why a format writes nothing.
struct FormatCell {
  constexpr FormatCell(const char* text = nullptr) : Text(text), Writes(text != nullptr) {}
  constexpr FormatCell(const char* text, bool writes) : Text(text), Writes(writes) {}
  const char* Text;
  bool Writes;
};
constexpr FormatCell Ignored(const char* why) { return FormatCell(why, false); }

struct TagInfo {
  const char* Text;       // the tag, or its fixed start for TagMatch::Prefix
  TagMatch Match;
  TTokenKind Kind;        // the token kind the reader gives it
  TagPlace Where;
  Tag Opener;             // closing tags: the tag whose span this closes; Tag::None: none
  PairRule CloseRule;     // closing tags: how wrong it is when no such span is open
  SpanScope Scope;        // opening tags: where the span must be closed; None: opens no span
  PairRule SpanRule;      // opening tags: how firmly Scope holds
  TagEffect Effect;
  const char* Meaning;    // one line for translators
  FormatCell Formats[kFormatCount];  // what each format makes of it
};

inline constexpr TagInfo kTagTable[] = {
#define MST_TAG(name, text, match, kind, where, opener, closeRule, scope, spanRule, effect, meaning, ...) \
  {text,                                                                                                  \
   TagMatch::match,                                                                                       \
   kind,                                                                                                  \
   TagPlace::where,                                                                                       \
   Tag::opener,                                                                                           \
   PairRule::closeRule,                                                                                   \
   SpanScope::scope,                                                                                      \
   PairRule::spanRule,                                                                                    \
   TagEffect::effect,                                                                                     \
   meaning,                                                                                               \
   {__VA_ARGS__}},
#define NoRule None
#define NoScope None
#define NoEffect None
// Two cells that many rows share, spelled as literals: the address of a named
// array is no constant expression in a sanitizer build, a literal is.
#define kCopied "copied"
#define kSeal "\"seal.txt\""
#include "source/TagList.def"
#undef kSeal
#undef kCopied
#undef NoEffect
#undef NoScope
#undef NoRule
#undef MST_TAG
};
static_assert(sizeof kTagTable / sizeof kTagTable[0] == kTagCount, "one row per tag");

constexpr const TagInfo& InfoOf(Tag tag) { return kTagTable[static_cast<std::size_t>(tag)]; }

// The token kind and the reader's work for a tag by its second character.
enum class TagFamilyWork : std::uint8_t {
  NoWork,
  PartMark,     // B: ends a header field's capture; "Psalm" when no "<HU>" was given
  LineMark,     // C: third character M or L: the line break after it is no blank
  HeaderField,  // H: the third character selects the field that collects the text
  SyncMark,     // S: third character B, C or V: book, chapter or verse mark
  TitleBlock,   // T: ends a capture; the third character opens or closes a title block
  EndMark,      // Z: ends a capture; the book becomes 91; "<ZZ" closes the source
};

struct TagFamily {
  std::uint8_t KindValue = tkFormatTag;  // a TTokenKind
  TagFamilyWork Work = TagFamilyWork::NoWork;
  std::uint8_t Letters = 0;  // the line of kTagLetters for the tags of this second character
  constexpr TTokenKind Kind() const { return static_cast<TTokenKind>(KindValue); }
};

// By the second character of a tag; the lines of kTagLetters are numbered in
// the order of the list, 0 for a second character that starts no tag of it.
struct TagFamilyTable {
  TagFamily of[256] = {};
  std::uint8_t letterLines = 1;
  constexpr TagFamilyTable() {
#define MST_FAMILY(second, kind, work) \
  of[static_cast<unsigned char>(second)] = {static_cast<std::uint8_t>(kind), TagFamilyWork::work, 0};
#include "source/TagList.def"
#undef MST_FAMILY
    for (const TagInfo& info : kTagTable) {
      TagFamily& family = of[static_cast<unsigned char>(info.Text[1])];
      if (family.Letters == 0) family.Letters = letterLines++;
    }
  }
};
inline constexpr TagFamilyTable kTagFamilies;

// Row of each tag by the two characters after "<" (every tag of the list is
// told apart by them): the line of the second character, then the third; the
// row, with kPrefixRow set for a prefix tag, or kNoRow.
struct TagLetterIndex {
  static constexpr std::uint8_t kPrefixRow = 0x80;
  static constexpr std::uint8_t kNoRow = 0xFF;  // has kPrefixRow set: one test sends both aside
  static constexpr std::size_t kLines = 16;
  std::uint8_t cell[kLines][256] = {};
  constexpr TagLetterIndex() {
    for (auto& line : cell) {
      for (std::uint8_t& c : line) c = kNoRow;
    }
    for (std::size_t row = 0; row < kTagCount; ++row) {
      const char* text = kTagTable[row].Text;
      const std::uint8_t line = kTagFamilies.of[static_cast<unsigned char>(text[1])].Letters;
      cell[line][static_cast<unsigned char>(text[2])] = static_cast<std::uint8_t>(
          row | (kTagTable[row].Match == TagMatch::Prefix ? kPrefixRow : 0));
    }
  }
};
static_assert(kTagFamilies.letterLines <= TagLetterIndex::kLines, "a line of kTagLetters for each second character");
inline constexpr TagLetterIndex kTagLetters;

// The tag of a tag token ("<CM>", "<SBGenesis>"): Tag::Unknown for a tag that
// the list does not have. Letter case counts. The reader calls it once per tag.
inline Tag TagOf(std::string_view text) {
  if (text.size() < 4) return Tag::Unknown;
  const std::uint8_t line = kTagFamilies.of[static_cast<unsigned char>(text[1])].Letters;
  const std::uint8_t cell = kTagLetters.cell[line][static_cast<unsigned char>(text[2])];
  if (cell & TagLetterIndex::kPrefixRow) {
    return cell == TagLetterIndex::kNoRow ? Tag::Unknown
                                          : static_cast<Tag>(cell & ~TagLetterIndex::kPrefixRow);
  }
  // Every exact tag of the list is four characters.
  return text.size() == 4 && text[3] == '>' ? static_cast<Tag>(cell) : Tag::Unknown;
}

// The row of a tag token, or nullptr for a tag the converter does not know.
inline const TagInfo* FindTag(std::string_view tag) {
  const Tag value = TagOf(tag);
  return value < Tag::Unknown ? &InfoOf(value) : nullptr;
}

// What a token means to the shared state; TagEffect::None for no tag or an unknown one.
constexpr TagEffect EffectOf(Tag tag) { return tag < Tag::Unknown ? InfoOf(tag).Effect : TagEffect::None; }

constexpr Tag TagOfRow(const TagInfo& info) { return static_cast<Tag>(&info - kTagTable); }

// Whether the tag opens a span that a closing tag of the list ends.
constexpr bool OpensSpan(Tag tag) { return tag < Tag::Unknown && InfoOf(tag).Scope != SpanScope::None; }

// The first closing tag of a span that tag opens ("<Jr>" for "<JR>"), or Tag::None.
constexpr Tag FirstCloserOf(Tag tag) {
  for (std::size_t row = 0; row < kTagCount; ++row) {
    if (kTagTable[row].Opener == tag) return static_cast<Tag>(row);
  }
  return Tag::None;
}

// The closing tags of a span that tag opens as a person reads them
// ("<Jr> or <JL>"), or nullptr when it opens none.
const char* CloserText(Tag tag);

// The row a tag would have if its letter case were right ("<sv3>", "<Cm>"), or nullptr.
const TagInfo* FindTagIgnoringCase(std::string_view tag);

// The form of a row's tag as people write it: "<CM>", "<SB...>".
std::string_view TagDisplay(const TagInfo& info, char* buffer, std::size_t size);

}  // namespace mst
