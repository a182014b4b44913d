#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mst {

// Deflates the entries' text of a zip file on a few threads. An entry that is
// short enough to be held whole is one piece, deflated by libdeflate at level
// 7 (faster than zlib level 6, and smaller; one of a few kilobytes by zlib as
// well, and the shorter kept). A longer one is deflated in pieces, as
// pigz does with zlib: each piece by zlib level 6 with the 32 KB before it as
// its dictionary, ending on a byte boundary (a sync flush), an entry's last
// piece with the final block, so that an entry's pieces in order are one raw
// deflate stream. The bytes depend on the pieces alone, never on the threads.
// Steps come out in the order they went in: the start of an entry, its pieces,
// its end; only a few pieces (and about a megabyte of text) are held at a time.
//
// The threads: one fewer than the cores, at most 4, and at most the number in
// the environment variable MSTCNVT_DEFLATE_THREADS when it gives one.
class DeflatePipeline {
 public:
  enum class StepKind { StartEntry, Piece, EndEntry };
  struct Step {
    StepKind Kind = StepKind::Piece;
    std::string Name;        // StartEntry
    std::uint32_t Crc = 0;   // EndEntry
    std::uint64_t Size = 0;  // EndEntry
    std::string Input;       // Piece
    std::string Dictionary;  // Piece
    bool Last = false;       // Piece
    bool Whole = false;      // Piece: the entry's whole text, for libdeflate
    std::string Output;      // Piece, when done
    int Result = 0;          // Piece, when done: zlib's Z_OK or its error
    bool Done = false;
  };

  DeflatePipeline();
  DeflatePipeline(const DeflatePipeline&) = delete;
  DeflatePipeline& operator=(const DeflatePipeline&) = delete;
  ~DeflatePipeline();

  void Add(std::unique_ptr<Step> step);

  bool Empty() const { return steps_.empty(); }
  bool Full() const { return pieces_ >= maxPieces_ || bytes_ >= kMaxBytes; }

  // The deflate threads of a pipeline made now.
  static unsigned ThreadCount();

  // The oldest step once it is done; null when there is none, or when it is
  // not done and wait is false.
  std::unique_ptr<Step> TakeOldest(bool wait);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::unique_ptr<Step>> steps_;  // in order; changed by the writing thread only, under the lock
  std::deque<Step*> waiting_;                // pieces no worker has taken yet
  // Text held in pieces not yet taken out, above which the pipeline is full.
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
  std::size_t pieces_ = 0;
  std::size_t bytes_ = 0;
  std::size_t maxPieces_ = 3;
  std::vector<std::thread> workers_;
  bool stop_ = false;
};

}  // namespace mst
