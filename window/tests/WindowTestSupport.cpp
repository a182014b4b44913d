/*
 * Helpers that let window tests run unattended and work with real files. A repeating timer polls
 * for the active modal widget and answers it from inside that widget's own event loop, while the
 * test code that opened it is still blocked. The file helpers take full path strings, which the
 * folder object's slash operator builds. Setup failures throw, whereas reading a missing file
 * returns a marker string.
 */
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mst::wtest {

ModalAnswerer::ModalAnswerer() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

ModalAnswerer::~ModalAnswerer() { timer_.stop(); }

void ModalAnswerer::Poll() {
  if (answering_) return;  // BeforeOk may wait, and the timer fires inside it
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  answering_ = true;
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    // The text is stored before BeforeOk runs and before the click, which can end the box's life.
    Texts << box->text();
    if (BeforeOk) BeforeOk(*box);
    box->button(QMessageBox::Ok)->click();
  } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
    if (FileDialog) {
      FileDialog(*dialog);
    } else {
      dialog->reject();
    }
  } else {
    modal->close();
  }
  answering_ = false;
}

WorkingDir::WorkingDir() : previous_(QDir::currentPath()) {
  if (!dir_.isValid() || !QDir::setCurrent(dir_.path())) throw std::runtime_error("no temporary folder");
}

// The body runs before members are destroyed, so the process has left the folder by the time dir_
// removes it.
WorkingDir::~WorkingDir() { QDir::setCurrent(previous_); }

std::string WorkingDir::operator/(const std::string& name) const {
  return dir_.path().toStdString() + "/" + name;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing " + path + ">";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

void MakeDir(const std::string& path) {
  // Missing parents are created too, and a folder that already exists counts as success.
  if (!QDir().mkpath(QString::fromStdString(path))) throw std::runtime_error("cannot create " + path);
}

std::string LargeSource(std::size_t bytes) {
  std::string text =
      "<H1>Large Test Text\r\n<H2>LTT\r\n<H4>This is a draft.\r\n<H000>\r\n<BO>\r\n";
  // For 390000 bytes this gives 10001 per book; the size is checked only between chapters, so a
  // book can overshoot by part of a chapter.
  const std::size_t perBook = bytes / 39 + 1;
  for (int book = 1; book <= 39; ++book) {
    const std::size_t bookStart = text.size();
    text += "<SB><TT>Book number " + std::to_string(book) + "<Tt>\r\n";
    for (int chapter = 1; text.size() - bookStart < perBook && chapter < 250; ++chapter) {
      text += "<SC" + std::to_string(chapter) + ">";
      for (int verse = 1; verse <= 30; ++verse) {
        text += "<SV" + std::to_string(verse) + ">";
        // Verses 1, 11 and 21 are poetry; verse 21 is also a multiple of 7, so its footnote falls
        // inside the poetry tags.
        if (verse % 10 == 1) text += "<PP>";
        text += "And God said, \"Let there be light,\" and there was light; it was good.";
        if (verse % 7 == 0) text += "<RF>A note on the light of day " + std::to_string(verse) + ".<Rf>";
        if (verse % 10 == 1) text += "<Pp>";
        text += verse % 5 == 0 ? "<CM>\r\n" : "\r\n";
      }
    }
  }
  text += "<ZZ>\r\n";
  return text;
}

}  // namespace mst::wtest
