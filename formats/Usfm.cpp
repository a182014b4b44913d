// Format 9: USFM, one UTF-8 file per book named by its USFM code, for the tool
// chains of translation teams. docs/mapping.md (from formats/UsfmMapping.cpp)
// says what each tag becomes.
//
// The files follow the rules of a strict USFM 3 parser: a chapter is followed by
// a paragraph marker before its first verse; character markers are closed
// before every verse, chapter, paragraph and title marker and opened again
// after it; inside another one, and in notes, they take "+". Paragraph and
// verse markers wait for the text that follows them, so that several breaks in
// a row make one paragraph and a title after a verse mark stands before it.
#include <string>
#include <string_view>

#include "base/Cp1252.h"
#include "base/Paths.h"
#include "conversion/SpanStack.h"
#include "formats/Formats.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"
#include "source/TagTable.h"

namespace mst {
namespace {

// Character styles of the source; a set of them has bit SpanBit(style) each.
// Markers that are missing open in this order.
enum Style : SpanKind { kRed, kItalic, kBold, kUnderline };

const char* StyleMarker(SpanKind style) {
  switch (static_cast<Style>(style)) {
    case kRed: return "wj";
    case kItalic: return "add";
    case kBold: return "bd";
    case kUnderline: break;
  }
  return "em";  // underline: USFM has none
}

// Where the text goes: the verse text, a title line, or a note; with the
// character markers open in it, in the order they were opened.
struct Piece : SpanMarkup {
  std::string* Line = nullptr;
  SpanStack Styles;
  bool Nested = false;      // a note: every marker takes "+"
  bool PendingBlank = false;

  void Reset(std::string* line, bool nested) {
    Line = line;
    Styles.Clear();
    Nested = nested;
    PendingBlank = false;
  }
  // Inside another marker, and in a note, a marker takes "+".
  void OpenSpan(SpanKind style, std::size_t below, bool) override {
    std::string& line = *Line;
    line += '\\';
    if (Nested || below > 0) line += '+';
    line += StyleMarker(style);
    line += ' ';
  }
  void CloseSpan(SpanKind style, std::size_t below) override {
    std::string& line = *Line;
    line += '\\';
    if (Nested || below > 0) line += '+';
    line += StyleMarker(style);
    line += '*';
  }
};

enum class Break { None, Paragraph, Line };

bool IsBlankByte(unsigned char c) { return c == ' ' || c == '\t' || c < 32; }

// Appends one code page 1252 byte of text as UTF-8, with the characters that
// USFM reads as markup replaced (see kUsfmTextReplacements).
void AppendTextByte(std::string& out, unsigned char c) {
  switch (c) {
    case '\\': out += "\xE2\x88\x96"; return;
    case '|': out += "\xC2\xA6"; return;
    case '~': out += "\xE2\x88\xBC"; return;
    case '/':
      if (!out.empty() && out.back() == '/') out += "\xE2\x81\xA0";
      out += '/';
      return;
    default:
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += Cp1252CharToUtf8(c);
      }
  }
}

// A header field or title as one line of text: blanks run together, none at the ends.
std::string FieldText(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsBlankByte(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    AppendTextByte(out, c);
  }
  return out;
}

// Bytes that AppendTextByte appends as they are: printable ASCII but the blank
// and the markup characters; a run of them is appended at once.
struct PlainByteTable {
  bool of[256] = {};
  constexpr PlainByteTable() {
    for (int c = 33; c < 0x80; ++c) of[c] = c != '\\' && c != '|' && c != '~' && c != '/';
  }
};
constexpr PlainByteTable kPlainByte;

// Whether text, which begins with a plain byte, is plain bytes with single
// blanks between them: USFM takes it as it stands.
bool AsItStands(std::string_view text) {
  bool afterPlain = false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (kPlainByte.of[c]) {
      afterPlain = true;
    } else if (c == ' ' && afterPlain) {
      afterPlain = false;
    } else {
      return false;
    }
  }
  return true;
}

// The number of a chapter or verse mark as USFM writes it ("012" gives "12"), or
// false when the mark is not a number from 0 to 255.
bool MarkNumber(const std::string& text, std::string& number) {
  int value = 0;
  if (!ParseMarkNumber(text, value)) return false;
  number = std::to_string(value);
  return true;
}

class UsfmWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to USFM"; }
  bool WantsAscii() const override { return false; }
  bool WantsRuns() const override { return true; }
  bool TakesHelps() const override { return true; }

  void Start(ConversionState& state) override {
    state.Prose = true;
    open_ = false;
    state_ = &state;
  }

  void HandleToken(ConversionState& state) override;

  void Finish(ConversionState& state) override { FinishBook(state); }

 private:
  void TextToken(ConversionState& state);
  void TextRun(ConversionState& state);
  bool TakesText(const ConversionState& state) const;
  std::string& BeginWords(ConversionState& state);
  void TagToken(ConversionState& state);
  void Poetry(bool prose);
  void RightJustify(bool on);

  void StartBook(ConversionState& state);
  void FinishBook(ConversionState& state);
  void Chapter(ConversionState& state);
  void Verse(ConversionState& state);
  void BeginTitle(const char* marker);
  void EndTitle();
  void BeginNote(ConversionState& state);
  void EndNote();
  void ParagraphBreak(Break kind);

  // The piece that takes text now.
  Piece& Current() { return inNote_ ? note_ : (inTitle_ ? title_ : text_); }
  // The styles the current piece should have open: the text follows the
  // source's styles, a title or a note only those opened inside it.
  SpanSet Wanted() const { return inNote_ ? noteStyles_ : (inTitle_ ? titleStyles_ : styles_); }

  // Before text of the verse text: a waiting verse or paragraph marker.
  void BeginText(ConversionState& state);
  void WriteVerseMarker(ConversionState& state);
  void WriteParagraphMarker(ConversionState& state);
  const char* ParagraphMarker(const ConversionState& state, Break kind) const;
  // Brings the open markers of the current piece in line with Wanted(); with
  // opening false only closes the ones no longer wanted.
  void SyncStyles(bool opening);
  void CloseStyles(Piece& piece) { piece.Styles.CloseAll(piece); }
  // Writes the verse text's line (closing its markers) and empties it.
  void EndTextLine();
  void WriteHeldTitles();
  void SetStyle(Style style, bool on);

  ConversionState* state_ = nullptr;  // the conversion, from Start on
  bool open_ = false;  // a book file is open on OutFile
  BookNumberT book_ = 0;
  bool chapterOpen_ = false;  // a "\c" has been written in this book
  bool paragraphOpen_ = false;  // the text may go on without a new paragraph marker
  bool paragraphRight_ = false;  // the open paragraph is right-aligned
  bool rightJustify_ = false;  // inside "<JR>"
  Break pendingBreak_ = Break::None;
  bool pendingVerse_ = false;
  std::string pendingVerseNumber_;
  std::string chapterNumber_;  // as written in "\c", for "\fr"
  std::string verseNumber_;    // as written in "\v", for "\fr"; empty before the first verse

  SpanSet styles_ = 0;  // styles of the source that are on
  SpanSet titleStyles_ = 0;
  SpanSet noteStyles_ = 0;

  std::string line_;       // the verse text's line being built
  std::string titleLine_;  // a title line being built
  std::string held_;       // finished title lines, written before the next text
  Piece text_;
  Piece title_;
  Piece note_;
  bool inTitle_ = false;
  bool inNote_ = false;
  bool noteDropped_ = false;  // a note inside left-out text
  bool inLeftOut_ = false;    // "<TC>" ... "<Tc>"
  bool inLeftOutNote_ = false;  // "<RN>" ... "<Rn>"
};

void UsfmWriter::HandleToken(ConversionState& state) {
  switch (state.TokenKind) {
    case tkWord:
    case tkSpace:
    case tkPunct: TextToken(state); break;
    case tkText: TextRun(state); break;
    default: TagToken(state); break;
  }
}

// The tags and the end of the input: one case a tag; a tag the writer does
// nothing with is in the last group.
void UsfmWriter::TagToken(ConversionState& state) {
  // Outside a printed part of a book's file only the book, part, title and
  // left-out marks and the fonts count.
  const bool writing = open_ && state.Printing;
  switch (state.TokenTag) {
    case Tag::None: FinishBook(state); break;  // the end of the input

    case Tag::BookMark:
      // Whether or not its part is written, a book mark ends the previous book.
      FinishBook(state);
      state.Prose = true;
      break;
    case Tag::ChapterMark:
      if (writing) Chapter(state);
      break;
    case Tag::VerseMark:
      if (writing) Verse(state);
      break;

    // Only a book mark ends a book's file: a second title end (or "<BI>") in the
    // same book goes on in its file rather than replacing it.
    case Tag::TitleClose:
      if (state.Printing && !open_) StartBook(state);
      break;
    case Tag::Helps:
      // Not in a book whose unit began (a left-out one has no file).
      if (state.BookUnitBegins && !open_) StartBook(state);
      break;
    case Tag::LeftOutOpen: inLeftOut_ = true; break;
    case Tag::LeftOutClose: inLeftOut_ = false; break;
    case Tag::PsalmBookTitleOpen:
      if (writing) BeginTitle("\\ms1 ");
      break;
    case Tag::PsalmTitleOpen:
      if (writing) BeginTitle("\\d ");
      break;
    case Tag::SpeakerOpen:
      if (writing) BeginTitle("\\sp ");
      break;
    case Tag::PsalmBookTitleClose:
    case Tag::PsalmTitleClose:
    case Tag::SpeakerClose:
      if (writing) EndTitle();
      break;

    case Tag::LeftOutNoteOpen: inLeftOutNote_ = true; break;
    case Tag::LeftOutNoteClose: inLeftOutNote_ = false; break;
    case Tag::ParagraphEnd:
      if (writing) ParagraphBreak(Break::Paragraph);
      break;
    case Tag::LineBreak:
      if (writing) ParagraphBreak(Break::Line);
      break;
    // Prose follows the poetry marks before the writer sees them.
    case Tag::PoetryOpen:
    case Tag::PoetryClose:
      if (writing && state.ProseSwitched) Poetry(state.Prose);
      break;
    case Tag::NoteOpen:
      if (writing) BeginNote(state);
      break;
    case Tag::NoteClose:
      if (writing) EndNote();
      break;

    case Tag::ItalicsOpen: SetStyle(kItalic, true); break;
    case Tag::ItalicsClose: SetStyle(kItalic, false); break;
    case Tag::BoldOpen: SetStyle(kBold, true); break;
    case Tag::BoldClose: SetStyle(kBold, false); break;
    case Tag::RedOpen: SetStyle(kRed, true); break;
    case Tag::RedClose: SetStyle(kRed, false); break;
    case Tag::UnderlineOpen: SetStyle(kUnderline, true); break;
    case Tag::UnderlineClose: SetStyle(kUnderline, false); break;

    case Tag::RightJustifyOpen:
      if (writing) RightJustify(true);
      break;
    case Tag::RightJustifyClose:
    case Tag::LeftJustify:
      if (writing) RightJustify(false);
      break;

    // The header fields and the title block go to the book's header lines
    // when its file begins; the words of the title block are dropped from the
    // text; USFM has no mark for the start of a note's passage. The part marks
    // set the shared state's Printing before the writer sees them.
    case Tag::Header1:
    case Tag::Header2:
    case Tag::Header3:
    case Tag::Header4:
    case Tag::HeaderA:
    case Tag::HeaderC:
    case Tag::HeaderE:
    case Tag::HeaderL:
    case Tag::HeaderO:
    case Tag::HeaderP:
    case Tag::HeaderR:
    case Tag::HeaderS:
    case Tag::HeaderT:
    case Tag::HeaderU:
    case Tag::HeaderV:
    case Tag::HeaderW:
    case Tag::HeaderY:
    case Tag::HeaderEnd:
    case Tag::TitleOpen:
    case Tag::ShortTitleOpen:
    case Tag::ShortTitleClose:
    case Tag::NotePassage:
    case Tag::OldTestament:
    case Tag::NewTestament:
    case Tag::Apocrypha:
    case Tag::TextEnd:
    case Tag::Unknown: break;
  }
}

bool UsfmWriter::TakesText(const ConversionState& state) const {
  if (!open_ || !state.Printing || inLeftOut_ || inLeftOutNote_) return false;
  const TReadMST& reader = state.Reader;
  // The words of the title blocks are in the book's header lines.
  if (reader.InTT || reader.InTN) return false;
  return !(inNote_ && noteDropped_);
}

// Before a word or a mark of punctuation: the waiting markers, the styles, a
// blank that came before; the line that takes its bytes.
std::string& UsfmWriter::BeginWords(ConversionState& state) {
  Piece& piece = Current();
  if (&piece == &text_ && (pendingVerse_ || pendingBreak_ != Break::None || !paragraphOpen_ || !held_.empty())) {
    BeginText(state);
  }
  SyncStyles(false);
  std::string& line = *piece.Line;
  if (piece.PendingBlank && !line.empty() && line.back() != ' ') line += ' ';
  piece.PendingBlank = false;
  SyncStyles(true);
  return line;
}

// A run of text as its tokens one by one: blanks wait, and the first word
// begins as a token does; within the run the markers and styles stay as that
// left them, so a later word only takes the blank before it.
void UsfmWriter::TextRun(ConversionState& state) {
  if (!TakesText(state)) return;
  const std::string_view text = state.TokenText;
  const std::size_t n = text.size();
  std::string* line = nullptr;  // once the first word has begun
  std::size_t i = 0;
  while (i < n) {
    if (IsBlankByte(static_cast<unsigned char>(text[i]))) {
      Current().PendingBlank = true;
      ++i;
      continue;
    }
    if (line == nullptr) {
      line = &BeginWords(state);
      // The usual rest of a run: plain bytes and single blanks between them
      // are written as they are; the blanks after the last word wait.
      std::size_t last = n;
      while (last > i && IsBlankByte(static_cast<unsigned char>(text[last - 1]))) --last;
      if (AsItStands(text.substr(i, last - i))) {
        line->append(text.data() + i, last - i);
        if (last < n) Current().PendingBlank = true;
        return;
      }
    } else {
      Piece& piece = Current();
      if (piece.PendingBlank && !line->empty() && line->back() != ' ') *line += ' ';
      piece.PendingBlank = false;
    }
    // The bytes up to the next blank: plain ones a stretch at a time.
    std::size_t from = i;
    for (; i < n; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (kPlainByte.of[c]) continue;
      if (IsBlankByte(c)) break;
      line->append(text.data() + from, i - from);
      AppendTextByte(*line, c);
      from = i + 1;
    }
    line->append(text.data() + from, i - from);
  }
}

void UsfmWriter::TextToken(ConversionState& state) {
  if (!TakesText(state)) return;
  const std::string_view text = state.TokenText;
  if (state.TokenKind == tkSpace) {
    Current().PendingBlank = true;
    return;
  }
  if (state.TokenKind == tkPunct && IsBlankByte(static_cast<unsigned char>(text[0]))) {
    Current().PendingBlank = true;
    return;
  }
  std::string& line = BeginWords(state);
  if (state.TokenKind == tkWord) {
    line += text;  // letters and hyphens
  } else {
    AppendTextByte(line, static_cast<unsigned char>(text[0]));
  }
}

// Text already in the paragraph ends it: poetry begins with a new paragraph,
// prose after poetry with a new line.
void UsfmWriter::Poetry(bool prose) {
  if (paragraphOpen_ && pendingBreak_ == Break::None) pendingBreak_ = prose ? Break::Line : Break::Paragraph;
}

void UsfmWriter::SetStyle(Style style, bool on) {
  auto set = [&](SpanSet& bits) { bits = on ? (bits | SpanBit(style)) : (bits & ~SpanBit(style)); };
  set(styles_);
  if (inNote_) set(noteStyles_);
  else if (inTitle_) set(titleStyles_);
}

void UsfmWriter::RightJustify(bool on) {
  if (on) {
    rightJustify_ = true;
    // Right alignment belongs to a paragraph: text already in this one goes on a line of its own.
    if (paragraphOpen_ && pendingBreak_ == Break::None) pendingBreak_ = Break::Line;
  } else {
    rightJustify_ = false;
    if (paragraphOpen_ && paragraphRight_ && pendingBreak_ == Break::None) pendingBreak_ = Break::Line;
  }
}

void UsfmWriter::ParagraphBreak(Break kind) {
  if (inNote_) {
    if (kind == Break::Paragraph && !noteDropped_) {
      CloseStyles(note_);
      while (!note_.Line->empty() && note_.Line->back() == ' ') note_.Line->pop_back();
      *note_.Line += " \\fp ";
      note_.PendingBlank = false;
    } else {
      note_.PendingBlank = true;
    }
    return;
  }
  if (inTitle_) {
    title_.PendingBlank = true;
    return;
  }
  // Several breaks in a row make one paragraph: a line break does not undo a
  // paragraph break before it.
  if (kind == Break::Paragraph || pendingBreak_ != Break::Paragraph) pendingBreak_ = kind;
  text_.PendingBlank = false;
}

const char* UsfmWriter::ParagraphMarker(const ConversionState& state, Break kind) const {
  // Before the first chapter of a book of the Bible the paragraphs are its introduction.
  const bool intro = !chapterOpen_ && book_ >= 1 && book_ <= 90;
  const bool line = kind == Break::Line;
  if (intro) {
    if (rightJustify_) return "\\ipr";
    if (state.Prose) return line ? "\\im" : "\\ip";
    return line ? "\\iq2" : "\\iq1";
  }
  if (state.Prose) {
    if (rightJustify_) return "\\pr";
    return line ? "\\m" : "\\p";
  }
  if (rightJustify_) return "\\qr";
  return line ? "\\q2" : "\\q1";
}

void UsfmWriter::SyncStyles(bool opening) {
  Piece& piece = Current();
  // Closing a marker closes the ones opened after it; those still wanted open again.
  if (opening) {
    piece.Styles.Sync(piece, Wanted());
  } else {
    piece.Styles.CloseUnwanted(piece, Wanted());
  }
}

void UsfmWriter::EndTextLine() {
  CloseStyles(text_);
  while (!line_.empty() && line_.back() == ' ') line_.pop_back();
  if (!line_.empty()) {
    state_->OutFile.WriteLine(line_);
    line_.clear();
  }
  text_.PendingBlank = false;
}

void UsfmWriter::WriteHeldTitles() {
  if (held_.empty()) return;
  state_->OutFile.Write(held_);
  held_.clear();
}

void UsfmWriter::BeginText(ConversionState& state) {
  if (pendingVerse_) {
    WriteVerseMarker(state);
    return;
  }
  if (paragraphOpen_ && pendingBreak_ == Break::None && held_.empty()) return;
  EndTextLine();
  WriteHeldTitles();
  WriteParagraphMarker(state);
  line_ += ' ';
}

void UsfmWriter::WriteParagraphMarker(ConversionState& state) {
  const Break kind = pendingBreak_ == Break::None ? Break::Line : pendingBreak_;
  line_ += ParagraphMarker(state, kind);
  pendingBreak_ = Break::None;
  paragraphOpen_ = true;
  paragraphRight_ = rightJustify_;
}

void UsfmWriter::WriteVerseMarker(ConversionState& state) {
  pendingVerse_ = false;
  EndTextLine();
  if (!chapterOpen_) {
    // A verse needs a chapter: a book without chapter marks is chapter 1.
    state_->OutFile.WriteLine("\\c 1");
    chapterOpen_ = true;
    chapterNumber_ = "1";
    paragraphOpen_ = false;
    pendingBreak_ = Break::Paragraph;
  }
  WriteHeldTitles();
  if (!paragraphOpen_ || pendingBreak_ != Break::None) {
    WriteParagraphMarker(state);
    EndTextLine();
  }
  line_ += "\\v ";
  line_ += pendingVerseNumber_;
  line_ += ' ';
  verseNumber_ = pendingVerseNumber_;
}

void UsfmWriter::Verse(ConversionState& state) {
  const TReadMST& reader = state.Reader;
  std::string number;
  if (!MarkNumber(reader.VerseStr, number)) {
    state.Self.ShowWarning(reader.Place(), "verse mark " + reader.ChapterStr + ":" + reader.VerseStr +
                                               " is not a number: left out of the USFM file");
    return;
  }
  // A note or a title does not reach past a verse mark.
  if (inNote_) EndNote();
  if (inTitle_) EndTitle();
  // A verse without text of its own is still written.
  if (pendingVerse_) WriteVerseMarker(state);
  pendingVerse_ = true;
  pendingVerseNumber_ = number;
}

void UsfmWriter::Chapter(ConversionState& state) {
  const TReadMST& reader = state.Reader;
  std::string number;
  if (!MarkNumber(reader.ChapterStr, number)) {
    state.Self.ShowWarning(reader.Place(),
                           "chapter mark " + reader.ChapterStr + " is not a number: left out of the USFM file");
    return;
  }
  if (inNote_) EndNote();
  if (inTitle_) EndTitle();
  if (pendingVerse_) WriteVerseMarker(state);
  EndTextLine();
  state.OutFile.Write("\\c ");
  state.OutFile.WriteLine(number);
  chapterOpen_ = true;
  chapterNumber_ = number;
  verseNumber_.clear();
  // Titles that came before the chapter mark (a book of the Psalms) follow it,
  // as headings at a chapter's start do: USFM has no place for a heading
  // before a book's first "\c", and one before a later "\c" would stand at
  // the end of the chapter before.
  WriteHeldTitles();
  paragraphOpen_ = false;
  pendingBreak_ = Break::Paragraph;
}

void UsfmWriter::BeginTitle(const char* marker) {
  if (inNote_) return;
  if (inTitle_) EndTitle();
  // The title ends the text's line; the text after it needs a paragraph marker.
  EndTextLine();
  if (paragraphOpen_ && pendingBreak_ == Break::None) pendingBreak_ = Break::Line;
  paragraphOpen_ = false;
  titleLine_ = marker;
  title_.PendingBlank = false;
  titleStyles_ = 0;
  inTitle_ = true;
}

void UsfmWriter::EndTitle() {
  if (!inTitle_) return;
  // A note begun in the title ends with it: the title's line is written whole.
  if (inNote_) EndNote();
  inTitle_ = false;
  CloseStyles(title_);
  while (!titleLine_.empty() && titleLine_.back() == ' ') titleLine_.pop_back();
  // A title without words is left out.
  if (titleLine_.find(' ') != std::string::npos) {
    held_ += titleLine_;
    held_ += "\r\n";
  }
  titleLine_.clear();
}

void UsfmWriter::BeginNote(ConversionState& state) {
  if (inNote_) EndNote();
  noteStyles_ = 0;
  note_.PendingBlank = false;
  inNote_ = true;
  noteDropped_ = inLeftOut_ || inLeftOutNote_ || !state.Printing;
  if (noteDropped_) return;
  // The note belongs to the text (or title) it stands in.
  inNote_ = false;
  if (!inTitle_) BeginText(state);
  SyncStyles(false);
  Piece& host = Current();
  std::string& line = *host.Line;
  if (host.PendingBlank && !line.empty() && line.back() != ' ') line += ' ';
  host.PendingBlank = false;
  inNote_ = true;
  note_.Line = host.Line;
  line += "\\f + ";
  if (chapterOpen_) {
    line += "\\fr ";
    line += chapterNumber_;
    if (!verseNumber_.empty()) {
      line += ':';
      line += verseNumber_;
    }
    line += ' ';
  }
  line += "\\ft ";
}

void UsfmWriter::EndNote() {
  if (!inNote_) return;
  inNote_ = false;
  if (noteDropped_) return;
  CloseStyles(note_);
  std::string& line = *note_.Line;
  while (!line.empty() && line.back() == ' ') line.pop_back();
  // A marker keeps its blank: a note without words ends "\ft \f*".
  const std::size_t marker = line.rfind('\\');
  if (marker != std::string::npos && line.find_first_of(" *", marker) == std::string::npos) line += ' ';
  line += "\\f*";
  noteStyles_ = 0;
}

void UsfmWriter::StartBook(ConversionState& state) {
  FinishBook(state);
  const TReadMST& reader = state.Reader;
  book_ = reader.BookNumber;
  const std::string& code = UsfmCodeOf(book_);  // RangeError for the numbers without a book
  state.OutFileName = DestFolder(state.Self.DestName()) + code + ".usfm";
  state.OutFile.Create(PlatformPath(state.OutFileName));
  open_ = true;

  std::string line = "\\id " + code;
  const std::string name = FieldText(reader.Header1);
  const std::string id = FieldText(reader.Header2);
  if (!name.empty()) line += " " + name;
  if (!id.empty()) line += " (" + id + ")";
  state.OutFile.WriteLine(line);
  state.OutFile.WriteLine("\\usfm 3.0");
  state.OutFile.WriteLine("\\ide UTF-8");
  if (state.Self.ZRVDraft()) {
    const std::string notice = FieldText(reader.Header4);
    if (!notice.empty()) state.OutFile.WriteLine("\\rem " + notice);
  }
  const std::pair<Tag, const std::string*> remarks[] = {
      {Tag::Header3, &reader.Header3}, {Tag::HeaderA, &reader.HeaderA}, {Tag::HeaderC, &reader.HeaderC},
      {Tag::HeaderE, &reader.HeaderE}, {Tag::HeaderL, &reader.HeaderL}, {Tag::HeaderO, &reader.HeaderO},
      {Tag::HeaderP, &reader.HeaderP}, {Tag::HeaderR, &reader.HeaderR}, {Tag::HeaderS, &reader.HeaderS},
      {Tag::HeaderT, &reader.HeaderT}, {Tag::HeaderV, &reader.HeaderV}, {Tag::HeaderW, &reader.HeaderW},
      {Tag::HeaderY, &reader.HeaderY}};
  for (const auto& [tag, field] : remarks) {
    const std::string text = FieldText(*field);
    if (!text.empty()) state.OutFile.WriteLine(std::string("\\rem ") + InfoOf(tag).Text + " " + text);
  }
  // A book that begins at "<BI>" has no title block: no titles are made up for it.
  if (state.TokenTag != Tag::Helps) {
    const std::string title = FieldText(reader.Title);
    const std::string shortTitle = FieldText(reader.ShortTitle);
    std::string abbreviation = code;
    for (std::size_t i = 1; i < abbreviation.size(); ++i) {
      if (abbreviation[i] >= 'A' && abbreviation[i] <= 'Z') abbreviation[i] = static_cast<char>(abbreviation[i] + 32);
    }
    if (!shortTitle.empty()) state.OutFile.WriteLine("\\h " + shortTitle);
    if (!title.empty()) state.OutFile.WriteLine("\\toc1 " + title);
    if (!shortTitle.empty()) state.OutFile.WriteLine("\\toc2 " + shortTitle);
    state.OutFile.WriteLine("\\toc3 " + abbreviation);
    if (!title.empty()) state.OutFile.WriteLine("\\mt1 " + title);
  }
  if (book_ == kPsalms) {
    const std::string word = FieldText(reader.HeaderU);
    if (!word.empty()) state.OutFile.WriteLine("\\cl " + word);
  }

  chapterOpen_ = false;
  paragraphOpen_ = false;
  paragraphRight_ = false;
  pendingBreak_ = Break::Paragraph;
  pendingVerse_ = false;
  chapterNumber_.clear();
  verseNumber_.clear();
  line_.clear();
  held_.clear();
  text_.Reset(&line_, false);
  title_.Reset(&titleLine_, false);
  note_.Reset(nullptr, true);
  inTitle_ = inNote_ = false;
}

void UsfmWriter::FinishBook(ConversionState& state) {
  if (!open_) return;
  if (inNote_) EndNote();
  if (inTitle_) EndTitle();
  if (pendingVerse_) WriteVerseMarker(state);
  EndTextLine();
  WriteHeldTitles();
  state.OutFile.Close();
  open_ = false;
}

}  // namespace

std::unique_ptr<FormatWriter> MakeUsfmWriter() { return std::make_unique<UsfmWriter>(); }

}  // namespace mst
