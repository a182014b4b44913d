#include "frontends/Batch.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "conversion/Conversion.h"
#include "frontends/MemoryWindow.h"

namespace mst {

namespace {

struct BatchStep {
  const char* Source;  // set before the step when not null
  int Format;
  const char* Dest;
};

const BatchStep kSteps[] = {
    {"zrv.mst", 0, "zrv\\txt\\zrv.txt"},   {nullptr, 1, "zrv\\queue\\zrv.txt"},
    {nullptr, 2, "zrv\\rtf\\zrv.rtf"},     {nullptr, 4, "zrv\\htm\\zrv.htm"},
    {nullptr, 5, "zrv\\olb\\zrv.txt"},     {nullptr, 7, "zrv\\tex\\zrv.tex"},
    {"qpt.mst", 0, "qpt\\txt\\qpt.txt"},   {nullptr, 4, "qpt\\htm\\qpt.htm"},
    {nullptr, 1, "qpt\\queue\\qpt.txt"},   {nullptr, 2, "qpt\\rtf\\qpt.rtf"},
    {nullptr, 5, "qpt\\olb\\qpt.txt"},     {nullptr, 7, "qpt\\tex\\qpt.tex"},
};
constexpr std::size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

void SetStepValues(ConverterWindow& window, const BatchStep& step) {
  if (step.Source != nullptr) window.SetSourceName(step.Source);
  window.SetFormatIndex(step.Format);
  window.SetDestName(step.Dest);
}

void CountOutcome(ConversionOutcome outcome, BatchResult& result) {
  if (outcome == ConversionOutcome::Failed || outcome == ConversionOutcome::SourceNotOpened) {
    result.AnyFailed = true;
  }
  if (outcome == ConversionOutcome::Cancelled) result.Cancelled = true;
}

// What a step said, in its order: a message, a warning or the warnings' summary.
struct StepEvent {
  enum Kind { Message, Warning, Summary } What;
  SourcePlace Place;
  std::string Text;
};

// A step on a thread of its own: the step's values, its own conversion, its
// messages and warnings kept for the window. It cancels itself once the batch is stopped.
class StepWindow : public MemoryWindow {
 public:
  explicit StepWindow(const std::atomic<bool>& stop) : stop_(stop) {}
  void ProcessMessages() override {
    if (stop_.load(std::memory_order_relaxed)) Converter().Cancel();
  }
  void ShowMessage(const std::string& text) override {
    Events.push_back({StepEvent::Message, CurrentPlace(), text});
  }
  void EndWarnings(const std::string& summary) override {
    Events.push_back({StepEvent::Summary, SourcePlace{}, summary});
  }
  std::vector<StepEvent> Events;

 protected:
  void ReportWarning(const SourcePlace& place, const std::string& text) override {
    Events.push_back({StepEvent::Warning, place, text});
  }

 private:
  const std::atomic<bool>& stop_;
};

struct StepRun {
  bool Done = false;
  bool Ran = false;
  ConversionOutcome Outcome = ConversionOutcome::Completed;
  std::vector<StepEvent> Events;
};

BatchResult RunSideBySide(ConverterWindow& window, int jobs) {
  // Each step's values, as the one-at-a-time run would have set them.
  struct Values {
    std::string Source;
    const BatchStep* Step;
  };
  std::vector<Values> values;
  std::string source = window.SourceName();
  for (const BatchStep& step : kSteps) {
    if (step.Source != nullptr) source = step.Source;
    values.push_back({source, &step});
  }
  const bool apocrypha = window.Apocrypha();
  const bool draft = window.ZRVDraft();

  std::atomic<bool> stop{!window.Converter().KeepGoing()};
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable stepDone;
  std::vector<StepRun> runs(kStepCount);

  auto worker = [&] {
    for (std::size_t i = next++; i < kStepCount; i = next++) {
      StepRun run;
      if (!stop.load()) {
        StepWindow stepWindow(stop);
        stepWindow.SetSourceName(values[i].Source);
        stepWindow.SetFormatIndex(values[i].Step->Format);
        stepWindow.SetDestName(values[i].Step->Dest);
        stepWindow.SetApocrypha(apocrypha);
        stepWindow.SetZRVDraft(draft);
        run.Outcome = DoConversion(stepWindow);
        run.Ran = true;
        run.Events = std::move(stepWindow.Events);
        // A cancelled step ends the batch: later steps do not start.
        if (run.Outcome == ConversionOutcome::Cancelled) stop = true;
      }
      std::lock_guard<std::mutex> lock(mutex);
      run.Done = true;
      runs[i] = std::move(run);
      stepDone.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs && j < static_cast<int>(kStepCount); ++j) threads.emplace_back(worker);

  // The window's own thread hands out what the steps said, in their order, and
  // keeps handling the window's messages, where a Cancel (or Ctrl-C) arrives.
  BatchResult result;
  for (std::size_t i = 0; i < kStepCount; ++i) {
    StepRun run;
    {
      std::unique_lock<std::mutex> lock(mutex);
      while (!runs[i].Done) {
        stepDone.wait_for(lock, std::chrono::milliseconds(20));
        lock.unlock();
        window.ProcessMessages();
        if (!window.Converter().KeepGoing()) stop = true;
        lock.lock();
      }
      run = std::move(runs[i]);
    }
    SetStepValues(window, *values[i].Step);
    if (!run.Ran) continue;
    for (const StepEvent& event : run.Events) {
      switch (event.What) {
        case StepEvent::Message: window.ShowMessageAt(event.Place, event.Text); break;
        case StepEvent::Warning: window.ShowWarning(event.Place, event.Text); break;
        case StepEvent::Summary: window.EndWarnings(event.Text); break;
      }
    }
    CountOutcome(run.Outcome, result);
    if (run.Outcome == ConversionOutcome::Cancelled) window.Converter().Cancel();
  }
  for (std::thread& thread : threads) thread.join();
  return result;
}

}  // namespace

BatchResult QuickConversion(ConverterWindow& window, int jobs) {
  if (jobs > 1) return RunSideBySide(window, jobs);
  BatchResult result;
  for (const BatchStep& step : kSteps) {
    SetStepValues(window, step);
    // A conversion sets KeepGoing itself, so this only stops the batch after a cancel.
    if (!window.Converter().KeepGoing()) continue;
    CountOutcome(DoConversion(window), result);
  }
  return result;
}

}  // namespace mst
