#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMessageBox;
class QFileDialog;

namespace mst::wtest {

// Answers every modal widget that opens while it lives, so that no test waits on
// a box: a message box is recorded and its OK button pressed; a file dialog is
// handed to FileDialog (or rejected when none is set).
class ModalAnswerer : public QObject {
 public:
  ModalAnswerer();
  ~ModalAnswerer() override;

  QStringList Texts;  // message box texts, in order
  std::function<void(QMessageBox&)> BeforeOk;
  std::function<void(QFileDialog&)> FileDialog;

 private:
  void Poll();
  QTimer timer_;
  bool answering_ = false;
};

// A temporary folder that is also the working directory while it lives.
class WorkingDir {
 public:
  WorkingDir();
  ~WorkingDir();
  QString Path() const { return dir_.path(); }
  std::string operator/(const std::string& name) const;

 private:
  QTemporaryDir dir_;
  QString previous_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);
void MakeDir(const std::string& path);

// A valid source of about the given size: Old Testament books with titles,
// chapters of thirty verses, footnotes and poetry now and then.
std::string LargeSource(std::size_t bytes);

}  // namespace mst::wtest
