// The desktop window on the offscreen platform: controls, settings, conversions,
// Cancel and Exit, the command line and the batch mode.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "WindowTestSupport.h"
#include "conversion/Conversion.h"
#include "frontends/ConsoleWindow.h"
#include "window/Application.h"
#include "window/MainForm.h"

using mst::TMSTConverterMainForm;
using namespace mst::wtest;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

using Args = std::vector<std::string>;

// A small source whose header fills every status label; the bad verse mark
// opens the reader's (and the tagged-source writer's) message box mid-way.
const char kStatusSource[] =
    "<H1>Sample\x80<H2>STX<H3>Third<HW>Zed<HT>Tee<HP>Pee<HC>Cee<HE>Eee<H4>Draft<H000>\r\n"
    "<SBGenesis><TT>The First Book<Tt><TN>Gen<Tn>\r\n"
    "<SC1><SV1>In the beginning.<SVx>Text after.<CM>\r\n";

const char kSmallSource[] =
    "<H1>Small<H000>\r\n<BO><SBGenesis><TT>Genesis<Tt>\r\n<SC1><SV1>In the beginning.<CM>\r\n";

// The book that the window's conversion is reading; 0 while none runs.
int ReaderBook(const TMSTConverterMainForm& form) {
  const mst::TReadMST* reader = form.Converter().Reader();
  return reader == nullptr ? 0 : reader->BookNumber;
}

QString Text(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  return "?";
}

// Polls while a conversion runs and calls act once when ready() holds. The
// poll is a timer, so act comes through the window's event pump as a person's
// click would; a PacedForm's conversion waits for it once ready() holds.
class WhenConverting : public QObject {
 public:
  WhenConverting(std::function<bool()> ready, std::function<void()> act)
      : ready_(std::move(ready)), act_(std::move(act)) {
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, [this] {
      if (!done_ && ready_()) {
        done_ = true;
        act_();
      }
    });
    timer_.start();
    live_.push_back(this);
  }
  ~WhenConverting() override { live_.erase(std::find(live_.begin(), live_.end(), this)); }
  bool Done() const { return done_; }

  // While a live one is ready and has not acted, pumps (the window's own
  // ProcessMessages) with short pauses, for at most ten seconds each.
  static void HoldWhileDue(const std::function<void()>& pump) {
    const std::vector<WhenConverting*> live = live_;
    for (WhenConverting* when : live) {
      QElapsedTimer waited;
      waited.start();
      while (!when->done_ && when->ready_() && waited.elapsed() < 10000) {
        QThread::usleep(200);
        pump();
      }
    }
  }

 private:
  std::function<bool()> ready_;
  std::function<void()> act_;
  QTimer timer_;
  bool done_ = false;
  static inline std::vector<WhenConverting*> live_;
};

// The window, whose conversion cannot end before a WhenConverting acts: at
// each source line where one is ready, the line waits while the window takes
// its events. A conversion of a few megabytes takes a few milliseconds, about
// as long as the window leaves between two rounds of events.
class PacedForm : public TMSTConverterMainForm {
 public:
  using TMSTConverterMainForm::TMSTConverterMainForm;
  void ProcessMessages() override {
    TMSTConverterMainForm::ProcessMessages();
    WhenConverting::HoldWhileDue([this] { TMSTConverterMainForm::ProcessMessages(); });
  }
};

// Creates the window, shows it and waits until its first activation handled the
// settings and the command line (a command-line run has then ended).
std::unique_ptr<TMSTConverterMainForm> StartForm(const std::string& ini, const Args& args) {
  auto form = std::make_unique<PacedForm>(ini, args);
  form->show();
  static_cast<void>(QTest::qWaitFor([&] { return form->StartupHandled() && !form->Converting(); }, 20000));
  return form;
}

// Raises a signal in the middle of its first conversion, after a few thousand
// lines (the token loop takes messages once a line).
class RaisingForm : public TMSTConverterMainForm {
 public:
  using TMSTConverterMainForm::TMSTConverterMainForm;
  void ProcessMessages() override {
    if (Signal != 0 && !Raised && ++lines_ == 5000) {
      Raised = true;
      ::raise(Signal);
    }
    TMSTConverterMainForm::ProcessMessages();
  }
  int Signal = 0;
  bool Raised = false;

 private:
  int lines_ = 0;
};

// Lines of a CR LF text.
QStringList Lines(const std::string& text) {
  QStringList lines = QString::fromLatin1(text.data(), qsizetype(text.size())).split("\r\n");
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

class MainFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A closed window must not end the test program's event loops.
    QApplication::setQuitOnLastWindowClosed(false);
    mst::ConfigureApplication(*qApp);
  }

  void applicationTitleAndIcon() {
    QCOMPARE(QApplication::applicationName(), QString("MST Converter"));
    QFile desktop(MST_DESKTOP_FILE);
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(desktop.readAll()).split('\n').contains("Name=MST Converter"));
    QVERIFY(!QApplication::windowIcon().isNull());
    QVERIFY(!mst::ApplicationIcon().pixmap(32, 32).isNull());
  }

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");  // width or height 0: not fixed
    auto row = [](const char* name, const char* kind, const char* text, QRect place) {
      QTest::newRow(name) << QString(name) << QString(kind) << QString::fromUtf8(text) << place;
    };
    row("Label1", "QLabel", "Source file:", QRect(8, 0, 61, 15));
    row("Label2", "QLabel", "Destination file:", QRect(8, 48, 85, 15));
    row("VerseLabel", "QLabel", "VerseLabel", QRect(264, 96, 0, 0));
    row("WdLabel", "QLabel", "WdLabel", QRect(264, 112, 0, 0));
    row("Label3", "QLabel", "Waiting", QRect(264, 128, 0, 0));
    row("Label4", "QLabel", "", QRect(264, 144, 412, 0));
    for (int i = 5; i <= 11; ++i) {
      const QByteArray name = "Label" + QByteArray::number(i);
      QTest::newRow(name.constData()) << QString(name) << QString("QLabel") << QString(name)
                                      << QRect(264, 160 + 16 * (i - 5), 0, 0);
    }
    row("SourceEdit", "QLineEdit", "zrv.mst", QRect(8, 16, 465, 23));
    row("DestEdit", "QLineEdit", "zrv\\zrv.txt", QRect(8, 64, 465, 23));
    row("GoBitBtn", "QPushButton", "&Convert", QRect(448, 304, 89, 25));
    row("FormatRadioGroup", "QGroupBox", " Destination Format ", QRect(8, 96, 241, 225));
    row("CloseBitBtn", "QPushButton", "e&Xit", QRect(552, 304, 75, 25));
    row("ApocryphaCheckBox", "QCheckBox", "Include &Apocrypha", QRect(272, 280, 121, 17));
    row("ZRVDraftCheckBox", "QCheckBox", "Include ZRV draft notice", QRect(456, 280, 161, 17));
    row("CancelBitBtn", "QPushButton", "Cancel", QRect(360, 304, 75, 25));
    // A band of its own below the design, under the radio group and the buttons.
    row("StatusLine", "QLabel", "", QRect(8, 368, 693, 17));
  }

  // Captions, places and kinds as the window is created (before it is shown).
  void controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, place);
    TMSTConverterMainForm form("", {});
    auto* w = form.findChild<QWidget*>(name);
    QVERIFY2(w != nullptr, qPrintable(name));
    QCOMPARE(w->metaObject()->className(), kind.toLatin1());
    if (name != "Label4") QCOMPARE(Text(w), text);
    if (name != "StatusLine") QVERIFY(!Text(w).isEmpty());
    QCOMPARE(w->x(), place.x());
    QCOMPARE(w->y(), place.y());
    if (place.width() > 0) QCOMPARE(w->width(), place.width());
    if (place.height() > 0) QCOMPARE(w->height(), place.height());
  }

  void windowAndInitialStates() {
    TMSTConverterMainForm form("", {});
    QCOMPARE(form.windowTitle(), QString("MST Converter"));
    // The design's 709 x 365 and the status line's band below it; never smaller.
    QCOMPARE(form.size(), QSize(709, 389));
    QCOMPARE(form.minimumSize(), form.size());
    QCOMPARE(form.font().family(), QString("Arial"));
    QCOMPARE(form.font().pointSize(), 9);
    QVERIFY(!form.windowIcon().isNull());

    // In the order shown, with the index each stands for; each item 20 pixels below the last.
    const std::pair<int, const char*> items[] = {
        {0, "Plain &ASCII (one file per book)"}, {1, "Daily &NT && OT Posts"}, {2, "&Rich Text Format"},
        {3, "&Marked Scripture Text"}, {4, "&HTML"}, {5, "&Online Bible source"},
        {6, "&BibleWorks Format"}, {7, "&TeX"}, {8, "&EPUB e-book"}, {9, "&USFM"}};
    int place = 0;
    for (const auto& [index, text] : items) {
      QAbstractButton* item = form.FormatButtons->button(index);
      QVERIFY(item != nullptr);
      QCOMPARE(item->text(), QString(text));
      QCOMPARE(item->parentWidget(), form.FormatRadioGroup);
      QCOMPARE(item->y(), 18 + 20 * place++);
      QVERIFY(item->geometry().bottom() < form.FormatRadioGroup->height());
      // Tall and wide enough for its caption and its circle.
      QVERIFY2(item->height() >= item->sizeHint().height(), qPrintable(item->text()));
      QVERIFY2(item->width() >= item->sizeHint().width(), qPrintable(item->text()));
    }
    QCOMPARE(form.FormatButtons->buttons().size(), 10);
    QCOMPARE(form.FormatIndex(), 0);
    QVERIFY(!form.ApocryphaCheckBox->isChecked());
    QVERIFY(form.ZRVDraftCheckBox->isChecked());
    QVERIFY(form.GoBitBtn->isDefault());
    QVERIFY(form.GoBitBtn->isEnabled());
    QVERIFY(form.CancelBitBtn->isEnabled());
    for (QPushButton* b : {form.GoBitBtn, form.CloseBitBtn, form.CancelBitBtn}) QVERIFY(!b->icon().isNull());
    QCOMPARE(form.Timer1->interval(), 400);
    QVERIFY(form.Timer1->isActive());

    // Below 0 selects nothing, above 9 selects 9.
    form.SetFormatIndex(-4);
    QCOMPARE(form.FormatIndex(), -1);
    QCOMPARE(form.FormatButtons->checkedButton(), nullptr);
    form.SetFormatIndex(12);
    QCOMPARE(form.FormatIndex(), 9);
    form.SetFormatIndex(8);
    QCOMPARE(form.FormatIndex(), 8);
    form.SetFormatIndex(7);
    QCOMPARE(form.FormatIndex(), 7);

    // The Browse buttons sit beside the edits, clear of every other control.
    QCOMPARE(form.SourceBrowseBtn->geometry(), QRect(481, 16, 89, 23));
    QCOMPARE(form.DestBrowseBtn->geometry(), QRect(481, 64, 89, 23));
    // Check sits in the row of Convert, left of Cancel, and overlaps no control.
    QCOMPARE(form.CheckBtn->geometry(), QRect(272, 304, 75, 25));
    QCOMPARE(form.CheckBtn->text(), QString("Chec&k"));
    for (QWidget* other : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (other != form.CheckBtn && other->isWidgetType() && !other->isWindow()) {
        QVERIFY2(!other->geometry().intersects(form.CheckBtn->geometry()), qPrintable(other->objectName()));
      }
    }
  }

  // At the default size and at the minimum (the window cannot be made smaller):
  // no two controls of one parent overlap and every control lies inside its
  // parent and the window.
  void controlsFitWithoutOverlap() {
    TMSTConverterMainForm form("", {});
    form.show();
    const QSize sizes[] = {form.size(), form.minimumSize(), QSize(300, 200)};
    for (const QSize& size : sizes) {
      form.resize(size);
      QCoreApplication::processEvents();
      const QString at = QString("at %1 x %2").arg(form.width()).arg(form.height());
      QVERIFY2(form.width() >= 709 && form.height() >= 389, qPrintable(at));
      QList<QWidget*> parents = {&form};
      parents += form.findChildren<QWidget*>(QString());
      for (QWidget* parent : parents) {
        QList<QWidget*> children;
        for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
          if (!child->isWindow() && !child->isHidden()) children << child;
        }
        for (int i = 0; i < children.size(); ++i) {
          const QString name = children[i]->objectName() + " " + at;
          QVERIFY2(parent->rect().contains(children[i]->geometry()), qPrintable(name + " leaves its parent"));
          const QRect inWindow(children[i]->mapTo(&form, QPoint(0, 0)), children[i]->size());
          QVERIFY2(form.rect().contains(inWindow), qPrintable(name + " leaves the window"));
          for (int j = i + 1; j < children.size(); ++j) {
            QVERIFY2(!children[i]->geometry().intersects(children[j]->geometry()),
                     qPrintable(name + " overlaps " + children[j]->objectName()));
          }
        }
      }
    }
    // The status line is below the radio group and the buttons.
    QVERIFY(form.StatusLine->y() > form.FormatRadioGroup->geometry().bottom());
    QVERIFY(form.StatusLine->y() > form.GoBitBtn->geometry().bottom());
    form.close();
  }

  void tabOrder() {
    TMSTConverterMainForm form("", {});
    std::vector<QWidget*> expected = {form.SourceEdit, form.DestEdit, form.GoBitBtn};
    for (int i = 0; i < 10; ++i) expected.push_back(form.FormatButtons->button(i));
    for (QWidget* w : {static_cast<QWidget*>(form.CloseBitBtn), static_cast<QWidget*>(form.ApocryphaCheckBox),
                       static_cast<QWidget*>(form.ZRVDraftCheckBox), static_cast<QWidget*>(form.CancelBitBtn)}) {
      expected.push_back(w);
    }
    QWidget* w = form.SourceEdit;
    for (std::size_t i = 1; i < expected.size(); ++i) {
      do {
        w = w->nextInFocusChain();
      } while (!(w->focusPolicy() & Qt::TabFocus));
      QCOMPARE(w->objectName(), expected[i]->objectName());
    }
  }

  // FormShow clears the status labels; before any conversion the timer clears
  // VerseLabel only and leaves the rest as they are.
  void showClearsStatusAndTimerKeepsIt() {
    QTemporaryDir dir;
    ModalAnswerer answers;
    auto form = StartForm((dir.path() + "/x.INI").toStdString(), {});
    for (QLabel* l : {form->VerseLabel, form->WdLabel, form->Label5, form->Label6, form->Label7,
                      form->Label8, form->Label9, form->Label10, form->Label11}) {
      QVERIFY2(l->text().isEmpty(), qPrintable(l->objectName()));
    }
    QCOMPARE(form->Label3->text(), QString("Waiting"));
    form->WdLabel->setText("kept");
    form->VerseLabel->setText("cleared");
    QTest::qWait(450);
    QCOMPARE(form->VerseLabel->text(), QString());
    QCOMPARE(form->WdLabel->text(), QString("kept"));
    QVERIFY(answers.Texts.isEmpty());
  }

  void settingsLoaded_data() {
    QTest::addColumn<QByteArray>("ini");  // "-": no file
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("apocrypha");
    QTest::addColumn<bool>("draft");
    QTest::newRow("missing file gives the defaults") << QByteArray("-") << "zrv.mst" << "zrv\\zrv.txt" << 1 << false << true;
    QTest::newRow("every key") << QByteArray("[MSTCnvt]\r\nMSTFile=a b.mst\r\nDest=out\\c.txt\r\nFormat=4\r\nApocrypha=1\r\nZRVDraft=0\r\n")
                               << "a b.mst" << "out\\c.txt" << 4 << true << false;
    QTest::newRow("broken values give the defaults") << QByteArray("[MSTCnvt]\nFormat=four\nApocrypha=yes\nZRVDraft=-\n")
                                                     << "zrv.mst" << "zrv\\zrv.txt" << 1 << false << true;
    QTest::newRow("hexadecimal, any non-zero boolean") << QByteArray("[MSTCnvt]\nFormat=0x6\nApocrypha=7\nZRVDraft=0\n")
                                                       << "zrv.mst" << "zrv\\zrv.txt" << 6 << true << false;
    QTest::newRow("format above 9") << QByteArray("[MSTCnvt]\nFormat=12\n") << "zrv.mst" << "zrv\\zrv.txt" << 9 << false << true;
    QTest::newRow("EPUB") << QByteArray("[MSTCnvt]\nFormat=8\n") << "zrv.mst" << "zrv\\zrv.txt" << 8 << false << true;
    QTest::newRow("USFM") << QByteArray("[MSTCnvt]\nFormat=9\n") << "zrv.mst" << "zrv\\zrv.txt" << 9 << false << true;
    QTest::newRow("format below 0 selects nothing") << QByteArray("[MSTCnvt]\nFormat=-3\n") << "zrv.mst" << "zrv\\zrv.txt" << -1 << false << true;
    QTest::newRow("other section only") << QByteArray("[Other]\nFormat=5\n") << "zrv.mst" << "zrv\\zrv.txt" << 1 << false << true;
  }

  void settingsLoaded() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, source);
    QFETCH(QString, dest);
    QFETCH(int, format);
    QFETCH(bool, apocrypha);
    QFETCH(bool, draft);
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/mstcnvt.INI").toStdString();
    if (ini != "-") WriteBytes(path, ini.toStdString());
    ModalAnswerer answers;
    auto form = StartForm(path, {});
    QCOMPARE(form->SourceEdit->text(), source);
    QCOMPARE(form->DestEdit->text(), dest);
    QCOMPARE(form->FormatButtons->checkedId(), format);
    QCOMPARE(form->ApocryphaCheckBox->isChecked(), apocrypha);
    QCOMPARE(form->ZRVDraftCheckBox->isChecked(), draft);
    QVERIFY(form->isVisible());  // no arguments: the window waits
    QVERIFY(answers.Texts.isEmpty());
  }

  // Closing, by Exit or otherwise, writes the five controls back.
  void settingsSavedOnClose() {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/mstcnvt.INI").toStdString();
    WriteBytes(path, "; kept\r\n[MSTCnvt]\r\nFormat=2\r\n[Other]\r\nKey=1\r\n");
    ModalAnswerer answers;
    auto form = StartForm(path, {});
    form->SourceEdit->setText("my.mst");
    form->DestEdit->setText("out\\my.txt");
    form->FormatButtons->button(5)->setChecked(true);
    form->ApocryphaCheckBox->setChecked(true);
    form->ZRVDraftCheckBox->setChecked(false);
    QTest::mouseClick(form->CloseBitBtn, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(ReadBytes(path), std::string("; kept\r\n[MSTCnvt]\r\nFormat=5\r\nMSTFile=my.mst\r\n"
                                          "Dest=out\\my.txt\r\nApocrypha=1\r\nZRVDraft=0\r\n"
                                          "[Other]\r\nKey=1\r\n"));
    QVERIFY(answers.Texts.isEmpty());
  }

  void settingsThatCannotBeSavedAreReported() {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/no/such/folder/mstcnvt.INI").toStdString();
    ModalAnswerer answers;
    auto form = StartForm(path, {});
    form->close();
    QVERIFY(!form->isVisible());
    QCOMPARE(answers.Texts.size(), 1);
    QVERIFY2(answers.Texts[0].startsWith("Cannot save the settings: "), qPrintable(answers.Texts[0]));
    QVERIFY(answers.Texts[0].contains("mstcnvt.INI"));
  }

  // The settings are in the controls as soon as the window exists: before it is
  // shown or activated (no window manager, or one that refuses to activate it),
  // and a Convert pressed then converts them, not the defaults.
  void settingsShownBeforeShownOrActivated() {
    WorkingDir work;
    WriteBytes(work / "src.mst", kSmallSource);
    MakeDir(work / "out");
    WriteBytes(work / "mstcnvt.INI",
               "[MSTCnvt]\r\nMSTFile=src.mst\r\nDest=out\\copy.mst\r\nFormat=3\r\nApocrypha=1\r\nZRVDraft=0\r\n");
    ModalAnswerer answers;
    TMSTConverterMainForm form(work / "mstcnvt.INI", {});
    QVERIFY(!form.isVisible());
    QVERIFY(!form.StartupHandled());
    QCOMPARE(form.SourceEdit->text(), QString("src.mst"));
    QCOMPARE(form.DestEdit->text(), QString("out\\copy.mst"));
    QCOMPARE(form.FormatButtons->checkedId(), 3);
    QVERIFY(form.ApocryphaCheckBox->isChecked());
    QVERIFY(!form.ZRVDraftCheckBox->isChecked());
    form.GoBitBtnClick();
    QVERIFY(Exists(work / "out/copy.mst"));
    QVERIFY(answers.Texts.isEmpty());
  }

  // The line at the window's foot says how the last conversion ended, until the next starts.
  void statusLineAfterEachConversion() {
    WorkingDir work;
    WriteBytes(work / "src.mst", kSmallSource);
    WriteBytes(work / "big.mst", LargeSource(3 << 20));
    MakeDir(work / "out");
    ModalAnswerer answers;
    auto form = StartForm(work / "x.INI", {});
    QCOMPARE(form->StatusLine->text(), QString());
    form->SourceEdit->setText("src.mst");
    form->DestEdit->setText("out/copy.txt");
    form->FormatButtons->button(0)->setChecked(true);
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    // Genesis.txt and seal.txt.
    QVERIFY2(QRegularExpression("^Done: 2 files in out/ in \\d+\\.\\d s$").match(form->StatusLine->text()).hasMatch(),
             qPrintable(form->StatusLine->text()));

    form->DestEdit->setText("missing/copy.mst");
    form->FormatButtons->button(3)->setChecked(true);
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QCOMPARE(form->StatusLine->text(), QString("Failed: missing/copy.mst: cannot create: No such file or directory"));

    form->SourceEdit->setText("big.mst");
    form->DestEdit->setText("out/big.mst");
    QString duringRun = "?";
    WhenConverting canceller([&] { return ReaderBook(*form) >= 2; },
                             [&] {
                               duringRun = form->StatusLine->text();
                               QTest::mouseClick(form->CancelBitBtn, Qt::LeftButton);
                             });
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QVERIFY(canceller.Done());
    QCOMPARE(duringRun, QString());
    QCOMPARE(form->StatusLine->text(), QString("Cancelled"));
    QCOMPARE(answers.Texts.size(), 1);
  }

  // A one-shot run from the command line ends the program with the console program's statuses.
  void oneShotRunExitStatus_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("status");
    QTest::newRow("done") << "src.mst" << 0;
    QTest::newRow("source missing") << "none.mst" << 1;
  }

  void oneShotRunExitStatus() {
    QFETCH(QString, source);
    QFETCH(int, status);
    WorkingDir work;
    WriteBytes(work / "src.mst", kSmallSource);
    ModalAnswerer answers;
    auto form = StartForm(work / "x.INI", Args{source.toStdString(), "copy.mst", "/M"});
    QVERIFY(!form->isVisible());
    QCOMPARE(form->ExitStatus(), status);
  }

  // After a Browse dialog the edit it filled has the focus, so Enter converts.
  void focusReturnsAfterBrowse() {
    WorkingDir work;
    WriteBytes(work / "chosen.mst", kSmallSource);
    MakeDir(work / "dest");
    ModalAnswerer answers;
    auto form = StartForm(work / "x.INI", {});
    form->FormatButtons->button(3)->setChecked(true);
    answers.FileDialog = [&](QFileDialog& dialog) {
      dialog.selectFile(work.Path() + "/chosen.mst");
      static_cast<QDialog&>(dialog).accept();
    };
    form->SourceBrowseBtn->setFocus();
    QTest::mouseClick(form->SourceBrowseBtn, Qt::LeftButton);
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(form->SourceEdit));
    answers.FileDialog = [&](QFileDialog& dialog) {
      dialog.selectFile(work.Path() + "/dest/out.mst");
      static_cast<QDialog&>(dialog).accept();
    };
    QTest::mouseClick(form->DestBrowseBtn, Qt::LeftButton);
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(form->DestEdit));
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    QVERIFY(Exists(work / "dest/out.mst"));
    QVERIFY(answers.Texts.isEmpty());
  }

  // Convert runs on the window's thread; while the reader's message box is open
  // the timer shows the reader's state in the status labels.
  void convertShowsReaderState() {
    WorkingDir work;
    WriteBytes(work / "src.mst", kStatusSource);
    MakeDir(work / "out");
    ModalAnswerer answers;
    auto form = StartForm(work / "x.INI", {});
    form->SourceEdit->setText(" src.mst ");
    form->DestEdit->setText("out\\copy.mst");
    form->FormatButtons->button(3)->setChecked(true);

    QStringList during;
    QStringList boxTitles;
    bool convertEnabledDuring = true;
    answers.BeforeOk = [&](QMessageBox& box) {
      boxTitles << box.windowTitle();
      if (!during.isEmpty()) return;
      QTest::qWait(450);  // one tick of Timer1
      convertEnabledDuring = form->GoBitBtn->isEnabled();
      for (QLabel* l : {form->VerseLabel, form->WdLabel, form->Label3, form->Label5, form->Label6,
                        form->Label7, form->Label8, form->Label9, form->Label10, form->Label11}) {
        during << l->text();
      }
    };
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);

    QCOMPARE(answers.Texts, QStringList({"Non-numeric verse: Gen 1:x", "Non-numeric verse: x"}));
    QCOMPARE(boxTitles, QStringList({"MST Converter", "MST Converter"}));
    QCOMPARE(during, QStringList({"Gen [1] 1:x", "Title: The First Book (Gen)", "Converting to MST",
                                  QString::fromUtf8("Translation: Sample\u20AC (STX)"), "Third",
                                  QString::fromUtf8("Zed \u00A9 "), "Tee", "Pee", "Cee", "Eee"}));
    QVERIFY(!convertEnabledDuring);
    QVERIFY(form->GoBitBtn->isEnabled());
    QCOMPARE(form->Label3->text(), QString());
    QVERIFY(Exists(work / "out/copy.mst"));
    QVERIFY(ReadBytes(work / "out/seal.txt").find(" Generated from: src.mst\r\n") != std::string::npos);
    // After the conversion the reader is gone: the timer clears VerseLabel only.
    QTest::qWait(450);
    QCOMPARE(form->VerseLabel->text(), QString());
    QCOMPARE(form->WdLabel->text(), QString("Title: The First Book (Gen)"));
    QVERIFY(form->isVisible());
  }

  // A message about the source adds its place as a second line below the text.
  void messageBoxNamesThePlace() {
    WorkingDir work;
    WriteBytes(work / "src.mst", kStatusSource);
    MakeDir(work / "out");
    ModalAnswerer answers;
    QStringList places;
    answers.BeforeOk = [&](QMessageBox& box) { places << box.informativeText(); };
    auto form = StartForm(work / "x.INI", {});
    form->SourceEdit->setText(" src.mst ");
    form->DestEdit->setText("out\\copy.mst");
    form->FormatButtons->button(3)->setChecked(true);
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QCOMPARE(answers.Texts, QStringList({"Non-numeric verse: Gen 1:x", "Non-numeric verse: x"}));
    QCOMPARE(places, QStringList({"Line 3, column 28 of src.mst", "Line 3, column 28 of src.mst"}));

    // A message that is not about the source has no second line.
    places.clear();
    answers.Texts.clear();
    form->SourceEdit->setText("missing.mst");
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QCOMPARE(answers.Texts, QStringList({"Cannot open source file: missing.mst: No such file or directory"}));
    QCOMPARE(places, QStringList({QString()}));

    // Nor has one about an output file: it names the file and the book, not a place in the source.
    places.clear();
    answers.Texts.clear();
    WriteBytes(work / "book.mst", "<H000>\r\n<BO><SBGenesis><TT>G<Tt><SC1><SV1>a\r\n");
    form->SourceEdit->setText("book.mst");
    form->DestEdit->setText("nofolder/x.txt");
    form->FormatButtons->button(0)->setChecked(true);
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QCOMPARE(answers.Texts,
             QStringList({"Error! nofolder/Genesis.txt: cannot create: No such file or directory (while writing Genesis)"}));
    QCOMPARE(places, QStringList({QString()}));
  }

  // Check lists the findings in one dialog; a conversion's warnings come in one
  // dialog at its end.
  void checkAndConversionWarnings() {
    WorkingDir work;
    WriteBytes(work / "src.mst",
               "<HL>English<H000>\r\n<BO><SBGenesis><TT>G<Tt><SC1><SV1>a<RF>b\r\n<SV3>c<XY>\r\n<ZZ>\r\n");
    MakeDir(work / "out");
    QStringList dialogs;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal->objectName() != "FindingsDialog") return;
      dialogs << modal->findChild<QPlainTextEdit*>("FindingsText")->toPlainText();
      static_cast<QDialog*>(modal)->accept();
    });
    poll.start();
    ModalAnswerer answers;  // no message box may wait
    auto form = StartForm(work / "x.INI", {});
    form->SourceEdit->setText("src.mst");
    form->DestEdit->setText("out/x.txt");
    form->FormatButtons->button(0)->setChecked(true);

    QTest::mouseClick(form->CheckBtn, Qt::LeftButton);
    QCOMPARE(dialogs, QStringList({
        "src.mst:2:36: error: \"<RF>\" opened here is not closed (\"<Rf>\") before the next verse mark (line 3)\n"
        "src.mst:3:1: warning: verse 1:3 skips 1:2\n"
        "src.mst:3:7: error: unknown tag \"<XY>\"\n"
        "2 errors, 1 warning"}));
    QCOMPARE(form->StatusLine->text(), QString("Check: 2 errors, 1 warning"));
    QVERIFY(!Exists(work / "out/seal.txt"));

    dialogs.clear();
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QCOMPARE(dialogs, QStringList({
        "src.mst:2:36: warning: \"<RF>\" opened here is not closed (\"<Rf>\") before the next verse mark (line 3)\n"
        "src.mst:3:7: warning: unknown tag \"<XY>\"\n"
        "2 warnings: press Check to list every mistake of the source"}));
    QVERIFY2(QRegularExpression("^Done: 2 files in out/ in \\d+\\.\\d s$").match(form->StatusLine->text()).hasMatch(),
             qPrintable(form->StatusLine->text()));
    QVERIFY(answers.Texts.isEmpty());
    QVERIFY(Exists(work / "out/Genesis.txt"));
    QVERIFY(Exists(work / "out/seal.txt"));

    // A source that cannot be read: the box, and the foot says so.
    form->SourceEdit->setText("missing.mst");
    QTest::mouseClick(form->CheckBtn, Qt::LeftButton);
    QCOMPARE(answers.Texts.size(), 1);
    QCOMPARE(form->StatusLine->text(), "Check: " + answers.Texts[0]);

    // A cancelled run's warnings are counted at the foot; no dialog lists them.
    std::string big = LargeSource(3 << 20);
    for (std::size_t at = big.find("<SV5>"); at != std::string::npos; at = big.find("<SV5>", at + 10)) {
      big.insert(at, "<XY>");
    }
    WriteBytes(work / "big.mst", big);
    form->SourceEdit->setText("big.mst");
    form->DestEdit->setText("out/big.mst");
    form->FormatButtons->button(3)->setChecked(true);
    dialogs.clear();
    WhenConverting canceller([&] { return form->WarningCount() >= 3; },
                             [&] { QTest::mouseClick(form->CancelBitBtn, Qt::LeftButton); });
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QVERIFY(canceller.Done());
    QCOMPARE(dialogs, QStringList());
    const QRegularExpressionMatch cancelled =
        QRegularExpression("^Cancelled: (\\d+) warnings$").match(form->StatusLine->text());
    QVERIFY2(cancelled.hasMatch(), qPrintable(form->StatusLine->text()));
    QCOMPARE(cancelled.captured(1).toInt(), form->WarningCount());
    QVERIFY(form->WarningCount() >= 3);
  }

  // "Done ... in" counts the conversion, not the time a message box stayed open.
  void elapsedTimeLeavesOutMessageBoxes() {
    WorkingDir work;
    WriteBytes(work / "src.mst", kStatusSource);
    MakeDir(work / "out");
    ModalAnswerer answers;
    answers.BeforeOk = [](QMessageBox&) { QTest::qSleep(2000); };
    auto form = StartForm(work / "x.INI", {});
    form->SourceEdit->setText("src.mst");
    form->DestEdit->setText("out/x.txt");
    form->FormatButtons->button(0)->setChecked(true);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QVERIFY(clock.elapsed() >= 2000);
    QVERIFY(!answers.Texts.isEmpty());
    const QRegularExpressionMatch done =
        QRegularExpression("^Done: 1 file in out/ in (\\d+\\.\\d) s$").match(form->StatusLine->text());
    QVERIFY2(done.hasMatch(), qPrintable(form->StatusLine->text()));
    QVERIFY2(done.captured(1).toDouble() < 1.0, qPrintable(form->StatusLine->text()));
  }

  // In a command-line run the warnings go to standard error: nothing waits for a click.
  void commandLineWarningsGoToStandardError() {
    WorkingDir work;
    WriteBytes(work / "src.mst", "<H000>\r\n<BO><SBGenesis><TT>G<Tt><SC1><SV1>a<XY>\r\n<ZZ>\r\n");
    MakeDir(work / "out");
    int dialogs = 0;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      ++dialogs;
      modal->close();
    });
    poll.start();
    std::fflush(stderr);
    const int saved = ::dup(2);
    const std::string errPath = work / "stderr.txt";
    const int file = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(file, 2);
    auto form = StartForm(work / "x.INI", {"src.mst", "out/x.txt", "/T"});
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(file);
    QCOMPARE(dialogs, 0);
    QCOMPARE(QString::fromStdString(ReadBytes(errPath)),
             QString("src.mst:2:36: warning: unknown tag \"<XY>\"\n1 warning: run mstcnvt-cli check src.mst\n"));
    QVERIFY(Exists(work / "out/Genesis.txt"));
  }

  // Enter presses Convert from the edits; on a focused push button it presses that one.
  void enterPressesConvert() {
    WorkingDir work;
    WriteBytes(work / "src.mst", kSmallSource);
    ModalAnswerer answers;
    auto form = StartForm(work / "x.INI", {});
    form->SourceEdit->setText("src.mst");
    form->DestEdit->setText("copy.mst");
    form->FormatButtons->button(3)->setChecked(true);
    form->SourceEdit->setFocus();
    QTest::keyClick(form->SourceEdit, Qt::Key_Return);
    QVERIFY(Exists(work / "copy.mst"));
    QVERIFY(Exists(work / "seal.txt"));
    QVERIFY(answers.Texts.isEmpty());

    form->CloseBitBtn->setFocus();
    QTest::keyClick(form->CloseBitBtn, Qt::Key_Return);
    QVERIFY(!form->isVisible());
  }

  void cancel_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Cancel button, tagged source") << 3 << "out/big.mst" << false;
    QTest::newRow("Esc key, tagged source") << 3 << "out/big.mst" << true;
    QTest::newRow("Cancel button, plain text") << 0 << "out/big.txt" << false;
  }

  // Cancel stops a long conversion; the open file is finished as at a normal end
  // and "seal.txt" is written.
  void cancel() {
    QFETCH(int, format);
    QFETCH(QString, dest);
    QFETCH(bool, byEscape);
    WorkingDir work;
    WriteBytes(work / "big.mst", LargeSource(3 << 20));
    MakeDir(work / "out");
    MakeDir(work / "full");
    ModalAnswerer answers;
    auto form = StartForm(work / "x.INI", {});
    form->SourceEdit->setText("big.mst");
    form->FormatButtons->button(format)->setChecked(true);
    form->ZRVDraftCheckBox->setChecked(true);

    // The whole conversion, for comparison.
    form->DestEdit->setText(QString(dest).replace("out/", "full/"));
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);

    form->DestEdit->setText(dest);
    WhenConverting canceller([&] { return ReaderBook(*form) >= 3; },
                             [&] {
                               if (byEscape) {
                                 QTest::keyClick(form.get(), Qt::Key_Escape);
                               } else {
                                 QTest::mouseClick(form->CancelBitBtn, Qt::LeftButton);
                               }
                             });
    QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    QVERIFY(canceller.Done());
    QVERIFY(!form->Converter().KeepGoing());
    QVERIFY(form->GoBitBtn->isEnabled());
    QVERIFY(answers.Texts.isEmpty());
    QVERIFY(Exists(work / "out/seal.txt"));

    if (format == 3) {
      // One file: every line but the last is the full conversion's, and the last is complete.
      const std::string cut = ReadBytes(work / dest.toStdString());
      const std::string full = ReadBytes(work / QString(dest).replace("out/", "full/").toStdString());
      QVERIFY(cut.size() < full.size() / 2);
      QVERIFY(cut.size() > 1000);
      QVERIFY(cut.size() >= 2 && cut.compare(cut.size() - 2, 2, "\r\n") == 0);
      const QStringList cutLines = Lines(cut), fullLines = Lines(full);
      for (int i = 0; i + 1 < cutLines.size(); ++i) QCOMPARE(cutLines[i], fullLines[i]);
    } else {
      // Per-book files: the book being read when Cancel came ends as it does in the full run.
      const QStringList written = QDir(work.Path() + "/out").entryList(QDir::Files);
      const QStringList full = QDir(work.Path() + "/full").entryList(QDir::Files);
      QVERIFY(written.size() < full.size());
      QVERIFY(written.size() >= 3);
      for (const QString& name : written) {
        if (name == "seal.txt") continue;
        const QStringList cutLines = Lines(ReadBytes((work.Path() + "/out/" + name).toStdString()));
        const QStringList fullLines = Lines(ReadBytes((work.Path() + "/full/" + name).toStdString()));
        QVERIFY(cutLines.size() > 2);
        // The same ending (rule line and draft notice) as the full file.
        QCOMPARE(cutLines.mid(cutLines.size() - 2), fullLines.mid(fullLines.size() - 2));
      }
    }
  }

  void exitWhileConverting_data() {
    QTest::addColumn<bool>("fromCommandLine");
    QTest::newRow("conversion started by Convert") << false;
    QTest::newRow("conversion started by the command line") << true;
  }

  // Exit during a conversion cancels it; the window closes once the files are
  // finished and "seal.txt" is written, and the settings are saved.
  void exitWhileConverting() {
    QFETCH(bool, fromCommandLine);
    WorkingDir work;
    WriteBytes(work / "big.mst", LargeSource(3 << 20));
    ModalAnswerer answers;
    std::unique_ptr<TMSTConverterMainForm> form;
    bool openAfterExit = false;
    WhenConverting exiter([&] { return form && ReaderBook(*form) >= 2; },
                          [&] {
                            QTest::mouseClick(form->CloseBitBtn, Qt::LeftButton);
                            openAfterExit = form->isVisible() && form->Converting();
                          });
    if (fromCommandLine) {
      form = std::make_unique<PacedForm>(work / "x.INI", Args{"big.mst", "big-copy.mst", "/M"});
      form->show();
      QTRY_VERIFY_WITH_TIMEOUT(form->StartupHandled() && !form->Converting(), 20000);
    } else {
      form = StartForm(work / "x.INI", {});
      form->SourceEdit->setText("big.mst");
      form->DestEdit->setText("big-copy.mst");
      form->FormatButtons->button(3)->setChecked(true);
      QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    }
    QVERIFY(exiter.Done());
    QVERIFY(openAfterExit);
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Converter().KeepGoing());
    // A cancelled one-shot run exits as the console program's cancel does.
    if (fromCommandLine) QCOMPARE(form->ExitStatus(), 130);
    QVERIFY(Exists(work / "seal.txt"));
    const std::string copy = ReadBytes(work / "big-copy.mst");
    QVERIFY(copy.size() > 100 && copy.size() < (3u << 20) / 2);
    QVERIFY(copy.compare(copy.size() - 2, 2, "\r\n") == 0);
    QVERIFY(ReadBytes(work / "x.INI").find("MSTFile=big.mst\r\nDest=big-copy.mst\r\nFormat=3\r\n") != std::string::npos);
    QVERIFY(answers.Texts.isEmpty());
  }

  void commandLine_data() {
    QTest::addColumn<Args>("args");
    QTest::addColumn<bool>("converts");  // and closes the window
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("apocrypha");
    QTest::addColumn<bool>("draft");
    QTest::addColumn<QStringList>("messages");
    const QStringList none;
    // The settings file holds format 4 with both options on.
    QTest::newRow("no arguments waits") << Args{} << false << 4 << true << true << none;
    QTest::newRow("Quick is not batch mode") << Args{"Quick"} << false << 4 << true << true << none;
    QTest::newRow("source and destination alone wait") << Args{"src.mst", "out/x.mst"} << false << 4 << true << true << none;
    QTest::newRow("no destination waits") << Args{"src.mst", "/M", "/A"} << false << 4 << true << true << none;
    QTest::newRow("/M converts, options off") << Args{"src.mst", "out/x.mst", "/M"} << true << 3 << false << false << none;
    QTest::newRow("last format switch wins") << Args{"/T", "src.mst", "/M", "out/x.mst"} << true << 3 << false << false << none;
    QTest::newRow("third positional ignored") << Args{"src.mst", "out/x.mst", "other.mst", "/M"} << true << 3 << false << false << none;
    QTest::newRow("/A /D and long switches") << Args{"src.mst", "out/x.mst", "/Apocrypha", "/Draft", "/Marked"} << true << 3 << true << true << none;
    QTest::newRow("/t is unrecognized, scan goes on") << Args{"src.mst", "/t", "out/x.mst", "/M", "/Z"} << true << 3 << false << false
                                                       << QStringList{"Unrecognized command line option: /t", "Unrecognized command line option: /Z"};
    QTest::newRow("no format switch gives daily posts") << Args{"src.mst", "out/x.mst", "/D"} << true << 1 << false << true << none;
  }

  void commandLine() {
    QFETCH(Args, args);
    QFETCH(bool, converts);
    QFETCH(int, format);
    QFETCH(bool, apocrypha);
    QFETCH(bool, draft);
    QFETCH(QStringList, messages);
    WorkingDir work;
    WriteBytes(work / "src.mst", kSmallSource);
    MakeDir(work / "out");
    const std::string ini = work / "mstcnvt.INI";
    WriteBytes(ini, "[MSTCnvt]\r\nMSTFile=zrv.mst\r\nDest=zrv\\zrv.txt\r\nFormat=4\r\nApocrypha=1\r\nZRVDraft=1\r\n");
    ModalAnswerer answers;
    auto form = StartForm(ini, args);
    QCOMPARE(answers.Texts, messages);
    QCOMPARE(form->FormatIndex(), format);
    QCOMPARE(form->Apocrypha(), apocrypha);
    QCOMPARE(form->ZRVDraft(), draft);
    QCOMPARE(form->isVisible(), !converts);
    if (!converts) {
      QCOMPARE(form->SourceEdit->text(), QString("zrv.mst"));
      QVERIFY(!Exists(work / "out/seal.txt"));
      return;
    }
    QCOMPARE(form->SourceEdit->text(), QString("src.mst"));
    QCOMPARE(form->DestEdit->text(), QString("out/x.mst"));
    QVERIFY(Exists(work / "out/seal.txt"));
    if (format == 3) QVERIFY(Exists(work / "out/x.mst"));
    // The close saved what the command line set.
    QCOMPARE(ReadBytes(ini), "[MSTCnvt]\r\nMSTFile=src.mst\r\nDest=out/x.mst\r\nFormat=" +
                                 std::to_string(format) + "\r\nApocrypha=" + (apocrypha ? "1" : "0") +
                                 "\r\nZRVDraft=" + (draft ? "1" : "0") + "\r\n");
  }

  // The desktop entry passes the file it opens: it becomes the source, nothing is converted.
  void fileFromTheDesktopFillsTheSource() {
    WorkingDir work;
    WriteBytes(work / "src.mst", kSmallSource);
    ModalAnswerer answers;
    auto form = StartForm(work / "x.INI", Args{work / "src.mst"});
    QVERIFY(form->isVisible());
    QCOMPARE(form->SourceEdit->text(), work.Path() + "/src.mst");
    QVERIFY(!Exists(work / "seal.txt"));
    QVERIFY(answers.Texts.isEmpty());
    form->close();
  }

  // "quick" converts both editions into six formats each, then closes the window.
  void batch() {
    WorkingDir work;
    WriteBytes(work / "zrv.mst", kSmallSource);
    WriteBytes(work / "qpt.mst", kSmallSource);
    const char* dirs[12] = {"zrv/txt", "zrv/queue", "zrv/rtf", "zrv/htm", "zrv/olb", "zrv/tex",
                            "qpt/txt", "qpt/htm", "qpt/queue", "qpt/rtf", "qpt/olb", "qpt/tex"};
    for (const char* dir : dirs) MakeDir(work / dir);
    const std::string ini = work / "mstcnvt.INI";
    WriteBytes(ini, "[MSTCnvt]\r\nApocrypha=1\r\nZRVDraft=0\r\n");
    ModalAnswerer answers;
    auto form = StartForm(ini, {"quick", "ignored.mst", "out.txt", "/M"});
    QVERIFY(!form->isVisible());
    QVERIFY(answers.Texts.isEmpty());
    // Every step wrote its files and "seal.txt" into its own folder.
    for (const char* dir : dirs) {
      QVERIFY2(Exists(work / (std::string(dir) + "/seal.txt")), dir);
      QVERIFY2(QDir(work.Path() + "/" + dir).entryList(QDir::Files).size() >= 2, dir);
    }
    // The last step's values are saved; the options are those of the settings file.
    QCOMPARE(ReadBytes(ini), std::string("[MSTCnvt]\r\nApocrypha=1\r\nZRVDraft=0\r\nMSTFile=qpt.mst\r\n"
                                         "Dest=qpt\\tex\\qpt.tex\r\nFormat=7\r\n"));
  }

  // Cancel during the third step ends that conversion and skips every later step.
  void batchCancelInThirdStep() {
    WorkingDir work;
    WriteBytes(work / "zrv.mst", LargeSource(1 << 20));
    WriteBytes(work / "qpt.mst", kSmallSource);
    const char* dirs[12] = {"zrv/txt", "zrv/queue", "zrv/rtf", "zrv/htm", "zrv/olb", "zrv/tex",
                            "qpt/txt", "qpt/htm", "qpt/queue", "qpt/rtf", "qpt/olb", "qpt/tex"};
    for (const char* dir : dirs) MakeDir(work / dir);
    ModalAnswerer answers;
    std::unique_ptr<WhenConverting> canceller;
    auto form = std::make_unique<PacedForm>(work / "mstcnvt.INI", Args{"quick"});
    canceller = std::make_unique<WhenConverting>(
        [&] { return form->DestEdit->text() == "zrv\\rtf\\zrv.rtf" && ReaderBook(*form) >= 2; },
        [&] { QTest::mouseClick(form->CancelBitBtn, Qt::LeftButton); });
    form->show();
    QTRY_VERIFY_WITH_TIMEOUT(form->StartupHandled() && !form->isVisible(), 60000);
    QVERIFY(canceller->Done());
    for (int i = 0; i < 12; ++i) {
      QVERIFY2(Exists(work / (std::string(dirs[i]) + "/seal.txt")) == (i < 3), dirs[i]);
    }
    QVERIFY(ReadBytes(work / "mstcnvt.INI").find("Dest=qpt\\tex\\qpt.tex\r\nFormat=7\r\n") != std::string::npos);
  }

  // SIGTERM, SIGHUP (and Ctrl-C) act as Cancel, then Exit: the open file is
  // finished, "seal.txt" written, the settings saved, and the window closes
  // with 128 + the signal's number; the same for a command line, the batch
  // mode and publish, and for a window that is only waiting.
  void signalsCancelThenClose_data() {
    QTest::addColumn<QString>("run");
    QTest::addColumn<int>("signal");
    QTest::newRow("Convert, SIGTERM") << "convert" << SIGTERM;
    QTest::newRow("Convert, SIGHUP") << "convert" << SIGHUP;
    QTest::newRow("command line, SIGHUP") << "command line" << SIGHUP;
    QTest::newRow("quick, SIGTERM") << "quick" << SIGTERM;
    QTest::newRow("publish, SIGTERM") << "publish" << SIGTERM;
    QTest::newRow("waiting, SIGTERM") << "waiting" << SIGTERM;
    QTest::newRow("waiting, Ctrl-C") << "waiting" << SIGINT;
  }

  void signalsCancelThenClose() {
    QFETCH(QString, run);
    QFETCH(int, signal);
    WorkingDir work;
    WriteBytes(work / "big.mst", LargeSource(3 << 20));
    WriteBytes(work / "zrv.mst", LargeSource(1 << 20));
    WriteBytes(work / "qpt.mst", kSmallSource);
    for (const char* dir : {"zrv/txt", "zrv/queue", "zrv/rtf", "qpt/txt"}) MakeDir(work / dir);
    ModalAnswerer answers;
    mst::InstallInterruptHandler();
    Args args;
    if (run == "command line") args = {"big.mst", "big-copy.mst", "/M"};
    if (run == "quick") args = {"quick"};
    if (run == "publish") args = {"publish", "big.mst", "ed"};
    auto form = std::make_unique<RaisingForm>(work / "x.INI", args);
    if (run != "waiting") form->Signal = signal;
    form->show();
    QTRY_VERIFY_WITH_TIMEOUT(form->StartupHandled() && !form->Converting(), 20000);
    if (run == "convert") {
      form->SourceEdit->setText("big.mst");
      form->DestEdit->setText("big-copy.mst");
      form->FormatButtons->button(3)->setChecked(true);
      QTest::mouseClick(form->GoBitBtn, Qt::LeftButton);
    } else if (run == "waiting") {
      ::raise(signal);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 20000);
    const int status = form->ExitStatus();
    // The flag of this process is cleared again, and the signals are theirs again.
    mst::InstallInterruptHandler();
    for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
    QCOMPARE(status, 128 + signal);
    QVERIFY(!form->Converting());
    QVERIFY(answers.Texts.isEmpty());
    QVERIFY(Exists(work / "x.INI"));  // saved on the way out
    if (run == "waiting") return;
    QVERIFY(form->Raised);
    // The files that the signal cut short, finished as at a normal end.
    std::vector<std::string> finished;
    auto booksIn = [&](const std::string& folder) {
      for (const QString& name : QDir(QString::fromStdString(work / folder)).entryList(QDir::Files)) {
        if (name != "seal.txt") finished.push_back(ReadBytes(work / (folder + "/" + name.toStdString())));
      }
    };
    if (run == "convert" || run == "command line") {
      QVERIFY(Exists(work / "seal.txt"));
      finished.push_back(ReadBytes(work / "big-copy.mst"));
    } else if (run == "quick") {
      QVERIFY(Exists(work / "zrv/txt/seal.txt"));
      QVERIFY(!Exists(work / "zrv/queue/seal.txt"));  // no later step ran
      booksIn("zrv/txt");
    } else {
      QVERIFY(Exists(work / "ed/txt/seal.txt"));
      QVERIFY(!Exists(work / "ed/queue"));  // no later format ran
      QVERIFY(ReadBytes(work / "ed/publish.lst").find("txt/seal.txt\r\n") != std::string::npos);
      booksIn("ed/txt");
    }
    QVERIFY(!finished.empty());
    std::size_t total = 0;
    for (const std::string& file : finished) {
      total += file.size();
      QVERIFY(file.size() > 2 && file.compare(file.size() - 2, 2, "\r\n") == 0);
    }
    const std::size_t source = run == "quick" ? 1u << 20 : 3u << 20;
    QVERIFY2(total < source / 2, "the signal came too late to cancel");
  }

  // The program itself: SIGTERM during a command-line conversion ends it with
  // 143 once the open file is finished and "seal.txt" written.
  void programEndsOnSigtermWithItsFilesFinished() {
    WorkingDir work;
    WriteBytes(work / "big.mst", LargeSource(16 << 20));
    QProcess program;
    program.setWorkingDirectory(work.Path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("MSTCNVT_SETTINGS", QString::fromStdString(work / "program.INI"));
    program.setProcessEnvironment(environment);
    program.start(MST_WINDOW_PROGRAM, {"big.mst", "big-copy.mst", "/M"});
    QVERIFY(program.waitForStarted());
    // Looked at every millisecond: the conversion is fast.
    const std::string copyPath = work / "big-copy.mst";
    struct stat copyInfo {};
    QElapsedTimer waited;
    waited.start();
    while ((::stat(copyPath.c_str(), &copyInfo) != 0 || copyInfo.st_size < 200000) && waited.elapsed() < 30000) {
      ::usleep(1000);
    }
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 143);
    QVERIFY(Exists(work / "seal.txt"));
    const std::string copy = ReadBytes(work / "big-copy.mst");
    QVERIFY2(copy.size() < (16u << 20) / 2, "the signal came too late to cancel");
    QVERIFY(copy.compare(copy.size() - 2, 2, "\r\n") == 0);
    QVERIFY(ReadBytes(work / "program.INI").find("MSTFile=big.mst\r\n") != std::string::npos);
  }

  // A source file dropped on the window (or on an edit) fills SourceEdit.
  void dropFillsSource() {
    ModalAnswerer answers;
    TMSTConverterMainForm form("", {});
    form.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/data/bible/zrv.mst")});
    for (QWidget* target : {static_cast<QWidget*>(&form), static_cast<QWidget*>(form.DestEdit)}) {
      form.SourceEdit->setText("zrv.mst");
      QWidget* receiver = target->acceptDrops() ? target : &form;
      const QPoint at = receiver->rect().center();
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(receiver, &enter);
      QVERIFY(enter.isAccepted());
      QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(receiver, &drop);
      QCOMPARE(form.SourceEdit->text(), QString("/data/bible/zrv.mst"));
    }
    QVERIFY(!form.DestEdit->acceptDrops());

    QMimeData text;
    text.setText("not a file");
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(&form, &enter);
    QVERIFY(!enter.isAccepted());
    form.close();
    QVERIFY(answers.Texts.isEmpty());
  }

  void browseButtons() {
    WorkingDir work;
    WriteBytes(work / "chosen.mst", kSmallSource);
    MakeDir(work / "dest");
    ModalAnswerer answers;
    TMSTConverterMainForm form("", {});
    form.show();
    answers.FileDialog = [&](QFileDialog& dialog) {
      dialog.selectFile(work.Path() + "/chosen.mst");
      static_cast<QDialog&>(dialog).accept();
    };
    QTest::mouseClick(form.SourceBrowseBtn, Qt::LeftButton);
    QCOMPARE(form.SourceEdit->text(), work.Path() + "/chosen.mst");
    QCOMPARE(form.DestEdit->text(), QString("zrv\\zrv.txt"));

    answers.FileDialog = [&](QFileDialog& dialog) {
      dialog.selectFile(work.Path() + "/dest/out.txt");
      static_cast<QDialog&>(dialog).accept();
    };
    QTest::mouseClick(form.DestBrowseBtn, Qt::LeftButton);
    QCOMPARE(form.DestEdit->text(), work.Path() + "/dest/out.txt");

    answers.FileDialog = nullptr;  // the dialog is cancelled: nothing changes
    QTest::mouseClick(form.SourceBrowseBtn, Qt::LeftButton);
    QCOMPARE(form.SourceEdit->text(), work.Path() + "/chosen.mst");
    QVERIFY(answers.Texts.isEmpty());
    form.close();
  }
};

QTEST_MAIN(MainFormTest)
#include "MainForm_test.moc"
