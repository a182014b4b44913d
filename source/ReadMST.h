#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/TextFile.h"
#include "source/BookTables.h"
#include "source/MessageSink.h"
#include "source/TagTable.h"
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
  // The file opened last (unknown before the first Open).
  const FileIdentity& Identity() const { return identity_; }
  // Whether the file's size or change time differ now (or when it was closed)
  // from when it was opened: another program wrote it while it was read.
  bool Changed() const;

 private:
  struct Stamp {
    long long Size = 0;
    long long ChangeSeconds = 0;
    long ChangeNanoseconds = 0;
    bool operator!=(const Stamp& other) const {
      return Size != other.Size || ChangeSeconds != other.ChangeSeconds ||
             ChangeNanoseconds != other.ChangeNanoseconds;
    }
  };
  bool StampNow(Stamp& stamp) const;
  bool Fill();
  std::FILE* file_ = nullptr;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  FileIdentity identity_;
  Stamp opened_;
  bool changedBeforeClose_ = false;
};

// The tokeniser's tables and its word scan, here for the reader's inline path.
namespace reading {

// What a byte does: it starts a word (an ASCII letter), it continues one (a
// letter or the hyphen), it is a blank, or it opens a tag.
enum : unsigned char { kStartsWord = 1, kContinuesWord = 2, kBlank = 4, kOpensTag = 8 };

struct ByteClassTable {
  unsigned char of[256] = {};
  constexpr ByteClassTable() {
    for (int c = 'A'; c <= 'Z'; ++c) of[c] = of[c + ('a' - 'A')] = kStartsWord | kContinuesWord;
    of[static_cast<int>('-')] = kContinuesWord;
    of[static_cast<int>(' ')] = of[static_cast<int>('\t')] = kBlank;
    of[static_cast<int>('<')] = kOpensTag;
  }
};
inline constexpr ByteClassTable kByteClass;

// The kind of the token that a byte starts on the inline path; tkEof sends it
// the other way: "<" opens a tag, and a byte of 0xC2 or more may start UTF-8
// text that the reader warns of.
struct PlainKindTable {
  TTokenKind of[256] = {};
  constexpr PlainKindTable() {
    for (int c = 0; c < 256; ++c) {
      of[c] = (kByteClass.of[c] & kStartsWord) ? tkWord : (kByteClass.of[c] & kBlank) ? tkSpace : tkPunct;
      if (c >= 0xC2) of[c] = tkEof;
    }
    of[static_cast<int>('<')] = tkEof;
  }
};
inline constexpr PlainKindTable kPlainKind;

// Bit i of word i / 64 set: byte i of line continues a word (a letter or a
// hyphen). Covers the line, its terminating NUL (never set) and the rest of
// the last word (never set); bits holds (size + 64) / 64 words.
void MarkWordBytes(const char* line, std::size_t size, std::uint64_t* bits);
// Position of the first byte at from or later (before size) that ends a run
// of text: "<", or with high every byte of 0xC2 or more; size when none does.
// Sixteen bytes at a time.
std::size_t RunEnd(const char* line, std::size_t from, std::size_t size, bool high);

// Position of the first byte from position from on (from at most the line's
// size) that continues no word, by the bits of MarkWordBytes. Each step reads
// one word of bits, so the end of a word costs a load and a bit scan, not a
// loop over its bytes.
inline std::size_t WordEnd(const std::uint64_t* bits, std::size_t from) {
  std::size_t index = from >> 6;
  std::uint64_t stops = ~bits[index] >> (from & 63);
  if (stops != 0) return from + static_cast<std::size_t>(__builtin_ctzll(stops));
  // The word runs into the next 64 bytes; the NUL after the line stops it.
  while ((stops = ~bits[++index]) == 0) {
  }
  return index * 64 + static_cast<std::size_t>(__builtin_ctzll(stops));
}

// End of the token that holds byte at of text, whose first byte starts a
// token, as the reader cuts its tokens: a letter starts a word that letters
// and hyphens continue, every other byte is a token of its own. For a writer
// that takes runs of text and must act where a token ends.
inline std::size_t TokenEnd(std::string_view text, std::size_t at) {
  auto continues = [&](std::size_t i) {
    return (kByteClass.of[static_cast<unsigned char>(text[i])] & kContinuesWord) != 0;
  };
  if (!continues(at)) return at + 1;
  // In a group of letters and hyphens, hyphens before the first letter are
  // tokens of their own (the group cannot begin before text unless with them).
  for (std::size_t i = at; !(kByteClass.of[static_cast<unsigned char>(text[i])] & kStartsWord); --i) {
    if (i == 0 || !continues(i - 1)) return at + 1;
  }
  std::size_t end = at + 1;
  while (end < text.size() && continues(end)) ++end;
  return end;
}

}  // namespace reading

// Turns one Marked Scripture Text file into tokens and keeps the book, chapter
// and verse, the titles and the header fields for the writers and the status display.
class TReadMST {
 public:
  explicit TReadMST(MessageSink& messages) : messages_(messages) {}

  bool OpenSource(const std::string& path);
  // The first steps of OpenSource: opens the file and reads its first line, but
  // leaves the header part to ReadToken (the check reads every token once).
  bool BeginSource(const std::string& path);
  // The token's kind, text and tag (Tag::None for a token that is no tag). The
  // text is a view into Line (or into the reader's own storage), valid until
  // the next ReadToken or CloseSource.
  void ReadToken(TTokenKind& kind, std::string_view& text, Tag& tag);
  void ReadToken(TTokenKind& kind, std::string_view& text) {
    Tag tag;
    ReadToken(kind, text, tag);
  }
  // The same, with the text copied into the caller's string (its buffer is reused).
  void ReadToken(TTokenKind& kind, std::string& text);
  // As ReadToken, but words, blanks and punctuation come as one token of kind
  // tkText: the run of them up to the next tag or line end (or the checkpoint
  // of a long line), the same bytes that ReadToken gives one by one. While a
  // header field or title block takes the text, tokens come one by one.
  void ReadTextRun(TTokenKind& kind, std::string_view& text, Tag& tag);

  // The token loop takes the window's messages and looks for a cancel at each
  // checkpoint: before the first token of every line, and in a long line before
  // the first token that starts kCheckpointBytes or more after the last
  // checkpoint, so a line of any length still answers Cancel. The first token
  // after OpenSource is at a checkpoint.
  static constexpr std::size_t kCheckpointBytes = std::size_t{1} << 16;
  bool AtCheckpoint() const { return LinePos == 0 || LinePos > checkpoint_; }
  // Called at a checkpoint: the next one is the next line's start or
  // kCheckpointBytes further on in this line.
  void PassCheckpoint() { checkpoint_ = (LinePos == 0 ? 0 : LinePos - 1) + kCheckpointBytes; }
  void CloseSource();
  // Where the last token stands; no place before the first token of the text
  // (after OpenSource) and at the end of input.
  SourcePlace Place() const;

  SourceLineReader SourceFile;
  std::string FileName;
  // Why the last OpenSource returned false: the system's reason.
  std::string OpenFailure;
  std::string Line;
  std::size_t LinePos = 0;  // 1-based position of the next character; 0: read a new line
  bool IsOpen = false;
  bool NoLineEndSpace = false;
  // Inside "<TT>" (its text goes to Title), "<TB>", "<TH>", "<TS>", "<TN>" (to ShortTitle).
  bool InTT = false, InTB = false, InTH = false, InTS = false, InTN = false;
  char HeaderSelector = 0;
  std::string BookName;
  std::string ChapterStr;
  std::string VerseStr;
  std::string Title;
  std::string ShortTitle;
  // Header fields by tag ("<H1>" Header1, ...); HeaderU, the word before a psalm's number, defaults to "Psalm".
  std::string Header1, Header2, Header4, Header3, HeaderP, HeaderC, HeaderA, HeaderT,
      HeaderJoined, HeaderE, HeaderL, HeaderS, HeaderU, HeaderV;
  // The four fields that HeaderJoined shows together, each as the source gives it.
  std::string HeaderO, HeaderR, HeaderW, HeaderY;
  // The source's header part as read: its bytes from the first header tag up to
  // the tag that ends it, each source line ended by CR LF (empty without header tags).
  std::string HeaderPart;
  std::time_t SourceDate = 0;  // last change of the source file
  BookNumberT BookNumber = 0;
  BookNumberT PrevBookNumber = 0;
  std::uint8_t ChapterNumber = 0;
  std::uint8_t VerseNumber = 0;
  // Place of the last token: lines count from 1, columns are bytes from 1 as
  // stored in the file. TokenColumn() 0: no token in hand.
  std::size_t LineNumber = 0;
  std::size_t TokenColumn() const {
    return tokenStart_ == 0 || columns_.empty() ? tokenStart_ : columns_[tokenStart_ - 1];
  }
  // The header part ended with a "<H0...>" tag.
  bool HeaderEnded = false;
  // The file began with a UTF-8 byte-order mark: its lines are read as UTF-8
  // and turned into code page 1252.
  bool Utf8Source = false;

 private:
  __attribute__((noinline)) void ReadNextLine();
  void MarkLine();
  // The token that the inline path does not take; returns its tag.
  Tag ReadOtherToken(TTokenKind& kind, std::string_view& text);
  // Rare paths of the token loop, kept out of ReadToken's way.
  __attribute__((noinline, cold)) void DecodeUtf8Line();
  __attribute__((noinline, cold)) void NoteHighByte(std::size_t start);
  __attribute__((noinline, cold)) void WarnMissing();
  void Warn(std::size_t column, FindingId id, std::string_view argument);
  void Warn(std::size_t line, std::size_t column, FindingId id, std::string_view argument);
  Tag HandleTag(TTokenKind& kind, std::string_view text);
  void BookMark(std::string_view tag);
  void NumberMark(std::string_view tag, bool chapter);
  void Capture(std::string_view text);
  // Whether a header field or a title block takes the text (rare after the
  // header); kept in one flag because every token asks.
  void UpdateCapturing() {
    capturing_ = HeaderSelector != 0 || InTT || InTB || InTH || InTS || InTN;
    UpdatePlainPath();
  }
  bool capturing_ = false;
  // LinePos past which the next checkpoint falls (0: at the next token).
  std::size_t checkpoint_ = 0;
  // Whether the usual token may take the inline path: nothing captures text
  // and no character of the line waits to be warned of.
  void UpdatePlainPath() {
    plainPath_ = !capturing_ && !pendingMissing_;
    tokenPath_ = plainPath_ && wordsMarked_;
  }
  bool plainPath_ = true;
  // The same for ReadToken, which needs the line's words marked.
  bool tokenPath_ = true;
  // A tag that the line's end closes: its ">" is not in Line.
  std::string unclosedTag_;
  // Which bytes of Line continue a word (reading::MarkWordBytes): made when
  // the line is read, or once runs are read when a word is first wanted.
  std::vector<std::uint64_t> wordBits_;
  bool wordsMarked_ = false;
  void MarkWords();
  bool runs_ = false;  // ReadTextRun was called
  __attribute__((noinline, cold)) void StartRuns() { runs_ = true; }
  // The token of the line's bytes from start to end, of no tag, as the next.
  void TakePlain(TTokenKind& kind, std::string_view& text, Tag& tag, TTokenKind plainKind, std::size_t start,
                 std::size_t end) {
    text = std::string_view(Line.data() + start, end - start);
    kind = plainKind;
    tag = Tag::None;
    tokenStart_ = LinePos;
    LinePos = end + 1;
    NoLineEndSpace = false;
  }
  __attribute__((noinline)) std::size_t ExtendRun(std::size_t start, std::size_t end);
  std::size_t TokenStartFrom(std::size_t start, std::size_t at);
  // File column of each byte of a decoded UTF-8 line (and one past its end);
  // empty while the line's bytes are the file's.
  std::vector<std::uint32_t> columns_;
  // Characters of a decoded line that became "?", by position in Line, with their warning.
  struct MissingCharacter {
    std::size_t At;
    FindingId Id;
    std::string Argument;  // the character's code point or the byte
  };
  std::vector<MissingCharacter> missing_;
  std::size_t nextMissing_ = 0;
  bool pendingMissing_ = false;  // missing_ holds characters not yet warned of
  // 1-based position in Line where the last token starts (one past the end for
  // the line end); 0: no token in hand. The column is made from it on demand.
  std::size_t tokenStart_ = 0;
  bool utf8Noted_ = false;  // the warning about UTF-8-looking text was given
  // The first UTF-8 sequence seen in a code page 1252 source (Line 0: none yet).
  struct Utf8Sighting {
    std::size_t Line = 0;
    std::size_t Column = 0;
    char32_t CodePoint = 0;
  };
  Utf8Sighting utf8First_;

  MessageSink& messages_;
};

inline void TReadMST::ReadToken(TTokenKind& kind, std::string_view& text, Tag& tag) {
  // The usual token: a word, a blank or a punctuation mark inside the line.
  // LinePos 0 (a new line is due) gives a start past every line, so it takes
  // the other way too.
  const std::size_t start = LinePos - 1;
  if (start < Line.size() && tokenPath_) {
    const char* line = Line.data();
    const TTokenKind plainKind = reading::kPlainKind.of[static_cast<unsigned char>(line[start])];
    if (plainKind != tkEof) {
      // A word ends at its first byte that continues no word; any other token
      // is its one byte.
      std::size_t end = start + 1;
      if (plainKind == tkWord) end = reading::WordEnd(wordBits_.data(), end);
      TakePlain(kind, text, tag, plainKind, start, end);
      return;
    }
  }
  tag = ReadOtherToken(kind, text);
}

inline void TReadMST::ReadTextRun(TTokenKind& kind, std::string_view& text, Tag& tag) {
  if (__builtin_expect(!runs_, 0)) StartRuns();
  const std::size_t start = LinePos - 1;
  if (start < Line.size() && plainPath_) {
    const char* line = Line.data();
    // Bytes that may start UTF-8 are looked at one by one until the source is known.
    std::size_t end = reading::RunEnd(line, start, Line.size(), !utf8Noted_ && !Utf8Source);
    // The usual run ends at "<" or at the line's end, before the checkpoint.
    if (__builtin_expect((end < Line.size() && line[end] != '<') || end > checkpoint_, 0)) {
      end = ExtendRun(start, end);
    }
    if (end != start) {
      TakePlain(kind, text, tag, tkText, start, end);
      return;
    }
  }
  tag = ReadOtherToken(kind, text);
}

// Whole decimal number from 0 to 255 (an optional sign allowed), as the marks accept.
bool ParseMarkNumber(std::string_view text, int& value);

}  // namespace mst
