/*
 * Collects the words of a token stream into output lines for an import file. HandleToken sorts
 * tokens by kind: text goes to the current line or the psalm heading, and title and format tags
 * pass through HandleSharedTag before a handler of their own sees them. The line and the open file
 * live in the shared ConversionState, so FinishImportFile must run at the end to write what is
 * left.
 */
#include "formats/ImportCommon.h"

#include "conversion/TextHelpers.h"
#include "source/Tokens.h"

namespace mst {

void ImportFileWriter::ResetPsalmHeading() {
  PsalmHeading.clear();
  InPsalmHeading = false;
}

void ImportFileWriter::AppendText(ConversionState& state) {
  if (!state.Printing || state.Skipping) return;
  // While a psalm heading is open its words are held apart, so they don't mix with the line being
  // built.
  std::string& text = InPsalmHeading ? PsalmHeading : state.LineText;
  if (state.TokenKind == tkText) {
    AppendAscii(text, state.TokenText);
  } else {
    AppendToken(text, state.TokenText);
  }
}

void ImportFileWriter::HandleToken(ConversionState& state) {
  switch (state.TokenKind) {
    case tkWord:
    case tkSpace:
    case tkPunct:
    case tkText:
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

// Returns true when the tag is dealt with, which keeps TitleTag or ParagraphTag from being called
// for it.
bool ImportFileWriter::HandleSharedTag(ConversionState& state) {
  // The part marks and left-out text set the shared state's Printing and
  // Skipping before the writer sees them; the title blocks' words are dropped
  // here too.
  switch (state.TokenTag) {
    case Tag::TitleOpen:
    case Tag::ShortTitleOpen:
    case Tag::PsalmBookTitleOpen: state.Skipping = true; return true;
    case Tag::ShortTitleClose:
    case Tag::PsalmBookTitleClose: state.Skipping = false; return true;
    // A note's words go into its braces; a part that is not printed leaves
    // no braces either.
    case Tag::NoteOpen:
      if (state.Printing) state.LineText += '{';
      return true;
    case Tag::NoteClose:
      if (state.Printing) state.LineText += '}';
      return true;
    case Tag::ItalicsOpen:
      if (state.Printing) state.LineText += '[';
      return true;
    case Tag::ItalicsClose:
      if (state.Printing) state.LineText += ']';
      return true;
    default: return false;
  }
}

// A repeated call does nothing, as the first one marks the file closed. An empty line isn't
// written.
void ImportFileWriter::FinishImportFile(ConversionState& state) {
  if (!state.OutFileOpen) return;
  if (!state.LineText.empty()) {
    state.OutFile.WriteLine(WithoutTrailingBlanks(state.LineText));
    state.LineText.clear();
  }
  state.OutFile.Close();
  state.OutFileOpen = false;
}

// Cuts every trailing byte up to 32, so "ab \r\n" becomes "ab". The result points into the
// caller's text and must be used before that changes.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(0, end);
}

}  // namespace mst
