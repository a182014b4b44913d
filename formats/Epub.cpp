// Format 8: one EPUB 3 e-book of the whole edition: a title page, one XHTML
// document per book with chapter and verse numbers and pop-up footnotes, a
// navigation document with every book and its chapters, and a style sheet.
// The container is a zip file written through minizip, one document streamed
// at a time, so memory stays flat however long the edition is.
#include "formats/Epub.h"

#include <nettle/sha1.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/Cp1252.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "conversion/PartMarks.h"
#include "formats/Formats.h"
#include "source/BookTables.h"
#include "source/ReadMST.h"
#include "source/TagText.h"

namespace mst {

// ---- metadata helpers ----

namespace {

struct LanguageName {
  const char* Name;  // lower case
  const char* Tag;
};

// Common names of a language (in English and in the language itself) and their tags.
constexpr LanguageName kLanguages[] = {
    {"english", "en"},     {"german", "de"},      {"deutsch", "de"},      {"french", "fr"},
    {"francais", "fr"},    {"spanish", "es"},     {"espanol", "es"},      {"portuguese", "pt"},
    {"portugues", "pt"},   {"italian", "it"},     {"italiano", "it"},     {"dutch", "nl"},
    {"nederlands", "nl"},  {"latin", "la"},       {"greek", "el"},        {"hebrew", "he"},
    {"russian", "ru"},     {"polish", "pl"},      {"polski", "pl"},       {"czech", "cs"},
    {"slovak", "sk"},      {"hungarian", "hu"},   {"magyar", "hu"},       {"romanian", "ro"},
    {"swedish", "sv"},     {"svenska", "sv"},     {"norwegian", "no"},    {"norsk", "no"},
    {"danish", "da"},      {"dansk", "da"},       {"finnish", "fi"},      {"suomi", "fi"},
    {"icelandic", "is"},   {"afrikaans", "af"},   {"swahili", "sw"},      {"kiswahili", "sw"},
    {"indonesian", "id"},  {"tagalog", "tl"},     {"chinese", "zh"},      {"japanese", "ja"},
    {"korean", "ko"},      {"vietnamese", "vi"},  {"arabic", "ar"},       {"turkish", "tr"},
    {"ukrainian", "uk"},   {"welsh", "cy"},       {"irish", "ga"},        {"esperanto", "eo"},
};

char LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); }

// Letters of code page 1252 that the language names hold, without their accents.
char PlainLetter(unsigned char c) {
  switch (c) {
    case 0xE7: case 0xC7: return 'c';  // c cedilla
    case 0xF1: case 0xD1: return 'n';  // n tilde
    case 0xE9: case 0xC9: case 0xE8: case 0xEA: return 'e';
    case 0xE1: case 0xC1: case 0xE0: case 0xE2: case 0xE3: return 'a';
    case 0xF3: case 0xD3: case 0xF4: case 0xF5: return 'o';
    case 0xED: case 0xCD: return 'i';
    case 0xFA: case 0xDA: return 'u';
    default: return LowerAscii(c);
  }
}

bool IsNameLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
}

}  // namespace

std::string EpubLanguageTag(const std::string& headerL) {
  std::size_t i = 0;
  while (i < headerL.size() && !IsNameLetter(static_cast<unsigned char>(headerL[i]))) ++i;
  std::string word;
  while (i < headerL.size() && IsNameLetter(static_cast<unsigned char>(headerL[i]))) {
    word += PlainLetter(static_cast<unsigned char>(headerL[i]));
    ++i;
  }
  for (const LanguageName& language : kLanguages) {
    if (word == language.Name || word == language.Tag) return language.Tag;
  }
  return "und";
}

std::string NameBasedUuid(const unsigned char (&nameSpace)[16], std::string_view name) {
  sha1_ctx context;
  sha1_init(&context);
  sha1_update(&context, sizeof nameSpace, nameSpace);
  sha1_update(&context, name.size(), reinterpret_cast<const std::uint8_t*>(name.data()));
  std::uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&context, sizeof digest, digest);
  digest[6] = std::uint8_t((digest[6] & 0x0F) | 0x50);  // version 5
  digest[8] = std::uint8_t((digest[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

std::string EpubIdentifier(const TReadMST& reader) {
  // This converter's own namespace for edition identifiers.
  static const unsigned char kEditionNamespace[16] = {0x6d, 0x73, 0x74, 0x63, 0x9e, 0x21, 0x4b, 0x0a,
                                                     0x8c, 0x5f, 0x3d, 0x21, 0x70, 0xe6, 0x45, 0x9b};
  std::string name;
  for (const std::string* field :
       {&reader.Header1, &reader.Header2, &reader.Header3, &reader.Header4, &reader.HeaderA,
        &reader.HeaderC, &reader.HeaderE, &reader.HeaderL, &reader.HeaderP, &reader.HeaderS,
        &reader.HeaderT, &reader.HeaderU, &reader.HeaderV, &reader.HeaderJoined}) {
    name += Trim(*field);
    name += '\n';
  }
  return "urn:uuid:" + NameBasedUuid(kEditionNamespace, name);
}

std::string EpubModifiedDate(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

namespace {

// The XML form of one code page 1252 byte of text content.
struct XmlPiece {
  char Bytes[6] = {};
  unsigned char Length = 0;
};

std::array<XmlPiece, 256> BuildXmlTable() {
  std::array<XmlPiece, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    XmlPiece& piece = table[b];
    std::string_view text;
    const char32_t cp = Cp1252CodePoint(static_cast<unsigned char>(b));
    if (b == '&') {
      text = "&amp;";
    } else if (b == '<') {
      text = "&lt;";
    } else if (b == '>') {
      text = "&gt;";
    } else if ((cp < 32 && cp != '\t') || (cp >= 0x7F && cp < 0xA0)) {
      // XML forbids the C0 controls; DEL and the code page's undefined bytes
      // (C1 controls) are discouraged and mean nothing in a text.
      text = " ";
    } else {
      text = Cp1252CharToUtf8(static_cast<unsigned char>(b));
    }
    std::memcpy(piece.Bytes, text.data(), text.size());
    piece.Length = static_cast<unsigned char>(text.size());
  }
  return table;
}

const std::array<XmlPiece, 256> kXml = BuildXmlTable();

}  // namespace

void AppendXmlText(std::string& out, std::string_view text) {
  for (char c : text) {
    const XmlPiece& piece = kXml[static_cast<unsigned char>(c)];
    out.append(piece.Bytes, piece.Length);
  }
}

namespace {

std::string XmlText(const std::string& text) {
  std::string out;
  AppendXmlText(out, Trim(text));
  return out;
}

// ---- compression ----

// Deflates the entries' text in pieces on a few threads, as pigz does with
// zlib: each piece is deflated by zlib with the 32 KB before it as its
// dictionary and ends on a byte boundary (a sync flush), an entry's last piece
// with the final block, so that an entry's pieces in order are one deflate
// stream. The bytes depend on the pieces alone, never on the threads. Steps
// come out in the order they went in: the start of an entry, its pieces, its
// end; only a few pieces are held at a time.
class DeflatePipeline {
 public:
  enum class StepKind { StartEntry, Piece, EndEntry };
  struct Step {
    StepKind Kind = StepKind::Piece;
    std::string Name;        // StartEntry
    uLong Crc = 0;           // EndEntry
    ZPOS64_T Size = 0;       // EndEntry
    std::string Input;       // Piece
    std::string Dictionary;  // Piece
    bool Last = false;       // Piece
    std::string Output;      // Piece, when done
    int Result = Z_OK;
    bool Done = false;
  };

  DeflatePipeline() {
    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned threads = cores > 1 ? std::min(cores - 1, 4u) : 1u;
    maxPieces_ = 3 * threads;
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  }
  DeflatePipeline(const DeflatePipeline&) = delete;
  DeflatePipeline& operator=(const DeflatePipeline&) = delete;
  ~DeflatePipeline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void Add(std::unique_ptr<Step> step) {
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

  bool Empty() const { return steps_.empty(); }
  bool Full() const { return pieces_ >= maxPieces_; }

  // The oldest step once it is done; null when there is none, or when it is
  // not done and wait is false.
  std::unique_ptr<Step> TakeOldest(bool wait) {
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

 private:
  void Work() {
    z_stream stream{};
    const int init = deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY);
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

  static int Deflate(z_stream& stream, Step& step) {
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

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable done_;
  std::deque<std::unique_ptr<Step>> steps_;  // in order; changed by the writing thread only, under the lock
  std::deque<Step*> waiting_;                // pieces no worker has taken yet
  std::size_t pieces_ = 0;
  std::size_t maxPieces_ = 3;
  std::vector<std::thread> workers_;
  bool stop_ = false;
};

// ---- the container ----

// A zip file written through minizip. Entries are written in the order given,
// with one fixed date, no extra fields and no comments. A failure removes the
// unfinished file and throws IoError; so does the destructor, without throwing,
// when the file was not finished.
class EpubContainer {
 public:
  EpubContainer() = default;
  EpubContainer(const EpubContainer&) = delete;
  EpubContainer& operator=(const EpubContainer&) = delete;
  ~EpubContainer() { Abandon(); }

  void Create(const std::string& path, std::time_t date) {
    path_ = path;
    dosDate_ = DosDate(date);
    zlib_filefunc64_def functions{};
    functions.zopen64_file = &OpenFile;
    functions.zread_file = &ReadFile;
    functions.zwrite_file = &WriteFile;
    functions.ztell64_file = &TellFile;
    functions.zseek64_file = &SeekFile;
    functions.zclose_file = &CloseFile;
    functions.zerror_file = &ErrorFile;
    functions.opaque = this;
    zip_ = zipOpen2_64(path_.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    if (zip_ == nullptr) throw IoError(path_, std::string("cannot create: ") + std::strerror(lastError_));
    buffer_.reserve(kBufferSize + 4096);
  }

  bool IsOpen() const { return zip_ != nullptr; }

  // Starts an entry: stored, or deflated at zlib level 6 (in the pipeline).
  void StartEntry(const std::string& name, bool stored) {
    stored_ = stored;
    if (stored) {
      WriteSteps(true);
      OpenEntry(name, true);
    } else {
      auto step = std::make_unique<DeflatePipeline::Step>();
      step->Kind = DeflatePipeline::StepKind::StartEntry;
      step->Name = name;
      pipeline_.Add(std::move(step));
    }
    entryCrc_ = crc32(0, nullptr, 0);
    entrySize_ = 0;
    dictionary_.clear();
  }

  // The text of the open entry is appended here and written in large pieces.
  std::string& Buffer() { return buffer_; }
  void WriteIfFull() {
    if (buffer_.size() >= kBufferSize) WriteBuffer();
  }

  void EndEntry() {
    if (stored_) {
      WriteBuffer();
      Check(zipCloseFileInZip(zip_));
      return;
    }
    SubmitPiece(true);
    auto step = std::make_unique<DeflatePipeline::Step>();
    step->Kind = DeflatePipeline::StepKind::EndEntry;
    step->Crc = entryCrc_;
    step->Size = entrySize_;
    pipeline_.Add(std::move(step));
    WriteSteps(false);
  }

  // Finishes the container: the rest of the entries, the central directory,
  // then the file is closed.
  void Close() {
    WriteSteps(true);
    zipFile zip = zip_;
    zip_ = nullptr;
    if (zipClose(zip, nullptr) != ZIP_OK) {
      RemoveFile();
      throw IoError(path_, std::string("cannot write: ") + std::strerror(lastError_ ? lastError_ : EIO));
    }
  }

  // Closes an unfinished container and removes its file: a zip file without
  // its central directory is of no use to anyone.
  void Abandon() {
    if (zip_ == nullptr) return;
    abandoning_ = true;  // every later write fails, so zipClose only frees
    (void)zipClose(zip_, nullptr);
    zip_ = nullptr;
    RemoveFile();
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;
  static constexpr std::size_t kWindow = 32768;

  // Only a file of our own goes: a destination such as a device stays.
  void RemoveFile() const {
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path_.c_str());
  }

  void OpenEntry(const std::string& name, bool stored) {
    zip_fileinfo info{};
    info.dosDate = dosDate_;
    // A deflated entry is written raw: minizip takes the pipeline's bytes as they are.
    Check(zipOpenNewFileInZip4_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  stored ? 0 : Z_DEFLATED, stored ? 0 : 6, /*raw=*/stored ? 0 : 1,
                                  -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0,
                                  /*zip64=*/0));
  }

  void WriteBuffer() {
    if (!stored_) {
      SubmitPiece(false);
      WriteSteps(false);
      return;
    }
    if (buffer_.empty()) return;
    const int result = zipWriteInFileInZip(zip_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
    buffer_.clear();
    Check(result);
  }

  void SubmitPiece(bool last) {
    entryCrc_ = crc32_z(entryCrc_, reinterpret_cast<const Bytef*>(buffer_.data()), buffer_.size());
    entrySize_ += buffer_.size();
    // The next piece's dictionary: the last 32 KB of the entry up to here.
    std::string next;
    if (!last) {
      if (buffer_.size() >= kWindow) {
        next.assign(buffer_, buffer_.size() - kWindow, kWindow);
      } else {
        const std::size_t keep = std::min(dictionary_.size(), kWindow - buffer_.size());
        next.assign(dictionary_, dictionary_.size() - keep, keep);
        next += buffer_;
      }
    }
    auto step = std::make_unique<DeflatePipeline::Step>();
    step->Input.swap(buffer_);
    step->Dictionary.swap(dictionary_);
    step->Last = last;
    pipeline_.Add(std::move(step));
    dictionary_.swap(next);
    buffer_.clear();
    buffer_.reserve(kBufferSize + 4096);
  }

  // Writes the steps that are done, in order: all of them when all is set,
  // else those done already, waiting only while the pipeline is full.
  void WriteSteps(bool all) {
    while (!pipeline_.Empty()) {
      std::unique_ptr<DeflatePipeline::Step> step = pipeline_.TakeOldest(all || pipeline_.Full());
      if (!step) break;
      switch (step->Kind) {
        case DeflatePipeline::StepKind::StartEntry: OpenEntry(step->Name, false); break;
        case DeflatePipeline::StepKind::Piece:
          if (step->Result != Z_OK) {
            Abandon();
            throw IoError(path_, "cannot compress: zlib error " + std::to_string(step->Result));
          }
          Check(zipWriteInFileInZip(zip_, step->Output.data(), static_cast<unsigned>(step->Output.size())));
          break;
        case DeflatePipeline::StepKind::EndEntry:
          Check(zipCloseFileInZipRaw64(zip_, step->Size, step->Crc));
          break;
      }
    }
  }

  void Check(int result) {
    if (result == ZIP_OK) return;
    const int error = lastError_ != 0 ? lastError_ : EIO;
    Abandon();
    throw IoError(path_, std::string("cannot write: ") + std::strerror(error));
  }

  // Zip date of a file date, in UTC; the zip format starts in 1980.
  static uLong DosDate(std::time_t when) {
    std::tm t{};
    gmtime_r(&when, &t);
    const int year = t.tm_year + 1900;
    if (year < 1980) return (1u << 21) | (1u << 16);  // 1 January 1980
    if (year > 2107) return (127ul << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
    return (uLong(year - 1980) << 25) | (uLong(t.tm_mon + 1) << 21) | (uLong(t.tm_mday) << 16) |
           (uLong(t.tm_hour) << 11) | (uLong(t.tm_min) << 5) | uLong(t.tm_sec / 2);
  }

  static EpubContainer& Self(voidpf opaque) { return *static_cast<EpubContainer*>(opaque); }
  static voidpf OpenFile(voidpf opaque, const void* name, int) {
    std::FILE* file = std::fopen(static_cast<const char*>(name), "wb");
    if (file == nullptr) Self(opaque).lastError_ = errno;
    return file;
  }
  static uLong ReadFile(voidpf, voidpf, void*, uLong) { return 0; }
  static uLong WriteFile(voidpf opaque, voidpf stream, const void* data, uLong size) {
    EpubContainer& self = Self(opaque);
    if (self.abandoning_) return 0;
    const std::size_t written = std::fwrite(data, 1, size, static_cast<std::FILE*>(stream));
    if (written != size) self.lastError_ = errno != 0 ? errno : EIO;
    return static_cast<uLong>(written);
  }
  static ZPOS64_T TellFile(voidpf, voidpf stream) {
    const off_t position = ::ftello(static_cast<std::FILE*>(stream));
    return position < 0 ? ZPOS64_T(-1) : ZPOS64_T(position);
  }
  static long SeekFile(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin) {
    int whence = SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) whence = SEEK_CUR;
    if (origin == ZLIB_FILEFUNC_SEEK_END) whence = SEEK_END;
    if (::fseeko(static_cast<std::FILE*>(stream), static_cast<off_t>(offset), whence) != 0) {
      Self(opaque).lastError_ = errno;
      return -1;
    }
    return 0;
  }
  static int CloseFile(voidpf opaque, voidpf stream) {
    if (std::fclose(static_cast<std::FILE*>(stream)) != 0) {
      Self(opaque).lastError_ = errno != 0 ? errno : EIO;
      return -1;
    }
    return 0;
  }
  static int ErrorFile(voidpf, voidpf stream) { return std::ferror(static_cast<std::FILE*>(stream)); }

  zipFile zip_ = nullptr;
  std::string path_;
  uLong dosDate_ = 0;
  int lastError_ = 0;
  bool abandoning_ = false;
  std::string buffer_;
  bool stored_ = false;
  uLong entryCrc_ = 0;
  ZPOS64_T entrySize_ = 0;
  std::string dictionary_;  // the last 32 KB of the entry so far
  DeflatePipeline pipeline_;
};

// ---- fixed documents ----

constexpr const char* kContainerXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\r\n"
    "<rootfiles>\r\n"
    "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\r\n"
    "</rootfiles>\r\n"
    "</container>\r\n";

constexpr const char* kStyleSheet =
    "body { font-family: serif; line-height: 1.45; margin: 0 0.4em; }\r\n"
    "h1 { font-size: 1.5em; text-align: center; margin: 0.8em 0 1em; }\r\n"
    "h2.psalm { font-size: 1.15em; text-align: center; margin: 1.2em 0 0.4em; }\r\n"
    "p { margin: 0; text-indent: 1.2em; }\r\n"
    "p.l { margin-left: 2em; text-indent: -1em; }\r\n"
    "p.l2 { margin-left: 3em; text-indent: -1em; }\r\n"
    "p.psalm-title { font-style: italic; text-indent: 0; margin: 0.3em 0; }\r\n"
    "p.book-title { font-variant: small-caps; text-align: center; text-indent: 0; margin: 1em 0 0.5em; }\r\n"
    "span.chapter { float: left; font-size: 2.4em; line-height: 1; font-weight: bold; margin: 0 0.15em 0 0; }\r\n"
    "sup.v { vertical-align: super; font-size: 0.65em; font-weight: bold; color: #666666; margin-right: 0.15em; }\r\n"
    "span.j { color: #b00000; }\r\n"
    "span.i, span.speaker { font-style: italic; }\r\n"
    "span.b { font-weight: bold; }\r\n"
    "span.u { text-decoration: underline; }\r\n"
    "span.right { display: block; text-align: right; }\r\n"
    "a.noteref { vertical-align: super; font-size: 0.7em; text-decoration: none; }\r\n"
    "aside.footnote { font-size: 0.85em; margin: 0.2em 0 0.4em 1.2em; }\r\n"
    "aside.footnote p { text-indent: 0; }\r\n"
    "div.titlepage { text-align: center; }\r\n"
    "div.titlepage p { text-indent: 0; margin: 0.6em 0; }\r\n"
    "p.subtitle { font-size: 1.2em; }\r\n"
    "p.draft { border: 1px solid #b00000; padding: 0.5em; font-size: 0.9em; }\r\n"
    "nav ol { list-style-type: none; }\r\n";

// The start of every XHTML document, up to the text of its title.
void AppendDocumentHead(std::string& out, const std::string& language) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html>\r\n";
  out += "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"";
  out += language;
  out += "\" xml:lang=\"";
  out += language;
  out += "\">\r\n<head>\r\n<title>";
}

void AppendHeadEnd(std::string& out) {
  out += "</title>\r\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\r\n</head>\r\n";
}

void AppendNumber(std::string& out, unsigned number) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = char('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (n > 0) out += digits[--n];
}

// ---- the writer ----

// Inline spans, outermost first. They are opened where text needs them and
// closed at every paragraph, note and verse boundary, so that the documents
// stay well-formed whatever order the source's font tags come in.
enum SpanBit : unsigned {
  kRight = 1,
  kRed = 2,
  kSpeaker = 4,
  kUnderline = 8,
  kBold = 16,
  kItalic = 32,
};
constexpr int kSpanKinds = 6;
constexpr const char* kSpanOpen[kSpanKinds] = {
    "<span class=\"right\">", "<span class=\"j\">", "<span class=\"speaker\">",
    "<span class=\"u\">",     "<span class=\"b\">", "<span class=\"i\">"};
// Notes take the type faces of the text, but are neither red letters, a
// speaker's name nor a right-justified line.
constexpr unsigned kNoteSpans = kUnderline | kBold | kItalic;

// The spans open in one piece of output (the document or the note being built).
struct SpanStack {
  unsigned Open = 0;  // bits of the open spans
  unsigned char Order[kSpanKinds] = {};
  int Depth = 0;

  void Sync(std::string& out, unsigned wanted) {
    if (Open == wanted) return;
    int keep = 0;
    while (keep < Depth && (wanted & (1u << Order[keep])) != 0) ++keep;
    while (Depth > keep) {
      --Depth;
      Open &= ~(1u << Order[Depth]);
      out += "</span>";
    }
    for (int kind = 0; kind < kSpanKinds; ++kind) {
      const unsigned bit = 1u << kind;
      if ((wanted & bit) != 0 && (Open & bit) == 0) {
        out += kSpanOpen[kind];
        Order[Depth++] = static_cast<unsigned char>(kind);
        Open |= bit;
      }
    }
  }
  void CloseAll(std::string& out) { Sync(out, 0); }
};

struct ChapterEntry {
  std::string Id;
  std::string Label;  // XML text
};

struct BookEntry {
  std::string File;   // inside OEBPS/
  std::string Id;     // manifest id
  std::string Label;  // XML text for the navigation document
  std::vector<ChapterEntry> Chapters;
};

enum class BlockKind { None, Paragraph, PsalmTitle, BookTitle };

constexpr BookNumberT kPsalms = 19;

class EpubWriter : public FormatWriter {
 public:
  const char* StatusText() const override { return "Converting to EPUB"; }
  bool WantsAscii() const override { return false; }

  void Start(ConversionState& state) override;
  void HandleToken(ConversionState& state) override;
  void Finish(ConversionState& state) override;

 private:
  std::string& Out() { return container_.Buffer(); }

  void TextToken(ConversionState& state);
  void SyncTag(ConversionState& state);
  void BookTitleTag(ConversionState& state);
  void FormatTag(ConversionState& state);
  void FontTag(std::string_view tag);

  void WriteTitlePage(const ConversionState& state);
  void WriteNavigation(const std::string& title);
  void WritePackage(const ConversionState& state, const std::string& title);

  bool EnsureDocument(const ConversionState& state);
  bool EnsureBlock(ConversionState& state);
  void OpenBook(const ConversionState& state);
  void CloseBook();
  void CloseBlock();
  void FlushNotes();
  void StartNote(ConversionState& state);
  void EndNote();
  void WriteChapterNumber(const TReadMST& reader);
  void AppendMarkId(std::string& out, char prefix, const std::string& chapterText,
                    const std::string* verseText);

  EpubContainer container_;
  std::string language_ = "und";
  std::vector<BookEntry> books_;

  bool documentOpen_ = false;
  bool documentWanted_ = false;  // a book unit began ("<Tt>", "<BI>"); its document opens at its first text
  BlockKind block_ = BlockKind::None;
  BlockKind titleBlock_ = BlockKind::None;  // "<TH>" or "<TB>" is open
  bool poetry_ = false;
  bool indentNextLine_ = false;  // poetry: the next line follows "<CL>"
  bool chapterPending_ = false;  // a chapter number waits for the chapter's first text
  unsigned spans_ = 0;           // the spans that the font, speaker and justify tags ask for
  SpanStack textSpans_;
  SpanStack noteSpans_;
  bool leftOut_ = false;      // "<TC>" .. "<Tc>"
  bool droppedNote_ = false;  // "<RN>" .. "<Rn>"
  bool inNote_ = false;
  bool noteWritten_ = false;  // the open note has a reference in the document
  std::string note_;          // the open note's aside
  std::string notes_;         // finished asides that follow the current paragraph
  unsigned noteCount_ = 0;    // per document
  unsigned oddIds_ = 0;       // ids of marks that are not numbers, per document
  std::vector<unsigned char> verseSeen_;    // 256 x 256 counts of each chapter:verse id
  std::array<unsigned char, 256> chapterSeen_{};
};

void EpubWriter::Start(ConversionState& state) {
  const TReadMST& reader = state.Reader;
  language_ = EpubLanguageTag(reader.HeaderL);
  container_.Create(PlatformPath(state.Self.DestName()), reader.SourceDate);
  // "mimetype" first and stored, so that a reader can tell the file by its first bytes.
  container_.StartEntry("mimetype", true);
  Out() += "application/epub+zip";
  container_.EndEntry();
  container_.StartEntry("META-INF/container.xml", false);
  Out() += kContainerXml;
  container_.EndEntry();
  container_.StartEntry("OEBPS/style.css", false);
  Out() += kStyleSheet;
  container_.EndEntry();
  WriteTitlePage(state);
  verseSeen_.assign(256 * 256, 0);
}

void EpubWriter::WriteTitlePage(const ConversionState& state) {
  const TReadMST& reader = state.Reader;
  container_.StartEntry("OEBPS/title.xhtml", false);
  std::string& out = Out();
  std::string title = XmlText(reader.Header1);
  if (title.empty()) title = "Title page";
  AppendDocumentHead(out, language_);
  out += title;
  AppendHeadEnd(out);
  out += "<body>\r\n<div class=\"titlepage\">\r\n<h1>";
  out += XmlText(reader.Header1);
  out += "</h1>\r\n";
  auto paragraph = [&out](const char* cssClass, const std::string& text) {
    const std::string xml = XmlText(text);
    if (xml.empty()) return;
    out += cssClass == nullptr ? std::string("<p>") : std::string("<p class=\"") + cssClass + "\">";
    out += xml;
    out += "</p>\r\n";
  };
  paragraph("subtitle", reader.HeaderT);
  paragraph(nullptr, reader.Header3);
  paragraph(nullptr, reader.HeaderS);
  paragraph(nullptr, reader.HeaderA);
  paragraph(nullptr, reader.HeaderP);
  paragraph(nullptr, reader.HeaderC);
  paragraph(nullptr, reader.HeaderE);
  if (state.Self.ZRVDraft()) paragraph("draft", reader.Header4);
  out += "</div>\r\n</body>\r\n</html>\r\n";
  container_.EndEntry();
}

void EpubWriter::HandleToken(ConversionState& state) {
  switch (state.TokenKind) {
    case tkWord:
    case tkSpace:
    case tkPunct: TextToken(state); break;
    case tkSyncTag: SyncTag(state); break;
    case tkBookTitleTag: BookTitleTag(state); break;
    case tkFormatTag: FormatTag(state); break;
    case tkFontTag: FontTag(state.TokenText); break;
    case tkJustifyTag:
      if (IsTag(state.TokenText, "<JR>")) spans_ |= kRight;
      else if (IsTag(state.TokenText, "<Jr>") || IsTag(state.TokenText, "<JL>")) spans_ &= ~kRight;
      break;
    case tkEof: CloseBook(); break;
    default: break;  // header and end tags
  }
}

void EpubWriter::TextToken(ConversionState& state) {
  if (!state.Printing || leftOut_ || droppedNote_) return;
  const TReadMST& reader = state.Reader;
  if (reader.InTT || reader.InTN) return;  // the book's title and short title
  const std::string_view text = state.TokenText;
  // A blank opens nothing, neither a paragraph nor a span: those begin at
  // their first word or mark, and a blank looks the same inside or outside.
  const bool blank = state.TokenKind == tkSpace;
  std::string* out;
  if (inNote_) {
    if (!noteWritten_) return;
    if (!blank) noteSpans_.Sync(note_, spans_ & kNoteSpans);
    out = &note_;
  } else {
    if (blank && block_ == BlockKind::None) return;
    if (!EnsureBlock(state)) return;
    out = &Out();
    if (!blank) textSpans_.Sync(*out, spans_);
  }
  if (state.TokenKind == tkPunct) {
    AppendXmlText(*out, text);
  } else {
    out->append(text);  // letters, hyphens, a blank or a tab
  }
  if (!inNote_) container_.WriteIfFull();
}

void EpubWriter::SyncTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (tag.size() < 4) return;
  const TReadMST& reader = state.Reader;
  switch (tag[2]) {
    case 'B':
      CloseBook();
      documentWanted_ = false;
      poetry_ = false;
      break;
    case 'C':
      if (!state.Printing || !EnsureDocument(state)) break;
      if (reader.BookNumber == kPsalms) {
        CloseBlock();
        WriteChapterNumber(reader);
      } else {
        chapterPending_ = true;
      }
      break;
    case 'V': {
      if (!state.Printing || !EnsureBlock(state)) break;
      std::string& out = Out();
      textSpans_.CloseAll(out);
      out += "<sup class=\"v\" id=\"";
      AppendMarkId(out, 'v', reader.ChapterStr, &reader.VerseStr);
      out += "\">";
      AppendXmlText(out, reader.VerseStr);
      out += "</sup>";
      container_.WriteIfFull();
      break;
    }
    default: break;
  }
}

void EpubWriter::BookTitleTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (ApplyPartMark(state)) return;
  if (IsTag(tag, "<Tt>")) {
    CloseBook();
    documentWanted_ = state.Printing;
  } else if (IsTag(tag, "<BI>")) {
    state.Printing = true;
    CloseBook();
    documentWanted_ = true;
  } else if (IsTag(tag, "<TS>")) {
    spans_ |= kSpeaker;
  } else if (IsTag(tag, "<Ts>")) {
    spans_ &= ~kSpeaker;
  } else if (IsTag(tag, "<TC>")) {
    leftOut_ = true;
  } else if (IsTag(tag, "<Tc>")) {
    leftOut_ = false;
  } else if (IsTag(tag, "<TH>") || IsTag(tag, "<TB>")) {
    if (!state.Printing || !EnsureDocument(state)) return;
    CloseBlock();
    titleBlock_ = tag[2] == 'H' ? BlockKind::PsalmTitle : BlockKind::BookTitle;
  } else if (IsTag(tag, "<Th>") || IsTag(tag, "<Tb>")) {
    if (titleBlock_ == BlockKind::None) return;
    CloseBlock();
    titleBlock_ = BlockKind::None;
  }
}

void EpubWriter::FormatTag(ConversionState& state) {
  const std::string_view tag = state.TokenText;
  if (IsTag(tag, "<CM>")) {
    if (inNote_) {
      if (!noteWritten_) return;
      noteSpans_.CloseAll(note_);
      note_ += "</p><p>";
    } else {
      CloseBlock();
      indentNextLine_ = false;
    }
  } else if (IsTag(tag, "<CL>")) {
    if (inNote_) {
      if (!noteWritten_) return;
      noteSpans_.CloseAll(note_);
      note_ += "<br/>";
    } else if (poetry_ && titleBlock_ == BlockKind::None) {
      CloseBlock();
      indentNextLine_ = true;
    } else if (block_ != BlockKind::None) {
      textSpans_.CloseAll(Out());
      Out() += "<br/>";
    }
  } else if (IsTag(tag, "<PP>")) {
    if (poetry_) return;
    CloseBlock();
    poetry_ = true;
    indentNextLine_ = false;
  } else if (IsTag(tag, "<Pp>")) {
    if (!poetry_) return;
    CloseBlock();
    poetry_ = false;
  } else if (IsTag(tag, "<RF>")) {
    if (!inNote_) StartNote(state);
  } else if (IsTag(tag, "<Rf>")) {
    if (inNote_) EndNote();
  } else if (IsTag(tag, "<RN>")) {
    droppedNote_ = true;
  } else if (IsTag(tag, "<Rn>")) {
    droppedNote_ = false;
  }
}

void EpubWriter::FontTag(std::string_view tag) {
  if (tag.size() != 4) return;
  unsigned bit = 0;
  switch (tag[2]) {
    case 'I': case 'i': bit = kItalic; break;
    case 'B': case 'b': bit = kBold; break;
    case 'R': case 'r': bit = kRed; break;
    case 'U': case 'u': bit = kUnderline; break;
    default: return;
  }
  if (tag[0] != '<' || tag[1] != 'F' || tag[3] != '>') return;
  if (tag[2] >= 'A' && tag[2] <= 'Z')
    spans_ |= bit;
  else
    spans_ &= ~bit;
}

// The note reference goes into the text; the note follows its paragraph.
void EpubWriter::StartNote(ConversionState& state) {
  inNote_ = true;
  noteWritten_ = state.Printing && !leftOut_ && !droppedNote_ && EnsureBlock(state);
  if (!noteWritten_) return;
  const TReadMST& reader = state.Reader;
  ++noteCount_;
  std::string& out = Out();
  out += "<a class=\"noteref\" epub:type=\"noteref\" href=\"#n";
  AppendNumber(out, noteCount_);
  out += "\" id=\"r";
  AppendNumber(out, noteCount_);
  out += "\">*</a>";
  note_.clear();
  noteSpans_ = SpanStack();
  note_ += "<aside class=\"footnote\" epub:type=\"footnote\" id=\"n";
  AppendNumber(note_, noteCount_);
  note_ += "\"><p><a href=\"#r";
  AppendNumber(note_, noteCount_);
  note_ += "\">";
  AppendXmlText(note_, reader.ChapterStr);
  note_ += ':';
  AppendXmlText(note_, reader.VerseStr);
  note_ += "</a> ";
}

void EpubWriter::EndNote() {
  inNote_ = false;
  if (!noteWritten_) return;
  noteWritten_ = false;
  noteSpans_.CloseAll(note_);
  note_ += "</p></aside>\r\n";
  notes_ += note_;
  note_.clear();
  // A note that outlasted its paragraph follows at once.
  if (block_ == BlockKind::None) FlushNotes();
}

void EpubWriter::FlushNotes() {
  if (notes_.empty()) return;
  Out() += notes_;
  notes_.clear();
  container_.WriteIfFull();
}

bool EpubWriter::EnsureDocument(const ConversionState& state) {
  if (documentOpen_) return true;
  if (!documentWanted_) return false;
  OpenBook(state);
  return true;
}

bool EpubWriter::EnsureBlock(ConversionState& state) {
  if (!EnsureDocument(state)) return false;
  std::string& out = Out();
  if (block_ == BlockKind::None) {
    if (titleBlock_ == BlockKind::PsalmTitle) {
      out += "<p class=\"psalm-title\">";
    } else if (titleBlock_ == BlockKind::BookTitle) {
      out += "<p class=\"book-title\">";
    } else if (poetry_) {
      out += indentNextLine_ ? "<p class=\"l2\">" : "<p class=\"l\">";
    } else {
      out += "<p>";
    }
    block_ = titleBlock_ != BlockKind::None ? titleBlock_ : BlockKind::Paragraph;
  }
  if (chapterPending_) {
    textSpans_.CloseAll(out);
    WriteChapterNumber(state.Reader);
  }
  return true;
}

void EpubWriter::CloseBlock() {
  if (block_ != BlockKind::None) {
    std::string& out = Out();
    textSpans_.CloseAll(out);
    out += "</p>\r\n";
    block_ = BlockKind::None;
  }
  FlushNotes();
}

// A chapter's number with its anchor: a heading in the Psalms, elsewhere a
// large number at the start of the chapter's text.
void EpubWriter::WriteChapterNumber(const TReadMST& reader) {
  chapterPending_ = false;
  BookEntry& book = books_.back();
  book.Chapters.emplace_back();
  ChapterEntry& chapter = book.Chapters.back();
  AppendMarkId(chapter.Id, 'c', reader.ChapterStr, nullptr);
  AppendXmlText(chapter.Label, Trim(reader.ChapterStr));
  if (chapter.Label.empty()) chapter.Label = chapter.Id;
  std::string& out = Out();
  if (block_ == BlockKind::None) {
    out += "<h2 class=\"psalm\" id=\"";
    out += chapter.Id;
    out += "\">";
    AppendXmlText(out, Trim(reader.HeaderU));
    out += ' ';
    out += chapter.Label;
    out += "</h2>\r\n";
  } else {
    out += "<span class=\"chapter\" id=\"";
    out += chapter.Id;
    out += "\">";
    out += chapter.Label;
    out += "</span>";
  }
}

// The id of a chapter ("c3") or verse ("v3-16") mark, unique in its document:
// a repeated mark gets a suffix ("v3-16_2"), a mark that is not a number an
// id of its own ("vx1").
void EpubWriter::AppendMarkId(std::string& out, char prefix, const std::string& chapterText,
                              const std::string* verseText) {
  int chapter = 0;
  int verse = 0;
  unsigned char* seen = nullptr;
  if (ParseMarkNumber(chapterText, chapter) && chapter >= 0 && chapter <= 255) {
    if (verseText == nullptr) {
      seen = &chapterSeen_[chapter];
    } else if (ParseMarkNumber(*verseText, verse) && verse >= 0 && verse <= 255) {
      seen = &verseSeen_[chapter * 256 + verse];
    }
  }
  out += prefix;
  if (seen == nullptr || *seen == 255) {
    out += 'x';
    AppendNumber(out, ++oddIds_);
    return;
  }
  AppendNumber(out, static_cast<unsigned>(chapter));
  if (verseText != nullptr) {
    out += '-';
    AppendNumber(out, static_cast<unsigned>(verse));
  }
  if (++*seen > 1) {
    out += '_';
    AppendNumber(out, *seen);
  }
}

void EpubWriter::OpenBook(const ConversionState& state) {
  const TReadMST& reader = state.Reader;
  books_.emplace_back();
  BookEntry& book = books_.back();
  const unsigned ordinal = static_cast<unsigned>(books_.size());
  char id[16];
  std::snprintf(id, sizeof id, "b%03u", ordinal);
  book.Id = id;
  book.File = book.Id;
  if (reader.BookNumber < kShortNameCount && !ShortNameOf(reader.BookNumber).empty()) {
    book.File += '-';
    book.File += ShortNameOf(reader.BookNumber);
  }
  book.File += ".xhtml";
  std::string title = XmlText(reader.Title);
  book.Label = XmlText(reader.ShortTitle);
  if (book.Label.empty()) book.Label = title;
  if (book.Label.empty()) book.Label = "Book " + std::to_string(ordinal);

  container_.StartEntry("OEBPS/" + book.File, false);
  documentOpen_ = true;
  noteCount_ = 0;
  oddIds_ = 0;
  std::fill(verseSeen_.begin(), verseSeen_.end(), 0);
  chapterSeen_.fill(0);
  std::string& out = Out();
  AppendDocumentHead(out, language_);
  out += book.Label;
  AppendHeadEnd(out);
  out += "<body>\r\n<h1>";
  out += title;
  out += "</h1>\r\n";
}

void EpubWriter::CloseBook() {
  if (inNote_) EndNote();
  if (documentOpen_) {
    CloseBlock();
    Out() += "</body>\r\n</html>\r\n";
    container_.EndEntry();
    documentOpen_ = false;
    // Every book begins in prose.
    poetry_ = false;
  }
  block_ = BlockKind::None;
  titleBlock_ = BlockKind::None;
  indentNextLine_ = false;
  chapterPending_ = false;
  notes_.clear();
}

void EpubWriter::Finish(ConversionState& state) {
  if (!container_.IsOpen()) return;
  CloseBook();
  std::string title = XmlText(state.Reader.Header1);
  if (title.empty()) title = XmlText(state.Reader.Header2);
  if (title.empty()) title = "Bible";
  WriteNavigation(title);
  WritePackage(state, title);
  container_.Close();
}

void EpubWriter::WriteNavigation(const std::string& title) {
  container_.StartEntry("OEBPS/nav.xhtml", false);
  std::string& out = Out();
  AppendDocumentHead(out, language_);
  out += "Contents";
  AppendHeadEnd(out);
  out += "<body>\r\n<nav epub:type=\"toc\" id=\"toc\">\r\n<h1>Contents</h1>\r\n<ol>\r\n";
  out += "<li><a href=\"title.xhtml\">";
  out += title;
  out += "</a></li>\r\n";
  for (const BookEntry& book : books_) {
    out += "<li><a href=\"" + book.File + "\">" + book.Label + "</a>";
    if (!book.Chapters.empty()) {
      out += "\r\n<ol>\r\n";
      for (const ChapterEntry& chapter : book.Chapters) {
        out += "<li><a href=\"" + book.File + "#" + chapter.Id + "\">" + chapter.Label + "</a></li>\r\n";
      }
      out += "</ol>\r\n";
    }
    out += "</li>\r\n";
    container_.WriteIfFull();
  }
  out += "</ol>\r\n</nav>\r\n</body>\r\n</html>\r\n";
  container_.EndEntry();
}

void EpubWriter::WritePackage(const ConversionState& state, const std::string& title) {
  const TReadMST& reader = state.Reader;
  container_.StartEntry("OEBPS/content.opf", false);
  std::string& out = Out();
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  out += "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"edition-id\" xml:lang=\"";
  out += language_;
  out += "\">\r\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n";
  out += "<dc:identifier id=\"edition-id\">" + EpubIdentifier(reader) + "</dc:identifier>\r\n";
  out += "<dc:title>" + title + "</dc:title>\r\n";
  out += "<dc:language>" + language_ + "</dc:language>\r\n";
  auto element = [&out](const char* name, const std::string& text) {
    const std::string xml = XmlText(text);
    if (xml.empty()) return;
    out += std::string("<dc:") + name + ">" + xml + "</dc:" + name + ">\r\n";
  };
  element("creator", reader.HeaderA);
  element("publisher", reader.HeaderP);
  element("rights", reader.HeaderC);
  element("description", reader.HeaderT);
  out += "<meta property=\"dcterms:modified\">" + EpubModifiedDate(reader.SourceDate) + "</meta>\r\n";
  out += "</metadata>\r\n<manifest>\r\n";
  out += "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\r\n";
  out += "<item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\r\n";
  out += "<item id=\"title\" href=\"title.xhtml\" media-type=\"application/xhtml+xml\"/>\r\n";
  for (const BookEntry& book : books_) {
    out += "<item id=\"" + book.Id + "\" href=\"" + book.File + "\" media-type=\"application/xhtml+xml\"/>\r\n";
  }
  out += "</manifest>\r\n<spine>\r\n<itemref idref=\"title\"/>\r\n";
  for (const BookEntry& book : books_) out += "<itemref idref=\"" + book.Id + "\"/>\r\n";
  out += "</spine>\r\n</package>\r\n";
  container_.EndEntry();
}

}  // namespace

std::unique_ptr<FormatWriter> MakeEpubWriter() { return std::make_unique<EpubWriter>(); }

}  // namespace mst
