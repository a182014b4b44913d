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

namespace token_loop {

inline bool HasHighByte(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace token_loop

// The one token loop: every format runs through it. The observer is told of
// each token as the reader gives it (Token(kind, text)), before the filter and
// the writer; a conversion's observer is the check that warns of findings. It
// is a template parameter so that its test of the token kind is inlined into
// the loop.
template <class TokenObserver>
void RunBranch(FormatWriter& writer, ConversionState& state, const Conversion& conversion,
               TokenObserver& observer) {
  ConverterWindow& window = state.Self;
  TReadMST& reader = state.Reader;
  window.SetStatusText(writer.StatusText());
  writer.Start(state);
  const bool ascii = writer.WantsAscii();
  do {
    window.ProcessMessages();
    reader.ReadToken(state.TokenKind, state.TokenText, state.TokenTag);
    observer.Token(state.TokenKind, state.TokenText);
    // Words and blanks are plain ASCII by construction; only the rest can hold
    // code page 1252 characters for the filter.
    if (ascii && state.TokenKind != tkWord && state.TokenKind != tkSpace &&
        token_loop::HasHighByte(state.TokenText)) {
      ToAsciiInto(state.TokenText, state.FilteredText);
      state.TokenText = state.FilteredText;
    }
    writer.HandleToken(state);
  } while (state.TokenKind != tkEof && conversion.KeepGoing());
  writer.Finish(state);
  window.SetStatusText("");
}

}  // namespace mst
