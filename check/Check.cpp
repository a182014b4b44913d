#include "check/Check.h"

#include <algorithm>
#include <string_view>

#include "base/Cp1252.h"
#include "base/Errors.h"
#include "base/Trim.h"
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

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text begins with start, letter case aside.
bool StartsWithLetters(std::string_view text, std::string_view start) {
  if (start.size() > text.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    if (Upper(text[i]) != Upper(start[i])) return false;
  }
  return true;
}

bool SameLetters(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithLetters(a, b); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether a book mark's name spells the book that the lookup reads it as: it
// is no longer than the key it matched, or it is the book's name, short name
// or code, or the start of its name. "Gneesis" matches the key "GN" of
// Genesis but spells no name of it.
bool SpellsBook(std::string_view name, unsigned number) {
  if (name.empty() || std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;  // the next book, or a number
  }
  // The key BookLookup matched: the first entry whose key begins the name.
  for (const TBookNameRec& entry : BookNameTable) {
    if (StartsWithLetters(name, entry.Key)) {
      if (name.size() <= std::string_view(entry.Key).size()) return true;
      break;
    }
  }
  for (const TBookNameRec& entry : BookNameTable) {
    if (entry.Number == number && StartsWithLetters(entry.Name, name)) return true;
  }
  if (number < kShortNameCount && SameLetters(ShortNameOf(number), name)) return true;
  if (number < kBookCodeCount && SameLetters(BookCodeOf(number), name)) return true;
  return false;
}

// Spans whose words print otherwise when they are opened twice: italics, red
// letters, underline and notes.
bool ReopenChangesPrint(const TagInfo& info) {
  switch (TagOfRow(info)) {
    case Tag::ItalicsOpen:
    case Tag::RedOpen:
    case Tag::UnderlineOpen:
    case Tag::NoteOpen: return true;
    default: return false;
  }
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
    AddAt(1, 1, FindingId::NoHeaderEnd);
  }
}

SourceChecker::Place SourceChecker::Here() const { return Place{reader_.LineNumber, reader_.TokenColumn()}; }

// Only the check looks at text; a conversion warns of nothing that text shows.
void SourceChecker::WatchText() {
  watchText_ = mode_ == Mode::Check &&
               (verseEmpty_ || (beforeBook_ && textBeforeBook_.Line == 0) ||
                (beforeTitle_ && textBeforeTitle_.Line == 0) || (firstVerseDue_ && textBeforeVerse_.Line == 0));
}

bool SourceChecker::InTitleOrNote() const {
  return reader_.InTT || reader_.InTB || reader_.InTH || reader_.InTS || reader_.InTN ||
         IsOpen(mst::Tag::LeftOutOpen) || IsOpen(mst::Tag::NoteOpen) || IsOpen(mst::Tag::LeftOutNoteOpen);
}

// A word or a mark of punctuation where the check looks for text.
void SourceChecker::Text() {
  verseEmpty_ = false;
  if (beforeBook_ && textBeforeBook_.Line == 0) textBeforeBook_ = Here();
  if (beforeTitle_ && textBeforeTitle_.Line == 0 && !reader_.InTN) textBeforeTitle_ = Here();
  if (firstVerseDue_ && textBeforeVerse_.Line == 0 && !InTitleOrNote()) textBeforeVerse_ = Here();
  WatchText();
}

void SourceChecker::Tag(std::string_view text) {
  const std::string& line = reader_.Line;
  // The reader ends a tag without ">" at the end of its line.
  const bool unclosed = reader_.LinePos == line.size() + 1 && (line.empty() || line.back() != '>');
  if (unclosed) {
    Add(FindingId::TagNotClosedOnLine, {Quoted(text.substr(0, text.size() - 1))});
  }
  const TagInfo* info = FindTag(text);
  if (inHeader_) {
    if (info != nullptr && info->Where == TagPlace::Header) {
      if (TagOfRow(*info) == mst::Tag::HeaderEnd) {
        inHeader_ = false;
        // Said at the start of the header part's last line, as the e-book's conversion says it.
        if (Trim(reader_.HeaderL).empty()) AddAt(reader_.LineNumber, 1, FindingId::NoLanguage);
        if (droppedInHeader_ > 1) {
          AddAt(dropped_, FindingId::TextTagsInHeader, {droppedTag_, std::to_string(droppedInHeader_ - 1)});
        } else if (droppedInHeader_ == 1) {
          AddAt(dropped_, FindingId::TextTagInHeader, {droppedTag_});
        }
        beforeBook_ = true;
        WatchText();
      }
    } else if (info == nullptr && text[1] == 'H' && !unclosed) {
      Add(FindingId::UnknownTag, {Quoted(text)});
    } else if (droppedInHeader_++ == 0) {
      droppedTag_ = Quoted(text);
      dropped_ = Here();
    }
    return;
  }
  if (info == nullptr) {
    if (unclosed) return;
    if (const TagInfo* near = FindTagIgnoringCase(text)) {
      Add(FindingId::WrongLetterCase, {Quoted(text), Quoted(Display(*near))});
      if (near->Kind == tkSyncTag) LostMark(TagOfRow(*near));
    } else {
      Add(FindingId::UnknownTag, {Quoted(text)});
    }
    return;
  }
  if (info->Where == TagPlace::Header) {
    Add(FindingId::HeaderTagInText, {Quoted(text)});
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
        case mst::Tag::Apocrypha: partMarkSeen_ = true; break;
        case mst::Tag::Helps:
          partMarkSeen_ = true;
          HelpsPart();
          break;
        case mst::Tag::TitleOpen: TitleOpens(); break;
        case mst::Tag::TitleClose: titleEnded_ = true; break;
        case mst::Tag::ShortTitleClose:
          // The book's short title gives the name: it is meant.
          if (bookNameHeld_ && SameLetters(Trimmed(reader_.ShortTitle), BookMarkName())) bookNameHeld_ = false;
          break;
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
      span.Reported = false;
      --openCount_;
      if (kTagTable[openerRow_[RowOf(*info)]].Scope == SpanScope::SyncMark) --openSync_;
    } else if (info->CloseRule != PairRule::None) {
      Add(info->CloseRule == PairRule::Strict ? FindingId::ClosingWithoutOpen : FindingId::LooseClosingWithoutOpen,
          {Quoted(text), Quoted(InfoOf(info->Opener).Text)});
    }
  }
  if (info->Scope != SpanScope::None) {
    OpenSpan& span = open_[RowOf(*info)];
    if (span.Line == 0) {
      ++openCount_;
      if (info->Scope == SpanScope::SyncMark) ++openSync_;
      span.Line = reader_.LineNumber;
      span.Column = reader_.TokenColumn();
    } else if (!span.Reported) {
      // Said once, at the first opening; the span stays open from there.
      span.Reported = true;
      AddAt(span.Line, span.Column,
            ReopenChangesPrint(*info) ? FindingId::SpanOpenedAgain : FindingId::LooseSpanOpenedAgain,
            {Quoted(text), Quoted(CloserText(TagOfRow(*info))), std::to_string(reader_.LineNumber)});
    }
  }
}

// A book, chapter or verse mark in the wrong letter case ("<sv3>") is no mark
// to the reader: the numbers after it are not compared, and what it would
// have ended or begun is not reported.
void SourceChecker::LostMark(mst::Tag which) {
  EndVerse();
  if (firstVerseDue_) {
    firstVerseDue_ = false;
    if (heldChapter_.Held) ReportChapterNumber(heldChapter_);
    heldChapter_.Held = false;
  }
  if (which != mst::Tag::VerseMark) chapter_ = kUnknown;
  verse_ = kUnknown;
  WatchText();
}

// "<BI>": a part that is always written, and with it a book of its own (the
// helps, an appendix), which needs no title block before it but is titled by
// one.
void SourceChecker::HelpsPart() {
  if (beforeBook_) {
    // Text before it is left out; what follows is written.
    if (textBeforeBook_.Line != 0) AddAt(textBeforeBook_, FindingId::TextBeforeBook);
    beforeBook_ = false;
  }
  beforeTitle_ = false;
  if (anyBook_ && !titleOpened_) {
    titleOpened_ = true;  // said once
    const std::string& title = reader_.Title;
    if (std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      Add(FindingId::HelpsWithoutTitle, {title});
    }
  }
  WatchText();
}

// "<TT>": text between the book mark and it is left out.
void SourceChecker::TitleOpens() {
  titleOpened_ = true;
  if (!beforeTitle_) return;
  beforeTitle_ = false;
  if (textBeforeTitle_.Line != 0) {
    // The full name: a "<TN>" before the title has made the short one the book's name.
    const std::string full = BookNameOf(reader_.BookNumber);
    AddAt(textBeforeTitle_, FindingId::TextBeforeTitle, {full.empty() ? BookName() : full});
  }
  WatchText();
}

void SourceChecker::SyncMark(std::string_view text) {
  const std::string_view argument = text.substr(3, text.size() - 4);
  switch (TagOf(text)) {
    case mst::Tag::BookMark:
      BookMark(text);
      break;
    case mst::Tag::ChapterMark:
      ChapterMark(argument);
      break;
    case mst::Tag::VerseMark:
      VerseMark(argument);
      break;
    default:
      break;
  }
}

// Reports the spans that must be closed at this point: at a chapter or verse
// mark those of sync-mark scope, at a book mark those of both scopes, at the
// end all. A span that was opened again has been reported then.
void SourceChecker::CloseSpans(SpanEnd end) {
  // At every verse mark: most often nothing of that scope is open.
  const bool syncOnly = end == SpanEnd::Verse || end == SpanEnd::Chapter;
  if (openCount_ == 0 || (syncOnly && openSync_ == 0)) return;
  static constexpr FindingId kStrict[] = {FindingId::SpanOpenAtVerse, FindingId::SpanOpenAtChapter,
                                          FindingId::SpanOpenAtBook, FindingId::SpanOpenAtEnd};
  static constexpr FindingId kLoose[] = {FindingId::LooseSpanOpenAtVerse, FindingId::LooseSpanOpenAtChapter,
                                         FindingId::LooseSpanOpenAtBook, FindingId::LooseSpanOpenAtEnd};
  const std::size_t at = static_cast<std::size_t>(end);
  for (std::size_t row = 0; row < kTagCount; ++row) {
    OpenSpan& span = open_[row];
    if (span.Line == 0) continue;
    const TagInfo& info = kTagTable[row];
    if (syncOnly && info.Scope != SpanScope::SyncMark) continue;
    if (!span.Reported) {
      AddAt(span.Line, span.Column, info.SpanRule == PairRule::Strict ? kStrict[at] : kLoose[at],
            {Quoted(info.Text), Quoted(CloserText(TagOfRow(info))), std::to_string(reader_.LineNumber)});
    }
    span.Line = 0;
    span.Reported = false;
    --openCount_;
    if (info.Scope == SpanScope::SyncMark) --openSync_;
  }
}

std::string SourceChecker::BookText(unsigned number) const {
  const std::string name = BookNameOf(number);
  return name.empty() ? "number " + std::to_string(number) : name + " (" + std::to_string(number) + ")";
}

std::string SourceChecker::BookName() const {
  return reader_.BookName.empty() ? BookText(reader_.BookNumber) : reader_.BookName;
}

std::string_view SourceChecker::BookMarkName() const {
  return std::string_view(bookMark_).substr(3, bookMark_.size() - 4);
}

// Each mark first says what was held for it, then closes the spans it ends,
// then checks itself.
void SourceChecker::BookMark(std::string_view text) {
  EndChapter();
  EndBookName();
  verseEmpty_ = false;
  if (beforeBook_) {
    if (textBeforeBook_.Line != 0) AddAt(textBeforeBook_, FindingId::TextBeforeBook);
    beforeBook_ = false;
  }
  CloseSpans(SpanEnd::Book);
  const std::string_view name = text.substr(3, text.size() - 4);
  const unsigned number = reader_.BookNumber;
  if (!partMarkSeen_ && !partWarned_) {
    partWarned_ = true;
    Add(FindingId::BookBeforePartMark);
  }
  bool named = true;
  if (!name.empty() && number == 0 && !AllZeros(name)) {
    named = false;
    Add(FindingId::BookNotNamed, {Quoted(name)});
  } else if (!HasBook(number)) {
    named = false;
    Add(FindingId::BookNumberWithoutBook, {std::to_string(number)});
  }
  if (named) {
    // An empty mark after a book given again counts on from that book: its
    // number is the same mistake's.
    const bool knockOn = repeatedPart_ && name.empty();
    const bool givenBefore = bookLine_[number] != 0;
    if (!knockOn) {
      if (givenBefore) {
        Add(FindingId::BookGivenAgain, {Quoted(text), BookText(number), std::to_string(bookLine_[number])});
      } else if (static_cast<int>(number) < maxBook_) {
        Add(FindingId::BookOutOfOrder, {BookText(number), BookText(static_cast<unsigned>(maxBook_))});
      }
      maxBook_ = std::max(maxBook_, static_cast<int>(number));
    }
    repeatedPart_ = givenBefore || knockOn;
    if (!givenBefore) bookLine_[number] = static_cast<std::uint32_t>(reader_.LineNumber);
    if (mode_ == Mode::Check && !repeatedPart_ && !SpellsBook(name, number)) {
      bookNameHeld_ = true;
      bookMark_.assign(text);
      bookMarkAt_ = Here();
      bookMarkNumber_ = number;
    }
  } else {
    repeatedPart_ = false;
  }
  anyBook_ = true;
  titleEnded_ = chapterInBook_ = titleWarned_ = chapterWarned_ = titleOpened_ = false;
  chapter_ = verse_ = previousChapter_ = previousLastVerse_ = kNone;
  firstVerseDue_ = false;
  heldChapter_.Held = false;
  beforeTitle_ = true;
  textBeforeTitle_ = Place{};
  WatchText();
}

// The held finding about a book name, once the book's "<TN>" has had its chance.
void SourceChecker::EndBookName() {
  if (!bookNameHeld_) return;
  bookNameHeld_ = false;
  AddAt(bookMarkAt_, FindingId::BookNameRead, {Quoted(bookMark_), BookText(bookMarkNumber_)});
}

void SourceChecker::ChapterMark(std::string_view argument) {
  EndVerse();
  EndChapter();
  EndBookName();
  CloseSpans(SpanEnd::Chapter);
  if (!anyBook_) {
    Add(FindingId::ChapterBeforeBook);
    return;
  }
  chapterInBook_ = true;
  beforeTitle_ = false;
  previousChapter_ = chapter_;
  previousChapterLine_ = chapterLine_;
  previousChapterText_ = chapterText_;
  previousLastVerse_ = verse_;
  chapterText_ = reader_.ChapterStr;
  chapterLine_ = reader_.LineNumber;
  chapterAt_ = Here();
  verse_ = kNone;
  textBeforeVerse_ = Place{};
  int value = reader_.ChapterNumber;
  if (!argument.empty() && !ParseMarkNumber(argument, value)) {
    Add(FindingId::ChapterNotANumber, {Quoted(argument)});
    chapter_ = verse_ = kUnknown;
    WatchText();
    return;
  }
  // Texts are made only for a finding: this runs at every chapter.
  ChapterNumberFinding& held = heldChapter_;
  held.Held = false;
  const int last = previousChapter_;
  if (last != kUnknown) {
    const int expected = last < 0 ? 1 : last + 1;
    if (value < expected && last >= 0) {
      held.Held = true;
      held.Id = value == last ? FindingId::ChapterGivenTwice : FindingId::ChapterGoesBack;
    } else if (value > expected) {
      held.Held = true;
      held.Id = value - 1 == expected ? FindingId::ChapterSkipsOne : FindingId::ChapterSkipsMany;
    }
    held.At = chapterAt_;
    held.Value = value;
    held.Last = last;
    held.LastLine = previousChapterLine_;
  }
  chapter_ = value;
  firstVerseDue_ = true;
  WatchText();
}

void SourceChecker::ReportChapterNumber(const ChapterNumberFinding& held) {
  const std::string value = std::to_string(held.Value);
  const int expected = held.Last < 0 ? 1 : held.Last + 1;
  switch (held.Id) {
    case FindingId::ChapterGivenTwice:
      AddAt(held.At, held.Id, {value, std::to_string(held.LastLine)});
      break;
    case FindingId::ChapterGoesBack:
      AddAt(held.At, held.Id, {value, std::to_string(held.Last), std::to_string(held.LastLine)});
      break;
    case FindingId::ChapterSkipsOne:
      AddAt(held.At, held.Id, {value, std::to_string(expected)});
      break;
    default:
      AddAt(held.At, held.Id, {value, std::to_string(expected), std::to_string(held.Value - 1)});
      break;
  }
}

// A chapter that ends before its first verse mark (at the next chapter or
// book mark, or the end): what was held for that mark is said now.
void SourceChecker::EndChapter() {
  if (!firstVerseDue_) return;
  firstVerseDue_ = false;
  if (heldChapter_.Held) ReportChapterNumber(heldChapter_);
  heldChapter_.Held = false;
  if (textBeforeVerse_.Line != 0) AddAt(textBeforeVerse_, FindingId::TextWithoutVerse, {chapterText_});
}

// The first verse mark of a chapter, with a number: whether the chapter mark
// was meant as a verse mark, or its verse 1 is missing. Returns whether the
// verse is still to be compared with the one before.
bool SourceChecker::FirstVerse(int value) {
  firstVerseDue_ = false;
  const ChapterNumberFinding held = heldChapter_;
  heldChapter_.Held = false;
  // "<SC18>" typed for "<SV18>": the number jumps, and the verses around it
  // count on as if it were a verse.
  if (held.Held && previousChapter_ >= 0 && previousLastVerse_ >= 0 && chapter_ == previousLastVerse_ + 1 &&
      value == chapter_ + 1) {
    AddAt(held.At, FindingId::ChapterMeantVerse,
          {chapterText_, previousChapterText_ + ":" + std::to_string(previousLastVerse_), std::to_string(value)});
    // The chapter goes on, the mark taken as its verse.
    verse_ = chapter_;
    verseLine_ = held.At.Line;
    chapter_ = previousChapter_;
    chapterLine_ = previousChapterLine_;
    chapterText_ = previousChapterText_;
    return true;
  }
  if (held.Held) ReportChapterNumber(held);
  if (value > 1) {
    if (textBeforeVerse_.Line != 0) {
      AddAt(textBeforeVerse_, FindingId::TextWithoutVerse, {chapterText_});
    } else {
      AddAt(chapterAt_, FindingId::NoVerseOne, {chapterText_});
    }
    return false;
  }
  return true;
}

// The verse before the next verse or chapter mark: nothing in it?
void SourceChecker::EndVerse() {
  if (!verseEmpty_) return;
  verseEmpty_ = false;
  if (verse_ >= 0) AddAt(verseAt_, FindingId::VerseEmpty, {chapterText_ + ":" + std::to_string(verse_)});
}

void SourceChecker::VerseMark(std::string_view argument) {
  EndVerse();
  EndBookName();
  int value = reader_.VerseNumber;
  const bool number = argument.empty() || ParseMarkNumber(argument, value);
  bool compare = true;
  if (firstVerseDue_) {
    if (number) {
      compare = FirstVerse(value);
    } else {
      // Its own finding says all: only what the chapter mark held is said.
      firstVerseDue_ = false;
      if (heldChapter_.Held) ReportChapterNumber(heldChapter_);
      heldChapter_.Held = false;
    }
  }
  CloseSpans(SpanEnd::Verse);
  if (!anyBook_) {
    Add(FindingId::VerseBeforeBook);
    return;
  }
  if (!chapterInBook_ && !chapterWarned_) {
    chapterWarned_ = true;
    Add(FindingId::VerseBeforeChapter, {BookName()});
  }
  if (!titleEnded_ && !titleWarned_) {
    titleWarned_ = true;
    Add(FindingId::VerseBeforeTitleEnd, {BookName()});
  }
  beforeTitle_ = false;
  if (!number) {
    Add(FindingId::VerseNotANumber, {Quoted(argument)});
    verse_ = kUnknown;
    WatchText();
    return;
  }
  compare = compare && verse_ != kUnknown;
  const int last = verse_;
  const int expected = last < 0 ? 1 : last + 1;
  // Texts are made only for a finding: this runs at every verse.
  if (compare && (value > expected || (value < expected && last >= 0))) {
    // "3:5": the verse in its chapter.
    auto ref = [&](int number) { return chapterText_ + ":" + std::to_string(number); };
    if (value == last) {
      Add(FindingId::VerseGivenTwice, {ref(value), std::to_string(verseLine_)});
    } else if (value < last) {
      Add(FindingId::VerseGoesBack, {ref(value), ref(last), std::to_string(verseLine_)});
    } else if (value - 1 == expected) {
      Add(FindingId::VerseSkipsOne, {ref(value), ref(expected)});
    } else {
      Add(FindingId::VerseSkipsMany, {ref(value), ref(expected), ref(value - 1)});
    }
  }
  verse_ = value;
  verseLine_ = reader_.LineNumber;
  verseAt_ = Here();
  verseEmpty_ = true;
  WatchText();
}

void SourceChecker::End() {
  if (ended_) return;
  ended_ = true;
  const std::size_t line = reader_.LineNumber;
  if (inHeader_) {
    AddAt(1, 1, FindingId::NoHeaderEnd);
    return;
  }
  if (mode_ == Mode::Conversion && !reader_.HeaderEnded) return;
  EndChapter();
  EndBookName();
  // Every span still open is reported where it was opened.
  CloseSpans(SpanEnd::End);
  // Without a book all the text comes before one: that is the one finding.
  if (!anyBook_) AddAt(line, 1, FindingId::NoBookMark);
  if (!endTag_) AddAt(line, 1, FindingId::NoEndTag);
}

void SourceChecker::Add(FindingId id, std::initializer_list<std::string_view> args) {
  AddAt(reader_.LineNumber, reader_.TokenColumn(), id, args);
}

void SourceChecker::AddAt(std::size_t line, std::size_t column, FindingId id,
                          std::initializer_list<std::string_view> args) {
  const FindingRule& rule = RuleOf(id);
  Severity level = rule.Level;
  if (mode_ == Mode::Conversion) {
    if (rule.Conversion != InConversion::Yes) return;
    level = Severity::Warning;  // a conversion goes on; its files stay as they are
  }
  Finding finding;
  finding.Place.File = reader_.FileName;
  finding.Place.Line = line;
  finding.Place.Column = column;
  finding.Level = level;
  finding.Text = FindingText(id, args);
  finding.Id = id;
  report_(finding);
}

namespace {

// The reader's own warnings (UTF-8) become findings; its messages about bad
// marks are the checker's findings already.
class CheckSink : public MessageSink {
 public:
  explicit CheckSink(const SourceChecker::Report& report) : report_(report) {}
  void ShowMessage(const std::string&) override {}
  void ShowFinding(const SourcePlace& place, FindingId id, const std::string& text) override {
    report_(Finding{place, RuleOf(id).Level, text, id});
  }

 private:
  const SourceChecker::Report& report_;
};

}  // namespace

CheckResult CheckSource(const std::string& path, const SourceChecker::Report& report) {
  CheckResult result;
  const SourceChecker::Report counted = [&result, &report](const Finding& finding) {
    (finding.Level == Severity::Error ? result.Errors : result.Warnings) += 1;
    report(finding);
  };
  CheckSink sink(counted);
  TReadMST reader(sink);
  if (!reader.BeginSource(path)) {
    result.Failure = "Cannot open source file: " + path;
    return result;
  }
  SourceChecker checker(reader, SourceChecker::Mode::Check, counted);
  TTokenKind kind = tkEof;
  std::string_view text;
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
  result.Readable = true;
  return result;
}

CheckResult CheckSource(const std::string& path) {
  std::vector<Finding> findings;
  CheckResult result = CheckSource(path, [&findings](const Finding& finding) { findings.push_back(finding); });
  result.Findings = std::move(findings);
  return result;
}

int RunCheckCommand(const std::string& source, std::FILE* out, std::FILE* err) {
  // Each finding is printed as it is found: the check's memory does not grow with them.
  // Control bytes of marks and of the source's name are shown as "\xHH": a line
  // end in them would otherwise begin a finding of its own.
  const CheckResult result = CheckSource(source, [out](const Finding& finding) {
    const std::string line = ShowControlBytes(FindingLine(finding));
    std::fprintf(out, "%s\n", line.c_str());
  });
  if (!result.Readable) {
    std::fprintf(err, "%s\n", ShowControlBytes(result.Failure).c_str());
    return 2;
  }
  std::fprintf(out, "%s\n", CheckSummary(result.Errors, result.Warnings).c_str());
  return result.Errors > 0 ? 1 : 0;
}

}  // namespace mst
