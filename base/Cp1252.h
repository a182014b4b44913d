#pragma once

#include <string>
#include <string_view>

namespace mst {

// The UTF-8 form of one code page 1252 byte, after the WHATWG windows-1252
// table: bytes below 128 stand for themselves, 0x80 to 0x9F map to their
// typographic characters (the five undefined ones, 0x81, 0x8D, 0x8F, 0x90 and
// 0x9D, to the C1 controls of the same number), 0xA0 to 0xFF to Latin-1.
std::string_view Cp1252CharToUtf8(unsigned char byte);

// The Unicode code point of one code page 1252 byte.
char32_t Cp1252CodePoint(unsigned char byte);

// The code page 1252 byte of a Unicode code point, or -1 when the code page lacks it.
int Cp1252ByteOf(char32_t cp);

// Appends the UTF-8 form of a code page 1252 text.
void AppendCp1252AsUtf8(std::string& out, std::string_view text);

// The UTF-8 form of a code page 1252 text.
std::string Cp1252ToUtf8(std::string_view text);

// A line as the console shows it: bytes 0 to 31 and 127 become "\xHH", so a
// source (or a file name) cannot send control sequences to the terminal, nor
// begin a line of its own.
std::string ShowControlBytes(std::string_view text);

}  // namespace mst
