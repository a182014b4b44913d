#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Cp1252.h"  // ShowControlBytes
#include "frontends/MemoryWindow.h"

namespace mst {

// The console program's "window": messages go to standard error as lines, and
// while standard error is a terminal a one-line progress display follows the reader.
class ConsoleWindow : public MemoryWindow {
 public:
  ConsoleWindow();
  void ShowMessage(const std::string& text) override;
  void ProcessMessages() override;
  void SetConvertEnabled(bool enabled) override;
  void EndWarnings(const std::string& summary) override;

 protected:
  void ReportWarning(const SourcePlace& place, const std::string& text) override;

 private:
  void ClearProgress();
  // The reader's place on the progress line, when it was last shown long enough ago.
  __attribute__((noinline)) void ShowProgress();
  bool progressShown_ = false;
  bool terminal_ = false;
  std::uint32_t tokens_ = 0;
  std::chrono::steady_clock::time_point lastShown_{};
};

// Ctrl-C, SIGTERM and SIGHUP cancel the console window's conversion at its next
// token, as Cancel does: the open file is finished and "seal.txt" written. A
// second signal while the cancel finishes changes nothing.
void InstallInterruptHandler();
// The first of those signals that arrived since InstallInterruptHandler, or 0.
int InterruptSignal();

}  // namespace mst
