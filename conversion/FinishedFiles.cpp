/*
 * Passes finished texts through a bounded queue to one writing thread, which the first Write
 * starts. One mutex guards the queue, the byte count and the failure, and is released while a file
 * is written. The first failure is kept and thrown to the caller once.
 */
#include "conversion/FinishedFiles.h"

#include <utility>

namespace mst {

FinishedFiles::~FinishedFiles() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void FinishedFiles::ThrowFailure() {
  if (failure_ && !reported_) {
    reported_ = true;
    std::rethrow_exception(failure_);
  }
}

void FinishedFiles::Write(std::string path, std::string text, WritingAt opened, WritingAt closed) {
  std::unique_lock<std::mutex> lock(mutex_);
  ThrowFailure();
  if (!thread_.joinable()) thread_ = std::thread(&FinishedFiles::Loop, this);
  // The limit is tested before the text is added, so a text of any size is accepted once less than
  // 4 MiB is queued.
  done_.wait(lock, [this] { return queued_ < kMaxQueued || failure_; });
  ThrowFailure();
  queued_ += text.size();
  jobs_.push_back(Job{std::move(path), std::move(text), std::move(opened), std::move(closed)});
  work_.notify_one();
}

void FinishedFiles::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  ThrowFailure();
}

void FinishedFiles::Loop() {
  // One file object for all: its buffer is made once.
  TextFile file;
  file.FollowRules(rules_);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return !jobs_.empty() || ending_; });
    // Ending returns only on an empty queue, so the destructor's join waits for jobs still queued.
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // After a failure the remaining jobs are still taken off, unwritten, so that Finish sees the
    // queue empty.
    const bool skip = failure_ != nullptr;
    lock.unlock();
    std::exception_ptr failure;
    if (!skip) {
      bool created = false;
      try {
        file.Create(job.Path);
        created = true;
        file.Write(job.Text);
        file.Close();
      } catch (const IoError& error) {
        failure = std::make_exception_ptr(IoErrorAt(error, created ? job.Closed : job.Opened));
      } catch (...) {
        failure = std::current_exception();
      }
    }
    lock.lock();
    busy_ = false;
    queued_ -= job.Text.size();
    if (failure && !failure_) failure_ = failure;
    done_.notify_all();
  }
}

}  // namespace mst
