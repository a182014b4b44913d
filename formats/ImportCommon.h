#pragma once

#include <string>
#include <string_view>

#include "conversion/FormatWriter.h"

namespace mst {

// What the Online Bible and BibleWorks writers share: plain-text tokens, the
// psalm title that waits for its verse line, the tags both handle alike, and
// the finishing of the open import file.
class ImportFileWriter : public FormatWriter {
 public:
  bool WantsAscii() const override { return true; }
  bool WantsRuns() const override { return true; }

  // The token rows both formats share; the rest goes to the hooks below, and
  // the end of input to Finish.
  void HandleToken(ConversionState& state) override;

 protected:
  // A title tag that the shared rows did not take.
  virtual void TitleTag(ConversionState& state) = 0;
  // A paragraph or line tag ("<CM>", "<CL>", ...) that the shared rows did not take.
  virtual void ParagraphTag(ConversionState& state) = 0;
  // A verse mark while the part is printed.
  virtual void VerseMark(ConversionState& state) = 0;

  // Both formats start with no psalm title pending.
  void ResetPsalmHeading();

  // Words, spaces and punctuation of a printed, unskipped part go to the psalm
  // title while one is open, else to the verse line; a run whole, through ToAscii.
  void AppendText(ConversionState& state);

  // Part marks, skipped blocks, footnote braces and italics, which both formats
  // treat alike. False when the token is none of these.
  bool HandleSharedTag(ConversionState& state);

  // Writes the pending line without its trailing blanks and closes the file.
  // Does nothing (and keeps LineText) when no file is open.
  void FinishImportFile(ConversionState& state);

  std::string PsalmHeading;
  bool InPsalmHeading = false;
};

// The text without its trailing bytes of 32 and below (blanks and control characters).
std::string_view WithoutTrailingBlanks(std::string_view text);

}  // namespace mst
