#include "conversion/DeflatePipeline.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace mst {
namespace {

// zlib's default memory level (deflateInit's), the one the zip entries declare too.
constexpr int kMemLevel = 8;

// libdeflate's level for a whole entry: the lowest whose output is no longer
// than zlib level 6's on a book's text, prose of many words and few marks
// included (level 6 is up to 3 per cent longer there). On a text of a dozen
// words over and over zlib stays about 1 per cent shorter.
constexpr int kWholeLevel = 7;

// A whole entry at most this long is deflated by zlib too, and the shorter
// result kept: on a few hundred bytes zlib is often a little shorter.
constexpr std::size_t kBothWays = 16384;

// Deflates a piece at zlib level 6 into out; zlib's result. The deflate goes
// into room, the worker's own, which only grows (to the longest bound once),
// and only the bytes made are copied out.
int Deflate(z_stream& stream, const std::string& input, const std::string& dictionary, bool last, std::string& room,
            std::string& out) {
  int result = deflateReset(&stream);
  if (result == Z_OK && !dictionary.empty()) {
    result = deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                                  static_cast<uInt>(dictionary.size()));
  }
  if (result != Z_OK) return result;
  const std::size_t bound = deflateBound(&stream, static_cast<uLong>(input.size())) + 64;
  if (room.size() < bound) room.resize(bound);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  std::size_t used = 0;
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(&room[used]);
    stream.avail_out = static_cast<uInt>(room.size() - used);
    result = deflate(&stream, flush);
    used = room.size() - stream.avail_out;
    if (result == Z_STREAM_END || (result == Z_OK && !last && stream.avail_out > 0)) break;
    if (result != Z_OK && result != Z_BUF_ERROR) return result;
    room.resize(room.size() * 2);
  }
  out.assign(room.data(), used);
  return Z_OK;
}

// Deflates an entry's whole text with libdeflate into its Output (a short one
// with zlib as well, keeping the shorter); Z_OK, or Z_MEM_ERROR without a
// compressor, Z_BUF_ERROR when it did not fit (never), or zlib's error. As
// Deflate, by way of room.
int DeflateWhole(libdeflate_compressor* compressor, z_stream& stream, DeflatePipeline::Step& step,
                 std::string& room, std::string& scratch) {
  if (compressor == nullptr) return Z_MEM_ERROR;
  const std::size_t bound = libdeflate_deflate_compress_bound(compressor, step.Input.size());
  if (room.size() < bound) room.resize(bound);
  const std::size_t used = libdeflate_deflate_compress(compressor, step.Input.data(), step.Input.size(), room.data(), bound);
  if (used == 0) return Z_BUF_ERROR;
  std::string& out = step.Output;
  out.assign(room.data(), used);
  if (step.Input.size() <= kBothWays) {
    const int result = Deflate(stream, step.Input, std::string(), true, room, scratch);
    if (result != Z_OK) return result;
    if (scratch.size() < out.size()) out.swap(scratch);
  }
  return Z_OK;
}

}  // namespace

unsigned DeflatePipeline::ThreadCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  unsigned threads = cores > 1 ? std::min(cores - 1, 4u) : 1u;
  if (const char* cap = std::getenv("MSTCNVT_DEFLATE_THREADS")) {
    char* end = nullptr;
    const unsigned long wanted = std::strtoul(cap, &end, 10);
    if (end != cap && *end == '\0' && wanted >= 1) threads = static_cast<unsigned>(std::min<unsigned long>(threads, wanted));
  }
  return threads;
}

DeflatePipeline::DeflatePipeline() {
  const unsigned threads = ThreadCount();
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
      bytes_ += step->Input.size();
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
  if (step->Kind == StepKind::Piece) {
    --pieces_;
    bytes_ -= step->Input.size();
  }
  return step;
}

void DeflatePipeline::Work() {
  z_stream stream{};
  const int init = deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, kMemLevel, Z_DEFAULT_STRATEGY);
  libdeflate_compressor* whole = nullptr;  // made for the first whole entry
  std::string room;
  std::string scratch;
  for (;;) {
    Step* step;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
      if (stop_) break;
      step = waiting_.front();
      waiting_.pop_front();
    }
    int result = init;
    if (init == Z_OK && step->Whole) {
      if (whole == nullptr) whole = libdeflate_alloc_compressor(kWholeLevel);
      result = DeflateWhole(whole, stream, *step, room, scratch);
    } else if (init == Z_OK) {
      result = Deflate(stream, step->Input, step->Dictionary, step->Last, room, step->Output);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      step->Result = result;
      step->Done = true;
    }
    done_.notify_all();
  }
  if (init == Z_OK) deflateEnd(&stream);
  libdeflate_free_compressor(whole);
}

}  // namespace mst
