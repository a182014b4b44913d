#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/ConverterWindow.h"

namespace mst {

// One destination format of a published edition.
struct PublishedFormat {
  std::string Name;    // "plain text", "HTML", ...
  std::string Folder;  // its subfolder: "txt", "htm", ...
  std::size_t Files = 0;     // written there by this publish (kits and "seal.txt" included)
  std::uint64_t Bytes = 0;
  std::string Outcome;  // "done", "failed", "cancelled", "not run"
};

struct PublishResult {
  std::vector<PublishedFormat> Formats;
  bool AnyFailed = false;
  bool Cancelled = false;
  // The HTML pages link to a built-in example site (no address in the settings file).
  bool ExampleAddresses = false;
};

// The list of the files that a publish wrote, in the edition's folder; the next
// publish removes them first, so that no stale book or post survives.
inline constexpr const char kPublishList[] = "publish.lst";

// Publishes a source into every destination format the program has: creates the
// folder and one subfolder per format, removes the files of the last publish,
// converts, copies the site kit beside the HTML pages and the TeX macros beside
// the TeX books (from kitFolder's "site" and "tex"), and lists what it wrote. A
// failed format does not stop the others; a cancel stops the rest. The window's
// five values are as before afterwards.
PublishResult PublishEdition(ConverterWindow& window, const std::string& source, const std::string& folder,
                             bool apocrypha, bool draft, const std::string& kitFolder);

// The table that ends a publish: each format, its folder, files, bytes, outcome;
// then a line naming the two settings keys when the pages link to the example sites.
std::string PublishTable(const PublishResult& result);

}  // namespace mst
