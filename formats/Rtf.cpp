// Format 2: one two-column RTF document per book, opened at the book's title end.
#include "conversion/PartMarks.h"
#include "conversion/Paths.h"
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

// The change in open groups that a piece of the writer's own markup makes:
// "{" opens one, "}" closes one, and a backslash makes the next byte no brace.
constexpr int GroupChange(std::string_view markup) {
  int change = 0;
  for (std::size_t i = 0; i < markup.size(); ++i) {
    if (markup[i] == '\\') {
      ++i;
    } else if (markup[i] == '{') {
      ++change;
    } else if (markup[i] == '}') {
      --change;
    }
  }
  return change;
}

// A long piece of markup with its group change, counted when compiled.
struct Markup {
  std::string_view Text;
  int Groups;
};
constexpr Markup MakeMarkup(std::string_view text) { return {text, GroupChange(text)}; }

constexpr Markup kDropCapital = MakeMarkup(
    "\\pard \\qj\\fi432\\sb240\\sl-489\\slmult0\\keepn\\nowidctlpar\\widctlpar\\pvpara\\dxfrtext144"
    "\\dfrmtxtx144\\dfrmtxty0\\dropcapli2\\dropcapt1\\adjustright \\fs20\\cgrid {\\fs54\\dn4 ");
constexpr Markup kAfterDropCapital = MakeMarkup("\\par }\\pard \\qj\\sb240\\nowidctlpar\\widctlpar\\adjustright ");
constexpr Markup kPsalmHeading = MakeMarkup(
    "{\\pard\\plain \\s18\\qc\\sb100\\sa100\\keepn\\nowidctlpar\\widctlpar\\outlinelevel0\\adjustright \\b\\fs36 ");
constexpr Markup kProseParagraph = MakeMarkup("\\par \\pard \\qj\\fi432\\sb240\\nowidctlpar\\widctlpar\\adjustright");
constexpr Markup kPoetryParagraph = MakeMarkup(
    "\\par \\pard \\s33\\fi-864\\li864\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid");
constexpr Markup kPoetryLine = MakeMarkup("\\par \\pard \\s34\\fi-432\\li864\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid");
constexpr Markup kFootnoteStart = MakeMarkup(
    "{\\cs28\\super \\chftn {\\footnote \\pard\\plain \\s27\\qj\\fi-144\\li144\\sb240\\nowidctlpar\\widctlpar"
    "\\adjustright \\f1\\fs16\\cgrid {\\cs28\\super \\chftn }{");
constexpr Markup kPsalmBookTitle = MakeMarkup("{\\pard\\plain \\s32\\qc\\sb240\\nowidctlpar\\widctlpar\\adjustright \\b\\f1\\cgrid ");
constexpr Markup kPsalmTitle = MakeMarkup("{\\pard\\plain \\s35\\sb240\\sa120\\nowidctlpar\\widctlpar\\adjustright \\fs20\\cgrid ");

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

class RtfWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to RTF"; }
  bool WantsAscii() const override { return false; }

  void Start(ConversionState& state) override {
    rtfOpen_ = false;
    state.InRightJustify = false;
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
  int openGroups_ = 0;  // groups opened by markup since the prologue and not yet closed

  // Every piece written counts towards OutColumn; a line end resets it.
  // Markup pieces open and close groups; text reaches the file escaped.
  void Put(ConversionState& state, std::string_view text) {
    state.OutFile.Write(text);
    outColumn_ += static_cast<int>(text.size());
    openGroups_ += GroupChange(text);
  }
  void Put(ConversionState& state, const Markup& markup) {
    state.OutFile.Write(markup.Text);
    outColumn_ += static_cast<int>(markup.Text.size());
    openGroups_ += markup.Groups;
  }
  // A piece that opens and closes no group: a word, a blank, a control word.
  void PutText(ConversionState& state, std::string_view text) {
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
  void PutLine(ConversionState& state, const Markup& markup) {
    Put(state, markup);
    EndLine(state);
  }

  void TextToken(ConversionState& state) {
    if (!rtfOpen_ || !state.Printing) return;
    const std::string_view text = state.TokenText;
    if (state.TokenKind == tkWord) {
      if (!state.Skipping) PutText(state, text);
    } else if (state.TokenKind == tkSpace) {
      if (state.Skipping) return;
      PutText(state, text);
      if (outColumn_ >= kSpaceLineEnd) EndLine(state);
    } else if (const char* word = PunctuationWord(text)) {
      // Punctuation is written even while words are skipped.
      const bool longLine = outColumn_ >= kLongLine;
      PutText(state, word);
      if (longLine) {
        EndLine(state);
      } else {
        PutText(state, " ");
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
      case 'V':
        // The red group is closed around the verse number, so the number is black.
        if (state.InRed) Put(state, "}");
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
        if (state.InRed) Put(state, "{\\cf6 ");
        break;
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
      PutLine(state, kPsalmBookTitle);
    } else if (tag == "<TH>") {
      PutLine(state, kPsalmTitle);
    } else if (tag == "<TS>") {
      PutLine(state, "{\\i ");
    } else if (tag == "<Tb>" || tag == "<Th>" || tag == "<Ts>") {
      PutLine(state, "}");
    } else if (tag == "<TC>") {
      state.Skipping = true;
    } else if (tag == "<Tc>") {
      state.Skipping = false;
    }
  }

  void JustifyTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (tag == "<JR>") {
      if (!state.InRightJustify) {
        PutLine(state, "{\\qr ");
        state.InRightJustify = true;
      }
    } else if (tag == "<Jr>" || tag == "<JL>") {
      if (state.InRightJustify) {
        PutLine(state, "}");
        state.InRightJustify = false;
      }
    }
  }

  void FormatTag(ConversionState& state) {
    const std::string_view tag = state.TokenText;
    if (tag == "<CM>" || tag == "<CL>") {
      if (!rtfOpen_) return;
      if (state.InRed) Put(state, "}");
      if (tag == "<CM>") {
        PutLine(state, state.Prose ? kProseParagraph : kPoetryParagraph);
      } else {
        if (state.Prose) {
          PutLine(state, "\\line");
        } else {
          PutLine(state, kPoetryLine);
        }
      }
      if (state.InRed) Put(state, "{\\cf6 ");
    } else if (tag == "<PP>") {
      state.Prose = false;
    } else if (tag == "<Pp>") {
      state.Prose = true;
    } else if (tag == "<RF>") {
      if (!rtfOpen_) return;
      const TReadMST& reader = state.Reader;
      Put(state, kFootnoteStart);
      PutEscaped(state, reader.ChapterStr);
      Put(state, ":");
      PutEscaped(state, reader.VerseStr);
      PutLine(state, " ");
    } else if (tag == "<Rf>") {
      if (rtfOpen_) PutLine(state, "}}}");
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
      Put(state, "{\\i ");
    } else if (tag == "<Fi>") {
      Put(state, "}");
    } else if (tag == "<FR>") {
      if (!state.InRed) {
        if (outColumn_ >= kLongLine) {
          PutLine(state, "{\\cf6");
        } else {
          Put(state, "{\\cf6 ");
        }
        state.InRed = true;
      }
    } else if (tag == "<Fr>") {
      if (state.InRed) {
        Put(state, "}");
        state.InRed = false;
      }
    } else if (tag == "<FU>") {
      if (!state.InUnderline) {
        Put(state, "{\\ul ");
        state.InUnderline = true;
      }
    } else if (tag == "<Fu>") {
      if (state.InUnderline) {
        Put(state, "}");
        state.InUnderline = false;
      }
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
    WriteRtfPrologue(state.OutFile, state.Reader.Title);
    outColumn_ = 0;
    openGroups_ = 0;
    rtfOpen_ = true;
  }

  // Closes the document group that the prologue opened, and the file. Groups
  // that the text left open (a cancel inside red letters, a note without its
  // end) are closed first, so that the document stays well formed.
  void FinishRtfBook(ConversionState& state) {
    if (!rtfOpen_) return;
    if (openGroups_ > 0) state.OutFile.Write(std::string(static_cast<std::size_t>(openGroups_), '}'));
    openGroups_ = 0;
    state.OutFile.WriteLine("\\par }");
    state.OutFile.Close();
    rtfOpen_ = false;
    outColumn_ = 0;
  }

  bool rtfOpen_ = false;  // a book's file is open
  int outColumn_ = 0;     // bytes written on the file's current line
};

}  // namespace

std::unique_ptr<FormatWriter> MakeRtfWriter() { return std::make_unique<RtfWriter>(); }

}  // namespace mst
