#include "source/TagTable.h"

#include <cstdio>
#include <cstring>

namespace mst {

const char* const kFormatColumnNames[kFormatColumns] = {
    "Plain text", "Daily posts", "RTF",        "Tagged source",
    "HTML",       "Online Bible", "BibleWorks", "TeX"};

namespace {

constexpr TagMatch X = TagMatch::Exact;
constexpr TagMatch P = TagMatch::Prefix;
constexpr SpanScope NoScope = SpanScope::None;
constexpr SpanScope Sync = SpanScope::SyncMark;
constexpr SpanScope Book = SpanScope::BookMark;
constexpr PairRule NoRule = PairRule::None;
constexpr PairRule Loose = PairRule::Loose;
constexpr PairRule Strict = PairRule::Strict;
constexpr TagPlace Head = TagPlace::Header;
constexpr TagPlace Body = TagPlace::Body;

// Header tags: each collects the text after it into a field, up to the next
// tag of the families B, H, T or Z. The window's status display shows most of them.
#define MST_HEADER(tag, meaning, ...)                                              \
  {tag, X, tkHeaderTag, nullptr, NoScope, NoRule, nullptr, NoRule, Head, meaning, \
   {__VA_ARGS__}}

const char kCopied[] = "copied";
const char kSeal[] = "\"seal.txt\"";

}  // namespace

const TagInfo kTagTable[] = {
    MST_HEADER("<H1>", "name of the translation (status display)",
               nullptr, "subject of each post", nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<H2>", "identifier of the translation (status display)",
               nullptr, nullptr, nullptr, kCopied, "links of the pages", nullptr, nullptr, nullptr),
    MST_HEADER("<H3>", "a line about the translation (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<H4>", "draft notice",
               "end of each book file; \"seal.txt\"", "end of each post; \"seal.txt\"", kSeal, kCopied, kSeal,
               kSeal, kSeal, kSeal),
    MST_HEADER("<HA>", "header field A", nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HC>", "header field C (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HE>", "header field E (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HL>", "header field L", nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HO>", "joined header text, each piece followed by \". \" (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HP>", "header field P (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HR>", "joined header text, each piece followed by a blank (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HS>", "header field S", nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HT>", "header field T (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HU>", "word before a Psalm's chapter number (\"Psalm\" when not given)",
               "Psalm headings", "Psalm headings", "Psalm headings", kCopied, "Psalm headings", nullptr,
               nullptr, nullptr),
    MST_HEADER("<HV>", "header field V", nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HW>", "joined header text, each piece followed by \" (c) \" (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    MST_HEADER("<HY>", "joined header text, each piece followed by a blank (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr),
    {"<H0", P, tkHeaderTag, nullptr, NoScope, NoRule, nullptr, NoRule, Head,
     "end of the header part (written \"<H000>\"); the text begins after it",
     {nullptr, nullptr, nullptr, "written first, as \"<H000>\"", nullptr, nullptr, nullptr, nullptr}},

    {"<BO>", X, tkBookTitleTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "the Old Testament begins; its text is written",
     {"written", "written", "written", kCopied, "written", "written", "written", "written"}},
    {"<BN>", X, tkBookTitleTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "the New Testament begins; its text is written",
     {"written", "written; the post numbers start again", "written", kCopied, "written", "written",
      "written", "written"}},
    {"<BA>", X, tkBookTitleTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "the Apocrypha begins; written only with the Apocrypha option",
     {"option", "option", "option", kCopied, "option", "option", "option", "option"}},
    {"<BI>", X, tkBookTitleTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "a part that is always written begins (helps, glossary)",
     {"written", "written", "written; a new book file", kCopied, "written; a new page", "written",
      "written", "written; a new book file"}},

    {"<SB", P, tkSyncTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "book mark: a name, an abbreviation or a number; empty for the next book",
     {"ends the book file", "counts the book", "ends the book file", "copied (the same book again is dropped)",
      "ends the page", "ends the book file", "sets the book of the references",
      "ends the book file"}},
    {"<SC", P, tkSyncTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "chapter mark: a number from 0 to 255; empty for the next chapter",
     {"chapter number", "chapter number; a new post", "chapter heading", "copied (a bad number is dropped)",
      "chapter heading and anchor", nullptr, nullptr, "chapter macro"}},
    {"<SV", P, tkSyncTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "verse mark: a number from 0 to 255; empty for the next verse",
     {"{chapter:verse}", "{chapter:verse}", "superscript verse number", "copied (a bad number is dropped)",
      "verse number and script call", "a new verse line", "a new verse line", "verse macro"}},

    {"<TT>", X, tkBookTitleTag, "<Tt>", Sync, Strict, nullptr, NoRule, Body,
     "title of the book",
     {nullptr, nullptr, nullptr, kCopied, nullptr, "left out", "left out", nullptr}},
    {"<Tt>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TT>", Strict, Body,
     "end of the book title; the book's file or page starts here",
     {"starts the book file with the title", nullptr, "starts the book file", kCopied,
      "starts the page", "starts the book file", "title ends", "starts the book file"}},
    {"<TN>", X, tkBookTitleTag, "<Tn>", Sync, Strict, nullptr, NoRule, Body,
     "short title of the book, for running heads",
     {nullptr, nullptr, nullptr, kCopied, nullptr, "left out", "left out", nullptr}},
    {"<Tn>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TN>", Strict, Body,
     "end of the short title; it becomes the book's name", {nullptr, nullptr, nullptr, kCopied, nullptr,
                                                            "end of the left-out text", "end of the left-out text", nullptr}},
    {"<TB>", X, tkBookTitleTag, "<Tb>", Sync, Strict, nullptr, NoRule, Body,
     "title of a book of the Psalms",
     {nullptr, nullptr, "heading", kCopied, nullptr, "left out", "left out", "heading macro"}},
    {"<Tb>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TB>", Strict, Body,
     "end of a Psalms book title", {nullptr, nullptr, "heading ends", kCopied, nullptr,
                                    "end of the left-out text", "end of the left-out text", "heading ends"}},
    {"<TH>", X, tkBookTitleTag, "<Th>", Sync, Strict, nullptr, NoRule, Body,
     "title of a psalm",
     {nullptr, nullptr, "psalm title", kCopied, nullptr, "<<title>>", "psalm title", "psalm title macro"}},
    {"<Th>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TH>", Strict, Body,
     "end of a psalm title", {nullptr, nullptr, "title ends", kCopied, nullptr, "title ends", "title ends",
                              "title ends"}},
    {"<TS>", X, tkBookTitleTag, "<Ts>", Sync, Strict, nullptr, NoRule, Body,
     "who is speaking (Song of Solomon)",
     {nullptr, nullptr, "speaker line", kCopied, "speaker line", nullptr, nullptr, "speaker macro"}},
    {"<Ts>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TS>", Strict, Body,
     "end of a speaker indicator", {nullptr, nullptr, "speaker ends", kCopied, "speaker ends", nullptr,
                                    nullptr, "speaker ends"}},
    {"<TC>", X, tkBookTitleTag, "<Tc>", Book, Strict, nullptr, NoRule, Body,
     "text that the destination formats leave out (summaries, headings)",
     {"left out", "left out", "words left out", kCopied, "left out", "left out", "left out",
      "words left out"}},
    {"<Tc>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TC>", Strict, Body,
     "end of left-out text", {"end of the left-out text", "end of the left-out text",
                              "end of the left-out text", kCopied, "end of the left-out text",
                              "end of the left-out text", "end of the left-out text",
                              "end of the left-out text"}},

    {"<CM>", X, tkFormatTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "end of a paragraph (at a line end: the line break adds no blank)",
     {"paragraph end", "paragraph end", "paragraph end", "copied; the line ends", "paragraph end",
      "blank", "\" | \"", "paragraph end"}},
    {"<CL>", X, tkFormatTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "line break inside a paragraph (at a line end: the line break adds no blank)",
     {"line break", "line break", "line break", "copied; the line ends", "line break", "blank",
      "\" / \"", "line break"}},
    {"<PP>", X, tkFormatTag, "<Pp>", Book, Loose, nullptr, NoRule, Body,
     "poetry begins: lines rather than prose paragraphs",
     {"poetry lines", "poetry lines", "poetry lines", kCopied, "poetry lines", "poetry lines",
      "poetry lines", "poetry lines"}},
    {"<Pp>", X, tkFormatTag, nullptr, NoScope, NoRule, "<PP>", Loose, Body,
     "poetry ends; prose paragraphs again",
     {"prose", "prose", "prose", kCopied, "prose", "prose", "prose", "prose"}},
    {"<RB>", X, tkFormatTag, "<RF>", Sync, Loose, nullptr, NoRule, Body,
     "start of the passage that the next footnote applies to",
     {"[n>] before the passage", "[n>] before the passage", nullptr, kCopied, "the passage links to the note",
      nullptr, nullptr, "passage macro"}},
    {"<RF>", X, tkFormatTag, "<Rf>", Sync, Strict, "<RB>", NoRule, Body,
     "footnote: the text up to \"<Rf>\" is the note",
     {"[n] in the text, the note at the end of the book", "[n] in the text, the note at the end of the post",
      "real footnote", kCopied, "link to the note, the note at the end of the page", "{note}", "{note}",
      "footnote macro"}},
    {"<Rf>", X, tkFormatTag, nullptr, NoScope, NoRule, "<RF>", Strict, Body,
     "end of a footnote",
     {"note ends", "note ends", "note ends", kCopied, "note ends", "note ends", "note ends", "note ends"}},
    {"<RN>", X, tkFormatTag, "<Rn>", Book, Strict, nullptr, NoRule, Body,
     "a note that the destination formats leave out (typist's notes)",
     {"left out", "left out", "words left out", kCopied, "left out", "left out", "left out",
      "words left out"}},
    {"<Rn>", X, tkFormatTag, nullptr, NoScope, NoRule, "<RN>", Strict, Body,
     "end of a left-out note",
     {"end of the left-out note", "end of the left-out note", "end of the left-out note", kCopied,
      "end of the left-out note", "end of the left-out note", "end of the left-out note",
      "end of the left-out note"}},

    {"<FI>", X, tkFontTag, "<Fi>", Book, Strict, nullptr, NoRule, Body,
     "italic (words supplied by the translators)",
     {"[", "[", "italic", kCopied, "italic", "[", "[", "italic"}},
    {"<Fi>", X, tkFontTag, nullptr, NoScope, NoRule, "<FI>", Strict, Body,
     "end of italic", {"]", "]", "italic ends", kCopied, "italic ends", "]", "]", "italic ends"}},
    {"<FB>", X, tkFontTag, "<Fb>", Book, Strict, nullptr, NoRule, Body,
     "bold", {nullptr, nullptr, nullptr, kCopied, "bold", nullptr, nullptr, nullptr}},
    {"<Fb>", X, tkFontTag, nullptr, NoScope, NoRule, "<FB>", Strict, Body,
     "end of bold", {nullptr, nullptr, nullptr, kCopied, "bold ends", nullptr, nullptr, nullptr}},
    {"<FR>", X, tkFontTag, "<Fr>", Book, Strict, nullptr, NoRule, Body,
     "words of Jesus (red letters); may run across chapters",
     {nullptr, nullptr, "red", kCopied, "red", nullptr, nullptr, "red-letter macro"}},
    {"<Fr>", X, tkFontTag, nullptr, NoScope, NoRule, "<FR>", Strict, Body,
     "end of red letters", {nullptr, nullptr, "red ends", kCopied, "red ends", nullptr, nullptr, "red ends"}},
    {"<FU>", X, tkFontTag, "<Fu>", Book, Strict, nullptr, NoRule, Body,
     "underline", {nullptr, nullptr, "underline", kCopied, "underline", nullptr, nullptr, "underline"}},
    {"<Fu>", X, tkFontTag, nullptr, NoScope, NoRule, "<FU>", Strict, Body,
     "end of underline",
     {nullptr, nullptr, "underline ends", kCopied, "underline ends", nullptr, nullptr, "underline ends"}},

    {"<JR>", X, tkJustifyTag, "<Jr> or <JL>", Book, Loose, nullptr, NoRule, Body,
     "right justification (Selah, subscriptions)",
     {nullptr, nullptr, "right-justified paragraph", kCopied, nullptr, nullptr, nullptr, "flush right"}},
    {"<Jr>", X, tkJustifyTag, nullptr, NoScope, NoRule, "<JR>", Loose, Body,
     "end of right justification",
     {nullptr, nullptr, "left-justified again", kCopied, nullptr, nullptr, nullptr, "flush right ends"}},
    {"<JL>", X, tkJustifyTag, nullptr, NoScope, NoRule, "<JR>", NoRule, Body,
     "left justification (ends right justification)",
     {nullptr, nullptr, "left-justified again", kCopied, nullptr, nullptr, nullptr, "flush right ends"}},

    {"<ZZ>", X, tkEndTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "end of the text: the rest of its line is read, nothing after it",
     {"end", "end", "end", "end", "end", "end", "end", "end"}},
};

#undef MST_HEADER

const std::size_t kTagCount = sizeof kTagTable / sizeof kTagTable[0];

namespace {

// Rows by the two characters after "<": every tag of the list is told apart by
// them. Built when the program starts (the table is constant before that).
struct TagIndex {
  short Row[128][128];
  unsigned char Length[256];  // of each row's Tag
  TagIndex() {
    for (auto& line : Row) {
      for (short& cell : line) cell = -1;
    }
    for (std::size_t i = 0; i < kTagCount; ++i) {
      const char* tag = kTagTable[i].Tag;
      Row[static_cast<unsigned char>(tag[1])][static_cast<unsigned char>(tag[2])] = static_cast<short>(i);
      Length[i] = static_cast<unsigned char>(std::strlen(tag));
    }
  }
};

const TagIndex kIndex;

bool Matches(std::size_t row, std::string_view tag) {
  const TagInfo& info = kTagTable[row];
  const std::size_t length = kIndex.Length[row];
  if (info.Match == TagMatch::Prefix) {
    return tag.size() > length && std::memcmp(tag.data(), info.Tag, length) == 0;
  }
  return tag.size() == length && std::memcmp(tag.data(), info.Tag, length) == 0;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

const TagInfo* FindTag(std::string_view tag) {
  if (tag.size() < 4) return nullptr;
  const unsigned char second = static_cast<unsigned char>(tag[1]);
  const unsigned char third = static_cast<unsigned char>(tag[2]);
  if (second >= 128 || third >= 128) return nullptr;
  const short row = kIndex.Row[second][third];
  if (row < 0 || !Matches(static_cast<std::size_t>(row), tag)) return nullptr;
  return &kTagTable[row];
}

const TagInfo* FindTagIgnoringCase(std::string_view tag) {
  for (std::size_t i = 0; i < kTagCount; ++i) {
    const TagInfo& info = kTagTable[i];
    const std::size_t length = std::strlen(info.Tag);
    if (info.Match == TagMatch::Exact ? tag.size() != length : tag.size() <= length) continue;
    bool same = true;
    for (std::size_t k = 0; k < length && same; ++k) same = Upper(tag[k]) == Upper(info.Tag[k]);
    if (same) return &info;
  }
  return nullptr;
}

std::string_view TagDisplay(const TagInfo& info, char* buffer, std::size_t size) {
  if (info.Match == TagMatch::Exact) return info.Tag;
  const int length = std::snprintf(buffer, size, "%s...>", info.Tag);
  return std::string_view(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace mst
