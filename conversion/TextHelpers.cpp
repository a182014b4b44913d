#include "conversion/TextHelpers.h"

#include <string_view>

#include "base/Paths.h"
#include "base/TextFile.h"

namespace mst {

namespace {

// Spelling of each byte in ToAscii: the typographic characters of code page
// 1252 become plain ASCII, every other byte stays itself (size 0 marks it).
struct AsciiSpellingTable {
  char text[256][4] = {};
  unsigned char size[256] = {};
  constexpr void Set(unsigned char c, const char* spelling) {
    std::size_t n = 0;
    while (spelling[n] != 0) {
      text[c][n] = spelling[n];
      ++n;
    }
    size[c] = static_cast<unsigned char>(n);
  }
  constexpr AsciiSpellingTable() {
    Set(0x85, "...");
    Set(0x8C, "OE");
    Set(0x91, "'");
    Set(0x92, "'");
    Set(0x93, "\"");
    Set(0x94, "\"");
    Set(0x96, "--");
    Set(0x97, "--");
    Set(0x99, "(TM)");
    Set(0x9C, "oe");
    Set(0xA9, "(C)");
    Set(0xAE, "(R)");
    Set(0xB4, "'");
    Set(0xC6, "AE");
    Set(0xE6, "ae");
  }
};
constexpr AsciiSpellingTable kAsciiSpelling;

}  // namespace

void ToAsciiInto(std::string_view text, std::string& out) {
  out.clear();
  // The bytes that keep themselves are appended a run at a time.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (kAsciiSpelling.size[c] == 0) continue;
    out.append(text.data() + run, i - run);
    out.append(kAsciiSpelling.text[c], kAsciiSpelling.size[c]);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

std::string ToAscii(std::string_view text) {
  std::string out;
  ToAsciiInto(text, out);
  return out;
}

std::string AsciiQuotes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 0x93:
      case 0x94: out += '"'; break;
      case 0x91:
      case 0x92:
      case 0xB4: out += '\''; break;
      case 0x97: out += "---"; break;
      default: out += c; break;
    }
  }
  return out;
}

namespace {

// Writes the text without its trailing bytes of 32 and below.
void WriteTrimmedLine(TextFile& file, std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  file.WriteLine(text.substr(0, end));
}

}  // namespace

void WriteWrapped(TextFile& file, std::string& text) {
  // Lines are cut from the front of a view; the first "<CM>" is searched for
  // again only once the lines have passed it.
  constexpr std::string_view kMark = "<CM>";
  std::string_view rest = text;
  std::size_t mark = rest.find(kMark);
  do {
    if (mark != std::string_view::npos && mark < kTextLineWidth) {
      WriteTrimmedLine(file, rest.substr(0, mark));
      rest.remove_prefix(mark + kMark.size());
      mark = rest.find(kMark);
    } else if (rest.size() <= kTextLineWidth) {
      WriteTrimmedLine(file, rest);
      rest = {};
    } else {
      const std::size_t blank = rest.rfind(' ', kTextLineWidth - 1);
      if (blank != std::string_view::npos) {
        WriteTrimmedLine(file, rest.substr(0, blank));
        rest.remove_prefix(blank + 1);
        // The mark lay past the blank (at column 72 or later).
        if (mark != std::string_view::npos) mark -= blank + 1;
      } else {
        WriteTrimmedLine(file, rest);
        rest = {};
      }
    }
  } while (!rest.empty());
  text.clear();
}

}  // namespace mst
