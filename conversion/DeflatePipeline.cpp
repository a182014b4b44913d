#include "conversion/DeflatePipeline.h"

#include <zlib.h>

#include <algorithm>

namespace mst {
namespace {

// zlib's default memory level (deflateInit's), the one the zip entries declare too.
constexpr int kMemLevel = 8;

// Deflates one piece at zlib level 6 into its Output; zlib's result.
int Deflate(z_stream& stream, DeflatePipeline::Step& step) {
  int result = deflateReset(&stream);
  if (result == Z_OK && !step.Dictionary.empty()) {
    result = deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(step.Dictionary.data()),
                                  static_cast<uInt>(step.Dictionary.size()));
  }
  if (result != Z_OK) return result;
  std::string& out = step.Output;
  out.resize(deflateBound(&stream, static_cast<uLong>(step.Input.size())) + 64);
  stream.next_in = reinterpret_cast<Bytef*>(step.Input.data());
  stream.avail_in = static_cast<uInt>(step.Input.size());
  std::size_t used = 0;
  const int flush = step.Last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(&out[used]);
    stream.avail_out = static_cast<uInt>(out.size() - used);
    result = deflate(&stream, flush);
    used = out.size() - stream.avail_out;
    if (result == Z_STREAM_END || (result == Z_OK && !step.Last && stream.avail_out > 0)) break;
    if (result != Z_OK && result != Z_BUF_ERROR) return result;
    out.resize(out.size() * 2);
  }
  out.resize(used);
  return Z_OK;
}

}  // namespace

DeflatePipeline::DeflatePipeline() {
  const unsigned cores = std::thread::hardware_concurrency();
  const unsigned threads = cores > 1 ? std::min(cores - 1, 4u) : 1u;
  maxPieces_ = 3 * threads;
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

DeflatePipeline::~DeflatePipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void DeflatePipeline::Add(std::unique_ptr<Step> step) {
  const bool piece = step->Kind == StepKind::Piece;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (piece) {
      waiting_.push_back(step.get());
      ++pieces_;
    } else {
      step->Done = true;
    }
    steps_.push_back(std::move(step));
  }
  if (piece) work_.notify_one();
}

std::unique_ptr<DeflatePipeline::Step> DeflatePipeline::TakeOldest(bool wait) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (steps_.empty()) return nullptr;
  Step& oldest = *steps_.front();
  if (!oldest.Done) {
    if (!wait) return nullptr;
    done_.wait(lock, [&oldest] { return oldest.Done; });
  }
  std::unique_ptr<Step> step = std::move(steps_.front());
  steps_.pop_front();
  if (step->Kind == StepKind::Piece) --pieces_;
  return step;
}

void DeflatePipeline::Work() {
  z_stream stream{};
  const int init = deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY);
  for (;;) {
    Step* step;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
      if (stop_) break;
      step = waiting_.front();
      waiting_.pop_front();
    }
    const int result = init == Z_OK ? Deflate(stream, *step) : init;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      step->Result = result;
      step->Done = true;
    }
    done_.notify_all();
  }
  if (init == Z_OK) deflateEnd(&stream);
}

}  // namespace mst
