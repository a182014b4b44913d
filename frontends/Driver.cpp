#include "frontends/Driver.h"

#include <cstring>

#include "base/Errors.h"
#include "base/Paths.h"
#include "base/Trim.h"
#include "check/Check.h"
#include "conversion/ConversionState.h"
#include "conversion/FinishedFiles.h"
#include "conversion/TokenLoop.h"
#include "conversion/Trailer.h"
#include "formats/Formats.h"
#include "frontends/FolderLock.h"
#include "source/BookTables.h"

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

// " (while writing Genesis)": the book being written, for a message about an
// output file; empty before the first book mark.
std::string WritingBook(BookNumberT number, const std::string& bookName) {
  if (bookName.empty()) return std::string();
  std::string name = BookNameOf(number);
  if (name.empty()) name = bookName;  // after the end tag: the last book as the reader named it
  return " (while writing " + name + ")";
}

}  // namespace

ConversionOutcome Conversion::Run() {
  ConverterWindow& window = window_;
  window.SetConvertEnabled(false);
  SetKeepGoing();
  window.ResetWarnings();
  sourceFault_ = false;
  ConversionOutcome outcome = ConversionOutcome::Completed;
  // The writer owns its own files (the tagged source, TeX's aux file); it is
  // freed first, so on an error they are closed with what they hold.
  std::unique_ptr<ConversionState> state;
  std::unique_ptr<FormatWriter> writer;
  const std::string source = Trim(window.SourceName());
  FolderLock lock;  // released after the files are closed
  bool converting = false;  // the token loop runs: a book is being written
  // Files that an error left open are closed with what they hold so far.
  auto abandon = [&] {
    writer.reset();
    if (state) state->OutFile.Abandon();
    outcome = ConversionOutcome::Failed;
  };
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
        converting = true;
        RunBranch(*writer, *state, *this, checker);
        converting = false;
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
  } catch (const std::exception&) {
    // A writer that writes files on a thread of its own finishes them first; a
    // failure among them came before this error and is the one reported.
    std::exception_ptr error = std::current_exception();
    if (writer) {
      try {
        writer->Abandon();
      } catch (const std::exception&) {
        error = std::current_exception();
      }
    }
    abandon();
    try {
      std::rethrow_exception(error);
    } catch (const SourceError& failure) {
      // A mistake of the source, shown at its place; every format would meet it.
      sourceFault_ = true;
      window.ShowMessage(std::string("Error! ") + failure.what());
    } catch (const IoError& failure) {
      const auto* late = dynamic_cast<const IoErrorAt*>(&failure);
      if (failure.FileName() == source || failure.FileName() == PlatformPath(source)) {
        if (late != nullptr) {
          window.ShowMessageAt(late->At.Place, std::string("Error! ") + failure.what());
        } else {
          window.ShowMessage(std::string("Error! ") + failure.what());
        }
      } else {
        // An output file's message names the file, the reason and the book being
        // written, but no place in the source: there is nothing to mend there.
        // A file written on a thread of its own names the book of its time.
        std::string text = std::string("Error! ") + failure.what();
        if (late != nullptr) {
          text += WritingBook(late->At.Book, late->At.BookName);
        } else if (converting && reader_) {
          text += WritingBook(reader_->BookNumber, reader_->BookName);
        }
        window.SetPlaceReader(nullptr);
        window.ShowMessage(text);
      }
    } catch (const std::exception& failure) {
      window.ShowMessage(std::string("Error! ") + failure.what());
    }
  }
  window.SetPlaceReader(nullptr);
  if (window.WarningCount() > 0) window.EndWarnings(WarningsSummary(window.WarningCount(), source));
  window.SetConvertEnabled(true);
  return outcome;
}

ConversionOutcome DoConversion(ConverterWindow& window) { return window.Converter().Run(); }

}  // namespace mst
