#pragma once

#include <atomic>
#include <memory>

#include "source/ReadMST.h"

namespace mst {

class ConverterWindow;

enum class ConversionOutcome {
  Completed,        // the branch ran to the end of input (or no format was selected)
  Cancelled,        // Cancel was called; files and trailer finished as at a normal end
  SourceNotOpened,  // nothing written
  Failed,           // an error ended the conversion ("Error!")
};

// One window's conversions: the reader of the running (or last) conversion,
// the writer and its output files while it runs, and the cancel flag. Each
// window owns one, so conversions of different windows share nothing.
class Conversion {
 public:
  explicit Conversion(ConverterWindow& window) : window_(window) {}
  Conversion(const Conversion&) = delete;
  Conversion& operator=(const Conversion&) = delete;

  // Converts the window's current values once (KeepGoing is set at the start).
  // Defined with the front ends (frontends/Driver.cpp): it picks the format's
  // writer and attaches the check, which are layers above this one.
  ConversionOutcome Run();

  // Asks the running conversion (and a batch) to stop; safe from another thread.
  void Cancel() { keepGoing_.store(false, std::memory_order_relaxed); }
  // Cleared by Cancel; set again when a conversion or a batch starts.
  bool KeepGoing() const { return keepGoing_.load(std::memory_order_relaxed); }
  void SetKeepGoing() { keepGoing_.store(true, std::memory_order_relaxed); }

  // The reader of the running or last conversion, for the status display; null
  // before the first one and after a source that did not open. After a failed
  // conversion it stays, so the display shows its last state.
  const TReadMST* Reader() const { return reader_.get(); }

  // The last conversion ended at a mistake of the source that every format
  // meets (a book given again): a run of several formats need not try the rest.
  bool SourceFault() const { return sourceFault_; }

  ConverterWindow& Window() const { return window_; }

  // Told of every output file of this window's conversions before it is created
  // (a publish lists them); none when null.
  void SetOutputWatch(OutputWatch* watch) { watch_ = watch; }
  OutputWatch* Watch() const { return watch_; }

 private:
  ConverterWindow& window_;
  OutputWatch* watch_ = nullptr;
  std::atomic<bool> keepGoing_{true};
  std::unique_ptr<TReadMST> reader_;
  bool sourceFault_ = false;
};

}  // namespace mst
