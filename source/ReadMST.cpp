#include "source/ReadMST.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "conversion/Errors.h"
#include "conversion/Paths.h"

namespace mst {

namespace {

constexpr std::size_t kReadBufferSize = 1 << 16;

bool IsLetter(char c) { return static_cast<unsigned char>((c | 0x20) - 'a') < 26; }

// Bytes that continue a word: ASCII letters and the hyphen.
struct WordCharTable {
  bool continues[256] = {};
  constexpr WordCharTable() {
    for (int c = 'A'; c <= 'Z'; ++c) continues[c] = continues[c + ('a' - 'A')] = true;
    continues[static_cast<int>('-')] = true;
  }
};
constexpr WordCharTable kWordChars;

}  // namespace

SourceLineReader::~SourceLineReader() { Close(); }

bool SourceLineReader::Open(const std::string& path, std::string& reason) {
  Close();
  name_ = path;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    reason = std::strerror(errno);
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

void SourceLineReader::Close() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  pos_ = end_ = 0;
}

bool ParseMarkNumber(const std::string& text, int& value) {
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

bool TReadMST::OpenSource(const std::string& path) {
  NoLineEndSpace = false;
  BookNumber = PrevBookNumber = ChapterNumber = VerseNumber = 0;
  FileName = path;
  try {
    std::string reason;
    std::string openPath = PlatformPath(path);
    if (!SourceFile.Open(openPath, reason)) {
      IsOpen = false;
      return false;
    }
    struct stat info {};
    if (::stat(openPath.c_str(), &info) == 0) SourceDate = info.st_mtime;
    SourceFile.ReadLine(Line);
    LinePos = 1;
    IsOpen = true;
    for (std::string* field : {&Header1, &Header2, &Header4, &Header3, &HeaderP, &HeaderC, &HeaderA,
                               &HeaderT, &HeaderJoined, &HeaderE, &HeaderL, &HeaderS, &HeaderU,
                               &HeaderV}) {
      field->clear();
    }
    InTT = InTB = InTH = InTS = InTN = false;
    HeaderSelector = 0;
    UpdateCapturing();
    HeaderPart.clear();
    TTokenKind kind = tkEof;
    std::string text;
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
      ReadToken(kind, text);
      if (kind == tkEof) break;
      if (kind != tkHeaderTag) continue;
      if (!inHeader) {
        inHeader = true;
        from = start;
      }
      if (text.size() > 2 && text[2] == '0') {
        HeaderPart.append(Line, from, start - from);
        break;
      }
    }
    return true;
  } catch (const IoError&) {
    SourceFile.Close();
    IsOpen = false;
    return false;
  }
}

void TReadMST::CloseSource() {
  if (IsOpen) {
    SourceFile.Close();
    IsOpen = false;
  }
}

void TReadMST::ReadToken(TTokenKind& kind, std::string& text) {
  text.clear();
  if (LinePos == 0) {
    if (IsOpen && !SourceFile.AtEnd()) {
      SourceFile.ReadLine(Line);
      LinePos = 1;
    } else {
      kind = tkEof;
      return;
    }
  }
  if (LinePos > Line.size()) {
    kind = tkSpace;
    if (NoLineEndSpace) {
      NoLineEndSpace = false;
    } else {
      text.push_back(' ');
    }
    LinePos = 0;
    if (capturing_) Capture(text);
    return;
  }
  const std::size_t start = LinePos - 1;
  const char first = Line[start];
  NoLineEndSpace = false;
  if (first == '<') {
    std::size_t close = Line.find('>', start + 1);
    std::size_t end = close == std::string::npos ? Line.size() : close;
    text.append(Line.data() + start, end - start);
    text.push_back('>');
    LinePos = (close == std::string::npos ? Line.size() : close + 1) + 1;
    HandleTag(kind, text);
    return;
  }
  if (IsLetter(first)) {
    std::size_t end = start + 1;
    const char* line = Line.data();
    const std::size_t size = Line.size();
    while (end < size && kWordChars.continues[static_cast<unsigned char>(line[end])]) ++end;
    text.append(line + start, end - start);
    LinePos = end + 1;
    kind = tkWord;
  } else {
    text.push_back(first);
    LinePos = start + 2;
    kind = (first == ' ' || first == '\t') ? tkSpace : tkPunct;
  }
  if (capturing_) Capture(text);
}

void TReadMST::HandleTag(TTokenKind& kind, const std::string& tag) {
  const char second = tag.size() > 1 ? tag[1] : 0;
  const char third = tag.size() > 2 ? tag[2] : 0;
  switch (second) {
    case 'B':
      kind = tkBookTitleTag;
      HeaderSelector = 0;
      if (HeaderU.empty()) HeaderU = "Psalm";
      break;
    case 'C':
      kind = tkFormatTag;
      if (third == 'M' || third == 'L') NoLineEndSpace = true;
      break;
    case 'F':
      kind = tkFontTag;
      break;
    case 'H':
      kind = tkHeaderTag;
      HeaderSelector = third;
      break;
    case 'J':
      kind = tkJustifyTag;
      break;
    case 'S':
      kind = tkSyncTag;
      if (third == 'B') {
        BookMark(tag);
      } else if (third == 'C') {
        NumberMark(tag, true);
      } else if (third == 'V') {
        NumberMark(tag, false);
      }
      break;
    case 'T':
      kind = tkBookTitleTag;
      HeaderSelector = 0;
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
    case 'Z':
      kind = tkEndTag;
      HeaderSelector = 0;
      PrevBookNumber = BookNumber;
      BookNumber = 91;
      if (third == 'Z') CloseSource();
      break;
    default:
      kind = tkFormatTag;
      break;
  }
  UpdateCapturing();
}

void TReadMST::BookMark(const std::string& tag) {
  BookName.assign(tag, 3, tag.size() - 4);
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

void TReadMST::NumberMark(const std::string& tag, bool chapter) {
  std::string& text = chapter ? ChapterStr : VerseStr;
  std::uint8_t& number = chapter ? ChapterNumber : VerseNumber;
  text.assign(tag, 3, tag.size() - 4);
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

void TReadMST::Capture(const std::string& text) {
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
    case 'O': separator = ". "; break;
    case 'R': separator = " "; break;
    case 'Y': separator = " "; break;
    case 'W': separator = " \xA9 "; break;
    default: break;
  }
  if (field != nullptr) {
    *field += text;
  } else if (separator != nullptr) {
    HeaderJoined += text;
    HeaderJoined += separator;
  } else if (InTT) {
    Title += text;
  } else if (InTB || InTH || InTS) {
    // These blocks take the text and keep nothing.
  } else if (InTN) {
    ShortTitle += text;
  }
}

}  // namespace mst
