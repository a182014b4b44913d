#include "window/MainForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "base/Errors.h"
#include "base/Paths.h"
#include "base/Trim.h"
#include "check/Check.h"
#include "conversion/Conversion.h"
#include "conversion/StatusText.h"
#include "frontends/Batch.h"
#include "frontends/CommandLine.h"
#include "frontends/ConsoleWindow.h"
#include "frontends/FolderFiles.h"
#include "frontends/MemoryWindow.h"
#include "frontends/Settings.h"
#include "source/FormatList.h"
#include "window/Application.h"
#include "window/WindowText.h"

namespace mst {

namespace {

// The token loop calls ProcessMessages once per source line. Reading the clock
// only every few lines, and handling events at most every few milliseconds,
// keeps that call nearly free while Cancel, the timer and repainting still
// answer without a delay a person would notice.
constexpr std::uint32_t kLinesBetweenClockReads = 4;
constexpr auto kEventInterval = std::chrono::milliseconds(5);

// A window manager may keep a new window from becoming active (focus-stealing
// prevention); the settings and the command line are then handled anyway.
constexpr int kActivationWaitMs = 1500;

// The window's design: its size, and the radio group that holds the ten items
// (it was drawn for eight, 25 pixels apart).
constexpr int kDesignWidth = 709;
constexpr int kDesignHeight = 365;
constexpr int kGroupHeight = 225;
constexpr int kItemTop = 18;
constexpr int kItemHeight = 20;
static_assert(kItemTop + kItemHeight * kFormatCount <= kGroupHeight - 4, "the items fit in the radio group");
// The status line is a band of its own below the design, under the radio group
// and the buttons; the window grows by it.
constexpr int kStatusBand = 24;
constexpr int kStatusTop = kDesignHeight + 3;
constexpr int kStatusHeight = 17;

std::string WarningsCount(int warnings) {
  return std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height = 15) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Source texts are shown as they are, never read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(left, top, width, height);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        QStyle::StandardPixmap glyph, int left, int top, int width, int height) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  if (glyph != QStyle::SP_CustomBase) button->setIcon(parent->style()->standardIcon(glyph));
  button->setGeometry(left, top, width, height);
  return button;
}

void SetCaption(QLabel* label, const std::string& text) { label->setText(FromCp1252(text)); }

// While it lives a modal dialog is open: its time is added to the conversion's
// paused time (the token loop waits for the dialog), so "Done ... in" counts
// the conversion alone.
class ModalClock {
 public:
  explicit ModalClock(std::chrono::steady_clock::duration& paused)
      : paused_(paused), start_(std::chrono::steady_clock::now()) {}
  ~ModalClock() { paused_ += std::chrono::steady_clock::now() - start_; }
  ModalClock(const ModalClock&) = delete;
  ModalClock& operator=(const ModalClock&) = delete;

 private:
  std::chrono::steady_clock::duration& paused_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

TMSTConverterMainForm::TMSTConverterMainForm(std::string settingsPath,
                                             std::vector<std::string> args, QWidget* parent)
    : TMSTConverterMainForm(SettingsLocation{std::move(settingsPath), std::string()}, std::move(args),
                            parent) {}

TMSTConverterMainForm::TMSTConverterMainForm(SettingsLocation settings,
                                             std::vector<std::string> args, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), args_(std::move(args)) {
  setObjectName("MSTConverterMainForm");
  setWindowTitle("MST Converter");
  setWindowIcon(ApplicationIcon());
  resize(kDesignWidth, kDesignHeight + kStatusBand);
  // Every control keeps its design place, so the window is never smaller than that.
  setMinimumSize(size());
  QFont font("Arial", 9);
  setFont(font);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);
  setAcceptDrops(true);
  BuildControls();
  SetTabOrder();
  // Loaded now, so that the window never shows the defaults, and a Convert
  // pressed before the first activation converts the saved values.
  if (!settings_.Path.empty()) LoadSettings(settings_.Path, *this);
}

void TMSTConverterMainForm::BuildControls() {
  Label1 = MakeLabel(this, "Label1", "Source file:", 8, 0, 61);
  Label2 = MakeLabel(this, "Label2", "Destination file:", 8, 48, 85);
  VerseLabel = MakeLabel(this, "VerseLabel", "VerseLabel", 264, 96, 437);
  WdLabel = MakeLabel(this, "WdLabel", "WdLabel", 264, 112, 437);
  Label3 = MakeLabel(this, "Label3", "Waiting", 264, 128, 437);
  Label4 = MakeLabel(this, "Label4",
                     "MST Converter 1.0: Marked Scripture Text into ten formats", 264, 144, 412);
  QLabel** headerLabels[7] = {&Label5, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11};
  for (int i = 0; i < 7; ++i) {
    const QString name = QString("Label%1").arg(i + 5);
    *headerLabels[i] = MakeLabel(this, name.toLatin1().constData(), name, 264, 160 + 16 * i, 437);
  }

  StatusLine = MakeLabel(this, "StatusLine", "", 8, kStatusTop, 693, kStatusHeight);

  SourceEdit = new QLineEdit("zrv.mst", this);
  SourceEdit->setObjectName("SourceEdit");
  SourceEdit->setGeometry(8, 16, 465, 23);
  DestEdit = new QLineEdit("zrv\\zrv.txt", this);
  DestEdit->setObjectName("DestEdit");
  DestEdit->setGeometry(8, 64, 465, 23);
  // A file dropped on an edit fills SourceEdit, as a drop anywhere on the window does.
  SourceEdit->setAcceptDrops(false);
  DestEdit->setAcceptDrops(false);

  GoBitBtn = MakeButton(this, "GoBitBtn", "&Convert", QStyle::SP_DialogOkButton, 448, 304, 89, 25);
  GoBitBtn->setDefault(true);

  FormatRadioGroup = new QGroupBox(" Destination Format ", this);
  FormatRadioGroup->setObjectName("FormatRadioGroup");
  FormatRadioGroup->setGeometry(8, 96, 241, kGroupHeight);
  FormatButtons = new QButtonGroup(this);
  FormatButtons->setObjectName("FormatButtons");
  // One item per format, in the order of their index, each with its label.
  for (const FormatInfo& format : kFormats) {
    auto* item = new QRadioButton(format.Label, FormatRadioGroup);
    item->setObjectName(QString("FormatItem%1").arg(format.Index));
    item->setGeometry(8, kItemTop + kItemHeight * format.Index, 225, kItemHeight);
    FormatButtons->addButton(item, format.Index);
  }
  FormatButtons->button(0)->setChecked(true);

  CloseBitBtn = MakeButton(this, "CloseBitBtn", "e&Xit", QStyle::SP_DialogCloseButton, 552, 304, 75, 25);
  ApocryphaCheckBox = new QCheckBox("Include &Apocrypha", this);
  ApocryphaCheckBox->setObjectName("ApocryphaCheckBox");
  ApocryphaCheckBox->setGeometry(272, 280, 121, 17);
  ZRVDraftCheckBox = new QCheckBox("Include ZRV draft notice", this);
  ZRVDraftCheckBox->setObjectName("ZRVDraftCheckBox");
  ZRVDraftCheckBox->setGeometry(456, 280, 161, 17);
  ZRVDraftCheckBox->setChecked(true);
  CancelBitBtn = MakeButton(this, "CancelBitBtn", "Cancel", QStyle::SP_DialogCancelButton, 360, 304, 75, 25);

  SourceBrowseBtn = MakeButton(this, "SourceBrowseBtn", QString::fromUtf8("Browse\u2026"),
                               QStyle::SP_CustomBase, 481, 16, 89, 23);
  DestBrowseBtn = MakeButton(this, "DestBrowseBtn", QString::fromUtf8("Browse\u2026"),
                             QStyle::SP_CustomBase, 481, 64, 89, 23);

  // In the button row, left of Cancel, clear of the status labels and check boxes.
  CheckBtn = MakeButton(this, "CheckBtn", "Chec&k", QStyle::SP_FileDialogContentsView, 272, 304, 75, 25);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(400);
  connect(Timer1, &QTimer::timeout, this, &TMSTConverterMainForm::Timer1Timer);
  Timer1->start();

  connect(GoBitBtn, &QPushButton::clicked, this, &TMSTConverterMainForm::GoBitBtnClick);
  connect(CancelBitBtn, &QPushButton::clicked, this, &TMSTConverterMainForm::CancelBitBtnClick);
  connect(CloseBitBtn, &QPushButton::clicked, this, &TMSTConverterMainForm::CloseBitBtnClick);
  connect(CheckBtn, &QPushButton::clicked, this, &TMSTConverterMainForm::CheckBtnClick);
  connect(SourceBrowseBtn, &QPushButton::clicked, this, &TMSTConverterMainForm::BrowseSource);
  connect(DestBrowseBtn, &QPushButton::clicked, this, &TMSTConverterMainForm::BrowseDest);
}

void TMSTConverterMainForm::SetTabOrder() {
  std::vector<QWidget*> order = {SourceEdit, DestEdit, GoBitBtn};
  for (const FormatInfo& format : kFormats) order.push_back(FormatButtons->button(format.Index));
  for (QWidget* w : {static_cast<QWidget*>(CloseBitBtn), static_cast<QWidget*>(ApocryphaCheckBox),
                     static_cast<QWidget*>(ZRVDraftCheckBox), static_cast<QWidget*>(CancelBitBtn),
                     static_cast<QWidget*>(SourceBrowseBtn), static_cast<QWidget*>(DestBrowseBtn),
                     static_cast<QWidget*>(CheckBtn)}) {
    order.push_back(w);
  }
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  SourceEdit->setFocus();
}

// ---- the values of a conversion ----

std::string TMSTConverterMainForm::SourceName() const { return FileNameBytes(SourceEdit->text()); }
std::string TMSTConverterMainForm::DestName() const { return FileNameBytes(DestEdit->text()); }
int TMSTConverterMainForm::FormatIndex() const { return FormatButtons->checkedId(); }
bool TMSTConverterMainForm::Apocrypha() const { return ApocryphaCheckBox->isChecked(); }
bool TMSTConverterMainForm::ZRVDraft() const { return ZRVDraftCheckBox->isChecked(); }

void TMSTConverterMainForm::SetSourceName(const std::string& text) {
  SourceEdit->setText(FileNameText(text));
}
void TMSTConverterMainForm::SetDestName(const std::string& text) {
  DestEdit->setText(FileNameText(text));
}

void TMSTConverterMainForm::SetFormatIndex(int index) {
  index = ClampFormatIndex(index);
  // An index without an item (a format of another build) selects nothing.
  if (index >= 0 && FormatButtons->button(index) != nullptr) {
    FormatButtons->button(index)->setChecked(true);
    return;
  }
  // An exclusive group keeps one item checked; it is lifted to clear the last one.
  if (QAbstractButton* checked = FormatButtons->checkedButton()) {
    FormatButtons->setExclusive(false);
    checked->setChecked(false);
    FormatButtons->setExclusive(true);
  }
}

void TMSTConverterMainForm::SetApocrypha(bool on) { ApocryphaCheckBox->setChecked(on); }
void TMSTConverterMainForm::SetZRVDraft(bool on) { ZRVDraftCheckBox->setChecked(on); }
void TMSTConverterMainForm::SetStatusText(const std::string& text) { SetCaption(Label3, text); }
void TMSTConverterMainForm::SetConvertEnabled(bool enabled) { GoBitBtn->setEnabled(enabled); }

void TMSTConverterMainForm::ProcessMessages() {
  if (++lines_ % kLinesBetweenClockReads != 0) return;
  // Each conversion of a batch or a publish sets KeepGoing anew: every one is cancelled.
  if (InterruptSignal() != 0) {
    Converter().Cancel();
    HandleInterrupt();
  }
  const auto now = std::chrono::steady_clock::now();
  if (now < nextPump_) return;
  nextPump_ = now + kEventInterval;
  QCoreApplication::processEvents();
}

void TMSTConverterMainForm::ShowMessage(const std::string& text) {
  lastMessage_ = text;
  QMessageBox box(isVisible() ? this : nullptr);
  box.setWindowTitle(QCoreApplication::applicationName());
  box.setTextFormat(Qt::PlainText);
  box.setText(FromMessageBytes(text));
  const SourcePlace place = CurrentPlace();
  if (place.Known()) {
    box.setInformativeText(QString("Line %1, column %2 of %3")
                               .arg(place.Line)
                               .arg(place.Column)
                               .arg(FileNameText(place.File)));
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  ModalClock clock(modalTime_);
  box.exec();
}

void TMSTConverterMainForm::ReportWarning(const SourcePlace& place, const std::string& text) {
  const std::string line = FindingLine(Finding{place, Severity::Warning, text});
  if (startupRun_) {
    std::fprintf(stderr, "%s\n", line.c_str());
  } else {
    warnings_ << FromMessageBytes(line);
  }
}

void TMSTConverterMainForm::EndWarnings(const std::string& summary) {
  if (startupRun_) {
    std::fprintf(stderr, "%s\n", summary.c_str());
    return;
  }
  // Shown by DoConversion once the outcome is known and the time taken.
  endedWarnings_ = WarningCount();
}

void TMSTConverterMainForm::ShowFindings(const QString& title, const QStringList& lines) {
  QDialog dialog(isVisible() ? this : nullptr);
  dialog.setObjectName("FindingsDialog");
  dialog.setWindowTitle(QCoreApplication::applicationName() + " - " + title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QPlainTextEdit(&dialog);
  list->setObjectName("FindingsText");
  list->setReadOnly(true);
  list->setLineWrapMode(QPlainTextEdit::NoWrap);
  list->setPlainText(lines.join('\n'));
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(640, 360);
  dialog.setWindowModality(Qt::ApplicationModal);
  ModalClock clock(modalTime_);
  dialog.exec();
}

// ---- handlers ----

void TMSTConverterMainForm::FormShow() {
  for (QLabel* label : {VerseLabel, WdLabel, Label5, Label6, Label7, Label8, Label9, Label10, Label11}) {
    label->clear();
  }
}

void TMSTConverterMainForm::FormActivate() {
  if (activated_) return;
  activated_ = true;
  ++runDepth_;
  // The window is drawn before the command line's conversion starts, so that
  // it shows its settings at once rather than at the conversion's first event
  // pump (the first paint loads the fonts' glyphs: some milliseconds).
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  startupRun_ = true;
  const StartupResult result = HandleCommandLine(*this, args_);
  startupRun_ = false;
  --runDepth_;
  if (result.Action != StartupAction::WaitForUser) {
    exitStatus_ = ExitStatusOf(result, InterruptSignal());
    std::fputs(result.Report.c_str(), stdout);
    closeAfterRun_ = false;
    close();
    return;
  }
  // A file opened with the program from the desktop (its entry passes the one
  // file) becomes the source.
  if (args_.size() == 1 && QFileInfo(FileNameText(args_[0])).isFile()) {
    SetSourceName(args_[0]);
  }
  EndRun();
}

void TMSTConverterMainForm::FormClose() {
  if (settings_.Path.empty()) return;
  try {
    PrepareSettingsFolder(settings_);
    SaveSettings(settings_.Path, *this);
  } catch (const std::exception& error) {
    ShowMessage(std::string("Cannot save the settings: ") + error.what());
  }
}

void TMSTConverterMainForm::GoBitBtnClick() {
  // Enter reaches here too; a conversion never starts inside another.
  if (!GoBitBtn->isEnabled()) return;
  Converter().SetKeepGoing();
  DoConversion();
}

void TMSTConverterMainForm::CancelBitBtnClick() { Converter().Cancel(); }

void TMSTConverterMainForm::CloseBitBtnClick() { close(); }

void TMSTConverterMainForm::CheckBtnClick() {
  const std::string source = Trim(SourceName());
  const CheckResult result = CheckSource(source);
  if (!result.Readable) {
    SetCaption(StatusLine, "Check: " + result.Failure);
    ShowMessage(result.Failure);
    return;
  }
  const std::string summary = CheckSummary(result.Errors, result.Warnings);
  SetCaption(StatusLine, "Check: " + summary);
  QStringList lines;
  for (const Finding& finding : result.Findings) lines << FromMessageBytes(FindingLine(finding));
  lines << QString::fromStdString(summary);
  ShowFindings("Check", lines);
}

void TMSTConverterMainForm::HandleInterrupt() {
  const int signal = InterruptSignal();
  if (signal == 0 || interrupted_) return;
  interrupted_ = true;
  activated_ = true;  // a command line not yet handled is not run
  exitStatus_ = 128 + signal;
  Converter().Cancel();
  // A message box waiting for OK would hold the conversion (or the close) up.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  close();  // during a run, once its files are finished
}

void TMSTConverterMainForm::Timer1Timer() {
  HandleInterrupt();
  const TReadMST* reader = Converter().Reader();
  if (reader == nullptr) {
    VerseLabel->clear();
    return;
  }
  const StatusCaptions captions = ComposeStatus(*reader);
  SetCaption(VerseLabel, captions.VerseLabel);
  SetCaption(WdLabel, captions.WdLabel);
  SetCaption(Label5, captions.Label5);
  SetCaption(Label6, captions.Label6);
  SetCaption(Label7, captions.Label7);
  SetCaption(Label8, captions.Label8);
  SetCaption(Label9, captions.Label9);
  SetCaption(Label10, captions.Label10);
  SetCaption(Label11, captions.Label11);
}

void TMSTConverterMainForm::QuickConversion() {
  ++runDepth_;
  const bool nested = startupRun_;
  startupRun_ = true;
  mst::QuickConversion(*this);
  startupRun_ = nested;
  --runDepth_;
  EndRun();
}

ConversionOutcome TMSTConverterMainForm::DoConversion() {
  ++runDepth_;
  lines_ = 0;
  StatusLine->clear();
  lastMessage_.clear();
  warnings_.clear();
  endedWarnings_ = 0;
  modalTime_ = {};
  const std::string folder = DestFolder(Trim(DestName()));
  const FolderFiles before = ListFolderFiles(folder.empty() ? "." : folder);
  const auto start = std::chrono::steady_clock::now();
  const ConversionOutcome outcome = mst::DoConversion(*this);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start - modalTime_).count();
  const std::size_t written = ChangedFiles(before, ListFolderFiles(folder.empty() ? "." : folder)).size();
  std::string foot = OutcomeLine(outcome, written, folder, seconds, lastMessage_);
  QStringList warnings;
  warnings.swap(warnings_);
  if (endedWarnings_ > 0 && outcome == ConversionOutcome::Cancelled) {
    // A cancelled run's warnings cover only what was read: counted, not listed.
    foot += ": " + WarningsCount(endedWarnings_);
    SetCaption(StatusLine, foot);
  } else {
    SetCaption(StatusLine, foot);
    if (endedWarnings_ > 0) {
      warnings << QString::fromStdString(WarningsCount(endedWarnings_) + ": press Check to list every mistake of the source");
      ShowFindings("Warnings", warnings);
    }
  }
  --runDepth_;
  EndRun();
  return outcome;
}

void TMSTConverterMainForm::EndRun() {
  if (runDepth_ > 0 || !closeAfterRun_) return;
  closeAfterRun_ = false;
  close();
}

// ---- events ----

bool TMSTConverterMainForm::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate && !activated_) FormActivate();
  return handled;
}

void TMSTConverterMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;
  FormShow();
  if (!activated_) QTimer::singleShot(kActivationWaitMs, this, [this] { FormActivate(); });
}

void TMSTConverterMainForm::closeEvent(QCloseEvent* event) {
  if (runDepth_ > 0) {
    // Exit during a conversion: cancel it; the window closes once the files
    // are finished and "seal.txt" is written.
    Converter().Cancel();
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TMSTConverterMainForm::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter presses a focused push button, otherwise the default button Convert.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
      } else {
        GoBitBtnClick();
      }
      return;
    case Qt::Key_Escape:
      CancelBitBtn->click();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void TMSTConverterMainForm::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void TMSTConverterMainForm::dropEvent(QDropEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile()) return;
  SourceEdit->setText(QDir::toNativeSeparators(data->urls().first().toLocalFile()));
  event->acceptProposedAction();
}

void TMSTConverterMainForm::BrowseSource() {
  const QString file = QFileDialog::getOpenFileName(
      this, "Source file", SourceEdit->text().trimmed(),
      "Marked Scripture Text (*.mst);;All files (*)");
  if (!file.isEmpty()) SourceEdit->setText(QDir::toNativeSeparators(file));
  SourceEdit->setFocus();  // so that Enter converts
}

void TMSTConverterMainForm::BrowseDest() {
  // The destination names a folder for most formats, so an existing file is no reason to ask.
  const QString file = QFileDialog::getSaveFileName(
      this, "Destination file", QString(DestEdit->text().trimmed()).replace('\\', '/'),
      "All files (*)", nullptr, QFileDialog::DontConfirmOverwrite);
  if (!file.isEmpty()) DestEdit->setText(QDir::toNativeSeparators(file));
  DestEdit->setFocus();
}

}  // namespace mst
