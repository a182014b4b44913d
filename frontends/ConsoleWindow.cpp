#include "frontends/ConsoleWindow.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "check/Check.h"
#include "conversion/Conversion.h"
#include "conversion/StatusText.h"

namespace mst {

namespace {

constexpr std::uint32_t kTokensBetweenClockReads = 4096;
constexpr auto kRefreshInterval = std::chrono::milliseconds(400);

// The one process-wide flag: set by the signal handler, read by the console
// window's message pump, which cancels its own conversion. Beside it, set by the
// handler alone, the number of the first signal, for the exit status.
std::atomic<bool> InterruptRequested{false};
std::atomic<int> InterruptSignalNumber{0};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only set a lock-free flag");
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only set a lock-free flag");

extern "C" void OnInterrupt(int signal) {
  int none = 0;
  InterruptSignalNumber.compare_exchange_strong(none, signal, std::memory_order_relaxed);
  InterruptRequested.store(true, std::memory_order_relaxed);
}

}  // namespace

ConsoleWindow::ConsoleWindow() : terminal_(::isatty(STDERR_FILENO) != 0) {}

void ConsoleWindow::ShowMessage(const std::string& text) {
  ClearProgress();
  MemoryWindow::ShowMessage(text);
  // "SOURCE:LINE:COL: " before a message about the source, as compilers write it.
  std::fprintf(stderr, "%s\n", ShowControlBytes(PlacePrefix(MessagePlaces.back()) + text).c_str());
}

void ConsoleWindow::ReportWarning(const SourcePlace& place, const std::string& text) {
  ClearProgress();
  MemoryWindow::ReportWarning(place, text);
  std::fprintf(stderr, "%s\n", ShowControlBytes(Warnings.back()).c_str());
}

void ConsoleWindow::EndWarnings(const std::string& summary) {
  ClearProgress();
  MemoryWindow::EndWarnings(summary);
  std::fprintf(stderr, "%s\n", ShowControlBytes(summary).c_str());
}

void ConsoleWindow::ProcessMessages() {
  if (InterruptRequested.load(std::memory_order_relaxed)) Converter().Cancel();
  // Called once per token: the clock is read only every few thousand tokens.
  if (terminal_ && ++tokens_ % kTokensBetweenClockReads == 0) ShowProgress();
}

void ConsoleWindow::ShowProgress() {
  const TReadMST* reader = Converter().Reader();
  if (reader == nullptr) return;
  auto now = std::chrono::steady_clock::now();
  if (now - lastShown_ < kRefreshInterval) return;
  lastShown_ = now;
  std::fprintf(stderr, "\r%s \x1b[K", ShowControlBytes(VerseCaption(*reader)).c_str());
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
  InterruptSignalNumber.store(0);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // The handler stays installed: a second signal while the cancel finishes the
  // open file must not cut it.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int InterruptSignal() { return InterruptSignalNumber.load(std::memory_order_relaxed); }

}  // namespace mst
