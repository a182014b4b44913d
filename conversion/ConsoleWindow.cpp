#include "conversion/ConsoleWindow.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "conversion/Conversion.h"
#include "conversion/StatusText.h"

namespace mst {

namespace {

constexpr std::uint32_t kTokensBetweenClockReads = 4096;
constexpr auto kRefreshInterval = std::chrono::milliseconds(400);

// The one process-wide flag: set by the signal handler, read by the console
// window's message pump, which cancels its own conversion.
std::atomic<bool> InterruptRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only set a lock-free flag");

extern "C" void OnInterrupt(int) { InterruptRequested.store(true, std::memory_order_relaxed); }

}  // namespace

ConsoleWindow::ConsoleWindow() : terminal_(::isatty(STDERR_FILENO) != 0) {}

void ConsoleWindow::ShowMessage(const std::string& text) {
  ClearProgress();
  MemoryWindow::ShowMessage(text);
  std::fprintf(stderr, "%s\n", text.c_str());
}

void ConsoleWindow::ProcessMessages() {
  if (InterruptRequested.load(std::memory_order_relaxed)) Converter().Cancel();
  // Called once per token: the clock is read only every few thousand tokens.
  const TReadMST* reader = Converter().Reader();
  if (!terminal_ || ++tokens_ % kTokensBetweenClockReads != 0 || reader == nullptr) return;
  auto now = std::chrono::steady_clock::now();
  if (now - lastShown_ < kRefreshInterval) return;
  lastShown_ = now;
  std::fprintf(stderr, "\r%s \x1b[K", VerseCaption(*reader).c_str());
  std::fflush(stderr);
  progressShown_ = true;
}

void ConsoleWindow::SetConvertEnabled(bool enabled) {
  if (enabled) ClearProgress();
  MemoryWindow::SetConvertEnabled(enabled);
}

void ConsoleWindow::ClearProgress() {
  if (!progressShown_) return;
  std::fprintf(stderr, "\r\x1b[K");
  progressShown_ = false;
}

void InstallInterruptHandler() {
  InterruptRequested.store(false);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace mst
