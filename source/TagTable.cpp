#include "source/TagTable.h"

#include <cstdio>
#include <cstring>

namespace mst {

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
               nullptr, "subject of each post", nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "title page heading; dc:title",
               "`\\id CODE` followed by the name (and the identifier of `<H2>` in brackets)"),
    MST_HEADER("<H2>", "identifier of the translation (status display)",
               nullptr, nullptr, nullptr, kCopied, "links of the pages", nullptr, nullptr, nullptr,
               "dc:title when <H1> is empty",
               "in brackets after the name on the `\\id` line"),
    MST_HEADER("<H3>", "a line about the translation (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "title page",
               "`\\rem <H3> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<H4>", "draft notice",
               "end of each book file; \"seal.txt\"", "end of each post; \"seal.txt\"", kSeal, kCopied, kSeal,
               kSeal, kSeal, kSeal,
               "title page (draft option); \"seal.txt\"",
               "`\\rem ...` with the draft-notice option, else nothing; lost: a remark, not printed text"),
    MST_HEADER("<HA>", "header field A", nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "title page; dc:creator",
               "`\\rem <HA> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<HC>", "header field C (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "title page; dc:rights",
               "`\\rem <HC> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<HE>", "header field E (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "title page",
               "`\\rem <HE> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<HL>", "header field L", nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "dc:language (a language name; \"und\" otherwise)",
               "`\\rem <HL> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<HO>", "joined header text, each piece followed by \". \" (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               nullptr,
               "`\\rem <HO><HR><HW><HY> ...` (the four fields as the reader joins them); lost: a remark only"),
    MST_HEADER("<HP>", "header field P (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "title page; dc:publisher",
               "`\\rem <HP> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<HR>", "joined header text, each piece followed by a blank (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               nullptr,
               "with `<HO>`; lost: a remark only"),
    MST_HEADER("<HS>", "header field S", nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "title page",
               "`\\rem <HS> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<HT>", "header field T (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               "title page subtitle; dc:description",
               "`\\rem <HT> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<HU>", "word before a Psalm's chapter number (\"Psalm\" when not given)",
               "Psalm headings", "Psalm headings", "Psalm headings", kCopied, "Psalm headings", nullptr,
               nullptr, nullptr,
               "Psalm headings",
               "`\\cl ...` in the Psalms (the word before every psalm number); lost: nothing in the other books"),
    MST_HEADER("<HV>", "header field V", nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               nullptr,
               "`\\rem <HV> ...`; lost: a remark only, USFM has no marker for it"),
    MST_HEADER("<HW>", "joined header text, each piece followed by \" (c) \" (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               nullptr,
               "with `<HO>`; lost: a remark only"),
    MST_HEADER("<HY>", "joined header text, each piece followed by a blank (status display)",
               nullptr, nullptr, nullptr, kCopied, nullptr, nullptr, nullptr, nullptr,
               nullptr,
               "with `<HO>`; lost: a remark only"),
    {"<H0", P, tkHeaderTag, nullptr, NoScope, NoRule, nullptr, NoRule, Head,
     "end of the header part (written \"<H000>\"); the text begins after it",
     {nullptr, nullptr, nullptr, "written first, as \"<H000>\"", nullptr, nullptr, nullptr, nullptr,
      nullptr,
      "nothing: the header ends"}},

    {"<BO>", X, tkBookTitleTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "the Old Testament begins; its text is written",
     {"written", "written", "written", kCopied, "written", "written", "written", "written",
      "written",
      "nothing: the books after it are written"}},
    {"<BN>", X, tkBookTitleTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "the New Testament begins; its text is written",
     {"written", "written; the post numbers start again", "written", kCopied, "written", "written",
      "written", "written",
      "written",
      "nothing: the books after it are written"}},
    {"<BA>", X, tkBookTitleTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "the Apocrypha begins; written only with the Apocrypha option",
     {"option", "option", "option", kCopied, "option", "option", "option", "option",
      "option",
      "nothing: the books after it are written with the Apocrypha option"}},
    {"<BI>", X, tkBookTitleTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "a part that is always written begins (helps, glossary)",
     {"written", "written", "written; a new book file", kCopied, "written; a new page", "written",
      "written", "written; a new book file",
      "written; a new document",
      "a book file begins (the helps: `BAK.usfm`), without titles"}},

    {"<SB", P, tkSyncTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "book mark: a name, an abbreviation or a number; empty for the next book",
     {"ends the book file", "counts the book", "ends the book file", "copied (the same book again is dropped)",
      "ends the page", "ends the book file", "sets the book of the references",
      "ends the book file",
      "ends the book's document",
      "ends the book file; the next one is named by the book's USFM code"}},
    {"<SC", P, tkSyncTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "chapter mark: a number from 0 to 255; empty for the next chapter",
     {"chapter number", "chapter number; a new post", "chapter heading", "copied (a bad number is dropped)",
      "chapter heading and anchor", nullptr, nullptr, "chapter macro",
      "chapter number, anchor and contents entry (a heading in the Psalms)",
      "`\\c N`, then `\\p` or `\\q1` before its first verse; lost: a mark that is not a number from 0 to 255, with a warning"}},
    {"<SV", P, tkSyncTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "verse mark: a number from 0 to 255; empty for the next verse",
     {"{chapter:verse}", "{chapter:verse}", "superscript verse number", "copied (a bad number is dropped)",
      "verse number and script call", "a new verse line", "a new verse line", "verse macro",
      "superscript verse number with an id",
      "`\\v N` (a book without a chapter mark gets `\\c 1` first); lost: a mark that is not a number from 0 to 255, with a warning"}},

    {"<TT>", X, tkBookTitleTag, "<Tt>", Sync, Strict, nullptr, NoRule, Body,
     "title of the book",
     {nullptr, nullptr, nullptr, kCopied, nullptr, "left out", "left out", nullptr,
      "heading of the book's document",
      "the title: `\\toc1` and `\\mt1`; the book file begins at `<Tt>`"}},
    {"<Tt>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TT>", Strict, Body,
     "end of the book title; the book's file or page starts here",
     {"starts the book file with the title", nullptr, "starts the book file", kCopied,
      "starts the page", "starts the book file", "title ends", "starts the book file",
      "starts the book's document",
      "the book file begins: `\\id`, `\\usfm 3.0`, `\\ide UTF-8`, remarks, `\\h`, `\\toc1`-`\\toc3`, `\\mt1`"}},
    {"<TN>", X, tkBookTitleTag, "<Tn>", Sync, Strict, nullptr, NoRule, Body,
     "short title of the book, for running heads",
     {nullptr, nullptr, nullptr, kCopied, nullptr, "left out", "left out", nullptr,
      "the book's name in the contents",
      "the short title: `\\h` and `\\toc2`; lost: a short title after `<Tt>` is not written"}},
    {"<Tn>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TN>", Strict, Body,
     "end of the short title; it becomes the book's name", {nullptr, nullptr, nullptr, kCopied, nullptr,
                                                            "end of the left-out text", "end of the left-out text", nullptr,
      "end of the short title",
      "ends the short title"}},
    {"<TB>", X, tkBookTitleTag, "<Tb>", Sync, Strict, nullptr, NoRule, Body,
     "title of a book of the Psalms",
     {nullptr, nullptr, "heading", kCopied, nullptr, "left out", "left out", "heading macro",
      "heading",
      "`\\ms1` (a book of the Psalms), after the chapter mark that follows it"}},
    {"<Tb>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TB>", Strict, Body,
     "end of a Psalms book title", {nullptr, nullptr, "heading ends", kCopied, nullptr,
                                    "end of the left-out text", "end of the left-out text", "heading ends",
      "heading ends",
      "ends the `\\ms1` line"}},
    {"<TH>", X, tkBookTitleTag, "<Th>", Sync, Strict, nullptr, NoRule, Body,
     "title of a psalm",
     {nullptr, nullptr, "psalm title", kCopied, nullptr, "<<title>>", "psalm title", "psalm title macro",
      "psalm title",
      "`\\d` (psalm title)"}},
    {"<Th>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TH>", Strict, Body,
     "end of a psalm title", {nullptr, nullptr, "title ends", kCopied, nullptr, "title ends", "title ends",
                              "title ends",
      "title ends",
      "ends the `\\d` line"}},
    {"<TS>", X, tkBookTitleTag, "<Ts>", Sync, Strict, nullptr, NoRule, Body,
     "who is speaking (Song of Solomon)",
     {nullptr, nullptr, "speaker line", kCopied, "speaker line", nullptr, nullptr, "speaker macro",
      "speaker, in italics",
      "`\\sp` (speaker), before the verse it stands in"}},
    {"<Ts>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TS>", Strict, Body,
     "end of a speaker indicator", {nullptr, nullptr, "speaker ends", kCopied, "speaker ends", nullptr,
                                    nullptr, "speaker ends",
      "speaker ends",
      "ends the `\\sp` line"}},
    {"<TC>", X, tkBookTitleTag, "<Tc>", Book, Strict, nullptr, NoRule, Body,
     "text that the destination formats leave out (summaries, headings)",
     {"left out", "left out", "words left out", kCopied, "left out", "left out", "left out",
      "words left out",
      "left out",
      "nothing: its words are left out, as in every destination; lost: the left-out text"}},
    {"<Tc>", X, tkBookTitleTag, nullptr, NoScope, NoRule, "<TC>", Strict, Body,
     "end of left-out text", {"end of the left-out text", "end of the left-out text",
                              "end of the left-out text", kCopied, "end of the left-out text",
                              "end of the left-out text", "end of the left-out text",
                              "end of the left-out text",
      "end of the left-out text",
      "ends the left-out text"}},

    {"<CM>", X, tkFormatTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "end of a paragraph (at a line end: the line break adds no blank)",
     {"paragraph end", "paragraph end", "paragraph end", "copied; the line ends", "paragraph end",
      "blank", "\" | \"", "paragraph end",
      "paragraph end",
      "prose `\\p`, poetry `\\q1`; before the first chapter `\\ip` or `\\iq1`; in a note `\\fp`; lost: several in a row make one paragraph"}},
    {"<CL>", X, tkFormatTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "line break inside a paragraph (at a line end: the line break adds no blank)",
     {"line break", "line break", "line break", "copied; the line ends", "line break", "blank",
      "\" / \"", "line break",
      "line break (poetry: an indented line)",
      "prose `\\m`, poetry `\\q2`; before the first chapter `\\im` or `\\iq2`; in a note or title a blank; lost: a line break inside prose becomes a new unindented paragraph"}},
    {"<PP>", X, tkFormatTag, "<Pp>", Book, Loose, nullptr, NoRule, Body,
     "poetry begins: lines rather than prose paragraphs",
     {"poetry lines", "poetry lines", "poetry lines", kCopied, "poetry lines", "poetry lines",
      "poetry lines", "poetry lines",
      "poetry lines",
      "poetry: the paragraph tags after it give `\\q1` and `\\q2`"}},
    {"<Pp>", X, tkFormatTag, nullptr, NoScope, NoRule, "<PP>", Loose, Body,
     "poetry ends; prose paragraphs again",
     {"prose", "prose", "prose", kCopied, "prose", "prose", "prose", "prose",
      "prose",
      "prose again: `\\p` and `\\m`"}},
    {"<RB>", X, tkFormatTag, "<RF>", Sync, Loose, nullptr, NoRule, Body,
     "start of the passage that the next footnote applies to",
     {"[n>] before the passage", "[n>] before the passage", nullptr, kCopied, "the passage links to the note",
      nullptr, nullptr, "passage macro",
      nullptr,
      "nothing; lost: USFM does not mark where the passage of a note begins"}},
    {"<RF>", X, tkFormatTag, "<Rf>", Sync, Strict, "<RB>", NoRule, Body,
     "footnote: the text up to \"<Rf>\" is the note",
     {"[n] in the text, the note at the end of the book", "[n] in the text, the note at the end of the post",
      "real footnote", kCopied, "link to the note, the note at the end of the page", "{note}", "{note}",
      "footnote macro",
      "note reference, the pop-up note after its paragraph",
      "`\\f + \\fr C:V \\ft ...` (without a chapter: no `\\fr`)"}},
    {"<Rf>", X, tkFormatTag, nullptr, NoScope, NoRule, "<RF>", Strict, Body,
     "end of a footnote",
     {"note ends", "note ends", "note ends", kCopied, "note ends", "note ends", "note ends", "note ends",
      "note ends",
      "`\\f*`"}},
    {"<RN>", X, tkFormatTag, "<Rn>", Book, Strict, nullptr, NoRule, Body,
     "a note that the destination formats leave out (typist's notes)",
     {"left out", "left out", "words left out", kCopied, "left out", "left out", "left out",
      "words left out",
      "left out",
      "nothing: its words are left out, as in every destination; lost: the left-out note"}},
    {"<Rn>", X, tkFormatTag, nullptr, NoScope, NoRule, "<RN>", Strict, Body,
     "end of a left-out note",
     {"end of the left-out note", "end of the left-out note", "end of the left-out note", kCopied,
      "end of the left-out note", "end of the left-out note", "end of the left-out note",
      "end of the left-out note",
      "end of the left-out note",
      "ends the left-out note"}},

    {"<FI>", X, tkFontTag, "<Fi>", Book, Strict, nullptr, NoRule, Body,
     "italic (words supplied by the translators)",
     {"[", "[", "italic", kCopied, "italic", "[", "[", "italic",
      "italic",
      "`\\add ...\\add*` (added words); lost: italics that are not added words read as added words"}},
    {"<Fi>", X, tkFontTag, nullptr, NoScope, NoRule, "<FI>", Strict, Body,
     "end of italic", {"]", "]", "italic ends", kCopied, "italic ends", "]", "]", "italic ends",
      "italic ends",
      "closes `\\add`"}},
    {"<FB>", X, tkFontTag, "<Fb>", Book, Strict, nullptr, NoRule, Body,
     "bold", {nullptr, nullptr, nullptr, kCopied, "bold", nullptr, nullptr, nullptr,
      "bold",
      "`\\bd ...\\bd*`"}},
    {"<Fb>", X, tkFontTag, nullptr, NoScope, NoRule, "<FB>", Strict, Body,
     "end of bold", {nullptr, nullptr, nullptr, kCopied, "bold ends", nullptr, nullptr, nullptr,
      "bold ends",
      "closes `\\bd`"}},
    {"<FR>", X, tkFontTag, "<Fr>", Book, Strict, nullptr, NoRule, Body,
     "words of Jesus (red letters); may run across chapters",
     {nullptr, nullptr, "red", kCopied, "red", nullptr, nullptr, "red-letter macro",
      "red",
      "`\\wj ...\\wj*` (words of Jesus)"}},
    {"<Fr>", X, tkFontTag, nullptr, NoScope, NoRule, "<FR>", Strict, Body,
     "end of red letters", {nullptr, nullptr, "red ends", kCopied, "red ends", nullptr, nullptr, "red ends",
      "red ends",
      "closes `\\wj`"}},
    {"<FU>", X, tkFontTag, "<Fu>", Book, Strict, nullptr, NoRule, Body,
     "underline", {nullptr, nullptr, "underline", kCopied, "underline", nullptr, nullptr, "underline",
      "underline",
      "`\\em ...\\em*` (emphasis); lost: USFM has no underline"}},
    {"<Fu>", X, tkFontTag, nullptr, NoScope, NoRule, "<FU>", Strict, Body,
     "end of underline",
     {nullptr, nullptr, "underline ends", kCopied, "underline ends", nullptr, nullptr, "underline ends",
      "underline ends",
      "closes `\\em`"}},

    {"<JR>", X, tkJustifyTag, "<Jr> or <JL>", Book, Loose, nullptr, NoRule, Body,
     "right justification (Selah, subscriptions)",
     {nullptr, nullptr, "right-justified paragraph", kCopied, nullptr, nullptr, nullptr, "flush right",
      "right-justified",
      "the paragraph it stands in is right-aligned: `\\pr` (prose), `\\qr` (poetry), `\\ipr` (introduction)"}},
    {"<Jr>", X, tkJustifyTag, nullptr, NoScope, NoRule, "<JR>", Loose, Body,
     "end of right justification",
     {nullptr, nullptr, "left-justified again", kCopied, nullptr, nullptr, nullptr, "flush right ends",
      "right justification ends",
      "ends the right alignment: the text after it starts a new line"}},
    {"<JL>", X, tkJustifyTag, nullptr, NoScope, NoRule, "<JR>", NoRule, Body,
     "left justification (ends right justification)",
     {nullptr, nullptr, "left-justified again", kCopied, nullptr, nullptr, nullptr, "flush right ends",
      "right justification ends",
      "as `<Jr>`"}},

    {"<ZZ>", X, tkEndTag, nullptr, NoScope, NoRule, nullptr, NoRule, Body,
     "end of the text: the rest of its line is read, nothing after it",
     {"end", "end", "end", "end", "end", "end", "end", "end",
      "end",
      "nothing: the text ends"}},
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

int FormatColumn(std::string_view name) {
  for (const FormatInfo& format : kFormats) {
    if (name == format.Column) return format.Index;
  }
  return -1;
}

std::string_view TagDisplay(const TagInfo& info, char* buffer, std::size_t size) {
  if (info.Match == TagMatch::Exact) return info.Tag;
  const int length = std::snprintf(buffer, size, "%s...>", info.Tag);
  return std::string_view(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}

}  // namespace mst
