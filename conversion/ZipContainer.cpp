/*
 * Gathers an entry's text in one buffer and brings it into the zip file in one of two ways. Stored
 * text goes straight to minizip; deflated text becomes steps of the pipeline, which WriteSteps
 * takes back in order and hands on already compressed. The calls run Create, then StartEntry, text
 * and EndEntry for each entry, then Close. Since steps are written late, an error of one entry may
 * be thrown by a call for a later one.
 */
#include "conversion/ZipContainer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/Errors.h"

namespace mst {
namespace {

constexpr std::size_t kWindow = 32768;

// Zip date of a file date, in UTC; the zip format starts in 1980.
uLong DosDate(std::time_t when) {
  // From the top, 7 bits hold the year since 1980, 4 the month, 5 the day, 5 the hour, 6 the
  // minute and 5 the seconds in twos: 2024 packs as 44, and 59 seconds as 29. Seven bits end at
  // 1980 + 127 = 2107, so a later date becomes that year's last moment.
  std::tm t{};
  gmtime_r(&when, &t);
  const int year = t.tm_year + 1900;
  if (year < 1980) return (1u << 21) | (1u << 16);  // 1 January 1980
  if (year > 2107) return (127ul << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  return (uLong(year - 1980) << 25) | (uLong(t.tm_mon + 1) << 21) | (uLong(t.tm_mday) << 16) |
         (uLong(t.tm_hour) << 11) | (uLong(t.tm_min) << 5) | uLong(t.tm_sec / 2);
}

// The file functions that minizip calls: stdio, with the reason of a failure
// kept for the message.
ZipContainer::FileState& State(voidpf opaque) { return *static_cast<ZipContainer::FileState*>(opaque); }

// Opened as every output file is, so that a link is replaced, not written through.
voidpf OpenFile(voidpf opaque, const void* name, int) {
  ZipContainer::FileState& state = State(opaque);
  const int descriptor = OpenOutputFile(static_cast<const char*>(name), state.Rules, state.OpenFailure);
  std::FILE* file = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
  if (file == nullptr) {
    state.LastError = errno;
    // Here fdopen failed, so no stream owns the descriptor and it is closed by hand, after errno
    // has been read, since close may change it.
    if (descriptor >= 0) {
      state.OpenFailure = std::string("cannot create: ") + std::strerror(errno);
      ::close(descriptor);
    }
  }
  return file;
}

uLong ReadFile(voidpf, voidpf, void*, uLong) { return 0; }

uLong WriteFile(voidpf opaque, voidpf stream, const void* data, uLong size) {
  ZipContainer::FileState& state = State(opaque);
  if (state.Abandoning) return 0;
  const std::size_t written = std::fwrite(data, 1, size, static_cast<std::FILE*>(stream));
  if (written != size) state.LastError = errno != 0 ? errno : EIO;
  return static_cast<uLong>(written);
}

ZPOS64_T TellFile(voidpf, voidpf stream) {
  const off_t position = ::ftello(static_cast<std::FILE*>(stream));
  return position < 0 ? ZPOS64_T(-1) : ZPOS64_T(position);
}

// When an entry is closed, minizip goes back to its local header to fill in the CRC and sizes, so
// the output must be seekable.
long SeekFile(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
  int whence = SEEK_SET;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
  if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
  if (::fseeko(static_cast<std::FILE*>(stream), static_cast<off_t>(offset), whence) != 0) {
    State(opaque).LastError = errno;
    return -1;
  }
  return 0;
}

int CloseFile(voidpf opaque, voidpf stream) {
  // fclose flushes what stdio still holds, so a full disk may show only here.
  if (std::fclose(static_cast<std::FILE*>(stream)) != 0) {
    State(opaque).LastError = errno != 0 ? errno : EIO;
    return -1;
  }
  return 0;
}

int ErrorFile(voidpf, voidpf stream) { return std::ferror(static_cast<std::FILE*>(stream)); }

}  // namespace

void ZipContainer::Create(const std::string& path, std::time_t date, const OutputRules& rules) {
  path_ = path;
  file_.Rules = rules;
  file_.OpenFailure.clear();
  dosDate_ = DosDate(date);
  zlib_filefunc64_def functions{};
  functions.zopen64_file = &OpenFile;
  functions.zread_file = &ReadFile;
  functions.zwrite_file = &WriteFile;
  functions.ztell64_file = &TellFile;
  functions.zseek64_file = &SeekFile;
  functions.zclose_file = &CloseFile;
  functions.zerror_file = &ErrorFile;
  // minizip keeps this address until the zip is closed, so the container must stay in place while
  // it is open.
  functions.opaque = &file_;
  zip_ = zipOpen2_64(path_.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
  if (zip_ == nullptr) {
    throw IoError(path_, !file_.OpenFailure.empty() ? file_.OpenFailure
                                                    : std::string("cannot create: ") + std::strerror(file_.LastError));
  }
  buffer_.reserve(kBufferSize + 4096);
}

void ZipContainer::StartEntry(const std::string& name, bool stored) {
  stored_ = stored;
  whole_ = !stored;
  limit_ = stored ? kBufferSize : kWholeEntry + 1;
  if (stored) {
    // Stored text bypasses the pipeline, so the steps of earlier entries must all be written
    // before this entry opens; otherwise the entries would mix.
    WriteSteps(true);
    OpenEntry(name, true);
  } else {
    auto step = std::make_unique<DeflatePipeline::Step>();
    step->Kind = DeflatePipeline::StepKind::StartEntry;
    step->Name = name;
    pipeline_.Add(std::move(step));
  }
  // CRC, size and dictionary start afresh for each entry, but buffer_ is not cleared: text put
  // there before StartEntry becomes part of this entry.
  entryCrc_ = 0;
  entrySize_ = 0;
  dictionary_.clear();
}

void ZipContainer::Write(std::string_view text) {
  while (!text.empty()) {
    // A caller may have filled Buffer() past the limit; room is then 0 instead of a wrapped
    // difference, and nothing is taken until the buffer has been written.
    const std::size_t room = buffer_.size() < limit_ ? limit_ - buffer_.size() : 0;
    const std::size_t take = std::min(room, text.size());
    buffer_.append(text.data(), take);
    text.remove_prefix(take);
    WriteIfFull();
  }
}

void ZipContainer::EndEntry() {
  if (stored_) {
    WriteBuffer();
    Check(zipCloseFileInZip(zip_));
    return;
  }
  if (whole_) {
    SubmitWhole();
  } else {
    // Submitted even when the buffer is empty, since the deflate stream needs its final block.
    SubmitPiece(true);
  }
  auto step = std::make_unique<DeflatePipeline::Step>();
  step->Kind = DeflatePipeline::StepKind::EndEntry;
  step->Crc = entryCrc_;
  step->Size = entrySize_;
  pipeline_.Add(std::move(step));
  WriteSteps(false);
}

void ZipContainer::Close() {
  WriteSteps(true);
  zipFile zip = zip_;
  // Cleared before zipClose, which frees the handle even when it fails, so that the destructor's
  // Abandon does not close it again.
  zip_ = nullptr;
  if (zipClose(zip, nullptr) != ZIP_OK) {
    RemoveFile();
    throw IoError(path_, std::string("cannot write: ") + std::strerror(file_.LastError ? file_.LastError : EIO));
  }
}

void ZipContainer::Abandon() {
  if (zip_ == nullptr) return;
  file_.Abandoning = true;
  (void)zipClose(zip_, nullptr);
  zip_ = nullptr;
  RemoveFile();
}

// Only a file of our own goes: a destination such as a device stays.
void ZipContainer::RemoveFile() const {
  struct stat info {};
  if (::lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path_.c_str());
}

void ZipContainer::OpenEntry(const std::string& name, bool stored) {
  zip_fileinfo info{};
  info.dosDate = dosDate_;
  // A deflated entry is written raw: minizip takes the pipeline's bytes as they are.
  Check(zipOpenNewFileInZip4_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                stored ? 0 : Z_DEFLATED, stored ? 0 : 6, /*raw=*/stored ? 0 : 1,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0,
                                /*zip64=*/0));
}

void ZipContainer::WriteBuffer() {
  if (!stored_) {
    if (whole_) {
      // Too long to be held whole: the entry goes in pieces from its start.
      whole_ = false;
      limit_ = kBufferSize;
      std::string text;
      text.swap(buffer_);
      // Cuts the text into pieces of 65536 bytes and leaves the last one in buffer_. 150000 bytes
      // give two submitted pieces and 18928 bytes kept; 131072 bytes give one, and the second,
      // being full, is submitted after the loop.
      for (std::size_t at = 0; at < text.size(); at += kBufferSize) {
        buffer_.assign(text, at, kBufferSize);
        if (at + kBufferSize < text.size()) {
          SubmitPiece(false);
          WriteSteps(false);  // at most a full pipeline of pieces at a time
        }
      }
      if (buffer_.size() < kBufferSize) {  // the rest waits for more
        WriteSteps(false);
        return;
      }
    }
    SubmitPiece(false);
    WriteSteps(false);
    return;
  }
  if (buffer_.empty()) return;
  const int result = zipWriteInFileInZip(zip_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
  // Emptied before Check, which may throw.
  buffer_.clear();
  Check(result);
}

void ZipContainer::SubmitWhole() {
  entryCrc_ = libdeflate_crc32(entryCrc_, buffer_.data(), buffer_.size());
  entrySize_ += buffer_.size();
  auto step = std::make_unique<DeflatePipeline::Step>();
  step->Input.swap(buffer_);
  step->Last = true;
  step->Whole = true;
  pipeline_.Add(std::move(step));
  buffer_.clear();
  buffer_.reserve(kBufferSize + 4096);
}

void ZipContainer::SubmitPiece(bool last) {
  // libdeflate's CRC-32 is zlib's, computed several times faster.
  entryCrc_ = libdeflate_crc32(entryCrc_, buffer_.data(), buffer_.size());
  entrySize_ += buffer_.size();
  // The next piece's dictionary: the last 32 KB of the entry up to here.
  std::string next;
  if (!last) {
    if (buffer_.size() >= kWindow) {
      next.assign(buffer_, buffer_.size() - kWindow, kWindow);
    } else {
      // A short piece keeps the tail of the old dictionary in front of its own text: with 10000
      // bytes in the buffer and a full dictionary, 22768 old bytes and 10000 new ones make 32768.
      const std::size_t keep = std::min(dictionary_.size(), kWindow - buffer_.size());
      next.assign(dictionary_, dictionary_.size() - keep, keep);
      next += buffer_;
    }
  }
  auto step = std::make_unique<DeflatePipeline::Step>();
  step->Input.swap(buffer_);
  // The piece takes the dictionary of the text before it, and next, which ends with this piece's
  // own text, moves in only afterwards. With its dictionary at hand, a piece can be compressed
  // without waiting for earlier ones.
  step->Dictionary.swap(dictionary_);
  step->Last = last;
  pipeline_.Add(std::move(step));
  dictionary_.swap(next);
  buffer_.clear();
  buffer_.reserve(kBufferSize + 4096);
}

// Writes the steps that are done, in order: all of them when all is set,
// else those done already, waiting only while the pipeline is full.
void ZipContainer::WriteSteps(bool all) {
  while (!pipeline_.Empty()) {
    std::unique_ptr<DeflatePipeline::Step> step = pipeline_.TakeOldest(all || pipeline_.Full());
    // The oldest step is not done yet. Later steps stay behind it even if they are done, as the
    // file needs its bytes in order.
    if (!step) break;
    switch (step->Kind) {
      case DeflatePipeline::StepKind::StartEntry: OpenEntry(step->Name, false); break;
      case DeflatePipeline::StepKind::Piece:
        if (step->Result != Z_OK) {
          Abandon();
          throw IoError(path_, std::string("cannot compress: ") + (step->Whole ? "libdeflate" : "zlib") + " error " +
                                   std::to_string(step->Result));
        }
        Check(zipWriteInFileInZip(zip_, step->Output.data(), static_cast<unsigned>(step->Output.size())));
        break;
      case DeflatePipeline::StepKind::EndEntry:
        // minizip has seen only compressed bytes of this entry, so it is told the size and CRC of
        // the plain text.
        Check(zipCloseFileInZipRaw64(zip_, step->Size, step->Crc));
        break;
    }
  }
}

void ZipContainer::Check(int result) {
  if (result == ZIP_OK) return;
  // Read before Abandon, which closes the file and may overwrite LastError if that fails.
  const int error = file_.LastError != 0 ? file_.LastError : EIO;
  Abandon();
  throw IoError(path_, std::string("cannot write: ") + std::strerror(error));
}

}  // namespace mst
