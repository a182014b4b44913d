#pragma once

// Checks of an e-book that the EPUB writer made, shared by the fuzz target and
// the tests: the container reads back, "mimetype" comes first and stored, and
// every XML document in it is well-formed (libxml2), with unique ids and every
// link inside the book reaching an id. Needs minizip and libxml2.

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unzip.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace mst::epubcheck {

struct EpubEntry {
  std::string Name;
  std::string Bytes;
  bool Stored = false;
  unsigned ExtraFieldBytes = 0;
};

// The entries of a zip file in their order; false when it does not read back.
inline bool ReadEpubEntries(const std::string& path, std::vector<EpubEntry>& entries, std::string& problem) {
  entries.clear();
  unzFile zip = unzOpen64(path.c_str());
  if (zip == nullptr) {
    problem = path + ": not a zip file";
    return false;
  }
  bool ok = true;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    unz_file_info64 info{};
    char name[512];
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(zip) != UNZ_OK) {
      problem = path + ": an entry does not read";
      ok = false;
      break;
    }
    EpubEntry entry;
    entry.Name = name;
    entry.Stored = info.compression_method == 0;
    entry.ExtraFieldBytes = static_cast<unsigned>(info.size_file_extra);
    char buffer[16384];
    int got;
    while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) entry.Bytes.append(buffer, got);
    if (unzCloseCurrentFile(zip) != UNZ_OK || got < 0) {
      problem = path + ": " + entry.Name + " does not read back (CRC or data error)";
      ok = false;
      break;
    }
    entries.push_back(std::move(entry));
  }
  unzClose(zip);
  if (ok && entries.empty()) {
    problem = path + ": no entries";
    ok = false;
  }
  return ok;
}

inline bool EndsWith(const std::string& text, const char* tail) {
  const std::string t(tail);
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

// The ids and the link targets ("href") of the elements of a parsed document,
// in document order. Read from the tree, not the text: a text may hold
// ' id="' itself.
inline void IdsAndLinks(xmlDocPtr doc, std::vector<std::string>& ids, std::vector<std::string>& links) {
  // Depth-first without recursion: a document may nest deeply.
  xmlNodePtr node = xmlDocGetRootElement(doc);
  while (node != nullptr) {
    if (node->type == XML_ELEMENT_NODE) {
      for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        const std::string name = reinterpret_cast<const char*>(attribute->name);
        if ((name != "id" && name != "href") || attribute->ns != nullptr) continue;
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
        (name == "id" ? ids : links).push_back(value != nullptr ? reinterpret_cast<const char*>(value) : "");
        xmlFree(value);
      }
    }
    if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
      node = node->children;
    } else {
      while (node != nullptr && node->next == nullptr) node = node->parent;
      if (node != nullptr) node = node->next;
    }
  }
}

// Empty when the e-book is sound; otherwise what is wrong with it.
inline std::string EpubProblems(const std::string& path) {
  std::vector<EpubEntry> entries;
  std::string problem;
  if (!ReadEpubEntries(path, entries, problem)) return problem;
  const EpubEntry& first = entries.front();
  if (first.Name != "mimetype" || !first.Stored || first.ExtraFieldBytes != 0 ||
      first.Bytes != "application/epub+zip") {
    return path + ": \"mimetype\" is not the first entry, stored, without an extra field";
  }
  std::map<std::string, std::set<std::string>> ids;  // by document name inside OEBPS/
  std::map<std::string, std::vector<std::string>> links;
  for (const EpubEntry& entry : entries) {
    if (!EndsWith(entry.Name, ".xhtml") && !EndsWith(entry.Name, ".opf") && !EndsWith(entry.Name, ".xml")) continue;
    xmlDocPtr doc = xmlReadMemory(entry.Bytes.data(), static_cast<int>(entry.Bytes.size()), entry.Name.c_str(),
                                  nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr) {
      const xmlError* error = xmlGetLastError();
      return path + ": " + entry.Name + " is not well-formed" +
             (error != nullptr && error->message != nullptr
                  ? ": line " + std::to_string(error->line) + ": " + error->message
                  : std::string());
    }
    std::vector<std::string> docIdList, hrefs;
    if (EndsWith(entry.Name, ".xhtml")) IdsAndLinks(doc, docIdList, hrefs);
    xmlFreeDoc(doc);
    if (!EndsWith(entry.Name, ".xhtml")) continue;
    const std::string name = entry.Name.substr(entry.Name.rfind('/') + 1);
    std::set<std::string>& docIds = ids[name];
    for (const std::string& id : docIdList) {
      if (!docIds.insert(id).second) return path + ": " + entry.Name + " has the id \"" + id + "\" twice";
    }
    for (const std::string& href : hrefs) {
      if (href == "style.css") continue;
      const std::size_t hash = href.find('#');
      links[name].push_back(hash == 0 ? name + href : href);
    }
  }
  for (const auto& [from, targets] : links) {
    for (const std::string& target : targets) {
      const std::size_t hash = target.find('#');
      const std::string file = target.substr(0, hash);
      auto document = ids.find(file);
      if (document == ids.end()) return path + ": " + from + " links to the missing document " + target;
      if (hash != std::string::npos && document->second.count(target.substr(hash + 1)) == 0) {
        return path + ": " + from + " links to " + target + ", which reaches nothing";
      }
    }
  }
  return std::string();
}

}  // namespace mst::epubcheck
