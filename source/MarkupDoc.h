#pragma once

#include <string>

namespace mst {

// The text of docs/markup.md, the markup reference for translators, written
// from the tag table; tools/markup_doc prints it and a test compares the page.
std::string MarkupReference();

}  // namespace mst
