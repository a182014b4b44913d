// The pieces of the e-book's package metadata: the language tag, the
// edition's identifier and the dates.
#include "formats/EpubMetadata.h"

#include <nettle/sha1.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/Trim.h"
#include "source/ReadMST.h"

namespace mst {

namespace {

// Turns header texts and times of an edition into the strings that the EPUB package needs. The
// language lookup reduces the header's first word to plain lower-case letters and searches a fixed
// table with it. The identifier joins the header fields into one name and hashes it, so it depends
// on nothing but those texts and a constant namespace. The two date functions format a time in
// UTC. No function keeps state between calls, so they can be called in any order.
struct LanguageName {
  // Must also be a single word without accents, since it is compared with one word that
  // PlainLetter has folded.
  const char* Name;  // lower case
  const char* Tag;
};

// Common names of a language (in English and in the language itself) and their tags.
constexpr LanguageName kLanguages[] = {
    {"english", "en"},     {"german", "de"},      {"deutsch", "de"},      {"french", "fr"},
    {"francais", "fr"},    {"spanish", "es"},     {"espanol", "es"},      {"portuguese", "pt"},
    {"portugues", "pt"},   {"italian", "it"},     {"italiano", "it"},     {"dutch", "nl"},
    {"nederlands", "nl"},  {"latin", "la"},       {"greek", "el"},        {"hebrew", "he"},
    {"russian", "ru"},     {"polish", "pl"},      {"polski", "pl"},       {"czech", "cs"},
    {"slovak", "sk"},      {"hungarian", "hu"},   {"magyar", "hu"},       {"romanian", "ro"},
    {"swedish", "sv"},     {"svenska", "sv"},     {"norwegian", "no"},    {"norsk", "no"},
    {"danish", "da"},      {"dansk", "da"},       {"finnish", "fi"},      {"suomi", "fi"},
    {"icelandic", "is"},   {"afrikaans", "af"},   {"swahili", "sw"},      {"kiswahili", "sw"},
    {"indonesian", "id"},  {"tagalog", "tl"},     {"chinese", "zh"},      {"japanese", "ja"},
    {"korean", "ko"},      {"vietnamese", "vi"},  {"arabic", "ar"},       {"turkish", "tr"},
    {"ukrainian", "uk"},   {"welsh", "cy"},       {"irish", "ga"},        {"esperanto", "eo"},
};

char LowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); }

// Letters of code page 1252 that the language names hold, without their accents.
char PlainLetter(unsigned char c) {
  // Folding lets one table entry serve both spellings: "Español" with byte 0xF1 becomes "espanol".
  // An accented letter not listed here stays as it is, and its word then matches no entry.
  switch (c) {
    case 0xE7: case 0xC7: return 'c';  // c cedilla
    case 0xF1: case 0xD1: return 'n';  // n tilde
    case 0xE9: case 0xC9: case 0xE8: case 0xEA: return 'e';
    case 0xE1: case 0xC1: case 0xE0: case 0xE2: case 0xE3: return 'a';
    case 0xF3: case 0xD3: case 0xF4: case 0xF5: return 'o';
    case 0xED: case 0xCD: return 'i';
    case 0xFA: case 0xDA: return 'u';
    default: return LowerAscii(c);
  }
}

// Takes an unsigned char because a signed one would make the accented bytes negative and fail the
// test against 0xC0.
bool IsNameLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0;
}

}  // namespace

std::string EpubLanguageTag(const std::string& headerL) {
  std::size_t i = 0;
  while (i < headerL.size() && !IsNameLetter(static_cast<unsigned char>(headerL[i]))) ++i;
  std::string word;
  // The word ends at the first byte that is no letter, so "en-US" gives "en", which matches as a
  // tag. A header without letters leaves the word empty, and that falls through to "und".
  while (i < headerL.size() && IsNameLetter(static_cast<unsigned char>(headerL[i]))) {
    word += PlainLetter(static_cast<unsigned char>(headerL[i]));
    ++i;
  }
  for (const LanguageName& language : kLanguages) {
    if (word == language.Name || word == language.Tag) return language.Tag;
  }
  return "und";
}

std::string NameBasedUuid(const unsigned char (&nameSpace)[16], std::string_view name) {
  sha1_ctx context;
  sha1_init(&context);
  // The namespace has to be hashed before the name; the other order gives a different UUID.
  sha1_update(&context, sizeof nameSpace, nameSpace);
  sha1_update(&context, name.size(), reinterpret_cast<const std::uint8_t*>(name.data()));
  std::uint8_t digest[SHA1_DIGEST_SIZE];
  sha1_digest(&context, sizeof digest, digest);
  // Only the upper four bits change: 0xC7 becomes 0x57, so the third group starts with 5.
  digest[6] = std::uint8_t((digest[6] & 0x0F) | 0x50);  // version 5
  // The top two bits become 10, so 0xFF turns into 0xBF and the fourth group starts with 8, 9, a
  // or b.
  digest[8] = std::uint8_t((digest[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  // SHA-1 yields 20 bytes, of which the first 16 are used; the hyphens make groups of 8, 4, 4, 4
  // and 12 digits.
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

std::string EpubIdentifier(const TReadMST& reader) {
  // This converter's own namespace for edition identifiers.
  static const unsigned char kEditionNamespace[16] = {0x6d, 0x73, 0x74, 0x63, 0x9e, 0x21, 0x4b, 0x0a,
                                                     0x8c, 0x5f, 0x3d, 0x21, 0x70, 0xe6, 0x45, 0x9b};
  // The order of the fields, the trimming and the line ends are all part of the hashed name:
  // changing one of them gives existing editions new identifiers.
  std::string name;
  for (const std::string* field :
       {&reader.Header1, &reader.Header2, &reader.Header3, &reader.Header4, &reader.HeaderA,
        &reader.HeaderC, &reader.HeaderE, &reader.HeaderL, &reader.HeaderP, &reader.HeaderS,
        &reader.HeaderT, &reader.HeaderU, &reader.HeaderV, &reader.HeaderJoined}) {
    name += Trim(*field);
    // Added after empty fields too, so that the same text in a different field gives a different
    // name.
    name += '\n';
  }
  return "urn:uuid:" + NameBasedUuid(kEditionNamespace, name);
}

std::string EpubDate(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000 and 01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  return text;
}

std::string EpubModifiedDate(std::time_t when) {
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[64];
  // The literal Z is right only because gmtime_r fills the parts in UTC; localtime_r would make it
  // false.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

}  // namespace mst
