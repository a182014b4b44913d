#pragma once

#include <string>
#include <vector>

#include "base/TextFile.h"

namespace mst {

// The index page of a published edition, "index.htm", written into the HTML
// folder over the site kit's fixed page: its title from the source's header
// fields (<H1>, <H2>), a link to each book page among pages (file names in the
// folder, as the HTML conversion wrote them), in canonical order. The page is
// written as every output file is, under rules. Throws IoError (the file and the
// reason) when a page cannot be read or the index cannot be written.
void WriteEditionIndex(const std::string& folder, const std::string& source, const std::vector<std::string>& pages,
                       const OutputRules& rules);

inline constexpr const char kIndexPage[] = "index.htm";

}  // namespace mst
