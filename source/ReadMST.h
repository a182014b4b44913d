#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "source/BookTables.h"
#include "source/MessageSink.h"
#include "source/Tokens.h"

namespace mst {

// Reads a source file line by line through a large buffer: a line ends at LF,
// a CR right before that LF belongs to the line end, and a last line without a
// line end is still a line.
class SourceLineReader {
 public:
  SourceLineReader() = default;
  SourceLineReader(const SourceLineReader&) = delete;
  SourceLineReader& operator=(const SourceLineReader&) = delete;
  ~SourceLineReader();

  bool Open(const std::string& path, std::string& reason);
  // Reads the next line into line (empty at the end). Throws IoError on a read error.
  void ReadLine(std::string& line);
  bool AtEnd();
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  bool Fill();
  std::FILE* file_ = nullptr;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
};

// Turns one Marked Scripture Text file into tokens and keeps the book, chapter
// and verse, the titles and the header fields for the writers and the status display.
class TReadMST {
 public:
  explicit TReadMST(MessageSink& messages) : messages_(messages) {}

  bool OpenSource(const std::string& path);
  // The token's kind and text; text is overwritten (its buffer is reused).
  void ReadToken(TTokenKind& kind, std::string& text);
  void CloseSource();

  SourceLineReader SourceFile;
  std::string FileName;
  std::string Line;
  std::size_t LinePos = 0;  // 1-based position of the next character; 0: read a new line
  bool IsOpen = false;
  bool NoLineEndSpace = false;
  bool InTT = false, InTB = false, InTH = false, InTS = false, InTN = false;
  char HeaderSelector = 0;
  std::string BookName;
  std::string ChapterStr;
  std::string VerseStr;
  std::string Title;
  std::string ShortTitle;
  std::string Header1, Header2, Header4, Header3, HeaderP, HeaderC, HeaderA, HeaderT,
      HeaderJoined, HeaderE, HeaderL, HeaderS, HeaderU, HeaderV;
  // The source's header part as read: its bytes from the first header tag up to
  // the tag that ends it, each source line ended by CR LF (empty without header tags).
  std::string HeaderPart;
  std::time_t SourceDate = 0;  // last change of the source file
  BookNumberT BookNumber = 0;
  BookNumberT PrevBookNumber = 0;
  std::uint8_t ChapterNumber = 0;
  std::uint8_t VerseNumber = 0;

 private:
  void HandleTag(TTokenKind& kind, const std::string& tag);
  void BookMark(const std::string& tag);
  void NumberMark(const std::string& tag, bool chapter);
  void Capture(const std::string& text);
  // Whether a header field or a title block takes the text (rare after the
  // header); kept in one flag because every token asks.
  void UpdateCapturing() { capturing_ = HeaderSelector != 0 || InTT || InTB || InTH || InTS || InTN; }
  bool capturing_ = false;

  MessageSink& messages_;
};

// Whole decimal number from 0 to 255 (an optional sign allowed), as the marks accept.
bool ParseMarkNumber(const std::string& text, int& value);

}  // namespace mst
