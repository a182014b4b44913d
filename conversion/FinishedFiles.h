#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "base/Errors.h"
#include "base/TextFile.h"
#include "source/BookTables.h"
#include "source/MessageSink.h"

namespace mst {

// Where the conversion was when a file was opened or ended, for the message
// of a failure that it learns of later: the book being written, and the place
// in the source (for a file that turns out to be the source).
struct WritingAt {
  BookNumberT Book = 0;
  std::string BookName;  // the reader's; empty before the first book mark
  SourcePlace Place;
};

// A failure of an output file that the conversion learns of after the token at
// which it arose: its message names the book and place of that time.
class IoErrorAt : public IoError {
 public:
  IoErrorAt(const IoError& error, WritingAt at) : IoError(error), At(std::move(at)) {}
  WritingAt At;
};

// Writes finished files, each wholly in memory, on a thread of its own while
// the conversion goes on: each is opened (as every output file is, through
// OpenOutputFile), written and closed in the order given. After the first
// failure no later file is made, as if the conversion had stopped there; the
// conversion hears of it at its next Write, at Finish, or at Abandon.
class FinishedFiles {
 public:
  explicit FinishedFiles(const OutputRules& rules) : rules_(rules) {}
  FinishedFiles(const FinishedFiles&) = delete;
  FinishedFiles& operator=(const FinishedFiles&) = delete;
  // Writes what is queued (as Abandon, without throwing).
  ~FinishedFiles();

  // Queues a file. A failure to create it names the book of opened, one to
  // write or close it that of closed (when the conversion opened and ended
  // the file). Waits while much text is queued. Throws a failure of an
  // earlier file.
  void Write(std::string path, std::string text, WritingAt opened, WritingAt closed);
  // Waits until every queued file is written; throws the first failure.
  void Finish();
  // The same after an error of the conversion: a failure of a file that came
  // before that error is the one to report.
  void Abandon() { Finish(); }

 private:
  struct Job {
    std::string Path;
    std::string Text;
    WritingAt Opened;
    WritingAt Closed;
  };
  // Bytes queued and not yet written above which Write waits.
  static constexpr std::size_t kMaxQueued = std::size_t{4} << 20;
  void Loop();
  void ThrowFailure();  // with the lock held

  OutputRules rules_;
  std::mutex mutex_;
  std::condition_variable work_;  // a job queued, or the end
  std::condition_variable done_;  // a job written
  std::deque<Job> jobs_;
  std::size_t queued_ = 0;  // bytes of the jobs queued or being written
  bool busy_ = false;       // the thread is writing a job
  bool ending_ = false;
  std::exception_ptr failure_;
  bool reported_ = false;  // failure_ was thrown once
  std::thread thread_;
};

}  // namespace mst
