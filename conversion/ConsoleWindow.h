#pragma once

#include <chrono>
#include <cstdint>

#include "conversion/ConverterWindow.h"

namespace mst {

// The console program's "window": messages go to standard error as lines, and
// while standard error is a terminal a one-line progress display follows the reader.
class ConsoleWindow : public MemoryWindow {
 public:
  ConsoleWindow();
  void ShowMessage(const std::string& text) override;
  void ProcessMessages() override;
  void SetConvertEnabled(bool enabled) override;

 private:
  void ClearProgress();
  bool progressShown_ = false;
  bool terminal_ = false;
  std::uint32_t tokens_ = 0;
  std::chrono::steady_clock::time_point lastShown_{};
};

// Ctrl-C cancels the console window's conversion at its next token, as Cancel
// does; a second Ctrl-C ends the program at once.
void InstallInterruptHandler();

}  // namespace mst
