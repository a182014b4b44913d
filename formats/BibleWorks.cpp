// BibleWorks source: the whole text in one file, one line per verse that
// begins with the book's three-letter code and the chapter and verse numbers.
#include <string>

#include "base/Paths.h"
#include "conversion/TextHelpers.h"
#include "formats/Formats.h"
#include "formats/ImportCommon.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"

namespace mst {
namespace {

class BibleWorksWriter : public ImportFileWriter {
 public:
  const char* StatusText() const override { return "Converting to BibleWorks source"; }

  void Start(ConversionState& state) override {
    StartBibleWorksFile(state);
    ResetPsalmHeading();
    state.LineText.clear();
  }

  // The last line is ended even when its verse has no text, so that the file
  // never ends in a reference without a line end.
  void Finish(ConversionState& state) override {
    if (state.OutFileOpen && (referenceWritten_ || !state.LineText.empty())) CompleteLine(state);
    FinishImportFile(state);
  }

 private:
  // The one output file is named exactly as the destination, blanks and all.
  void StartBibleWorksFile(ConversionState& state) {
    if (state.OutFileOpen) FinishImportFile(state);
    state.LineText.clear();
    state.OutFileName = state.Self.DestName();
    state.OutFile.Create(PlatformPath(state.OutFileName));
    state.OutFileOpen = true;
    referenceWritten_ = false;
  }

  void TitleTag(ConversionState& state) override {
    switch (state.TokenTag) {
      case Tag::TitleClose: state.Skipping = false; break;  // all books go to the one file
      case Tag::PsalmTitleOpen:
        InPsalmHeading = true;
        PsalmHeading.clear();
        break;
      case Tag::PsalmTitleClose: InPsalmHeading = false; break;
      default: break;
    }
  }

  void ParagraphTag(ConversionState& state) override {
    if (!state.Printing || state.Skipping) return;
    std::string& line = state.LineText;
    switch (state.TokenTag) {
      case Tag::ParagraphEnd:
        // Paragraph ends in a row give one bar.
        if (!(line.size() >= 3 && line[line.size() - 2] == '|')) line += " | ";
        break;
      case Tag::LineBreak: line += " / "; break;
      default: break;
    }
  }

  // Ends the file's current line: the verse text after the reference that is
  // already written, or the text gathered before the first verse.
  void CompleteLine(ConversionState& state) {
    state.OutFile.WriteLine(WithoutTrailingBlanks(state.LineText));
    state.LineText.clear();
    referenceWritten_ = false;
  }

  void VerseMark(ConversionState& state) override {
    const TReadMST& r = state.Reader;
    CompleteLine(state);
    // The reference goes out at once; the verse's text follows at the next
    // verse mark or at the end.
    reference_ = BookCodeOf(r.BookNumber);
    reference_ += ' ';
    AppendNumber(reference_, r.ChapterNumber);
    reference_ += ':';
    AppendNumber(reference_, r.VerseNumber);
    reference_ += ' ';
    state.OutFile.Write(reference_);
    referenceWritten_ = true;
    // A psalm title heads the next verse of Psalms, whichever verse that is.
    if (r.BookNumber == kPsalms && !PsalmHeading.empty()) {
      state.LineText = PsalmHeading;
      state.LineText += " | ";
      PsalmHeading.clear();
    }
  }

  std::string reference_;
  bool referenceWritten_ = false;
};

}  // namespace

std::unique_ptr<FormatWriter> MakeBibleWorksWriter() {
  return std::make_unique<BibleWorksWriter>();
}

}  // namespace mst
