#pragma once

#include <memory>
#include <string>

#include "conversion/SiteAddresses.h"
#include "source/MessageSink.h"

namespace mst {

class TReadMST;

// What the driver, the command line and the batch mode see of "the window":
// the five values, the status text, the Convert action, message processing and
// message boxes. The desktop window and the console program implement it.
class Conversion;

class ConverterWindow : public MessageSink {
 public:
  ConverterWindow();
  ~ConverterWindow() override;
  ConverterWindow(const ConverterWindow&) = delete;
  ConverterWindow& operator=(const ConverterWindow&) = delete;

  // This window's conversions: their reader, files and cancel flag.
  Conversion& Converter() { return *conversion_; }
  const Conversion& Converter() const { return *conversion_; }

  // The web addresses of the HTML pages' links, from the settings file.
  SiteAddresses Sites;

  virtual std::string SourceName() const = 0;   // SourceEdit
  virtual std::string DestName() const = 0;     // DestEdit
  virtual int FormatIndex() const = 0;          // FormatRadioGroup, -1 for none
  virtual bool Apocrypha() const = 0;           // ApocryphaCheckBox
  virtual bool ZRVDraft() const = 0;            // ZRVDraftCheckBox

  virtual void SetSourceName(const std::string& text) = 0;
  virtual void SetDestName(const std::string& text) = 0;
  // Below 0 selects nothing (-1); above the last format selects the last.
  virtual void SetFormatIndex(int index) = 0;
  virtual void SetApocrypha(bool on) = 0;
  virtual void SetZRVDraft(bool on) = 0;

  virtual void SetStatusText(const std::string& text) = 0;  // Label3
  virtual void SetConvertEnabled(bool enabled) = 0;         // GoBitBtn
  // Called once per token: must be cheap when nothing is pending.
  virtual void ProcessMessages() = 0;

  // While a conversion reads, the reader whose last token a message is about;
  // nullptr otherwise. The window shows that place with each message.
  void SetPlaceReader(const TReadMST* reader) { placeReader_ = reader; }
  // The place of the token being converted; unknown outside the token loop.
  SourcePlace CurrentPlace() const;
  // Shows a message that arose elsewhere (a batch step on another thread) with its place.
  void ShowMessageAt(const SourcePlace& place, const std::string& text) {
    const SourcePlace* previous = replayPlace_;
    replayPlace_ = &place;
    ShowMessage(text);
    replayPlace_ = previous;
  }

  // A warning about the source during a conversion: counted, then reported.
  void ShowWarning(const SourcePlace& place, const std::string& text) final {
    ++warningCount_;
    ReportWarning(place, text);
  }
  void ResetWarnings() { warningCount_ = 0; }
  int WarningCount() const { return warningCount_; }
  // After a conversion that gave warnings: "N warnings: run mstcnvt-cli check SOURCE".
  virtual void EndWarnings(const std::string& summary) = 0;

 protected:
  virtual void ReportWarning(const SourcePlace& place, const std::string& text) = 0;

 private:
  std::unique_ptr<Conversion> conversion_;
  const TReadMST* placeReader_ = nullptr;
  const SourcePlace* replayPlace_ = nullptr;
  int warningCount_ = 0;
};

}  // namespace mst
