#include "formats/ImportCommon.h"

#include "conversion/PartMarks.h"
#include "conversion/TextHelpers.h"
#include "source/Tokens.h"

namespace mst {

void ImportFileWriter::ResetPsalmHeading() {
  PsalmHeading.clear();
  InPsalmHeading = false;
}

void ImportFileWriter::AppendText(ConversionState& state) {
  if (!state.Printing || state.Skipping) return;
  AppendToken(InPsalmHeading ? PsalmHeading : state.LineText, state.TokenText);
}

void ImportFileWriter::HandleToken(ConversionState& state) {
  switch (state.TokenKind) {
    case tkWord:
    case tkSpace:
    case tkPunct:
      AppendText(state);
      break;
    case tkBookTitleTag:
      if (!HandleSharedTag(state)) TitleTag(state);
      break;
    case tkFormatTag:
      if (!HandleSharedTag(state)) ParagraphTag(state);
      break;
    case tkFontTag:
      HandleSharedTag(state);
      break;
    case tkSyncTag:
      if (state.Printing && state.TokenTag == Tag::VerseMark) VerseMark(state);
      break;
    case tkEof:
      Finish(state);
      break;
    default:
      break;
  }
}

bool ImportFileWriter::HandleSharedTag(ConversionState& state) {
  // A part mark: Printing follows it.
  if (ApplyPartMark(state)) return true;
  switch (state.TokenTag) {
    case Tag::TitleOpen:
    case Tag::ShortTitleOpen:
    case Tag::PsalmBookTitleOpen:
    case Tag::LeftOutOpen: state.Skipping = true; return true;
    case Tag::ShortTitleClose:
    case Tag::PsalmBookTitleClose:
    case Tag::LeftOutClose: state.Skipping = false; return true;
    // Footnote braces are kept even in a part that is not printed, so that a
    // skipped book's notes still show where they were.
    case Tag::NoteOpen: state.LineText += '{'; return true;
    case Tag::NoteClose: state.LineText += '}'; return true;
    case Tag::LeftOutNoteOpen: state.Skipping = true; return true;
    case Tag::LeftOutNoteClose: state.Skipping = false; return true;
    case Tag::ItalicsOpen:
      if (state.Printing) state.LineText += '[';
      return true;
    case Tag::ItalicsClose:
      if (state.Printing) state.LineText += ']';
      return true;
    default: return false;
  }
}

void ImportFileWriter::FinishImportFile(ConversionState& state) {
  if (!state.OutFileOpen) return;
  if (!state.LineText.empty()) {
    state.OutFile.WriteLine(WithoutTrailingBlanks(state.LineText));
    state.LineText.clear();
  }
  state.OutFile.Close();
  state.OutFileOpen = false;
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(0, end);
}

}  // namespace mst
