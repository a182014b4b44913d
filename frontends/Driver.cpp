#include "frontends/Driver.h"

#include <cstring>

#include "base/Errors.h"
#include "base/Paths.h"
#include "base/Trim.h"
#include "check/Check.h"
#include "conversion/ConversionState.h"
#include "conversion/TokenLoop.h"
#include "conversion/Trailer.h"
#include "formats/Formats.h"
#include "frontends/FolderLock.h"

namespace mst {

namespace {

// Locks the destination folder for the length of a run, so that a second run
// into the same folder (another program or another window) fails at once
// instead of mixing its files with this one's. A folder that cannot be opened is
// not locked: creating the first file in it reports why.
void LockDestination(FolderLock& lock, const std::string& folder) {
  std::string name = folder.empty() ? std::string(".") : folder;
  if (name.size() > 1 && name.back() == '/') name.pop_back();
  switch (lock.Take(name)) {
    case FolderLock::Result::Held:
    case FolderLock::Result::NotOpened: return;
    case FolderLock::Result::Busy: throw IoError(name, "another conversion is writing here");
    case FolderLock::Result::Failed: throw IoError(name, std::string("cannot lock: ") + std::strerror(lock.Error()));
  }
}

}  // namespace

ConversionOutcome Conversion::Run() {
  ConverterWindow& window = window_;
  window.SetConvertEnabled(false);
  SetKeepGoing();
  window.ResetWarnings();
  ConversionOutcome outcome = ConversionOutcome::Completed;
  // The writer owns its own files (the tagged source, TeX's aux file); it is
  // freed first, so on an error they are closed with what they hold.
  std::unique_ptr<ConversionState> state;
  std::unique_ptr<FormatWriter> writer;
  const std::string source = Trim(window.SourceName());
  FolderLock lock;  // released after the files are closed
  try {
    reader_ = std::make_unique<TReadMST>(window);
    window.SetPlaceReader(reader_.get());
    if (!reader_->OpenSource(source)) {
      window.ShowMessage("Cannot open source file: " + source + ": " + reader_->OpenFailure);
      reader_.reset();
      outcome = ConversionOutcome::SourceNotOpened;
    } else {
      LockDestination(lock, DestFolder(window.DestName()));
      state = std::make_unique<ConversionState>(window, *reader_, watch_);
      RemoveTrailer(*state);
      const int index = window.FormatIndex();
      if (index < 0) {
        window.ShowMessage("No destination format selected!");
      } else {
        writer = MakeFormatWriter(index);
        if (!writer) throw RangeError("destination format " + std::to_string(index) + " is not available");
        // The check's findings that change what is written are warned of as they come.
        SourceChecker checker(*reader_, SourceChecker::Mode::Conversion,
                              [&window](const Finding& finding) { window.ShowWarning(finding.Place, finding.Text); });
        RunBranch(*writer, *state, *this, checker);
        writer.reset();
      }
      if (!KeepGoing()) outcome = ConversionOutcome::Cancelled;
      // Output made from a source that another program was writing is not
      // vouched for: no trailer.
      if (reader_->SourceFile.Changed()) throw IoError(source, "changed while it was read");
      WriteTrailer(*state);
      reader_->CloseSource();
      state.reset();
      window.SetPlaceReader(nullptr);
      reader_.reset();
    }
  } catch (const std::exception& error) {
    // Files that the error left open are closed with what they hold so far.
    writer.reset();
    if (state) state->OutFile.Abandon();
    window.ShowMessage(std::string("Error! ") + error.what());
    outcome = ConversionOutcome::Failed;
  }
  window.SetPlaceReader(nullptr);
  if (window.WarningCount() > 0) window.EndWarnings(WarningsSummary(window.WarningCount(), source));
  window.SetConvertEnabled(true);
  return outcome;
}

ConversionOutcome DoConversion(ConverterWindow& window) { return window.Converter().Run(); }

}  // namespace mst
