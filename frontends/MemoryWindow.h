#pragma once

#include <string>
#include <vector>

#include "conversion/ConverterWindow.h"

namespace mst {

// Clamps a format index as the radio group does.
int ClampFormatIndex(int index);

// A window without a screen: plain values, messages collected in order.
// The console program and the tests build on it.
class MemoryWindow : public ConverterWindow {
 public:
  std::string SourceName() const override { return source_; }
  std::string DestName() const override { return dest_; }
  int FormatIndex() const override { return format_; }
  bool Apocrypha() const override { return apocrypha_; }
  bool ZRVDraft() const override { return draft_; }

  void SetSourceName(const std::string& text) override { source_ = text; }
  void SetDestName(const std::string& text) override { dest_ = text; }
  void SetFormatIndex(int index) override { format_ = ClampFormatIndex(index); }
  void SetApocrypha(bool on) override { apocrypha_ = on; }
  void SetZRVDraft(bool on) override { draft_ = on; }

  void SetStatusText(const std::string& text) override { status_ = text; }
  void SetConvertEnabled(bool enabled) override { convertEnabled_ = enabled; }
  void ProcessMessages() override {}
  void ShowMessage(const std::string& text) override {
    Messages.push_back(text);
    MessagePlaces.push_back(CurrentPlace());
  }
  void EndWarnings(const std::string& summary) override { Warnings.push_back(summary); }

  const std::string& StatusText() const { return status_; }
  bool ConvertEnabled() const { return convertEnabled_; }

  // Message texts as the reader and the driver give them; the place of each beside it.
  std::vector<std::string> Messages;
  std::vector<SourcePlace> MessagePlaces;
  // Warnings as lines ("FILE:LINE:COL: warning: TEXT"), each conversion's summary after them.
  std::vector<std::string> Warnings;

 protected:
  void ReportWarning(const SourcePlace& place, const std::string& text) override;

 private:
  std::string source_ = "zrv.mst";
  std::string dest_ = "zrv\\zrv.txt";
  int format_ = 0;
  bool apocrypha_ = false;
  bool draft_ = true;
  std::string status_ = "Waiting";
  bool convertEnabled_ = true;
};

}  // namespace mst
