#include "formats/PlainTextTokens.h"

#include "conversion/LineFilling.h"
#include "conversion/TextHelpers.h"
#include "source/ReadMST.h"

namespace mst {

void WritePsalmHeading(ConversionState& state) {
  if (!state.OutFileOpen) return;
  state.OutFile.Write(state.Reader.HeaderU);
  state.OutFile.Write(" ");
  state.OutFile.WriteLine(state.Reader.ChapterStr);
  state.OutFile.WriteLine("");
}

namespace {

void AppendReference(std::string& text, const TReadMST& reader) {
  text += '{';
  text += reader.ChapterStr;
  text += ':';
  text += reader.VerseStr;
  text += "} ";
}

// The footnote and range tags act whether or not the part is printed.
bool HandleNoteTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (tag == "<CM>" || tag == "<CL>") {
    // A paragraph or line end inside a footnote is a line end of the note
    // (kept, like the note's words, only while printing); the main text's line
    // goes on. Outside a note it is the format's own row.
    if (!state.InNote) return false;
    if (state.Printing) state.NotesText += "<CM>";
  } else if (tag == "<RB>") {
    state.RangeOpen = true;
    state.LineText += '[';
    AppendNumber(state.LineText, state.NoteNumber);
    state.LineText += ">]";
  } else if (tag == "<RF>") {
    state.LineText += state.RangeOpen ? "[<" : "[";
    AppendNumber(state.LineText, state.NoteNumber);
    state.LineText += ']';
    state.NotesText += '[';
    AppendNumber(state.NotesText, state.NoteNumber);
    state.NotesText += "] ";
    AppendReference(state.NotesText, state.Reader);
    state.RangeOpen = false;
    state.InNote = true;
    state.Skipping = true;
  } else if (tag == "<Rf>") {
    state.NotesText += "<CM><CM>";
    ++state.NoteNumber;
    state.InNote = false;
    state.Skipping = false;
  } else if (tag == "<RN>") {
    state.Skipping = true;
  } else if (tag == "<Rn>") {
    state.Skipping = false;
  } else if (tag == "<PP>") {
    state.Prose = false;
  } else if (tag == "<Pp>") {
    state.Prose = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool IsFileMarkTag(std::string_view tag) {
  return tag == "<CM>" || tag == "<CL>" || tag == "<RB>" || tag == "<RF>" || tag == "<Rf>";
}

bool HandleSharedTag(ConversionState& state, WrapStep wrap) {
  const std::string_view tag = state.TokenText;
  switch (state.TokenKind) {
    case tkBookTitleTag:
      if (tag == "<TC>") {
        state.Skipping = true;
      } else if (tag == "<Tc>") {
        state.Skipping = false;
      } else {
        return false;
      }
      return true;
    case tkSyncTag:
      if (!IsSyncMark(tag, 'V')) return false;
      if (state.Printing) {
        AppendReference(state.LineText, state.Reader);
        wrap(state);
      }
      return true;
    case tkFormatTag:
      return HandleNoteTag(state);
    case tkFontTag:
      // Italics are bracketed, without wrapping; inside a footnote the brackets
      // belong to the note, not to the main text.
      if (tag == "<FI>" || tag == "<Fi>") {
        if (state.Printing) (state.InNote ? state.NotesText : state.LineText) += tag[2] == 'I' ? '[' : ']';
        return true;
      }
      return false;
    default:
      return false;
  }
}

void HandleParagraphTag(ConversionState& state, FlushStep flush) {
  const std::string_view tag = state.TokenText;
  if (tag == "<CM>") {
    flush(state);
    if (state.Prose) {
      if (state.OutFileOpen) state.OutFile.WriteLine("");
      state.LineText.assign(3, ' ');
    }
  } else if (tag == "<CL>") {
    flush(state);
    state.LineText.assign(3, ' ');
  }
}

}  // namespace mst
