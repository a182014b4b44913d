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
      if (state.Printing && state.TokenText.size() > 3 && state.TokenText[2] == 'V') VerseMark(state);
      break;
    case tkEof:
      Finish(state);
      break;
    default:
      break;
  }
}

bool ImportFileWriter::HandleSharedTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  switch (state.TokenKind) {
    case tkBookTitleTag:
      if (ApplyPartMark(state)) {
        // A part mark: Printing follows it.
      } else if (tag == "<TT>" || tag == "<TN>" || tag == "<TB>" || tag == "<TC>") {
        state.Skipping = true;
      } else if (tag == "<Tn>" || tag == "<Tb>" || tag == "<Tc>") {
        state.Skipping = false;
      } else {
        return false;
      }
      return true;
    case tkFormatTag:
      // Footnote braces are kept even in a part that is not printed, so that a
      // skipped book's notes still show where they were.
      if (tag == "<RF>") {
        state.LineText += '{';
      } else if (tag == "<Rf>") {
        state.LineText += '}';
      } else if (tag == "<RN>") {
        state.Skipping = true;
      } else if (tag == "<Rn>") {
        state.Skipping = false;
      } else {
        return false;
      }
      return true;
    case tkFontTag:
      if (tag == "<FI>") {
        if (state.Printing) state.LineText += '[';
      } else if (tag == "<Fi>") {
        if (state.Printing) state.LineText += ']';
      } else {
        return false;
      }
      return true;
    default:
      return false;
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
