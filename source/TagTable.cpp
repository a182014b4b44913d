#include "source/TagTable.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace mst {

namespace {

// What the reader and the lookup rely on, proved when the list is compiled.
constexpr bool ListIsSound() {
  for (std::size_t row = 0; row < kTagCount; ++row) {
    const TagInfo& info = kTagTable[row];
    const std::size_t length = std::char_traits<char>::length(info.Text);
    // Exact tags are four characters, prefix tags their first three: the two
    // letters after "<" find the row.
    if (info.Text[0] != '<' || length != (info.Match == TagMatch::Exact ? 4u : 3u)) return false;
    if (info.Match == TagMatch::Exact && info.Text[3] != '>') return false;
    if (static_cast<unsigned char>(info.Text[1]) >= 128 || static_cast<unsigned char>(info.Text[2]) >= 128) {
      return false;
    }
    for (std::size_t other = 0; other < row; ++other) {
      if (kTagTable[other].Text[1] == info.Text[1] && kTagTable[other].Text[2] == info.Text[2]) return false;
    }
    // A tag's kind is its family's, as the reader gives it.
    if (kTagFamilies.of[static_cast<unsigned char>(info.Text[1])].Kind() != info.Kind) return false;
    // A closing tag closes a tag that opens a span.
    if (info.Opener != Tag::None && !OpensSpan(info.Opener)) return false;
    if (info.Opener == Tag::None && info.CloseRule != PairRule::None) return false;
    // A tag that opens a span has a closing tag.
    if (info.Scope != SpanScope::None && FirstCloserOf(static_cast<Tag>(row)) == Tag::None) return false;
  }
  return true;
}
static_assert(ListIsSound(), "source/TagList.def: a row breaks a rule of the list");

// Every row has one cell per format, no more and no fewer.
template <class... Cells>
constexpr std::size_t CountCells(const Cells&...) {
  return sizeof...(Cells);
}
#define MST_TAG(name, text, match, kind, where, opener, closeRule, scope, spanRule, effect, meaning, ...) \
  static_assert(CountCells(__VA_ARGS__) == static_cast<std::size_t>(kFormatCount), text ": one cell per format");
#define kCopied "copied"
#define kSeal "\"seal.txt\""
#include "source/TagList.def"
#undef kSeal
#undef kCopied
#undef MST_TAG
static_assert(kTagCount < TagLetterIndex::kPrefixRow, "rows must fit the letter index");

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const char* CloserText(Tag tag) {
  // Built once: "<Tt>", "<Jr> or <JL>".
  static const struct Texts {
    std::string of[kTagCount];
    Texts() {
      for (std::size_t row = 0; row < kTagCount; ++row) {
        const Tag opener = kTagTable[row].Opener;
        if (opener == Tag::None) continue;
        std::string& text = of[static_cast<std::size_t>(opener)];
        if (!text.empty()) text += " or ";
        text += kTagTable[row].Text;
      }
    }
  } texts;
  if (!OpensSpan(tag)) return nullptr;
  return texts.of[static_cast<std::size_t>(tag)].c_str();
}

const TagInfo* FindTagIgnoringCase(std::string_view tag) {
  for (const TagInfo& info : kTagTable) {
    const std::size_t length = std::strlen(info.Text);
    if (info.Match == TagMatch::Exact ? tag.size() != length : tag.size() <= length) continue;
    bool same = true;
    for (std::size_t k = 0; k < length && same; ++k) same = Upper(tag[k]) == Upper(info.Text[k]);
    if (same) return &info;
  }
  return nullptr;
}

int FormatColumn(std::string_view name) {
  for (const FormatInfo& format : kFormats) {
    if (name == format.Column) return format.Index;
  }
  return -1;
}

std::string_view TagDisplay(const TagInfo& info, char* buffer, std::size_t size) {
  if (info.Match == TagMatch::Exact) return info.Text;
  const int length = std::snprintf(buffer, size, "%s...>", info.Text);
  return std::string_view(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace mst
