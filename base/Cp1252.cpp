/*
 * Converts between code page 1252 bytes, Unicode code points and UTF-8. The UTF-8 form of each of
 * the 256 bytes is worked out at compile time, by way of its code point, and the conversions to
 * UTF-8 only copy entries out of that table. The way back searches the 32 irregular code points
 * instead. Escaping control bytes stands apart and uses neither table.
 */
#include "base/Cp1252.h"

#include <array>

namespace mst {
namespace {

// Code points of 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Utf8Char {
  char Bytes[3] = {};
  unsigned char Length = 0;
};

constexpr char32_t CodePointOf(unsigned byte) {
  return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t(byte);
}

// Byte 0x80 has code point 0x20AC, which takes the last branch and gives E2 82 AC.
constexpr Utf8Char Encode(char32_t cp) {
  Utf8Char c;
  if (cp < 0x80) {
    c.Bytes[0] = char(cp);
    c.Length = 1;
  } else if (cp < 0x800) {
    c.Bytes[0] = char(0xC0 | (cp >> 6));
    c.Bytes[1] = char(0x80 | (cp & 0x3F));
    c.Length = 2;
  } else {  // every character of the code page lies below U+10000
    c.Bytes[0] = char(0xE0 | (cp >> 12));
    c.Bytes[1] = char(0x80 | ((cp >> 6) & 0x3F));
    c.Bytes[2] = char(0x80 | (cp & 0x3F));
    c.Length = 3;
  }
  return c;
}

constexpr std::array<Utf8Char, 256> BuildTable() {
  std::array<Utf8Char, 256> table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = Encode(CodePointOf(b));
  return table;
}

constexpr std::array<Utf8Char, 256> kUtf8 = BuildTable();

}  // namespace

// The view points into the constant table, so it stays valid after the call; it is not
// NUL-terminated.
std::string_view Cp1252CharToUtf8(unsigned char byte) {
  const Utf8Char& c = kUtf8[byte];
  return std::string_view(c.Bytes, c.Length);
}

char32_t Cp1252CodePoint(unsigned char byte) { return CodePointOf(byte); }

int Cp1252ByteOf(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  // Code point 0x80 itself ends at -1, since byte 0x80 stands for 0x20AC; 0x81 is found at its own
  // number.
  for (unsigned b = 0x80; b <= 0x9F; ++b) {
    if (kHighControls[b - 0x80] == cp) return static_cast<int>(b);
  }
  return -1;
}

void AppendCp1252AsUtf8(std::string& out, std::string_view text) {
  for (char ch : text) {
    // Where char is signed, a byte from 0x80 on would index below the table without the cast.
    const Utf8Char& c = kUtf8[static_cast<unsigned char>(ch)];
    out.append(c.Bytes, c.Length);
  }
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // A lower bound: bytes from 0x80 on grow to two or three.
  out.reserve(text.size());
  AppendCp1252AsUtf8(out, text);
  return out;
}

std::string ShowControlBytes(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace mst
