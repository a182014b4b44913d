#pragma once

namespace mst {

// The sites the HTML pages link to: scheme and host, without a trailing "/".
inline constexpr const char* HomeSiteAddress = "https://bible.example.org";
inline constexpr const char* TypoReportAddress = "https://typos.example.org";

}  // namespace mst
