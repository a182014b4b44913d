#pragma once

#include <string>
#include <string_view>

#include "conversion/ConversionState.h"
#include "conversion/LineFilling.h"
#include "conversion/TextHelpers.h"
#include "source/Tokens.h"

namespace mst {

// The token rows that plain text (one file per book) and daily posts share:
// running text, verse marks, footnotes (with their line ends) and ranges, and
// italics. Each format passes its own line filling (a WrapStep of
// conversion/LineFilling.h). (Left-out blocks and poetry reach them as the
// shared state's Skipping and Prose.)

// A paragraph, line or note mark while the part is not printed (the Apocrypha
// left out): no file is open for such a book, so these marks must not write
// empty lines, markers or note entries into the last printed file or the next.
// "<CM>", "<CL>", "<RB>", "<RF>" or "<Rf>".
inline bool IsFileMarkTag(Tag tag) {
  switch (tag) {
    case Tag::ParagraphEnd:
    case Tag::LineBreak:
    case Tag::NotePassage:
    case Tag::NoteOpen:
    case Tag::NoteClose: return true;
    default: return false;
  }
}
inline bool IsUnprintedFileMark(const ConversionState& state) {
  return !state.Printing && IsFileMarkTag(state.TokenTag);
}

// Handles the current token if it is one of the shared rows; false otherwise.
// Words, blanks and punctuation, most of the tokens, take the inline way.
// Both formats take runs of text (tkText): a run goes whole into a footnote,
// and token by token into the line filling (AppendTextRun).
bool HandleSharedTag(ConversionState& state, WrapStep wrap);
void HandleTextRun(ConversionState& state, WrapStep wrap);
inline bool HandleSharedTextToken(ConversionState& state, WrapStep wrap) {
  constexpr unsigned kText = (1u << tkWord) | (1u << tkSpace) | (1u << tkPunct) | (1u << tkText);
  if (((1u << state.TokenKind) & kText) == 0) return HandleSharedTag(state, wrap);
  if (!state.Printing) return true;
  if (state.TokenKind == tkText) {
    HandleTextRun(state, wrap);
  } else if (state.InNote) {
    AppendToken(state.NotesText, state.TokenText);
  } else if (!state.Skipping) {
    AppendToken(state.LineText, state.TokenText);
    // Most tokens leave the line within its width: nothing to call.
    if (state.LineText.size() > kTextLineWidth) wrap(state);
  }
  return true;
}

// "<CM>" and "<CL>" outside a footnote: the format's flush, then (for a prose
// paragraph) an empty line, and the next line's indent.
using FlushStep = void (*)(ConversionState&);
void HandleParagraphTag(ConversionState& state, FlushStep flush);

// The heading line of a psalm (the heading word, a space, the chapter) and an
// empty line, while a file is open.
void WritePsalmHeading(ConversionState& state);

}  // namespace mst
