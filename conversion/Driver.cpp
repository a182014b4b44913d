#include "conversion/Driver.h"

#include "conversion/ConversionState.h"
#include "conversion/Errors.h"
#include "conversion/Paths.h"
#include "conversion/TextHelpers.h"
#include "conversion/Trailer.h"
#include "formats/Formats.h"

namespace mst {

namespace {

bool HasHighByte(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// The one token loop: every format runs through it.
void RunBranch(FormatWriter& writer, ConversionState& state, const Conversion& conversion) {
  ConverterWindow& window = state.Self;
  TReadMST& reader = state.Reader;
  window.SetStatusText(writer.StatusText());
  writer.Start(state);
  const bool ascii = writer.WantsAscii();
  std::string raw;
  do {
    window.ProcessMessages();
    reader.ReadToken(state.TokenKind, state.TokenText);
    // Words and blanks are plain ASCII by construction; only the rest can hold
    // code page 1252 characters for the filter.
    if (ascii && state.TokenKind != tkWord && state.TokenKind != tkSpace && HasHighByte(state.TokenText)) {
      ToAsciiInto(state.TokenText, raw);
      state.TokenText.swap(raw);
    }
    writer.HandleToken(state);
  } while (state.TokenKind != tkEof && conversion.KeepGoing());
  writer.Finish(state);
  window.SetStatusText("");
}

}  // namespace

ConversionOutcome Conversion::Run() {
  ConverterWindow& window = window_;
  window.SetConvertEnabled(false);
  SetKeepGoing();
  ConversionOutcome outcome = ConversionOutcome::Completed;
  // The writer owns its own files (the tagged source, TeX's aux file); it is
  // freed first, so on an error they are closed with what they hold.
  std::unique_ptr<ConversionState> state;
  std::unique_ptr<FormatWriter> writer;
  try {
    reader_ = std::make_unique<TReadMST>(window);
    const std::string source = Trim(window.SourceName());
    if (!reader_->OpenSource(source)) {
      window.ShowMessage("Cannot open source file: " + source);
      reader_.reset();
      outcome = ConversionOutcome::SourceNotOpened;
    } else {
      state = std::make_unique<ConversionState>(window, *reader_);
      const int index = window.FormatIndex();
      if (index < 0) {
        window.ShowMessage("No destination format selected!");
      } else {
        writer = MakeFormatWriter(index);
        if (!writer) throw RangeError("destination format " + std::to_string(index) + " is not available");
        RunBranch(*writer, *state, *this);
        writer.reset();
      }
      if (!KeepGoing()) outcome = ConversionOutcome::Cancelled;
      WriteTrailer(*state);
      reader_->CloseSource();
      state.reset();
      reader_.reset();
    }
  } catch (const std::exception& error) {
    // Files that the error left open are closed with what they hold so far.
    writer.reset();
    if (state) state->OutFile.Abandon();
    window.ShowMessage(std::string("Error! ") + error.what());
    outcome = ConversionOutcome::Failed;
  }
  window.SetConvertEnabled(true);
  return outcome;
}

ConversionOutcome DoConversion(ConverterWindow& window) { return window.Converter().Run(); }

}  // namespace mst
