#pragma once

#include <QStringList>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/ConverterWindow.h"
#include "frontends/Driver.h"
#include "frontends/Locations.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace mst {

// The main window: the five values of a conversion, Convert, Cancel and Exit,
// and the status labels that follow the reader. Conversions run on this
// window's thread; the token loop lets the window handle its events.
class TMSTConverterMainForm : public QWidget, public ConverterWindow {
  Q_OBJECT

 public:
  // settingsPath: the INI file (empty: none, the controls keep their defaults); args: the program's arguments without its name.
  // The settings are loaded here, before the window is shown.
  TMSTConverterMainForm(std::string settingsPath, std::vector<std::string> args,
                        QWidget* parent = nullptr);
  // The same, with the configuration folder that is created before the file is first saved.
  TMSTConverterMainForm(SettingsLocation settings, std::vector<std::string> args,
                        QWidget* parent = nullptr);

  // What the driver, the command line and the batch mode see.
  std::string SourceName() const override;
  std::string DestName() const override;
  int FormatIndex() const override;
  bool Apocrypha() const override;
  bool ZRVDraft() const override;
  void SetSourceName(const std::string& text) override;
  void SetDestName(const std::string& text) override;
  void SetFormatIndex(int index) override;
  void SetApocrypha(bool on) override;
  void SetZRVDraft(bool on) override;
  void SetStatusText(const std::string& text) override;
  void SetConvertEnabled(bool enabled) override;
  void ProcessMessages() override;
  // A modal message box with an OK button; a message about the source names
  // its place below the text ("Line N, column M of FILE").
  void ShowMessage(const std::string& text) override;
  // Warnings of a Convert-button conversion are shown together in one dialog
  // once it has ended (a cancelled one only counts them at the window's foot);
  // those of command-line and batch runs go to standard error.
  void EndWarnings(const std::string& summary) override;

  // The window's handlers.
  void FormShow();
  // Handles the command line; only the first call acts.
  void FormActivate();
  void FormClose();
  void GoBitBtnClick();
  void CancelBitBtnClick();
  void CloseBitBtnClick();
  // Check: the source's markup mistakes, listed in a dialog.
  void CheckBtnClick();
  void Timer1Timer();
  void QuickConversion();
  ConversionOutcome DoConversion();

  bool Converting() const { return runDepth_ > 0; }
  bool StartupHandled() const { return activated_; }
  const std::string& SettingsPath() const { return settings_.Path; }
  // The program's exit status after a one-shot command-line run (as the console
  // program's: 1 failed, 130 cancelled); 0 when the window waited for the user;
  // 128 + the signal's number after Ctrl-C, SIGTERM or SIGHUP closed the window.
  int ExitStatus() const { return exitStatus_; }

  // The controls, by their names.
  QLabel* Label1;
  QLabel* Label2;
  QLabel* VerseLabel;
  QLabel* WdLabel;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QLineEdit* SourceEdit;
  QLineEdit* DestEdit;
  QPushButton* GoBitBtn;
  QGroupBox* FormatRadioGroup;
  QButtonGroup* FormatButtons;  // the radio group's items, one per format, ids from 0
  QPushButton* CloseBitBtn;
  QCheckBox* ApocryphaCheckBox;
  QCheckBox* ZRVDraftCheckBox;
  QPushButton* CancelBitBtn;
  QTimer* Timer1;
  QLabel* StatusLine;  // how the last conversion ended, at the window's foot
  QPushButton* SourceBrowseBtn;
  QPushButton* DestBrowseBtn;
  QPushButton* CheckBtn;

 protected:
  void ReportWarning(const SourcePlace& place, const std::string& text) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  void SetTabOrder();
  void BrowseSource();
  void BrowseDest();
  // A run (conversion, command line, batch) is under way while the depth is above 0;
  // an Exit during it is carried out when the outermost run ends.
  void EndRun();
  // A scrollable list of lines with an OK button.
  void ShowFindings(const QString& title, const QStringList& lines);
  // Ctrl-C, SIGTERM and SIGHUP (once InstallInterruptHandler has run) act as
  // Cancel and then Exit: a running conversion finishes its open file and
  // writes "seal.txt", then the window closes with 128 + the signal's number.
  void HandleInterrupt();

  SettingsLocation settings_;
  std::vector<std::string> args_;
  bool activated_ = false;
  int exitStatus_ = 0;
  std::string lastMessage_;  // the last message box's text, for the status line
  int runDepth_ = 0;
  bool closeAfterRun_ = false;
  bool startupRun_ = false;  // the command line or the batch mode is running
  bool interrupted_ = false;  // a signal has closed (or is closing) the window
  QStringList warnings_;     // of the running Convert-button conversion
  int endedWarnings_ = 0;    // its warning count, once the driver has ended it
  std::chrono::steady_clock::duration modalTime_{};  // of the running conversion
  std::uint32_t lines_ = 0;
  std::chrono::steady_clock::time_point nextPump_{};
};

}  // namespace mst
