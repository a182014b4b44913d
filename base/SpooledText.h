#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mst {

// Text that is written out only later, in one go: a page's notes after the
// page, a book's e-book document after the row of its chapters that heads it.
// Its end is held in memory, a string that the caller appends to; once that
// string has reached the bound, it goes to an unnamed temporary file, so that
// memory stays flat however long the text grows. A text that stays within the
// bound never touches a file. The file is made at the first spill (in TMPDIR,
// else /tmp) and kept, emptied, for the next text. Every file operation is
// checked: a failure throws IoError with the folder of the file and the
// system's reason.
//
// The environment variable MSTCNVT_SPOOL_BYTES, when it gives a number,
// replaces every bound: the tests spill texts from their first bytes with it.
class SpooledText {
 public:
  // The pieces that ReadBack hands over: at most this many bytes each.
  static constexpr std::size_t kPieceSize = std::size_t{1} << 16;

  // bound: the bytes held in memory before they go to the file; folder: where
  // the file is made (empty: TMPDIR, else /tmp).
  explicit SpooledText(std::size_t bound, std::string folder = {});
  SpooledText(const SpooledText&) = delete;
  SpooledText& operator=(const SpooledText&) = delete;
  ~SpooledText();

  // The text not yet in the file (while it is short, all of it): appended to
  // by the caller. It stays the same string for the object's life.
  std::string& Text() { return text_; }
  // Where the text may have grown: moves what memory holds to the file once it
  // has reached the bound.
  void SpillIfFull() {
    if (text_.size() >= bound_) Spill();
  }
  void Spill();

  bool Empty() const { return spilled_ == 0 && text_.empty(); }
  bool Spilled() const { return spilled_ > 0; }
  std::uint64_t Size() const { return spilled_ + text_.size(); }
  std::size_t Bound() const { return bound_; }

  // Hands the whole text over in order, in pieces of at most kPieceSize bytes:
  // each(std::string_view). The text stays until Clear.
  template <typename Each>
  void ReadBack(Each&& each) {
    for (std::uint64_t at = 0; at < spilled_;) {
      const std::string_view piece = ReadPiece(at);
      at += piece.size();
      each(piece);
    }
    const std::string_view held = text_;
    for (std::size_t at = 0; at < held.size(); at += kPieceSize) {
      each(held.substr(at, std::min(kPieceSize, held.size() - at)));
    }
  }

  // Empties the text; the file, cut back to nothing, waits for the next.
  void Clear();

 private:
  void OpenFile();
  std::string_view ReadPiece(std::uint64_t at);
  [[noreturn]] void Fail(const std::string& what, int error) const;

  std::size_t bound_;
  std::string folder_;
  std::string text_;
  int file_ = -1;
  std::uint64_t spilled_ = 0;      // bytes of the text in the file, from its start
  std::unique_ptr<char[]> piece_;  // the piece read back last
};

}  // namespace mst
