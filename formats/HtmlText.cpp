#include "formats/HtmlText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>

#include "base/ByteScan.h"
#include "base/Cp1252.h"

namespace mst {
namespace {

bool IsWideQuote(unsigned char byte) {
  return byte == 145 || byte == 146 || byte == 147 || byte == 148 || byte == 151;
}

bool IsPlainDecimal(std::string_view text) {
  if (text.empty() || (text[0] == '0' && text.size() > 1)) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

const char kHex[] = "0123456789ABCDEF";

// The escaped form of each byte, for text content and attributes, with the
// forbidden bytes kept or blank: a table each, as the e-book escapes every
// punctuation token.
struct EscapePiece {
  char Bytes[6] = {};
  unsigned char Length = 0;
  void AppendTo(std::string& out) const { out.append(Bytes, Length); }
};
using EscapeTable = std::array<EscapePiece, 256>;

bool IsForbiddenInXml(unsigned char byte) {
  const char32_t cp = Cp1252CodePoint(byte);
  return (cp < 32 && cp != '\t') || (cp >= 0x7F && cp < 0xA0);
}

EscapeTable BuildEscapes(bool attribute, ForbiddenBytes forbidden) {
  EscapeTable table{};
  for (unsigned b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    std::string_view text;
    if (byte == '&') {
      text = "&amp;";
    } else if (byte == '<') {
      text = "&lt;";
    } else if (byte == '>') {
      text = "&gt;";
    } else if (byte == '"' && attribute) {
      text = "&quot;";
    } else if (forbidden == ForbiddenBytes::Blank && IsForbiddenInXml(byte)) {
      text = " ";
    } else {
      text = Cp1252CharToUtf8(byte);
    }
    std::memcpy(table[b].Bytes, text.data(), text.size());
    table[b].Length = static_cast<unsigned char>(text.size());
  }
  return table;
}

// Text, attribute; text, attribute with the forbidden bytes blank.
const EscapeTable kEscapes[4] = {
    BuildEscapes(false, ForbiddenBytes::Kept), BuildEscapes(true, ForbiddenBytes::Kept),
    BuildEscapes(false, ForbiddenBytes::Blank), BuildEscapes(true, ForbiddenBytes::Blank)};

// The bytes that every table keeps as they are, in text and in an attribute:
// tab and the printable ASCII but '&', '<', '>' (and '"' in an attribute).
// The rest go through the table one by one.
struct PlainTable {
  bool Of[2][256] = {};
  constexpr PlainTable() {
    for (int attribute = 0; attribute < 2; ++attribute) {
      Of[attribute][static_cast<int>('\t')] = true;
      for (int b = 0x20; b < 0x7F; ++b) Of[attribute][b] = b != '&' && b != '<' && b != '>';
    }
    Of[1][static_cast<int>('"')] = false;
  }
};
constexpr PlainTable kPlain;

// Index of the first byte from i on (before end) that is not plain.
template <bool kAttribute>
std::size_t NextEscaped(const char* data, std::size_t i, std::size_t end) {
#if defined(__SSE2__)
  // Below 0x20 but tab, or of 0x80 and above (both below 0x20 as signed), DEL,
  // '&', '<', '>' (and '"').
  auto odd = [](__m128i bytes) {
    __m128i found = _mm_andnot_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
                                     _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)));
    found = _mm_or_si128(found, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))));
    found = _mm_or_si128(found, _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>'))));
    if (kAttribute) found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
    return found;
  };
#else
  auto odd = nullptr;
#endif
  return FindByte(data, i, end, odd, [](unsigned char c) { return !kPlain.Of[kAttribute][c]; });
}

// The plain bytes a stretch at a time, each other byte by the table.
template <bool kAttribute>
void AppendEscaped(std::string& out, std::string_view text, const EscapeTable& table) {
  const char* data = text.data();
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = NextEscaped<kAttribute>(data, from, text.size());
    out.append(data + from, at - from);
    if (at == text.size()) return;
    table[static_cast<unsigned char>(data[at])].AppendTo(out);
    from = at + 1;
  }
}

}  // namespace

HtmlPiece HtmlTextPiece(unsigned char byte) {
  if (byte == '"') return {"&quot;", 6};
  if (byte == '&') return {"&amp;", 1};
  // A lone ">" is punctuation; "<" cannot be (it starts a tag), but text must
  // never open an element, whatever the reader delivers.
  if (byte == '<') return {"&lt;", 1};
  if (byte == '>') return {"&gt;", 1};
  return {Cp1252CharToUtf8(byte), IsWideQuote(byte) ? 3 : 1};
}

std::size_t HtmlPieceAt(std::string_view built, std::size_t i, int& columns) {
  const auto lead = static_cast<unsigned char>(built[i]);
  columns = 1;
  if (lead == '&') {
    if (built.compare(i, 5, "&amp;") == 0) return 5;
    if (built.compare(i, 4, "&lt;") == 0 || built.compare(i, 4, "&gt;") == 0) return 4;
    return 1;
  }
  if (lead < 0xC0) return 1;
  std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + length > built.size()) return built.size() - i;
  // U+2014, U+2018, U+2019, U+201C and U+201D: E2 80 94/98/99/9C/9D.
  if (length == 3 && lead == 0xE2 && static_cast<unsigned char>(built[i + 1]) == 0x80) {
    const auto last = static_cast<unsigned char>(built[i + 2]);
    if (last == 0x94 || last == 0x98 || last == 0x99 || last == 0x9C || last == 0x9D) columns = 3;
  }
  return length;
}

std::size_t NextWidePiece(std::string_view built, std::size_t i, std::size_t end) {
#if defined(__SSE2__)
  // '&', or a byte of 0xC0 and above (-64 to -1 as signed).
  auto wide = [](__m128i bytes) {
    return _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')),
                        _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xBF))),
                                      _mm_cmplt_epi8(bytes, _mm_setzero_si128())));
  };
#else
  auto wide = nullptr;
#endif
  return FindByte(built.data(), i, end, wide, [](unsigned char c) { return c == '&' || c >= 0xC0; });
}

std::size_t CountHtmlColumns(std::string_view built, std::size_t i, bool more, int& columns) {
  // No piece is longer than "&amp;", and HtmlPieceAt looks no further: with
  // more to come, a piece is counted where it starts that far from the end.
  constexpr std::size_t kLongestPiece = 5;
  const std::size_t size = built.size();
  const std::size_t stop = !more ? size : size >= kLongestPiece ? size - kLongestPiece + 1 : 0;
  std::size_t total = 0;
  while (i < size) {
    const std::size_t wide = NextWidePiece(built, i, size);
    total += wide - i;
    i = wide;
    if (wide >= stop) break;
    int width = 0;
    i = wide + HtmlPieceAt(built, wide, width);
    total += static_cast<std::size_t>(width);
  }
  columns += static_cast<int>(total);
  return i;
}

int HtmlColumns(std::string_view built) {
  int columns = 0;
  CountHtmlColumns(built, 0, false, columns);
  return columns;
}

void AppendHtmlText(std::string& out, std::string_view text, ForbiddenBytes forbidden) {
  AppendEscaped<false>(out, text, kEscapes[forbidden == ForbiddenBytes::Blank ? 2 : 0]);
}

void AppendHtmlAttribute(std::string& out, std::string_view text, ForbiddenBytes forbidden) {
  AppendEscaped<true>(out, text, kEscapes[forbidden == ForbiddenBytes::Blank ? 3 : 1]);
}

void AppendPercentEncoded(std::string& out, std::string_view text) {
  for (char c : text) {
    for (char u : Cp1252CharToUtf8(static_cast<unsigned char>(c))) {
      const auto b = static_cast<unsigned char>(u);
      const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                         (b >= '0' && b <= '9') || b == '-' || b == '.' || b == '_' || b == '~';
      if (plain) {
        out += u;
      } else {
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 15];
      }
    }
  }
}

void AppendScriptArgument(std::string& out, std::string_view text) {
  if (IsPlainDecimal(text)) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                       b == ' ' || b == '-' || b == '+' || b == '.';
    if (plain) {
      out += c;
      continue;
    }
    const char32_t cp = Cp1252CodePoint(b);
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 15];
  }
  out += '"';
}

}  // namespace mst
