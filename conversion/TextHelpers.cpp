#include "conversion/TextHelpers.h"

#include <string_view>

#include "conversion/Paths.h"
#include "conversion/TextFile.h"

namespace mst {

namespace {

// Replacement of a code page 1252 byte in ToAscii, or nullptr to keep the byte.
const char* AsciiSpelling(unsigned char c) {
  switch (c) {
    case 0x85: return "...";
    case 0x8C: return "OE";
    case 0x91: return "'";
    case 0x92: return "'";
    case 0x93: return "\"";
    case 0x94: return "\"";
    case 0x96: return "--";
    case 0x97: return "--";
    case 0x99: return "(TM)";
    case 0x9C: return "oe";
    case 0xA9: return "(C)";
    case 0xAE: return "(R)";
    case 0xB4: return "'";
    case 0xC6: return "AE";
    case 0xE6: return "ae";
    default: return nullptr;
  }
}

constexpr std::size_t kWidth = 72;

}  // namespace

void ToAsciiInto(const std::string& text, std::string& out) {
  // Most tokens are plain ASCII: copy them whole.
  std::size_t high = 0;
  while (high < text.size() && static_cast<unsigned char>(text[high]) < 0x80) ++high;
  if (high == text.size()) {
    out.assign(text);
    return;
  }
  out.assign(text, 0, high);
  for (char c : std::string_view(text).substr(high)) {
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
    } else if (const char* spelling = AsciiSpelling(static_cast<unsigned char>(c))) {
      out += spelling;
    } else {
      out += c;
    }
  }
}

std::string ToAscii(const std::string& text) {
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
