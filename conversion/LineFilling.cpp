#include "conversion/LineFilling.h"

#include <cstddef>
#include <string_view>

#include "conversion/TextHelpers.h"
#include "source/ReadMST.h"

namespace mst {
namespace {

// The text without its trailing bytes of 32 and below; a view, so writing a
// line costs no copy.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  std::size_t length = text.size();
  while (length > 0 && static_cast<unsigned char>(text[length - 1]) <= 32) --length;
  return text.substr(0, length);
}

void WriteTrimmed(ConversionState& state, std::string_view text) {
  if (state.OutFileOpen) state.OutFile.WriteLine(WithoutTrailingBlanks(text));
}

// One break of LineText. indent: the continuation indent of poetry;
// postLayout: continuation lines and the prose restart begin with one space.
void Wrap(ConversionState& state, std::size_t indent, bool postLayout) {
  std::string& line = state.LineText;
  if (line.size() <= kTextLineWidth) return;

  std::size_t space = line.rfind(' ', kTextLineWidth - 1);
  // A space with nothing but blanks before it is the indent of the line itself:
  // breaking there would write an empty line and rebuild the same indent, once
  // for every piece appended, so such a line counts as one without a space.
  if (space != std::string::npos &&
      WithoutTrailingBlanks(std::string_view(line).substr(0, space)).empty()) {
    space = std::string::npos;
  }

  if (space != std::string::npos) {
    state.BreakPos = static_cast<int>(space) + 1;
    WriteTrimmed(state, std::string_view(line).substr(0, space));
    // The tail stays where it is: the head and its blank make way for the
    // blanks the next line begins with (the post layout's one, poetry's indent).
    const std::size_t lead = (postLayout ? 1 : 0) + (state.Prose ? 0 : indent);
    line.replace(0, space + 1, lead, ' ');
    return;
  }

  state.BreakPos = 0;
  WriteTrimmed(state, line);
  if (!state.Prose) {
    line.assign(indent, ' ');
  } else if (postLayout) {
    line.assign(1, ' ');
  } else {
    line.clear();
  }
}

}  // namespace

void WrapLine(ConversionState& state) { Wrap(state, 6, false); }

void WrapPostLine(ConversionState& state) { Wrap(state, 7, true); }

void FlushLine(ConversionState& state) {
  if (!state.Printing) return;
  WrapLine(state);
  WriteTrimmed(state, state.LineText);
  state.LineText.clear();
}

void FlushPostLine(ConversionState& state) {
  if (!state.Printing) return;
  WrapPostLine(state);
  // Flushed post lines keep their trailing blanks.
  if (state.OutFileOpen) state.OutFile.WriteLine(state.LineText);
  state.LineText.assign(1, ' ');
}

void FinishTextFile(ConversionState& state) {
  if (!state.OutFileOpen) return;
  WriteTextFileEnd(state);
  // Cleared before the close, so a failing close is never retried on a dead file.
  state.OutFileOpen = false;
  state.OutFile.Close();
}

void WriteTextFileEnd(ConversionState& state) {
  state.OutFile.WriteLine(WithoutTrailingBlanks(state.LineText));
  state.LineText.clear();

  if (!state.NotesText.empty()) {
    state.OutFile.WriteLine("");
    state.OutFile.WriteLine(state.RuleLine);
    state.OutFile.WriteLine("");
    state.OutFile.WriteLine("Footnotes:");
    WriteWrapped(state.OutFile, state.NotesText);
  }

  if (state.Self.ZRVDraft()) {
    state.OutFile.WriteLine("");
    state.OutFile.WriteLine(state.RuleLine);
    state.OutFile.WriteLine("");
    ToAsciiInto(state.Reader.Header4, state.LineHead);
    WriteWrapped(state.OutFile, state.LineHead);
  }
}

}  // namespace mst
