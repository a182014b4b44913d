// Format 2: one two-column RTF document per book, opened at the book's title end.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/Paths.h"
#include "conversion/PartMarks.h"
#include "formats/Formats.h"
#include "formats/RtfEscape.h"
#include "formats/RtfPrologue.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"

namespace mst {

namespace {

constexpr std::uint8_t kPsalms = 19;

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

// The control word of a typographic punctuation mark of code page 1252, or nullptr.
const char* PunctuationWord(std::string_view text) {
  if (text.size() != 1) return nullptr;
  switch (static_cast<unsigned char>(text[0])) {
    case 147: return "\\ldblquote";
    case 148: return "\\rdblquote";
    case 145: return "\\lquote";
    case 146: return "\\rquote";
    case 151: return "\\emdash";
    default: return nullptr;
  }
}

// The groups that markup opens inside a book's document, kept on a stack so
// that every "}" the writer puts closes a group it opened, and none closes the
// document's root group.
enum class RtfGroup : std::uint8_t { Italic, Bold, Red, Underline, Note, PsalmBookTitle, PsalmTitle, Speaker, RightJustify };

class RtfWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to RTF"; }
  bool WantsAscii() const override { return false; }

  void Start(ConversionState& state) override {
    rtfOpen_ = false;
    open_.clear();
    state.NotesText.clear();
    outColumn_ = 0;
  }

  void HandleToken(ConversionState& state) override {
    switch (state.TokenKind) {
      case tkWord:
      case tkSpace:
      case tkPunct: TextToken(state); break;
      case tkSyncTag: SyncTag(state); break;
      case tkBookTitleTag: BookTitleTag(state); break;
      case tkJustifyTag: JustifyTag(state); break;
      case tkFormatTag: FormatTag(state); break;
      case tkFontTag: FontTag(state); break;
      case tkEof: FinishRtfBook(state); break;
      case tkHeaderTag:
      case tkEndTag: break;
    }
  }

  void Finish(ConversionState& state) override { FinishRtfBook(state); }

 private:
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

  bool IsOpen(RtfGroup kind) const { return std::find(open_.begin(), open_.end(), kind) != open_.end(); }

  // Opens a group and records it.
  void Open(ConversionState& state, RtfGroup kind) {
    switch (kind) {
      case RtfGroup::Italic: Put(state, "{\\i "); break;
      case RtfGroup::Bold: Put(state, "{\\b "); break;
      case RtfGroup::Red: Put(state, "{\\cf6 "); break;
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
    open_.push_back(kind);
  }

  // Closes the group on top. A psalm title or psalm book title ends its own
  // paragraph, and the text after it starts the paragraph that a paragraph
  // mark starts for the current kind of text.
  void CloseTop(ConversionState& state) {
    const RtfGroup kind = open_.back();
    open_.pop_back();
    switch (kind) {
      case RtfGroup::Note: PutLine(state, "}}}"); break;
      case RtfGroup::PsalmBookTitle:
      case RtfGroup::PsalmTitle:
        PutLine(state, "\\par }");
        // The paragraph start without its leading "\par ".
        PutLine(state, std::string_view(state.Prose ? kProseParagraph : kPoetryParagraph).substr(5));
        break;
      case RtfGroup::Speaker:
      case RtfGroup::RightJustify: PutLine(state, "}"); break;
      default: Put(state, "}"); break;
    }
  }

  // Closes the latest group of a kind: the groups opened after it are closed
  // first and opened again after it. Nothing is written when none is open.
  bool Close(ConversionState& state, RtfGroup kind) {
    const auto found = std::find(open_.rbegin(), open_.rend(), kind);
    if (found == open_.rend()) return false;
    CloseDownTo(state, static_cast<std::size_t>(found - open_.rbegin()), false);
    ReopenAll(state);
    return true;
  }
  // Closes the groups above the one `above` places below the top, and that one,
  // remembering for ReopenAll the groups above it (and it too, if asked).
  void CloseDownTo(ConversionState& state, std::size_t above, bool reopenIt) {
    reopen_.assign(open_.end() - static_cast<std::ptrdiff_t>(above + (reopenIt ? 1 : 0)), open_.end());
    for (std::size_t i = 0; i <= above; ++i) CloseTop(state);
  }
  void ReopenAll(ConversionState& state) {
    for (RtfGroup again : reopen_) Open(state, again);
  }

  // Red letters are closed around verse numbers and paragraph marks. Returns
  // how many groups lie above the red group when red letters are in effect at
  // the top: not inside a note or a psalm title, whose "\plain" resets the
  // colour.
  bool RedInEffect(std::size_t& above) const {
    for (std::size_t i = open_.size(); i-- > 0;) {
      const RtfGroup kind = open_[i];
      if (kind == RtfGroup::Red) {
        above = open_.size() - 1 - i;
        return true;
      }
      if (kind == RtfGroup::Note || kind == RtfGroup::PsalmBookTitle || kind == RtfGroup::PsalmTitle) return false;
    }
    return false;
  }
  // Closes red letters (and what lies above them) before a piece; returns
  // whether they are to be opened again after it.
  bool SuspendRed(ConversionState& state) {
    std::size_t above = 0;
    if (!RedInEffect(above)) return false;
    CloseDownTo(state, above, true);
    return true;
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
    } else if (const char* word = PunctuationWord(text)) {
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

  void SyncTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (!state.Printing || tag.size() < 4) return;
    const TReadMST& reader = state.Reader;
    switch (tag[2]) {
      case 'V': {
        // The red group is closed around the verse number, so the number is black.
        const bool red = SuspendRed(state);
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
        if (red) ReopenAll(state);
        break;
      }
      case 'C':
        if (reader.BookNumber == kPsalms && rtfOpen_) {
          PutLine(state, "\\par");
          Put(state, kPsalmHeading);
          PutEscaped(state, reader.HeaderU);
          Put(state, " ");
          PutEscaped(state, reader.ChapterStr);
          PutLine(state, "\\par }");
        }
        break;
      case 'B':
        // The next book's file begins at its title end.
        state.Prose = true;
        FinishRtfBook(state);
        break;
      default:
        break;
    }
  }

  void BookTitleTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (ApplyPartMark(state)) {
      // A part mark: Printing follows it.
    } else if (tag == "<Tt>") {
      StartRtfBook(state);
    } else if (tag == "<BI>") {
      state.Printing = true;
      StartRtfBook(state);
    } else if (tag == "<TB>") {
      Open(state, RtfGroup::PsalmBookTitle);
    } else if (tag == "<TH>") {
      Open(state, RtfGroup::PsalmTitle);
    } else if (tag == "<TS>") {
      Open(state, RtfGroup::Speaker);
    } else if (tag == "<Tb>") {
      Close(state, RtfGroup::PsalmBookTitle);
    } else if (tag == "<Th>") {
      Close(state, RtfGroup::PsalmTitle);
    } else if (tag == "<Ts>") {
      Close(state, RtfGroup::Speaker);
    } else if (tag == "<TC>") {
      state.Skipping = true;
    } else if (tag == "<Tc>") {
      state.Skipping = false;
    }
  }

  void JustifyTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (tag == "<JR>") {
      if (!IsOpen(RtfGroup::RightJustify)) Open(state, RtfGroup::RightJustify);
    } else if (tag == "<Jr>" || tag == "<JL>") {
      Close(state, RtfGroup::RightJustify);
    }
  }

  void FormatTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (tag == "<CM>" || tag == "<CL>") {
      if (!rtfOpen_) return;
      const bool red = SuspendRed(state);
      if (tag == "<CM>") {
        PutLine(state, state.Prose ? kProseParagraph : kPoetryParagraph);
      } else {
        PutLine(state, state.Prose ? "\\line" : kPoetryLine);
      }
      if (red) ReopenAll(state);
    } else if (tag == "<PP>") {
      state.Prose = false;
    } else if (tag == "<Pp>") {
      state.Prose = true;
    } else if (tag == "<RF>") {
      if (rtfOpen_) Open(state, RtfGroup::Note);
    } else if (tag == "<Rf>") {
      if (rtfOpen_) Close(state, RtfGroup::Note);
    } else if (tag == "<RN>") {
      state.Skipping = true;
    } else if (tag == "<Rn>") {
      state.Skipping = false;
    }
  }

  void FontTag(ConversionState& state) {
    if (!rtfOpen_ || !state.Printing) return;
    const std::string_view tag = state.TokenText;
    if (tag == "<FI>") {
      Open(state, RtfGroup::Italic);
    } else if (tag == "<Fi>") {
      Close(state, RtfGroup::Italic);
    } else if (tag == "<FB>") {
      Open(state, RtfGroup::Bold);
    } else if (tag == "<Fb>") {
      Close(state, RtfGroup::Bold);
    } else if (tag == "<FR>") {
      // Opened once; at the end of a long line the blank becomes a line end.
      if (!IsOpen(RtfGroup::Red)) {
        if (outColumn_ >= kLongLine) {
          PutLine(state, "{\\cf6");
          open_.push_back(RtfGroup::Red);
        } else {
          Open(state, RtfGroup::Red);
        }
      }
    } else if (tag == "<Fr>") {
      Close(state, RtfGroup::Red);
    } else if (tag == "<FU>") {
      if (!IsOpen(RtfGroup::Underline)) Open(state, RtfGroup::Underline);
    } else if (tag == "<Fu>") {
      Close(state, RtfGroup::Underline);
    }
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
    open_.clear();  // a book begins with nothing open
    rtfOpen_ = true;
  }

  // Closes the groups that the text left open (a cancel inside red letters, a
  // note without its end), then the document group that the prologue opened,
  // and the file: the document is one well-formed group.
  void FinishRtfBook(ConversionState& state) {
    if (!rtfOpen_) return;
    while (!open_.empty()) CloseTop(state);
    state.OutFile.WriteLine("\\par }");
    state.OutFile.Close();
    rtfOpen_ = false;
    outColumn_ = 0;
  }

  bool rtfOpen_ = false;          // a book's file is open
  int outColumn_ = 0;             // bytes written on the file's current line
  std::vector<RtfGroup> open_;    // groups opened by markup, innermost last
  std::vector<RtfGroup> reopen_;  // scratch: groups closed to close one below them
  RtfPrologue prologue_;          // the tables before each book's heading, made once
};

}  // namespace

std::unique_ptr<FormatWriter> MakeRtfWriter() { return std::make_unique<RtfWriter>(); }

}  // namespace mst
