#pragma once

#include <string>

namespace mst {

// The sites the HTML pages link to: scheme and host, without a trailing "/".
inline constexpr const char* HomeSiteAddress = "https://bible.example.org";
inline constexpr const char* TypoReportAddress = "https://typos.example.org";

// An edition's own two sites; the settings file may name them (keys
// HomeSiteAddress and TypoReportAddress), else the pages link to the two above.
struct SiteAddresses {
  std::string Home = HomeSiteAddress;
  std::string TypoReport = TypoReportAddress;
};

}  // namespace mst
