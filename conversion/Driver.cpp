#include "conversion/Driver.h"

#include "conversion/Check.h"
#include "conversion/ConversionState.h"
#include "conversion/Errors.h"
#include "conversion/Globals.h"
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
void RunBranch(FormatWriter& writer, ConversionState& state, SourceChecker& checker) {
  ConverterWindow& window = state.Self;
  TReadMST& reader = state.Reader;
  window.SetStatusText(writer.StatusText());
  writer.Start(state);
  const bool ascii = writer.WantsAscii();
  std::string raw;
  do {
    window.ProcessMessages();
    reader.ReadToken(state.TokenKind, state.TokenText);
    // The check's findings that change what is written are warned of as they come.
    checker.Token(state.TokenKind, state.TokenText);
    // Words and blanks are plain ASCII by construction; only the rest can hold
    // code page 1252 characters for the filter.
    if (ascii && state.TokenKind != tkWord && state.TokenKind != tkSpace && HasHighByte(state.TokenText)) {
      ToAsciiInto(state.TokenText, raw);
      state.TokenText.swap(raw);
    }
    writer.HandleToken(state);
  } while (state.TokenKind != tkEof && KeepGoing.load(std::memory_order_relaxed));
  writer.Finish(state);
  window.SetStatusText("");
}

// Files that an error left open are closed with what they hold so far.
void CloseLeftOpenFiles(ConversionState* state) {
  OutFile.Abandon();
  if (state != nullptr) state->TexAuxFile.Abandon();
  if (Writer) {
    Writer->TargetFile.Abandon();
    Writer.reset();
  }
}

}  // namespace

ConversionOutcome DoConversion(ConverterWindow& window) {
  window.SetConvertEnabled(false);
  KeepGoing = true;
  window.ResetWarnings();
  ConversionOutcome outcome = ConversionOutcome::Completed;
  std::unique_ptr<ConversionState> state;
  const std::string source = Trim(window.SourceName());
  try {
    Reader = std::make_unique<TReadMST>(window);
    window.SetPlaceReader(Reader.get());
    if (!Reader->OpenSource(source)) {
      window.ShowMessage("Cannot open source file: " + source);
      Reader.reset();
      outcome = ConversionOutcome::SourceNotOpened;
    } else {
      state = std::make_unique<ConversionState>(window, *Reader);
      const int index = window.FormatIndex();
      if (index < 0) {
        window.ShowMessage("No destination format selected!");
      } else {
        std::unique_ptr<FormatWriter> writer = MakeFormatWriter(index);
        if (!writer) throw RangeError("destination format " + std::to_string(index) + " is not available");
        SourceChecker checker(*Reader, SourceChecker::Mode::Conversion,
                              [&window](const Finding& finding) { window.ShowWarning(finding.Place, finding.Text); });
        RunBranch(*writer, *state, checker);
      }
      if (!KeepGoing) outcome = ConversionOutcome::Cancelled;
      WriteTrailer(*state);
      Reader->CloseSource();
      state.reset();
      window.SetPlaceReader(nullptr);
      Reader.reset();
    }
  } catch (const std::exception& error) {
    CloseLeftOpenFiles(state.get());
    window.ShowMessage(std::string("Error! ") + error.what());
    outcome = ConversionOutcome::Failed;
  }
  window.SetPlaceReader(nullptr);
  if (window.WarningCount() > 0) window.EndWarnings(WarningsSummary(window.WarningCount(), source));
  window.SetConvertEnabled(true);
  return outcome;
}

}  // namespace mst
