#pragma once

#include <string>
#include <string_view>

namespace mst {

// How the HTML pages spell code page 1252 text. The pages are UTF-8; line
// wrapping still counts the text in the columns of the 8-bit form, where only
// the five typographic quotes and the em dash took three bytes each.

// The page form of one byte of a word, blank or punctuation token and the
// columns it counts for: '"' is "&quot;" (6), '&' is "&amp;" (1), '<' and '>'
// are "&lt;" and "&gt;" (1), the curly
// quotes and the em dash their UTF-8 form (3), any other byte from 128 up its
// UTF-8 form (1), every other byte itself (1).
struct HtmlPiece {
  std::string_view Text;
  int Columns;
};
HtmlPiece HtmlTextPiece(unsigned char byte);

// Columns of text built from pieces and plain ASCII markup.
int HtmlColumns(std::string_view built);
// The same for built text from byte i (where a piece starts) on, added to
// columns. With more set, the text goes on after built: a piece that the bytes
// to come could change is left uncounted, and where it starts is returned;
// else built's size.
std::size_t CountHtmlColumns(std::string_view built, std::size_t i, bool more, int& columns);
// Bytes and columns of the piece that starts at byte index i of built text.
std::size_t HtmlPieceAt(std::string_view built, std::size_t i, int& columns);
// Index of the first byte from i up to end (at most built's size) that may
// start a piece of other than one byte and one column ('&' or a UTF-8 lead
// byte), or end: the bytes before it count one column each.
std::size_t NextWidePiece(std::string_view built, std::size_t i, std::size_t end);

// What the escapes do with the bytes that XML forbids or that mean nothing in
// a text: the C0 controls but tab, DEL, and the code page's undefined bytes
// (C1 controls). The HTML pages keep them as the source has them; an XML
// document (the e-book's) must not, and has a blank in their place.
enum class ForbiddenBytes { Kept, Blank };

// Text content: '&', '<' and '>' escaped, bytes from 128 up as UTF-8.
void AppendHtmlText(std::string& out, std::string_view text,
                    ForbiddenBytes forbidden = ForbiddenBytes::Kept);
// An attribute value, a title, or the text of a mark's argument: as
// AppendHtmlText, and '"' as "&quot;".
void AppendHtmlAttribute(std::string& out, std::string_view text,
                         ForbiddenBytes forbidden = ForbiddenBytes::Kept);

// A URL query value: every byte of the UTF-8 form other than A-Z, a-z, 0-9,
// '-', '.', '_' and '~' as '%' and two upper-case hexadecimal digits.
void AppendPercentEncoded(std::string& out, std::string_view text);

// An argument of a verse script call: a plain decimal number as it is, any
// other text (a bad mark, or a leading zero that a script would read as
// octal) as a string literal that cannot end the script element.
void AppendScriptArgument(std::string& out, std::string_view text);

}  // namespace mst
