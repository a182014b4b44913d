#include "source/ReadMST.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ByteScan.h"
#include "base/Cp1252.h"
#include "base/Errors.h"
#include "base/Paths.h"

namespace mst {

namespace reading {

#if defined(__SSE2__)
// Bit i set: byte i of the sixteen at p is a letter or a hyphen.
inline unsigned WordBytesOf16(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Bytes of 0x80 and above compare as negative, so they are no letters.
  const __m128i folded = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
  const __m128i letter = _mm_and_si128(_mm_cmpgt_epi8(folded, _mm_set1_epi8('a' - 1)),
                                       _mm_cmplt_epi8(folded, _mm_set1_epi8('z' + 1)));
  const __m128i word = _mm_or_si128(letter, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
  return static_cast<unsigned>(_mm_movemask_epi8(word));
}

#endif

void MarkWordBytes(const char* line, std::size_t size, std::uint64_t* bits) {
  const std::size_t words = size / 64 + 1;
  for (std::size_t w = 0; w < words; ++w) bits[w] = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time; the last bytes of the line as the end of its last
  // sixteen, so that nothing outside the line is read.
  for (; i + 16 <= size; i += 16) bits[i / 64] |= std::uint64_t{WordBytesOf16(line + i)} << (i % 64);
  if (i < size && size >= 16) {
    const unsigned rest = WordBytesOf16(line + size - 16) >> (16 - (size - i));
    bits[i / 64] |= std::uint64_t{rest} << (i % 64);
    i = size;
  }
#endif
  for (; i < size; ++i) {
    const bool continues = kByteClass.of[static_cast<unsigned char>(line[i])] & kContinuesWord;
    bits[i / 64] |= std::uint64_t{continues} << (i % 64);
  }
}

namespace {

template <bool high>
std::size_t FindRunEnd(const char* line, std::size_t from, std::size_t size) {
#if defined(__SSE2__)
  auto stops = [](__m128i bytes) {
    __m128i found = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<'));
    if (high) {
      const __m128i limit = _mm_set1_epi8(static_cast<char>(0xC2));
      found = _mm_or_si128(found, _mm_cmpeq_epi8(_mm_max_epu8(bytes, limit), bytes));
    }
    return found;
  };
#else
  auto stops = nullptr;
#endif
  return FindByte(line, from, size, stops, [](unsigned char c) { return c == '<' || (high && c >= 0xC2); });
}

}  // namespace

std::size_t RunEnd(const char* line, std::size_t from, std::size_t size, bool high) {
  return high ? FindRunEnd<true>(line, from, size) : FindRunEnd<false>(line, from, size);
}

}  // namespace reading

namespace {

constexpr std::size_t kReadBufferSize = 1 << 16;

constexpr std::string_view kLineEndBlank = " ";
// The empty text (no blank after a paragraph or line mark, the end of input)
// points at a real byte, so a copy of its zero bytes gets no null pointer.
constexpr std::string_view kEmptyText = "";

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed UTF-8 sequence of two to four bytes at text[i]
// (its code point in cp), or 0.
std::size_t Utf8Sequence(std::string_view text, std::size_t i, char32_t& cp) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(c)) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return length;
}

std::string CodePointText(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

}  // namespace

SourceLineReader::~SourceLineReader() { Close(); }

bool SourceLineReader::Open(const std::string& path, std::string& reason) {
  Close();
  name_ = path;
  identity_ = FileIdentity();
  changedBeforeClose_ = false;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  identity_ = IdentityOfOpenFile(::fileno(file_));
  if (!StampNow(opened_)) {
    reason = std::strerror(errno);
    Close();
    return false;
  }
  buffer_.resize(kReadBufferSize);
  pos_ = end_ = 0;
  return true;
}

bool SourceLineReader::Fill() {
  if (file_ == nullptr) return false;
  pos_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (end_ == 0 && std::ferror(file_)) {
    throw IoError(name_, std::string("cannot read: ") + std::strerror(errno));
  }
  return end_ > 0;
}

bool SourceLineReader::AtEnd() { return pos_ >= end_ && !Fill(); }

void SourceLineReader::ReadLine(std::string& line) {
  line.clear();
  while (pos_ < end_ || Fill()) {
    const char* start = buffer_.data() + pos_;
    const void* newline = std::memchr(start, '\n', end_ - pos_);
    if (newline != nullptr) {
      std::size_t length = static_cast<const char*>(newline) - start;
      line.append(start, length);
      pos_ += length + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return;
    }
    line.append(start, end_ - pos_);
    pos_ = end_;
  }
}

bool SourceLineReader::StampNow(Stamp& stamp) const {
  struct stat info {};
  if (file_ == nullptr || ::fstat(::fileno(file_), &info) != 0) return false;
  stamp.Size = static_cast<long long>(info.st_size);
  stamp.ChangeSeconds = static_cast<long long>(info.st_ctim.tv_sec);
  stamp.ChangeNanoseconds = info.st_ctim.tv_nsec;
  return true;
}

bool SourceLineReader::Changed() const {
  if (file_ == nullptr) return changedBeforeClose_;
  Stamp now;
  return !StampNow(now) || now != opened_;
}

void SourceLineReader::Close() {
  if (file_ != nullptr) {
    // A file closed before its end ("<ZZ>") was read up to here: what changes
    // later is no longer part of the read.
    changedBeforeClose_ = Changed();
    std::fclose(file_);
    file_ = nullptr;
  }
  pos_ = end_ = 0;
}

bool ParseMarkNumber(std::string_view text, int& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  long long number = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
    if (number > 100000) return false;  // far outside the range; stops overflow
  }
  if (negative) number = -number;
  if (number < 0 || number > 255) return false;
  value = static_cast<int>(number);
  return true;
}

bool TReadMST::BeginSource(const std::string& path) {
  NoLineEndSpace = false;
  BookNumber = PrevBookNumber = ChapterNumber = VerseNumber = 0;
  FileName = path;
  LineNumber = tokenStart_ = 0;
  checkpoint_ = 0;
  runs_ = false;
  pendingMissing_ = false;
  HeaderEnded = Utf8Source = utf8Noted_ = false;
  utf8First_ = Utf8Sighting{};
  columns_.clear();
  missing_.clear();
  nextMissing_ = 0;
  OpenFailure.clear();
  try {
    std::string openPath = PlatformPath(path);
    if (!SourceFile.Open(openPath, OpenFailure)) {
      IsOpen = false;
      return false;
    }
    struct stat info {};
    if (::stat(openPath.c_str(), &info) == 0) SourceDate = info.st_mtime;
    SourceFile.ReadLine(Line);
    LineNumber = 1;
    // A byte-order mark makes the file UTF-8; it is not part of the text.
    if (Line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
      Line.erase(0, 3);
      Utf8Source = true;
      DecodeUtf8Line();
    }
    MarkLine();
    LinePos = 1;
    IsOpen = true;
    for (std::string* field : {&Header1, &Header2, &Header4, &Header3, &HeaderP, &HeaderC, &HeaderA,
                               &HeaderT, &HeaderJoined, &HeaderE, &HeaderL, &HeaderS, &HeaderU,
                               &HeaderV, &HeaderO, &HeaderR, &HeaderW, &HeaderY}) {
      field->clear();
    }
    InTT = InTB = InTH = InTS = InTN = false;
    HeaderSelector = 0;
    UpdateCapturing();
    HeaderPart.clear();
    return true;
  } catch (const IoError& error) {
    OpenFailure = error.Reason();
    SourceFile.Close();
    IsOpen = false;
    return false;
  }
}

bool TReadMST::OpenSource(const std::string& path) {
  if (!BeginSource(path)) return false;
  try {
    TTokenKind kind = tkEof;
    std::string_view text;
    Tag tag = Tag::None;
    bool inHeader = false;
    std::size_t from = 0;  // where the header part begins on the current line
    for (;;) {
      // A line wholly read (its line break included) belongs to the header
      // part once that has begun.
      if (LinePos == 0 && inHeader) {
        HeaderPart.append(Line, from, std::string::npos);
        HeaderPart += "\r\n";
        from = 0;
      }
      // The token starts here, or at the start of the next line.
      const std::size_t start = LinePos == 0 ? 0 : LinePos - 1;
      ReadToken(kind, text, tag);
      if (kind == tkEof) break;
      if (kind != tkHeaderTag) continue;
      if (!inHeader) {
        inHeader = true;
        from = start;
      }
      if (tag == Tag::HeaderEnd) {
        HeaderPart.append(Line, from, start - from);
        break;
      }
    }
  } catch (const IoError&) {
    SourceFile.Close();
    IsOpen = false;
    return false;
  }
  tokenStart_ = 0;  // no token of the text is in hand yet
  return true;
}

SourcePlace TReadMST::Place() const {
  SourcePlace place;
  if (tokenStart_ == 0) return place;
  place.File = FileName;
  place.Line = LineNumber;
  place.Column = TokenColumn();
  return place;
}

void TReadMST::ReadNextLine() {
  SourceFile.ReadLine(Line);
  ++LineNumber;
  if (Utf8Source) DecodeUtf8Line();
  MarkLine();
}

// A reader of runs marks the words of a line only when it needs them: for a
// token by token read or the end of a long line's run.
void TReadMST::MarkLine() {
  wordsMarked_ = false;
  if (!runs_) MarkWords();
  UpdatePlainPath();
}

void TReadMST::MarkWords() {
  wordBits_.resize(Line.size() / 64 + 1);
  reading::MarkWordBytes(Line.data(), Line.size(), wordBits_.data());
  wordsMarked_ = true;
  UpdatePlainPath();
}

// A run that the quick way ends at a byte of 0xC2 or more, or past the
// checkpoint: such a byte is a token of its own (looked at as UTF-8 while that
// may be), inside the run; the run ends before the first token that starts at
// the checkpoint or later.
std::size_t TReadMST::ExtendRun(std::size_t start, std::size_t end) {
  const std::size_t limit = checkpoint_ > start ? checkpoint_ : std::string::npos;
  for (;;) {
    if (end >= limit) return TokenStartFrom(start, limit);
    if (end >= Line.size() || Line[end] == '<') return end;
    if (!utf8Noted_ && !Utf8Source) NoteHighByte(end);
    end = reading::RunEnd(Line.data(), end + 1, Line.size(), !utf8Noted_ && !Utf8Source);
  }
}

// The first token start at position at or after it, in a run that starts at start.
std::size_t TReadMST::TokenStartFrom(std::size_t start, std::size_t at) {
  auto continues = [this](std::size_t i) {
    return (reading::kByteClass.of[static_cast<unsigned char>(Line[i])] & reading::kContinuesWord) != 0;
  };
  if (at >= Line.size() || !continues(at) || !continues(at - 1)) return at;
  // Among bytes that continue words, the hyphens before the first letter are
  // tokens of their own; from that letter on it is one word.
  for (std::size_t i = at - 1;; --i) {
    if (reading::kByteClass.of[static_cast<unsigned char>(Line[i])] & reading::kStartsWord) {
      if (!wordsMarked_) MarkWords();
      return reading::WordEnd(wordBits_.data(), at);
    }
    if (i == start || !continues(i - 1)) return at;
  }
}

// Turns the UTF-8 line into code page 1252 in place: a character that the code
// page lacks, or a byte that is not UTF-8, becomes "?" and is warned of when
// its token is read. The file column of every byte is kept for the places.
void TReadMST::DecodeUtf8Line() {
  columns_.clear();
  missing_.clear();
  nextMissing_ = 0;
  pendingMissing_ = false;
  std::size_t i = 0;
  while (i < Line.size() && static_cast<unsigned char>(Line[i]) < 0x80) ++i;
  if (i == Line.size()) return;  // plain ASCII: bytes and columns are the file's
  std::string decoded(Line, 0, i);
  for (std::size_t k = 0; k < i; ++k) columns_.push_back(static_cast<std::uint32_t>(k + 1));
  while (i < Line.size()) {
    const unsigned char c = static_cast<unsigned char>(Line[i]);
    columns_.push_back(static_cast<std::uint32_t>(i + 1));
    if (c < 0x80) {
      decoded.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = Utf8Sequence(Line, i, cp);
    const int byte = length != 0 ? Cp1252ByteOf(cp) : -1;
    if (byte >= 0) {
      decoded.push_back(static_cast<char>(byte));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", c);
      if (length != 0) {
        missing_.push_back({decoded.size(), FindingId::NotInCodePage, CodePointText(cp)});
      } else {
        missing_.push_back({decoded.size(), FindingId::NotUtf8Byte, hex});
      }
      decoded.push_back('?');
    }
    i += length != 0 ? length : 1;
  }
  columns_.push_back(static_cast<std::uint32_t>(Line.size() + 1));
  Line.swap(decoded);
  pendingMissing_ = !missing_.empty();
}

// A byte of 0xC2 or more in a source read as code page 1252: if it starts a
// UTF-8 sequence for the second time, the file was probably saved as UTF-8
// (said once, at the first). One such pair of code page 1252 characters, as
// 0xC6 and a no-break space (0xA0), is no sign of it.
void TReadMST::NoteHighByte(std::size_t start) {
  char32_t cp = 0;
  const std::size_t length = Utf8Sequence(Line, start, cp);
  if (length == 0) return;
  if (utf8First_.Line == 0) {
    utf8First_ = Utf8Sighting{LineNumber, start + 1, cp};
    return;
  }
  utf8Noted_ = true;
  Warn(utf8First_.Line, utf8First_.Column, FindingId::Utf8Looking, CodePointText(utf8First_.CodePoint));
}

void TReadMST::Warn(std::size_t column, FindingId id, std::string_view argument) {
  Warn(LineNumber, column, id, argument);
}

void TReadMST::Warn(std::size_t line, std::size_t column, FindingId id, std::string_view argument) {
  SourcePlace place;
  place.File = FileName;
  place.Line = line;
  place.Column = column;
  messages_.ShowFinding(place, id, FindingText(id, {argument}));
}

void TReadMST::CloseSource() {
  if (IsOpen) {
    SourceFile.Close();
    IsOpen = false;
  }
}

void TReadMST::ReadToken(TTokenKind& kind, std::string& text) {
  std::string_view view;
  ReadToken(kind, view);
  // clear and append cost less than assign, which must allow for overlap; a
  // one-byte token (a blank, a punctuation mark) skips even the append.
  text.clear();
  if (view.size() == 1) {
    text.push_back(view[0]);
  } else {
    text.append(view.data(), view.size());
  }
}

Tag TReadMST::ReadOtherToken(TTokenKind& kind, std::string_view& text) {
  if (LinePos == 0) {
    if (IsOpen && !SourceFile.AtEnd()) {
      ReadNextLine();
      LinePos = 1;
    } else {
      kind = tkEof;
      text = kEmptyText;
      tokenStart_ = 0;
      return Tag::None;
    }
  }
  const std::size_t start = LinePos - 1;
  const std::size_t size = Line.size();
  tokenStart_ = LinePos;
  if (start >= size) {
    // The line's end: a blank, or nothing after a paragraph or line mark.
    kind = tkSpace;
    if (NoLineEndSpace) {
      NoLineEndSpace = false;
      text = kEmptyText;
    } else {
      text = kLineEndBlank;
    }
    LinePos = 0;
    if (capturing_) Capture(text);
    return Tag::None;
  }
  const char* line = Line.data();
  const unsigned char first = static_cast<unsigned char>(line[start]);
  NoLineEndSpace = false;
  if (first == '<') {
    const void* close = std::memchr(line + start + 1, '>', size - start - 1);
    if (close != nullptr) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(close) - (line + start)) + 1;
      text = std::string_view(line + start, length);
      LinePos = start + length + 1;
    } else {
      // Closed by the line's end: ">" is added.
      unclosedTag_.assign(line + start, size - start);
      unclosedTag_.push_back('>');
      text = unclosedTag_;
      LinePos = size + 1;
    }
    if (__builtin_expect(pendingMissing_, 0)) WarnMissing();
    return HandleTag(kind, text);
  }
  std::size_t end = start + 1;
  if (reading::kByteClass.of[first] & reading::kStartsWord) {
    kind = tkWord;
    if (!wordsMarked_) MarkWords();
    end = reading::WordEnd(wordBits_.data(), end);
  } else {
    kind = (reading::kByteClass.of[first] & reading::kBlank) ? tkSpace : tkPunct;
  }
  text = std::string_view(line + start, end - start);
  LinePos = end + 1;
  if (kind != tkWord) {
    if (__builtin_expect(first >= 0xC2 && !utf8Noted_ && !Utf8Source, 0)) NoteHighByte(start);
    if (__builtin_expect(pendingMissing_, 0)) WarnMissing();
  }
  if (capturing_) Capture(text);
  return Tag::None;
}

// Warnings of the characters that became "?" in the token just read.
void TReadMST::WarnMissing() {
  while (nextMissing_ < missing_.size() && missing_[nextMissing_].At < LinePos - 1) {
    const MissingCharacter& missing = missing_[nextMissing_];
    Warn(columns_[missing.At], missing.Id, missing.Argument);
    ++nextMissing_;
  }
  pendingMissing_ = nextMissing_ < missing_.size();
  UpdatePlainPath();
}

// The tag's kind and the reader's work come from its family in the tag list
// (the second character), so that an unknown tag of a family ("<Fx>", "<SD1>")
// is read as its family's; the tag's value is its row of the list.
Tag TReadMST::HandleTag(TTokenKind& kind, std::string_view text) {
  const unsigned char second = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
  const char third = text.size() > 2 ? text[2] : 0;
  const TagFamily family = kTagFamilies.of[second];
  kind = family.Kind();
  const Tag tag = TagOf(text);
  switch (family.Work) {
    case TagFamilyWork::NoWork:
      return tag;
    case TagFamilyWork::LineMark:
      if (third == 'M' || third == 'L') NoLineEndSpace = true;
      return tag;
    case TagFamilyWork::SyncMark:
      if (tag == Tag::BookMark) {
        BookMark(text);
      } else if (tag == Tag::ChapterMark) {
        NumberMark(text, true);
      } else if (tag == Tag::VerseMark) {
        NumberMark(text, false);
      }
      return tag;
    case TagFamilyWork::PartMark:
      HeaderSelector = 0;
      if (HeaderU.empty()) HeaderU = "Psalm";
      break;
    case TagFamilyWork::HeaderField:
      HeaderSelector = third;
      if (tag == Tag::HeaderEnd) HeaderEnded = true;
      break;
    case TagFamilyWork::TitleBlock:
      HeaderSelector = 0;
      // By the third character alone, so "<TTx>" opens the title too.
      switch (third) {
        case 'T': Title.clear(); InTT = true; break;
        case 'B': InTB = true; break;
        case 'H': InTH = true; break;
        case 'S': InTS = true; break;
        case 'N': ShortTitle.clear(); InTN = true; break;
        case 't': InTT = false; break;
        case 'b': InTB = false; break;
        case 'h': InTH = false; break;
        case 's': InTS = false; break;
        case 'n': InTN = false; BookName = ShortTitle; break;
        default: break;
      }
      break;
    case TagFamilyWork::EndMark:
      HeaderSelector = 0;
      PrevBookNumber = BookNumber;
      BookNumber = 91;
      if (third == 'Z') CloseSource();
      break;
  }
  UpdateCapturing();
  return tag;
}

void TReadMST::BookMark(std::string_view tag) {
  BookName.assign(tag.data() + 3, tag.size() - 4);
  PrevBookNumber = BookNumber;
  if (!BookName.empty()) {
    BookNumber = BookLookup(BookName);
  } else {
    ++BookNumber;  // wraps from 255 to 0
    BookName = BookNameOf(BookNumber);
  }
  Title = BookName;
  ShortTitle = Title;
}

void TReadMST::NumberMark(std::string_view tag, bool chapter) {
  std::string& text = chapter ? ChapterStr : VerseStr;
  std::uint8_t& number = chapter ? ChapterNumber : VerseNumber;
  text.assign(tag.data() + 3, tag.size() - 4);
  if (text.empty()) {
    ++number;  // wraps from 255 to 0
    text = std::to_string(number);
  } else {
    int value = 0;
    if (ParseMarkNumber(text, value)) {
      number = static_cast<std::uint8_t>(value);
    } else if (chapter) {
      messages_.ShowMessage("Non-numeric chapter: " + BookName + " " + ChapterStr);
    } else {
      messages_.ShowMessage("Non-numeric verse: " + BookName + " " + ChapterStr + ":" + VerseStr);
    }
  }
  if (chapter) {
    VerseStr = "0";
    VerseNumber = 0;
  }
}

void TReadMST::Capture(std::string_view text) {
  std::string* field = nullptr;
  const char* separator = nullptr;
  switch (HeaderSelector) {
    case 0: break;
    case '1': field = &Header1; break;
    case '2': field = &Header2; break;
    case '3': field = &Header3; break;
    case '4': field = &Header4; break;
    case 'A': field = &HeaderA; break;
    case 'C': field = &HeaderC; break;
    case 'E': field = &HeaderE; break;
    case 'L': field = &HeaderL; break;
    case 'P': field = &HeaderP; break;
    case 'S': field = &HeaderS; break;
    case 'T': field = &HeaderT; break;
    case 'U': field = &HeaderU; break;
    case 'V': field = &HeaderV; break;
    case 'O': field = &HeaderO; separator = ". "; break;
    case 'R': field = &HeaderR; separator = " "; break;
    case 'Y': field = &HeaderY; separator = " "; break;
    case 'W': field = &HeaderW; separator = " \xA9 "; break;
    default: break;
  }
  if (field != nullptr) {
    *field += text;
    // The status display shows these four together, each piece followed by its separator.
    if (separator != nullptr) {
      HeaderJoined += text;
      HeaderJoined += separator;
    }
  } else if (InTT) {
    Title += text;
  } else if (InTB || InTH || InTS) {
    // These blocks take the text and keep nothing.
  } else if (InTN) {
    ShortTitle += text;
  }
}

}  // namespace mst
