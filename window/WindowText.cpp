/*
 * Converts between the program's byte strings and the window's QString text. Message bytes are
 * tested as UTF-8 first and fall back to code page 1252, which accepts every byte; file names go
 * through Qt's file name encoding instead.
 */
#include "window/WindowText.h"

#include <QFile>

namespace mst {

namespace {

// Code page 1252 bytes 0x80 to 0x9F; the five unassigned bytes keep their value.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsValidUtf8(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t follow;
    if (c < 0x80) {
      follow = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      follow = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      follow = 2;
    } else if (c >= 0xF0 && c <= 0xF4) {
      follow = 3;
    } else {
      // A continuation byte (0x80 to 0xBF), 0xC0, 0xC1 or anything above 0xF4 cannot begin a
      // character.
      return false;
    }
    // Keeps the reads below in range: a final 0xC3 at i = 4 with n = 5 gives 4 + 1 >= 5, a cut-off
    // sequence.
    if (i + follow >= n) return false;
    for (std::size_t k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += follow + 1;
  }
  return true;
}

}  // namespace

QString FromCp1252(const std::string& text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  for (char byte : text) {
    const unsigned char c = static_cast<unsigned char>(byte);
    // 0x80 takes entry 0, the euro sign; bytes outside the table equal their Unicode values, so
    // 0xE9 becomes U+00E9.
    result.append(QChar(c >= 0x80 && c <= 0x9F ? kHighControls[c - 0x80] : char16_t(c)));
  }
  return result;
}

QString FromMessageBytes(const std::string& text) {
  if (IsValidUtf8(text)) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return FromCp1252(text);
}

std::string FileNameBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

QString FileNameText(const std::string& bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace mst
