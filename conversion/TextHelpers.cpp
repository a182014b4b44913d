#include "conversion/TextHelpers.h"

#include <string_view>

#include "conversion/Paths.h"
#include "conversion/TextFile.h"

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

constexpr std::size_t kWidth = 72;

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

void WriteWrapped(TextFile& file, std::string& text) {
  do {
    std::size_t mark = text.find("<CM>");
    if (mark != std::string::npos && mark < kWidth) {
      file.WriteLine(TrimRight(text.substr(0, mark)));
      text.erase(0, mark + 4);
    } else if (text.size() <= kWidth) {
      file.WriteLine(TrimRight(text));
      text.clear();
    } else {
      std::size_t blank = text.rfind(' ', kWidth - 1);
      if (blank != std::string::npos) {
        file.WriteLine(TrimRight(text.substr(0, blank)));
        text.erase(0, blank + 1);
      } else {
        file.WriteLine(TrimRight(text));
        text.clear();
      }
    }
  } while (!text.empty());
}

}  // namespace mst
