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
  switch (state.TokenTag) {
    case Tag::ParagraphEnd:
    case Tag::LineBreak:
      // A paragraph or line end inside a footnote is a line end of the note
      // (kept, like the note's words, only while printing); the main text's line
      // goes on. Outside a note it is the format's own row.
      if (!state.InNote) return false;
      if (state.Printing) state.NotesText += "<CM>";
      return true;
    case Tag::NotePassage:
      state.RangeOpen = true;
      state.LineText += '[';
      AppendNumber(state.LineText, state.NoteNumber);
      state.LineText += ">]";
      return true;
    case Tag::NoteOpen:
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
      return true;
    case Tag::NoteClose:
      state.NotesText += "<CM><CM>";
      ++state.NoteNumber;
      state.InNote = false;
      state.Skipping = false;
      return true;
    default: return false;
  }
}

}  // namespace

void HandleTextRun(ConversionState& state, WrapStep wrap) {
  if (state.InNote) {
    AppendAscii(state.NotesText, state.TokenText);
  } else if (!state.Skipping) {
    AppendTextRun(state, state.TokenText, wrap);
  }
}

bool HandleSharedTag(ConversionState& state, WrapStep wrap) {
  switch (state.TokenTag) {
    case Tag::VerseMark:
      if (state.Printing) {
        AppendReference(state.LineText, state.Reader);
        wrap(state);
      }
      return true;
    case Tag::ItalicsOpen:
    case Tag::ItalicsClose:
      // Italics are bracketed, without wrapping; inside a footnote the brackets
      // belong to the note, not to the main text.
      if (state.Printing) {
        (state.InNote ? state.NotesText : state.LineText) += state.TokenTag == Tag::ItalicsOpen ? '[' : ']';
      }
      return true;
    default:
      return HandleNoteTag(state);
  }
}

void HandleParagraphTag(ConversionState& state, FlushStep flush) {
  switch (state.TokenTag) {
    case Tag::ParagraphEnd:
      flush(state);
      if (state.Prose) {
        if (state.OutFileOpen) state.OutFile.WriteLine("");
        state.LineText.assign(3, ' ');
      }
      break;
    case Tag::LineBreak:
      flush(state);
      state.LineText.assign(3, ' ');
      break;
    default:
      break;
  }
}

}  // namespace mst
