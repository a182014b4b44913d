#include "formats/HtmlText.h"

#include "conversion/Cp1252.h"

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

int HtmlColumns(std::string_view built) {
  int total = 0;
  for (std::size_t i = 0; i < built.size();) {
    int columns = 0;
    i += HtmlPieceAt(built, i, columns);
    total += columns;
  }
  return total;
}

void AppendHtmlText(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += Cp1252CharToUtf8(static_cast<unsigned char>(c));
    }
  }
}

void AppendHtmlAttribute(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += Cp1252CharToUtf8(static_cast<unsigned char>(c));
    }
  }
}

void AppendHtmlMarkText(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += Cp1252CharToUtf8(static_cast<unsigned char>(c));
    }
  }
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
