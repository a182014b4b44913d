#pragma once

#include <cstddef>

#include "conversion/ConversionState.h"
#include "conversion/TextHelpers.h"

namespace mst {

// Line filling of the two plain-text layouts. LineText is broken at most once
// per call, at the last space within 72 columns; the writers call these after
// every piece of text they append. Lines go to OutFile only while OutFileOpen.

// Plain text, one file per book: continuation lines at the margin (prose) or
// after 6 spaces (poetry).
void WrapLine(ConversionState& state);
// Daily posts: every continuation line starts with one space, poetry with 7 more.
void WrapPostLine(ConversionState& state);

// Write what is left of the line at a paragraph or line end (nothing while the
// part is not printed). FlushLine trims trailing blanks and leaves LineText
// empty; FlushPostLine keeps them and leaves one space.
void FlushLine(ConversionState& state);
void FlushPostLine(ConversionState& state);

// Ends the open plain-text or post file: the rest of the line, the footnotes
// and, when the window asks for it, the draft notice; then closes OutFile.
void FinishTextFile(ConversionState& state);
// FinishTextFile's writing part, for a writer that completes the file itself:
// the rest of the line, the footnotes and the draft notice, to the open OutFile.
void WriteTextFileEnd(ConversionState& state);

}  // namespace mst
