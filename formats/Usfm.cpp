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
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Cp1252.h"
#include "base/Paths.h"
#include "conversion/PartMarks.h"
#include "formats/Formats.h"
#include "formats/PlainTextTokens.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"
#include "source/TagText.h"

namespace mst {
namespace {

constexpr BookNumberT kPsalms = 19;

// Character styles of the source, one bit each.
enum Style : std::uint8_t { kRed = 1, kItalic = 2, kBold = 4, kUnderline = 8 };
constexpr int kStyleCount = 4;

const char* StyleMarker(std::uint8_t style) {
  switch (style) {
    case kRed: return "wj";
    case kItalic: return "add";
    case kBold: return "bd";
    default: return "em";  // underline: USFM has none
  }
}

// The character markers open in one piece of output (the text, a title line or
// a note), in the order they were opened.
struct StyleStack {
  std::uint8_t Open[kStyleCount] = {};
  int Count = 0;
  std::uint8_t Bits = 0;  // the styles of Open
  void Push(std::uint8_t style) {
    Open[Count++] = style;
    Bits |= style;
  }
  std::uint8_t Pop() {
    const std::uint8_t style = Open[--Count];
    Bits &= static_cast<std::uint8_t>(~style);
    return style;
  }
};

// Where the text goes: the verse text, a title line, or a note.
struct Piece {
  std::string* Line = nullptr;
  StyleStack Styles;
  bool Nested = false;      // a note: every marker takes "+"
  bool PendingBlank = false;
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

  void Start(ConversionState& state) override {
    state.Prose = true;
    open_ = false;
    state_ = &state;
  }

  void HandleToken(ConversionState& state) override;

  void Finish(ConversionState& state) override { FinishBook(state); }

 private:
  void TextToken(ConversionState& state);
  void SyncTag(ConversionState& state);
  void BookTitleTag(ConversionState& state);
  void FormatTag(ConversionState& state);
  void FontTag(ConversionState& state);
  void JustifyTag(ConversionState& state);

  void StartBook(ConversionState& state);
  void FinishBook(ConversionState& state);
  void Chapter(ConversionState& state);
  void Verse(ConversionState& state);
  void BeginTitle(const char* marker);
  void EndTitle();
  void BeginNote(ConversionState& state);
  void EndNote();
  void ParagraphBreak(ConversionState& state, Break kind);

  // The piece that takes text now.
  Piece& Current() { return inNote_ ? note_ : (inTitle_ ? title_ : text_); }
  // The styles the current piece should have open: the text follows the
  // source's styles, a title or a note only those opened inside it.
  std::uint8_t Wanted() const { return inNote_ ? noteStyles_ : (inTitle_ ? titleStyles_ : styles_); }

  // Before text of the verse text: a waiting verse or paragraph marker.
  void BeginText(ConversionState& state);
  void WriteVerseMarker(ConversionState& state);
  void WriteParagraphMarker(ConversionState& state);
  const char* ParagraphMarker(const ConversionState& state, Break kind) const;
  // Brings the open markers of the current piece in line with Wanted(); with
  // opening false only closes the ones no longer wanted.
  void SyncStyles(bool opening);
  void CloseStyles(Piece& piece);
  void OpenStyle(Piece& piece, std::uint8_t style);
  // Writes the verse text's line (closing its markers) and empties it.
  void EndTextLine();
  void WriteHeldTitles();
  void SetStyle(std::uint8_t style, bool on);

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

  std::uint8_t styles_ = 0;  // styles of the source that are on
  std::uint8_t titleStyles_ = 0;
  std::uint8_t noteStyles_ = 0;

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
    case tkSyncTag: SyncTag(state); break;
    case tkBookTitleTag: BookTitleTag(state); break;
    case tkFormatTag: FormatTag(state); break;
    case tkFontTag: FontTag(state); break;
    case tkJustifyTag: JustifyTag(state); break;
    case tkEof: FinishBook(state); break;
    default: break;  // header and end tags
  }
}

void UsfmWriter::TextToken(ConversionState& state) {
  if (!open_ || !state.Printing || inLeftOut_ || inLeftOutNote_) return;
  const TReadMST& reader = state.Reader;
  // The words of the title blocks are in the book's header lines.
  if (reader.InTT || reader.InTN) return;
  if (inNote_ && noteDropped_) return;
  const std::string_view text = state.TokenText;
  if (state.TokenKind == tkSpace) {
    Current().PendingBlank = true;
    return;
  }
  if (state.TokenKind == tkPunct && IsBlankByte(static_cast<unsigned char>(text[0]))) {
    Current().PendingBlank = true;
    return;
  }
  Piece& piece = Current();
  if (&piece == &text_ && (pendingVerse_ || pendingBreak_ != Break::None || !paragraphOpen_ || !held_.empty())) {
    BeginText(state);
  }
  SyncStyles(false);
  std::string& line = *piece.Line;
  if (piece.PendingBlank && !line.empty() && line.back() != ' ') line += ' ';
  piece.PendingBlank = false;
  SyncStyles(true);
  if (state.TokenKind == tkWord) {
    line += text;  // letters and hyphens
  } else {
    AppendTextByte(line, static_cast<unsigned char>(text[0]));
  }
}

void UsfmWriter::SyncTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (IsSyncMark(tag, 'B')) {
    // Whether or not its part is written, a book mark ends the previous book.
    FinishBook(state);
    state.Prose = true;
    return;
  }
  if (!open_ || !state.Printing) return;
  if (IsSyncMark(tag, 'C')) {
    Chapter(state);
  } else if (IsSyncMark(tag, 'V')) {
    Verse(state);
  }
}

void UsfmWriter::BookTitleTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (ApplyPartMark(state)) return;
  // Only a book mark ends a book's file: a second title end (or "<BI>") in the
  // same book goes on in its file rather than replacing it.
  if (IsTag(tag, "<Tt>")) {
    if (state.Printing && !open_) StartBook(state);
  } else if (IsTag(tag, "<BI>")) {
    state.Printing = true;
    if (!open_) StartBook(state);
  } else if (IsTag(tag, "<TC>")) {
    inLeftOut_ = true;
  } else if (IsTag(tag, "<Tc>")) {
    inLeftOut_ = false;
  } else if (!open_ || !state.Printing) {
    return;
  } else if (IsTag(tag, "<TB>")) {
    BeginTitle("\\ms1 ");
  } else if (IsTag(tag, "<TH>")) {
    BeginTitle("\\d ");
  } else if (IsTag(tag, "<TS>")) {
    BeginTitle("\\sp ");
  } else if (IsTag(tag, "<Tb>") || IsTag(tag, "<Th>") || IsTag(tag, "<Ts>")) {
    EndTitle();
  }
}

void UsfmWriter::FormatTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (IsTag(tag, "<RN>")) {
    inLeftOutNote_ = true;
  } else if (IsTag(tag, "<Rn>")) {
    inLeftOutNote_ = false;
  } else if (!open_ || !state.Printing) {
    return;
  } else if (IsTag(tag, "<CM>")) {
    ParagraphBreak(state, Break::Paragraph);
  } else if (IsTag(tag, "<CL>")) {
    ParagraphBreak(state, Break::Line);
  } else if (IsTag(tag, "<PP>")) {
    if (!state.Prose) return;
    state.Prose = false;
    if (paragraphOpen_ && pendingBreak_ == Break::None) pendingBreak_ = Break::Paragraph;
  } else if (IsTag(tag, "<Pp>")) {
    if (state.Prose) return;
    state.Prose = true;
    if (paragraphOpen_ && pendingBreak_ == Break::None) pendingBreak_ = Break::Line;
  } else if (IsTag(tag, "<RF>")) {
    BeginNote(state);
  } else if (IsTag(tag, "<Rf>")) {
    EndNote();
  }
}

void UsfmWriter::FontTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (IsTag(tag, "<FI>")) SetStyle(kItalic, true);
  else if (IsTag(tag, "<Fi>")) SetStyle(kItalic, false);
  else if (IsTag(tag, "<FB>")) SetStyle(kBold, true);
  else if (IsTag(tag, "<Fb>")) SetStyle(kBold, false);
  else if (IsTag(tag, "<FR>")) SetStyle(kRed, true);
  else if (IsTag(tag, "<Fr>")) SetStyle(kRed, false);
  else if (IsTag(tag, "<FU>")) SetStyle(kUnderline, true);
  else if (IsTag(tag, "<Fu>")) SetStyle(kUnderline, false);
}

void UsfmWriter::SetStyle(std::uint8_t style, bool on) {
  auto set = [&](std::uint8_t& bits) { bits = on ? (bits | style) : (bits & ~style); };
  set(styles_);
  if (inNote_) set(noteStyles_);
  else if (inTitle_) set(titleStyles_);
}

void UsfmWriter::JustifyTag(ConversionState& state) {
  if (!open_ || !state.Printing) return;
  const std::string_view tag = state.TokenText;
  if (IsTag(tag, "<JR>")) {
    rightJustify_ = true;
    // Right alignment belongs to a paragraph: text already in this one goes on a line of its own.
    if (paragraphOpen_ && pendingBreak_ == Break::None) pendingBreak_ = Break::Line;
  } else if (IsTag(tag, "<Jr>") || IsTag(tag, "<JL>")) {
    rightJustify_ = false;
    if (paragraphOpen_ && paragraphRight_ && pendingBreak_ == Break::None) pendingBreak_ = Break::Line;
  }
}

void UsfmWriter::ParagraphBreak(ConversionState& state, Break kind) {
  (void)state;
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
  const std::uint8_t wanted = Wanted();
  StyleStack& stack = piece.Styles;
  if (stack.Bits == wanted) return;  // the usual case
  // Closing a marker closes the ones opened after it; those still wanted open again.
  int keep = 0;
  while (keep < stack.Count && (stack.Open[keep] & wanted) != 0) ++keep;
  if (keep < stack.Count) {
    std::string& line = *piece.Line;
    while (stack.Count > keep) {
      const std::uint8_t style = stack.Pop();
      line += '\\';
      if (piece.Nested || stack.Count > 0) line += '+';
      line += StyleMarker(style);
      line += '*';
    }
  }
  if (!opening) return;
  const std::uint8_t missing = wanted & ~stack.Bits;
  if (missing == 0) return;
  for (std::uint8_t style : {kRed, kItalic, kBold, kUnderline}) {
    if (missing & style) OpenStyle(piece, style);
  }
}

void UsfmWriter::OpenStyle(Piece& piece, std::uint8_t style) {
  std::string& line = *piece.Line;
  line += '\\';
  if (piece.Nested || piece.Styles.Count > 0) line += '+';
  line += StyleMarker(style);
  line += ' ';
  piece.Styles.Push(style);
}

void UsfmWriter::CloseStyles(Piece& piece) {
  StyleStack& stack = piece.Styles;
  std::string& line = *piece.Line;
  while (stack.Count > 0) {
    const std::uint8_t style = stack.Pop();
    line += '\\';
    if (piece.Nested || stack.Count > 0) line += '+';
    line += StyleMarker(style);
    line += '*';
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
  // Titles that came before the chapter mark (a book of the Psalms) follow it.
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
  const std::pair<const char*, const std::string*> remarks[] = {
      {"<H3>", &reader.Header3}, {"<HA>", &reader.HeaderA}, {"<HC>", &reader.HeaderC},
      {"<HE>", &reader.HeaderE}, {"<HL>", &reader.HeaderL}, {"<HO><HR><HW><HY>", &reader.HeaderJoined},
      {"<HP>", &reader.HeaderP}, {"<HS>", &reader.HeaderS}, {"<HT>", &reader.HeaderT},
      {"<HV>", &reader.HeaderV}};
  for (const auto& [tag, field] : remarks) {
    const std::string text = FieldText(*field);
    if (!text.empty()) state.OutFile.WriteLine(std::string("\\rem ") + tag + " " + text);
  }
  // A book that begins at "<BI>" has no title block: no titles are made up for it.
  if (!IsTag(state.TokenText, "<BI>")) {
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
  text_ = Piece{};
  text_.Line = &line_;
  title_ = Piece{};
  title_.Line = &titleLine_;
  note_ = Piece{};
  note_.Nested = true;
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
