/*
 * Holds the rule of each finding in one table and turns a finding with its arguments into the text
 * of a message. RuleOf takes the row at the position given by the id, and FindingText fills in the
 * markers of that row's Text. This works only while rows and ids stand in the same order, which is
 * proved at compile time. Several span findings come in pairs with the same Text, one an error and
 * the other, named Loose, a warning.
 */
#include "source/Findings.h"

namespace mst {

namespace {

using F = FindingId;
constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;
// This column does not follow from the severity: Utf8Looking is a warning that a conversion gives
// as well, while TextBeforeBook is an error that it does not give.
constexpr InConversion No = InConversion::No;
constexpr InConversion Yes = InConversion::Yes;
constexpr InConversion Reader = InConversion::ReaderMessage;
constexpr InConversion Epub = InConversion::Epub;

// Each of these texts is shared by rows that stand next to each other, which makes them one row in
// the docs. A row with another Doc put among the four of kGoesBack would split that row in two.
const char kNotANumber[] = "a chapter or verse mark that is not a number from 0 to 255";
const char kGoesBack[] = "a chapter or verse mark that goes back or is given twice";
const char kSkips[] = "a chapter or verse mark that skips numbers";
const char kBeforeBook[] = "a chapter or verse mark before any book mark";
const char kClosing[] = "a closing tag with no open span (see below)";
const char kNoBook[] = "a book mark that names no book";
const char kHeaderTags[] = "tags of the text in the header part (they are dropped)";
const char kCodePage[] = "a character that code page 1252 lacks in a UTF-8 source";

}  // namespace

// In the order of FindingId; the docs' table lists the rows in this order.
constexpr FindingRule kFindings[] = {
    {F::ChapterNotANumber, E, Reader, "chapter %1 is not a number from 0 to 255", kNotANumber},
    {F::VerseNotANumber, E, Reader, "verse %1 is not a number from 0 to 255", kNotANumber},
    {F::ChapterGoesBack, E, Yes, "chapter %1 goes back after chapter %2 (line %3)", kGoesBack},
    {F::ChapterGivenTwice, E, Yes, "chapter %1 given twice (first at line %2)", kGoesBack},
    {F::VerseGoesBack, E, Yes, "verse %1 goes back after %2 (line %3)", kGoesBack},
    {F::VerseGivenTwice, E, Yes, "verse %1 given twice (first at line %2)", kGoesBack},
    {F::ChapterSkipsOne, W, No, "chapter %1 skips chapter %2", kSkips},
    {F::ChapterSkipsMany, W, No, "chapter %1 skips chapters %2 to %3", kSkips},
    {F::VerseSkipsOne, W, No, "verse %1 skips %2", kSkips},
    {F::VerseSkipsMany, W, No, "verse %1 skips %2 to %3", kSkips},
    {F::NoVerseOne, W, No, "chapter %1 has no verse 1", "a chapter whose first verse mark is not 1"},
    {F::TextWithoutVerse, E, No, "text after <SC%1> has no verse mark: is <SV1> missing?",
     "text after a chapter mark whose first verse mark is not 1 (or that has none), outside titles and notes"},
    {F::ChapterMeantVerse, E, Yes, "chapter %1 after verse %2, with verse %3 next: did you mean <SV%1>?",
     "a chapter mark that the verses around it read as a verse mark (`<SC18>` typed for `<SV18>`)"},
    {F::VerseEmpty, W, No, "verse %1 is empty", "a verse mark followed by the next verse or chapter mark, nothing between"},
    {F::ChapterBeforeBook, E, No, "chapter mark before any book mark", kBeforeBook},
    {F::VerseBeforeBook, E, No, "verse mark before any book mark", kBeforeBook},
    {F::VerseBeforeChapter, E, No, "verse mark before the first chapter mark of %1",
     "a verse mark before the book's first chapter mark"},
    {F::VerseBeforeTitleEnd, E, No,
     "verse mark before the end of the title of %1 (\"<Tt>\"): several formats drop the text before it",
     "a verse mark before the end of the book's title (`<Tt>`)"},
    {F::BookBeforePartMark, W, No,
     "book mark before any part mark (\"<BO>\", \"<BN>\", \"<BA>\" or \"<BI>\"): most formats write nothing "
     "until one comes",
     "a book mark before any part mark"},
    {F::TextBeforeBook, E, No, "text before the first book is left out of every format",
     "text (not blanks) between the header part and the first book mark"},
    {F::TextBeforeTitle, E, No, "text before the title of %1 (\"<TT>\") is left out of every format",
     "text (not blanks) between a book mark and its title (`<TT>`), but for `<TN>`...`<Tn>`"},
    {F::HelpsWithoutTitle, W, No,
     "\"<BI>\" begins a book without a title (\"<TT>...<Tt>\" before it): it is titled \"%1\"",
     "helps or an appendix (`<BI>`) without a title"},
    {F::UnknownTag, E, Yes, "unknown tag %1", "a tag the converter does not know"},
    {F::WrongLetterCase, E, Yes, "%1 is not a tag: letter case counts (%2)", "a known tag in the wrong letter case"},
    {F::TagNotClosedOnLine, E, No, "tag %1 is not closed on its line (no \">\")",
     "a tag without `>` at the end of its line"},
    {F::ClosingWithoutOpen, E, No, "closing tag %1 without an open %2", kClosing},
    {F::LooseClosingWithoutOpen, W, No, "closing tag %1 without an open %2", kClosing},
    {F::SpanOpenedAgain, E, Yes, "%1 opened here is not closed (%2) before it is opened again (line %3)",
     "italics, red letters, underline or a note opened again while it is open"},
    {F::LooseSpanOpenedAgain, W, No, "%1 opened here is not closed (%2) before it is opened again (line %3)",
     "another span opened again while it is open"},
    {F::BookGivenAgain, E, Yes, "%1 is read as %2, which line %3 gives already",
     "a book mark that the lookup reads as a book given before"},
    {F::BookOutOfOrder, W, No, "book %1 comes after %2: not in canonical order", "a book mark out of canonical order"},
    {F::BookNotNamed, E, Yes, "book %1 is not a name, an abbreviation or a number of a book", kNoBook},
    {F::BookNumberWithoutBook, E, Yes, "book number %1 has no book", kNoBook},
    {F::BookNameRead, W, No, "%1 is read as %2",
     "a book name longer than the key it matched that is not the book's name, short name, code, a start of "
     "its name or its `<TN>`"},
    {F::HeaderTagInText, W, No,
     "header tag %1 after the header part: the text after it is taken as header text too",
     "a header tag after the header part"},
    {F::TextTagInHeader, W, No, "tag %1 stands in the header part, before \"<H000>\", and is dropped", kHeaderTags},
    {F::TextTagsInHeader, W, No, "tag %1 (and %2 more) stands in the header part, before \"<H000>\", and is dropped",
     kHeaderTags},
    // The e-book's language, for a reader's hyphenation, dictionary and voice.
    {F::NoLanguage, W, Epub, "no <HL> language: the e-book's language is unknown (\"und\")",
     "no `<HL>`: the e-book's language is unknown"},
    {F::Utf8Looking, W, Yes,
     "text looks like UTF-8 (%1), but a source without a byte-order mark is read as code page 1252",
     "text that looks like UTF-8 (two characters or more) in a source without a byte-order mark"},
    {F::NotInCodePage, W, Yes, "character %1 is not in code page 1252: written as \"?\"", kCodePage},
    {F::NotUtf8Byte, W, Yes, "byte %1 is not UTF-8: written as \"?\"", kCodePage},
    {F::NoHeaderEnd, E, Yes, "no end of the header part (\"<H000>\"): the whole file is read as the header",
     "no `<H000>`"},
    {F::NoBookMark, E, Yes, "no book mark (\"<SB...>\") in the text", "no book mark at all"},
    {F::NoEndTag, E, No, "no end tag \"<ZZ>\"", "no `<ZZ>`"},
    {F::SpanOpenAtVerse, E, Yes, "%1 opened here is not closed (%2) before the next verse mark (line %3)", nullptr},
    {F::SpanOpenAtChapter, E, Yes, "%1 opened here is not closed (%2) before the next chapter mark (line %3)",
     nullptr},
    {F::SpanOpenAtBook, E, Yes, "%1 opened here is not closed (%2) before the next book mark (line %3)", nullptr},
    {F::SpanOpenAtEnd, E, Yes, "%1 opened here is not closed (%2) before the end of the text (line %3)", nullptr},
    {F::LooseSpanOpenAtVerse, W, No, "%1 opened here is not closed (%2) before the next verse mark (line %3)",
     nullptr},
    {F::LooseSpanOpenAtChapter, W, No, "%1 opened here is not closed (%2) before the next chapter mark (line %3)",
     nullptr},
    {F::LooseSpanOpenAtBook, W, No, "%1 opened here is not closed (%2) before the next book mark (line %3)",
     nullptr},
    {F::LooseSpanOpenAtEnd, W, No, "%1 opened here is not closed (%2) before the end of the text (line %3)",
     nullptr},
};

// Findings.h declares kFindings without a bound, so other files cannot apply sizeof to it and need
// this count.
const std::size_t kFindingCount = sizeof kFindings / sizeof kFindings[0];

namespace {

// Row i must carry the id whose value is i. With the rows of ChapterSkipsOne (6) and
// ChapterSkipsMany (7) swapped, it returns false at i = 6.
constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < sizeof kFindings / sizeof kFindings[0]; ++i) {
    if (static_cast<std::size_t>(kFindings[i].Id) != i) return false;
  }
  return true;
}
// Without this a misplaced row would still compile and lend its severity and text to another
// finding.
static_assert(InIdOrder(), "kFindings is in the order of FindingId");
// The order check looks only at rows that exist, so it passes when rows are missing at the end;
// comparing the counts catches that. An id added after LooseSpanOpenAtEnd has to be named in
// kFindingIdCount as well.
static_assert(sizeof kFindings / sizeof kFindings[0] == kFindingIdCount,
              "every FindingId has its row (and kFindingIdCount names the last id)");

}  // namespace

// A plain index with no range check: it relies on the assertions above and on id being one of the
// enumerators.
const FindingRule& RuleOf(FindingId id) { return kFindings[static_cast<std::size_t>(id)]; }

// Copies the row's Text with argument n in place of %n: VerseSkipsMany with "5", "3" and "4" gives
// "verse 5 skips 3 to 4". A marker may occur twice, as %1 does in ChapterMeantVerse. The arguments
// are copied into the result, so their views need to live only for the call.
std::string FindingText(FindingId id, std::initializer_list<std::string_view> args) {
  const char* text = RuleOf(id).Text;
  std::string out;
  // The pass runs over Text alone; inserted arguments are not scanned again, so a "%1" inside an
  // argument stays as it is.
  for (const char* p = text; *p != '\0'; ++p) {
    // p[1] can be read because p[0] is not the terminator. Only one digit counts, so "%10" would
    // be %1 followed by a 0; a percent sign before anything but 1 to 9 is copied as it is.
    if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
      const std::size_t index = static_cast<std::size_t>(p[1] - '1');
      // A marker without an argument vanishes from the text, and surplus arguments are ignored.
      if (index < args.size()) out += args.begin()[index];
      // Moves onto the digit, and the loop's own step then passes it; otherwise the digit would be
      // written after the argument.
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace mst
