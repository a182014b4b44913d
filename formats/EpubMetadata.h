#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace mst {

class TReadMST;

// The pieces of the e-book's package metadata, also used by the tests.

// The language tag of a language header such as "English (American spelling)":
// its first word looked up in a small table of names and tags; "und" otherwise.
std::string EpubLanguageTag(const std::string& headerL);

// A name-based UUID (version 5: SHA-1 of the namespace's 16 bytes and the
// name), as "xxxxxxxx-xxxx-5xxx-yxxx-xxxxxxxxxxxx".
std::string NameBasedUuid(const unsigned char (&nameSpace)[16], std::string_view name);

// The edition's identifier: "urn:uuid:" and the name-based UUID of its header
// texts, so that every conversion of one edition gives the same identifier.
std::string EpubIdentifier(const TReadMST& reader);

// dc:date of a file date: "CCYY-MM-DD" in UTC.
std::string EpubDate(std::time_t when);

// dcterms:modified of a file date: "CCYY-MM-DDThh:mm:ssZ" in UTC.
std::string EpubModifiedDate(std::time_t when);

}  // namespace mst
