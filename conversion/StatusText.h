#pragma once

#include <cstddef>
#include <string>

#include "conversion/Conversion.h"

namespace mst {

class TReadMST;

// The status captions that the window's timer shows from the reader.
struct StatusCaptions {
  std::string VerseLabel;  // "Genesis [1] 1:1"
  std::string WdLabel;     // "Title: Genesis (Genesis)"
  std::string Label5, Label6, Label7, Label8, Label9, Label10, Label11;
};

StatusCaptions ComposeStatus(const TReadMST& reader);
std::string VerseCaption(const TReadMST& reader);

// The window's status line after a conversion: "Done: 67 files in out/ in 0.1 s",
// "Cancelled", or "Failed: " with the reason (message: the last message shown).
std::string OutcomeLine(ConversionOutcome outcome, std::size_t files, const std::string& folder,
                        double seconds, const std::string& message);

}  // namespace mst
