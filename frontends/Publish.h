#pragma once

#include <cstdint>
#include <functional>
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

// Called with each file's name ("txt/Genesis.txt") once the list holds it, just
// before the file is created; for tests that cut a publish short.
using PublishFileHook = std::function<void(const std::string& listed)>;

// Publishes a source into every destination format the program has: opens the
// source (one that cannot be opened ends the publish before anything is
// removed), creates the folder and one subfolder per format, removes the files
// of the last publish, converts, copies the site kit beside the HTML pages and
// the TeX macros beside the TeX books (from kitFolder's "site" and "tex"),
// typesets the TeX books into "pdf/NAME.pdf" (PublishPdf.h), and lists what it
// wrote. Each file is listed before it is created, so that the next publish
// removes what a publish cut short made. A subfolder that is a symbolic link or
// not a folder fails its format. A failed format does not stop the others; a
// cancel stops the rest. The window's five values are as before afterwards.
PublishResult PublishEdition(ConverterWindow& window, const std::string& source, const std::string& folder,
                             bool apocrypha, bool draft, const std::string& kitFolder,
                             const PublishFileHook& onListed = nullptr);

// The table that ends a publish: each format, its folder, files, bytes, outcome;
// then a line naming the two settings keys when the pages link to the example sites.
std::string PublishTable(const PublishResult& result);

}  // namespace mst
