// Format 2: one two-column RTF document per book, opened at the book's title end.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ByteScan.h"
#include "base/Paths.h"
#include "conversion/SpanStack.h"
#include "formats/Formats.h"
#include "formats/RtfEscape.h"
#include "formats/RtfPrologue.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"
#include "source/TagTable.h"

namespace mst {

namespace {

// Line ends only keep the file's lines short; the document does not change.
constexpr int kSpaceLineEnd = 69;   // a space that brings the line here ends it
constexpr int kLongLine = 71;       // from here a trailing blank becomes a line end

// The frame names its horizontal reference, the column: a reader that does not
// take the column as the default places the chapter number in the first column
// of the page, wherever its chapter is.
constexpr char kDropCapital[] =
    "\\pard \\qj\\fi432\\sb240\\sl-489\\slmult0\\keepn\\nowidctlpar\\widctlpar\\pvpara\\phcol\\dxfrtext144"
    "\\dfrmtxtx144\\dfrmtxty0\\dropcapli2\\dropcapt1\\adjustright \\fs20\\cgrid {\\fs54\\dn4 ";
constexpr char kAfterDropCapital[] = "\\par }\\pard \\qj\\sb240\\nowidctlpar\\widctlpar\\adjustright ";
constexpr char kPsalmHeading[] =
    "{\\pard\\plain \\s18\\qc\\sb100\\sa100\\keepn\\nowidctlpar\\widctlpar\\outlinelevel0\\adjustright \\b\\fs36 ";
constexpr char kProseParagraph[] = "\\par \\pard \\qj\\fi432\\sb240\\nowidctlpar\\widctlpar\\adjustright";
constexpr char kPoetryParagraph[] =
    "\\par \\pard \\s33\\fi-864\\li864\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid";
constexpr char kPoetryLine[] = "\\par \\pard \\s34\\fi-432\\li864\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid";
constexpr char kFootnoteStart[] =
    "{\\cs28\\super \\chftn {\\footnote \\pard\\plain \\s27\\qj\\fi-144\\li144\\sb240\\nowidctlpar\\widctlpar"
    "\\adjustright \\f1\\fs16\\cgrid {\\cs28\\super \\chftn }{";
constexpr char kPsalmBookTitle[] = "{\\pard\\plain \\s32\\qc\\sb240\\nowidctlpar\\widctlpar\\adjustright \\b\\f1\\cgrid ";
constexpr char kPsalmTitle[] = "{\\pard\\plain \\s35\\sb240\\sa120\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid ";

// The control word of a typographic punctuation mark of code page 1252, or empty.
constexpr std::string_view PunctuationWord(unsigned char byte) {
  switch (byte) {
    case 147: return "\\ldblquote";
    case 148: return "\\rdblquote";
    case 145: return "\\lquote";
    case 146: return "\\rquote";
    case 151: return "\\emdash";
    default: return {};
  }
}

// What a byte of a run of text does as the token it is (or is part of): most
// bytes are written as they are; a blank may end the line after it; "\", "{"
// and "}" are escaped; typographic quotes and the em dash become control words.
enum class RunByte : unsigned char { AsItIs, Blank, Escaped, ControlWord };

struct RunByteTable {
  RunByte of[256] = {};
  constexpr RunByteTable() {
    for (int b = 0; b < 256; ++b) {
      if (b == ' ' || b == '\t') {
        of[b] = RunByte::Blank;
      } else if (b == '\\' || b == '{' || b == '}') {
        of[b] = RunByte::Escaped;
      } else if (!PunctuationWord(static_cast<unsigned char>(b)).empty()) {
        of[b] = RunByte::ControlWord;
      }
    }
  }
};
constexpr RunByteTable kRunBytes;

// Position of the first byte from i on (before end) that may be other than
// AsItIs or Blank: "\", "{", "}" or a byte of 0x80 and above; end when none
// is. Sixteen bytes at a time.
std::size_t NextMarkedByte(std::string_view run, std::size_t i, std::size_t end) {
#if defined(__SSE2__)
  auto marked = [](__m128i bytes) {
    const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')),
                                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('{'))),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}')));
    // The high bit of a byte of 0x80 and above marks it as it stands.
    return _mm_or_si128(escaped, bytes);
  };
#else
  auto marked = nullptr;
#endif
  return FindByte(run.data(), i, end, marked,
                  [](unsigned char c) { return c == '\\' || c == '{' || c == '}' || c >= 0x80; });
}

// The groups that markup opens inside a book's document, kept on a span stack
// so that every "}" the writer puts closes a group it opened, and none closes
// the document's root group.
enum class RtfGroup : SpanKind { Italic, Bold, Red, Underline, Note, PsalmBookTitle, PsalmTitle, Speaker, RightJustify };

constexpr SpanKind Kind(RtfGroup group) { return static_cast<SpanKind>(group); }

class RtfWriter : public FormatWriter, private SpanMarkup {
 public:
  const char* StatusText() const override { return "Converting to RTF"; }
  bool WantsAscii() const override { return false; }
  bool TakesHelps() const override { return true; }
  bool WantsRuns() const override { return true; }

  void Start(ConversionState& state) override {
    state_ = &state;
    rtfOpen_ = false;
    spans_.Clear();
    state.NotesText.clear();
    outColumn_ = 0;
  }

  void HandleToken(ConversionState& state) override {
    switch (state.TokenKind) {
      case tkWord:
      case tkSpace:
      case tkPunct: TextToken(state); break;
      case tkText: TextRun(state); break;
      default: TagToken(state); break;
    }
  }

  void Finish(ConversionState& state) override { FinishRtfBook(state); }

 private:
  // The tags and the end of the input: one case a tag; a tag the writer does
  // nothing with is in the last group. Out of line, so that a word does not
  // pay for the registers that the tags need.
  [[gnu::noinline]] void TagToken(ConversionState& state) {
    switch (state.TokenTag) {
      case Tag::None: FinishRtfBook(state); break;  // the end of the input

      case Tag::VerseMark:
        if (state.Printing && rtfOpen_) Verse(state);
        break;
      case Tag::ChapterMark:
        if (state.Printing && rtfOpen_ && state.Reader.BookNumber == kPsalms) PsalmHeading(state);
        break;
      case Tag::BookMark:
        // The next book's file begins at its title end.
        if (state.Printing) {
          state.Prose = true;
          FinishRtfBook(state);
        }
        break;

      // A book's file begins at its first title end; one that is not printed
      // gets none, but the previous book's file ends there all the same.
      case Tag::Helps:
      case Tag::TitleClose:
        if (!state.BookUnitBegins) break;
        if (state.Printing) {
          StartRtfBook(state);
        } else {
          FinishRtfBook(state);
        }
        break;
      // Groups are opened only in a book's file (none is open outside one).
      case Tag::PsalmBookTitleOpen:
        if (rtfOpen_) Open(RtfGroup::PsalmBookTitle);
        break;
      case Tag::PsalmBookTitleClose: Close(RtfGroup::PsalmBookTitle); break;
      case Tag::PsalmTitleOpen:
        if (rtfOpen_) Open(RtfGroup::PsalmTitle);
        break;
      case Tag::PsalmTitleClose: Close(RtfGroup::PsalmTitle); break;
      case Tag::SpeakerOpen:
        if (rtfOpen_) Open(RtfGroup::Speaker);
        break;
      case Tag::SpeakerClose: Close(RtfGroup::Speaker); break;
      case Tag::RightJustifyOpen:
        if (rtfOpen_ && !IsOpen(RtfGroup::RightJustify)) Open(RtfGroup::RightJustify);
        break;
      case Tag::RightJustifyClose:
      case Tag::LeftJustify: Close(RtfGroup::RightJustify); break;

      case Tag::ParagraphEnd:
        if (rtfOpen_) Break(state, state.Prose ? kProseParagraph : kPoetryParagraph);
        break;
      case Tag::LineBreak:
        if (rtfOpen_) Break(state, state.Prose ? "\\line" : kPoetryLine);
        break;
      case Tag::NoteOpen:
        if (rtfOpen_) Open(RtfGroup::Note);
        break;
      case Tag::NoteClose:
        if (rtfOpen_) Close(RtfGroup::Note);
        break;

      // Fonts are written only in a book's file and a part that is printed.
      // Italics and bold nest as often as they are opened; red letters and
      // underline are opened once.
      case Tag::ItalicsOpen:
        if (FontsWritten(state)) Open(RtfGroup::Italic);
        break;
      case Tag::ItalicsClose:
        if (FontsWritten(state)) Close(RtfGroup::Italic);
        break;
      case Tag::BoldOpen:
        if (FontsWritten(state)) Open(RtfGroup::Bold);
        break;
      case Tag::BoldClose:
        if (FontsWritten(state)) Close(RtfGroup::Bold);
        break;
      case Tag::RedOpen:
        if (FontsWritten(state) && !IsOpen(RtfGroup::Red)) Open(RtfGroup::Red);
        break;
      case Tag::RedClose:
        if (FontsWritten(state)) Close(RtfGroup::Red);
        break;
      case Tag::UnderlineOpen:
        if (FontsWritten(state) && !IsOpen(RtfGroup::Underline)) Open(RtfGroup::Underline);
        break;
      case Tag::UnderlineClose:
        if (FontsWritten(state)) Close(RtfGroup::Underline);
        break;

      // The header fields reach the file through the reader (the title, the
      // psalm word of "<HU>") and the trailer (the draft notice); the title
      // block's words are in the prologue's heading, not in the text. The part
      // marks, left-out text and poetry set the shared state's Printing,
      // Skipping and Prose before the writer sees them.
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
      case Tag::LeftOutOpen:
      case Tag::LeftOutClose:
      case Tag::LeftOutNoteOpen:
      case Tag::LeftOutNoteClose:
      case Tag::PoetryOpen:
      case Tag::PoetryClose:
      case Tag::TextEnd:
      case Tag::Unknown: break;
    }
  }

  // Every piece written counts towards OutColumn; a line end resets it.
  void Put(ConversionState& state, std::string_view text) {
    state.OutFile.Write(text);
    outColumn_ += static_cast<int>(text.size());
  }
  void PutEscaped(ConversionState& state, std::string_view text) {
    outColumn_ += static_cast<int>(WriteRtfEscaped(state.OutFile, text));
  }
  void EndLine(ConversionState& state) {
    state.OutFile.Write("\r\n");
    outColumn_ = 0;
  }
  void PutLine(ConversionState& state, std::string_view text) {
    Put(state, text);
    EndLine(state);
  }

  bool IsOpen(RtfGroup group) const { return spans_.IsOpen(Kind(group)); }
  void Open(RtfGroup group) { spans_.Open(*this, Kind(group)); }
  // Closes the latest group of a kind (the groups opened after it are closed
  // first and opened again after it); nothing is written when none is open.
  void Close(RtfGroup group) { spans_.Close(*this, Kind(group)); }

  // What a group writes when it opens.
  void OpenSpan(SpanKind kind, std::size_t, bool again) override {
    ConversionState& state = *state_;
    switch (static_cast<RtfGroup>(kind)) {
      case RtfGroup::Italic: Put(state, "{\\i "); break;
      case RtfGroup::Bold: Put(state, "{\\b "); break;
      case RtfGroup::Red:
        // At the end of a long line the blank becomes a line end; red letters
        // opened again after a verse number or a closed group keep the blank.
        if (!again && outColumn_ >= kLongLine) {
          PutLine(state, "{\\cf6");
        } else {
          Put(state, "{\\cf6 ");
        }
        break;
      case RtfGroup::Underline: Put(state, "{\\ul "); break;
      case RtfGroup::Note: {
        const TReadMST& reader = state.Reader;
        Put(state, kFootnoteStart);
        PutEscaped(state, reader.ChapterStr);
        Put(state, ":");
        PutEscaped(state, reader.VerseStr);
        PutLine(state, " ");
        break;
      }
      case RtfGroup::PsalmBookTitle: PutLine(state, kPsalmBookTitle); break;
      case RtfGroup::PsalmTitle: PutLine(state, kPsalmTitle); break;
      case RtfGroup::Speaker: PutLine(state, "{\\i "); break;
      case RtfGroup::RightJustify: PutLine(state, "{\\qr "); break;
    }
  }

  // What a group writes when it closes. A psalm title or psalm book title ends
  // its own paragraph, and the text after it starts the paragraph that a
  // paragraph mark starts for the current kind of text.
  void CloseSpan(SpanKind kind, std::size_t) override {
    ConversionState& state = *state_;
    switch (static_cast<RtfGroup>(kind)) {
      case RtfGroup::Note: PutLine(state, "}}}"); break;
      case RtfGroup::PsalmBookTitle:
      case RtfGroup::PsalmTitle:
        PutLine(state, "\\par }");
        // The paragraph start without its leading "\par ".
        PutLine(state, std::string_view(state.Prose ? kProseParagraph : kPoetryParagraph).substr(5));
        break;
      case RtfGroup::Speaker:
      case RtfGroup::RightJustify: PutLine(state, "}"); break;
      case RtfGroup::Italic:
      case RtfGroup::Bold:
      case RtfGroup::Red:
      case RtfGroup::Underline: Put(state, "}"); break;
    }
  }

  // Red letters are closed around verse numbers and paragraph marks, with the
  // groups opened inside them, when they are in effect at the top: not inside
  // a note or a psalm title, whose "\plain" resets the colour. Returns
  // whether they are to be opened again (Reopen) after the piece.
  bool SuspendRed() {
    for (std::size_t i = spans_.Depth(); i-- > 0;) {
      const RtfGroup group = static_cast<RtfGroup>(spans_.At(i));
      if (group == RtfGroup::Red) {
        spans_.CloseFrom(*this, i);
        return true;
      }
      if (group == RtfGroup::Note || group == RtfGroup::PsalmBookTitle || group == RtfGroup::PsalmTitle) return false;
    }
    return false;
  }

  void TextToken(ConversionState& state) {
    if (!rtfOpen_ || !state.Printing) return;
    const std::string_view text = state.TokenText;
    // Left-out text drops its words, blanks and punctuation.
    if (state.Skipping) return;
    if (state.TokenKind == tkWord) {
      Put(state, text);
    } else if (state.TokenKind == tkSpace) {
      Put(state, text);
      if (outColumn_ >= kSpaceLineEnd) EndLine(state);
    } else if (const std::string_view word =
                   text.size() == 1 ? PunctuationWord(static_cast<unsigned char>(text[0])) : std::string_view();
               !word.empty()) {
      const bool longLine = outColumn_ >= kLongLine;
      Put(state, word);
      if (longLine) {
        EndLine(state);
      } else {
        Put(state, " ");
      }
    } else {
      PutEscaped(state, text);
    }
  }

  // A run of text as its tokens one by one (TextToken): the bytes that are
  // written as they are go a stretch at a time, and the column is counted from
  // the positions in the run.
  void TextRun(ConversionState& state) {
    if (!rtfOpen_ || !state.Printing || state.Skipping) return;
    const std::string_view run = state.TokenText;
    const std::size_t size = run.size();
    TextFile& file = state.OutFile;
    std::size_t from = 0;  // the first byte not yet written
    // The column before byte i of the run is i + offset while the bytes from
    // "from" to i are written as they are.
    std::ptrdiff_t offset = outColumn_;
    std::size_t i = 0;
    for (;;) {
      // Before the place where a blank would end the line, only the escapes
      // and the control words change what is written.
      const std::ptrdiff_t lineEnds = kSpaceLineEnd - 1 - offset;  // a blank from here on ends the line
      const std::size_t quiet = lineEnds <= static_cast<std::ptrdiff_t>(i) ? i
                                : static_cast<std::size_t>(lineEnds) < size ? static_cast<std::size_t>(lineEnds)
                                                                            : size;
      i = NextMarkedByte(run, i, quiet);
      if (i == quiet) {
        while (i < size && kRunBytes.of[static_cast<unsigned char>(run[i])] == RunByte::AsItIs) ++i;
        if (i == size) break;
      }
      const auto byte = static_cast<unsigned char>(run[i]);
      switch (kRunBytes.of[byte]) {
        case RunByte::AsItIs: break;  // a byte of 0x80 and above that stays
        case RunByte::Blank:
          if (static_cast<std::ptrdiff_t>(i) + 1 + offset >= kSpaceLineEnd) {
            file.Write(run.substr(from, i + 1 - from));
            file.Write("\r\n");
            from = i + 1;
            offset = -static_cast<std::ptrdiff_t>(from);
          }
          break;
        case RunByte::Escaped: {
          file.Write(run.substr(from, i - from));
          const char escaped[2] = {'\\', run[i]};
          file.Write(std::string_view(escaped, 2));
          from = i + 1;
          ++offset;
          break;
        }
        case RunByte::ControlWord: {
          const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(i) + offset;
          const std::string_view word = PunctuationWord(byte);
          file.Write(run.substr(from, i - from));
          file.Write(word);
          from = i + 1;
          if (column >= kLongLine) {
            file.Write("\r\n");
            offset = -static_cast<std::ptrdiff_t>(from);
          } else {
            file.Write(" ");
            offset = column + static_cast<std::ptrdiff_t>(word.size()) + 1 - static_cast<std::ptrdiff_t>(from);
          }
          break;
        }
      }
      ++i;
    }
    file.Write(run.substr(from));
    outColumn_ = static_cast<int>(static_cast<std::ptrdiff_t>(size) + offset);
  }

  bool FontsWritten(const ConversionState& state) const { return rtfOpen_ && state.Printing; }

  void Verse(ConversionState& state) {
    const TReadMST& reader = state.Reader;
    // The red group is closed around the verse number, so the number is black.
    const bool red = SuspendRed();
    if (reader.VerseNumber != 1 || reader.BookNumber == kPsalms) {
      PutLine(state, "{\\super");
      PutEscaped(state, reader.VerseStr);
      Put(state, "}");
    } else {
      // Verse 1 outside Psalms: the chapter number as a two-line drop capital.
      Put(state, kDropCapital);
      PutEscaped(state, reader.ChapterStr);
      EndLine(state);
      Put(state, kAfterDropCapital);
    }
    if (red) spans_.Reopen(*this);
  }

  void PsalmHeading(ConversionState& state) {
    const TReadMST& reader = state.Reader;
    PutLine(state, "\\par");
    Put(state, kPsalmHeading);
    PutEscaped(state, reader.HeaderU);
    Put(state, " ");
    PutEscaped(state, reader.ChapterStr);
    PutLine(state, "\\par }");
  }

  // A paragraph or line break, outside red letters.
  void Break(ConversionState& state, const char* text) {
    const bool red = SuspendRed();
    PutLine(state, text);
    if (red) spans_.Reopen(*this);
  }

  // Ends the open book file and begins the file of the reader's current book.
  void StartRtfBook(ConversionState& state) {
    FinishRtfBook(state);
    state.LineText.clear();
    state.NotesText.clear();
    state.InNote = false;
    state.NoteNumber = 1;
    state.OutFileName = DestFolder(state.Self.DestName()) + ShortNameOf(state.Reader.BookNumber) + ".rtf";
    state.OutFile.Create(state.OutFileName);
    prologue_.Write(state.OutFile, state.Reader.Title, state.Reader.Header1);
    outColumn_ = 0;
    spans_.Clear();  // a book begins with nothing open
    rtfOpen_ = true;
  }

  // Closes the groups that the text left open (a cancel inside red letters, a
  // note without its end), then the document group that the prologue opened,
  // and the file: the document is one well-formed group.
  void FinishRtfBook(ConversionState& state) {
    if (!rtfOpen_) return;
    spans_.CloseAll(*this);
    state.OutFile.WriteLine("\\par }");
    state.OutFile.Close();
    rtfOpen_ = false;
    outColumn_ = 0;
  }

  ConversionState* state_ = nullptr;  // the conversion, from Start on
  bool rtfOpen_ = false;              // a book's file is open
  int outColumn_ = 0;                 // bytes written on the file's current line
  SpanStack spans_;                   // groups opened by markup, innermost last
  RtfPrologue prologue_;              // the tables before each book's heading, made once
};

}  // namespace

std::unique_ptr<FormatWriter> MakeRtfWriter() { return std::make_unique<RtfWriter>(); }

}  // namespace mst
