#pragma once

#include <string_view>

#include "conversion/Conversion.h"
#include "conversion/ConversionState.h"
#include "conversion/ConverterWindow.h"
#include "conversion/FormatWriter.h"
#include "conversion/TextHelpers.h"
#include "source/ReadMST.h"
#include "source/Tokens.h"

namespace mst {

// The one token loop: every format runs through it. At each of the reader's
// checkpoints (every line's start, and every 64 KB of a longer line) the
// window takes its messages and a cancel ends the loop, so the output of a
// cancelled run ends at a line end (or such a point) with the open file
// finished as at a normal end. The observer is told of each token as the
// reader gives it (Token(kind, text)), before the filter and the writer; a
// conversion's observer is the check that warns of findings. It is a template
// parameter so that its test of the token kind is inlined into the loop. A
// writer that asks for runs gets them while the observer does not look at
// words (WatchesText).
namespace token_loop {

// The loop itself, once for writers that take runs and once for the others,
// so that a writer reading tokens pays no test for runs.
template <bool runs, class TokenObserver>
void Run(FormatWriter& writer, ConversionState& state, const Conversion& conversion, TokenObserver& observer) {
  ConverterWindow& window = state.Self;
  TReadMST& reader = state.Reader;
  const bool ascii = writer.WantsAscii();
  for (;;) {
    if (reader.AtCheckpoint()) {
      reader.PassCheckpoint();
      window.ProcessMessages();
      if (!conversion.KeepGoing()) break;
    }
    if (runs && !observer.WatchesText()) {
      reader.ReadTextRun(state.TokenKind, state.TokenText, state.TokenTag);
    } else {
      reader.ReadToken(state.TokenKind, state.TokenText, state.TokenTag);
    }
    observer.Token(state.TokenKind, state.TokenText);
    // Words and blanks are plain ASCII by construction; only the rest can hold
    // code page 1252 characters for the filter. A run is the writer's to filter.
    if (ascii && state.TokenKind != tkWord && state.TokenKind != tkSpace && state.TokenKind != tkText &&
        HasHighByte(state.TokenText)) {
      ToAsciiInto(state.TokenText, state.FilteredText);
      state.TokenText = state.FilteredText;
    }
    writer.HandleToken(state);
    if (state.TokenKind == tkEof) break;
  }
}

}  // namespace token_loop

template <class TokenObserver>
void RunBranch(FormatWriter& writer, ConversionState& state, const Conversion& conversion,
               TokenObserver& observer) {
  ConverterWindow& window = state.Self;
  window.SetStatusText(writer.StatusText());
  writer.Start(state);
  if (writer.WantsRuns()) {
    token_loop::Run<true>(writer, state, conversion, observer);
  } else {
    token_loop::Run<false>(writer, state, conversion, observer);
  }
  writer.Finish(state);
  window.SetStatusText("");
}

}  // namespace mst
