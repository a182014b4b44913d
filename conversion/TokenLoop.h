#pragma once

#include <string_view>

#include "base/Errors.h"
#include "conversion/Conversion.h"
#include "conversion/ConversionState.h"
#include "conversion/ConverterWindow.h"
#include "conversion/FormatWriter.h"
#include "conversion/SharedMeaning.h"
#include "conversion/TextHelpers.h"
#include "source/ReadMST.h"
#include "source/Tokens.h"

namespace mst {

namespace token_loop {

// The observer, the filter and the writer, for the token in hand.
template <class TokenObserver>
inline void HandToken(FormatWriter& writer, ConversionState& state, TokenObserver& observer, bool ascii,
                      bool toWriter) {
  observer.Token(state.TokenKind, state.TokenText);
  if (!toWriter) return;
  // Words and blanks are plain ASCII by construction; only the rest can hold
  // code page 1252 characters for the filter. A run is the writer's to filter.
  if (ascii && state.TokenKind != tkWord && state.TokenKind != tkSpace && state.TokenKind != tkText &&
      HasHighByte(state.TokenText)) {
    ToAsciiInto(state.TokenText, state.FilteredText);
    state.TokenText = state.FilteredText;
  }
  writer.HandleToken(state);
}

// How a run of tokens ended: at the end of the input or a cancel, at a book
// given again, or where the shared meaning began or ended Watching.
enum class RunEnd { Done, Stopped, Switch };

// A token that means something to the shared state, out of the loop's way:
// the shared meaning, then the observer, the filter and the writer. Stopped:
// a book given again; Switch: Watching changed; Done: go on.
template <bool kWatching, class TokenObserver>
[[gnu::noinline]] RunEnd HandMeaningfulToken(FormatWriter& writer, ConversionState& state, TokenObserver& observer,
                                             SharedMeaning& meaning, bool ascii) {
  const bool toWriter = meaning.Apply(state, writer);  // false: a word of a late title
  if (meaning.Stopped()) return RunEnd::Stopped;
  HandToken(writer, state, observer, ascii, toWriter);
  return meaning.Watching() != kWatching ? RunEnd::Switch : RunEnd::Done;
}

// The token loop while the shared meaning is Watching or not: one loop each,
// so that while it is not, a word or a blank passes no test of its own; and
// while it is not, a writer that takes runs (kRuns) gets them as long as the
// observer does not look at words (WatchesText). At each of the reader's
// checkpoints (every line's start, and every 64 KB of a longer line) the
// window takes its messages and a cancel ends the loop.
template <bool kWatching, bool kRuns, class TokenObserver>
RunEnd RunTokens(FormatWriter& writer, ConversionState& state, const Conversion& conversion, TokenObserver& observer,
                 SharedMeaning& meaning, bool ascii) {
  ConverterWindow& window = state.Self;
  TReadMST& reader = state.Reader;
  for (;;) {
    if (reader.AtCheckpoint()) {
      reader.PassCheckpoint();
      window.ProcessMessages();
      if (!conversion.KeepGoing()) return RunEnd::Done;
    }
    if (!kWatching && kRuns && !observer.WatchesText()) {
      reader.ReadTextRun(state.TokenKind, state.TokenText, state.TokenTag);
    } else {
      reader.ReadToken(state.TokenKind, state.TokenText, state.TokenTag);
    }
    if (kWatching || SharedMeaning::HasEffect(state.TokenTag)) {
      const RunEnd end = HandMeaningfulToken<kWatching>(writer, state, observer, meaning, ascii);
      if (end == RunEnd::Stopped) return end;
      if (end == RunEnd::Switch) return state.TokenKind == tkEof ? RunEnd::Done : RunEnd::Switch;
    } else {
      HandToken(writer, state, observer, ascii, true);
    }
    if (state.TokenKind == tkEof) return RunEnd::Done;
  }
}

}  // namespace token_loop

// The one token loop: every format runs through it. The shared meaning of each
// token (SharedMeaning) is applied first; it may keep a token from the writer.
// Then the observer is told of the token as the reader gives it
// (Token(kind, text)), before the filter and the writer; a conversion's
// observer is the check that warns of findings. It is a template parameter so
// that its test of the token kind is inlined into the loop. The output of a
// cancelled run ends at a line end (or a 64 KB point of a longer line) with
// the open file finished as at a normal end. A book given again ends the
// conversion at its mark: the writer finishes what it has open, and a
// SourceError follows.
template <class TokenObserver>
void RunBranch(FormatWriter& writer, ConversionState& state, const Conversion& conversion,
               TokenObserver& observer) {
  ConverterWindow& window = state.Self;
  window.SetStatusText(writer.StatusText());
  writer.Start(state);
  const bool ascii = writer.WantsAscii();
  const bool runs = writer.WantsRuns();
  SharedMeaning meaning(writer);
  token_loop::RunEnd end;
  do {
    if (meaning.Watching()) {
      end = token_loop::RunTokens<true, false>(writer, state, conversion, observer, meaning, ascii);
    } else if (runs) {
      end = token_loop::RunTokens<false, true>(writer, state, conversion, observer, meaning, ascii);
    } else {
      end = token_loop::RunTokens<false, false>(writer, state, conversion, observer, meaning, ascii);
    }
  } while (end == token_loop::RunEnd::Switch);
  writer.Finish(state);
  window.SetStatusText("");
  if (end == token_loop::RunEnd::Stopped) throw SourceError(meaning.StopReason(state));
}

}  // namespace mst
