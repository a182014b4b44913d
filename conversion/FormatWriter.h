#pragma once

#include <memory>

#include "conversion/ConversionState.h"

namespace mst {

// One destination format: its start, its handling of one token and its closing
// step, over the shared conversion state. The driver owns the token loop.
class FormatWriter {
 public:
  virtual ~FormatWriter() = default;
  // Label3 while the format converts.
  virtual const char* StatusText() const = 0;
  // True when TokenText is the reader's text passed through ToAscii. A run
  // (tkText) comes unfiltered: the writer filters it as it takes it apart.
  virtual bool WantsAscii() const = 0;
  // True when the writer takes runs of words, blanks and punctuation as one
  // token of kind tkText (TReadMST::ReadTextRun), and writes for a run the
  // bytes it writes for the tokens it holds.
  virtual bool WantsRuns() const { return false; }
  // True when "<BI>" begins a part that is written, with an output unit of its
  // own; formats that ignore the tag keep Printing as it was.
  virtual bool TakesHelps() const { return false; }
  // True for a copy of the source: it is not handed the title end that the
  // token loop supplies for a book mark without one.
  virtual bool CopiesSource() const { return false; }
  // Starting values of the branch.
  virtual void Start(ConversionState& state) = 0;
  // Handles state.TokenKind / state.TokenText, tkEof included.
  virtual void HandleToken(ConversionState& state) = 0;
  // Closing step after the loop; also called when nothing is open.
  virtual void Finish(ConversionState& state) = 0;
  // After an error anywhere in the conversion: ends what the writer does on a
  // thread of its own, and throws a failure of that work which came before the
  // error (the one to report then).
  virtual void Abandon() {}
};

}  // namespace mst
