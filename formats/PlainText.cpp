// Destination format 0: plain text, one 72-column file per book.
#include "formats/PlainText.h"

#include "base/Paths.h"
#include "conversion/LineFilling.h"
#include "conversion/TextHelpers.h"
#include "formats/Formats.h"
#include "formats/PlainTextTokens.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"

namespace mst {

void StartBookFile(ConversionState& state) {
  state.NoteNumber = 1;
  if (state.OutFileOpen) FinishTextFile(state);
  state.LineText.assign(state.Prose ? 3 : 0, ' ');
  state.OutFileName = DestFolder(state.Self.DestName());
  state.OutFileName += ShortNameOf(state.Reader.BookNumber);
  state.OutFileName += ".txt";
  state.OutFile.Create(PlatformPath(state.OutFileName));
  state.OutFile.WriteLine("");
  state.OutFile.WriteLine(AsciiQuotes(state.Reader.Title));
  state.OutFile.WriteLine("");
  state.OutFileOpen = true;
}

namespace {

// A psalm's chapter mark writes its heading; other chapter marks show only in
// the verse marks.
void PsalmHeading(ConversionState& state) {
  if (state.Reader.BookNumber != kPsalms) return;
  FlushLine(state);
  WritePsalmHeading(state);
}

class PlainTextWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to ASCII (one file/book)"; }
  bool WantsAscii() const override { return true; }
  bool WantsRuns() const override { return true; }

  void Start(ConversionState& state) override {
    state.OutFileOpen = false;
    state.LineText.clear();
    state.Skipping = false;
  }

  void HandleToken(ConversionState& state) override {
    if (IsUnprintedFileMark(state)) return;
    if (HandleSharedTextToken(state, WrapLine)) return;
    if (state.TokenKind == tkEof) {
      FinishTextFile(state);
      return;
    }
    // Part marks, left-out text and poetry set the shared state before the
    // writer sees them.
    switch (state.TokenTag) {
      case Tag::TitleClose:
        // A book's file begins at its first title end; one that is not
        // printed gets none, but the previous book's file ends there all the same.
        if (!state.BookUnitBegins) break;
        if (state.Printing) {
          StartBookFile(state);
        } else {
          FinishTextFile(state);
        }
        break;
      case Tag::ChapterMark:
        if (state.Printing) PsalmHeading(state);
        break;
      case Tag::BookMark:
        // Book marks are ignored while the part is not printed, so an
        // apocryphal book left out keeps the previous file open to its
        // title, where it ends.
        if (!state.Printing) break;
        state.Prose = true;
        FinishTextFile(state);
        break;
      case Tag::ParagraphEnd:
      case Tag::LineBreak:
        HandleParagraphTag(state, FlushLine);
        break;
      default:
        break;
    }
  }

  void Finish(ConversionState& state) override { FinishTextFile(state); }
};

}  // namespace

std::unique_ptr<FormatWriter> MakePlainTextWriter() { return std::make_unique<PlainTextWriter>(); }

}  // namespace mst
