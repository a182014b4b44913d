#pragma once

#include <string>
#include <string_view>

#include "base/TextFile.h"

namespace mst {

class ConverterWindow;

// The printed edition of a publish: its TeX edition typeset by plain TeX and
// dvipdfmx in a folder of its own.
struct PdfJob {
  std::string TexFolder;  // the TeX edition: book files, version.tex, edition.tex and the kit
  std::string PdfFile;    // the PDF to write; a kept log goes beside it, NAME.log
  std::string Source;     // the edition's source: its header gives the document information
  OutputRules Rules;      // what the PDF and the log obey, as every output file of the edition
};

struct PdfOutcome {
  enum class Kind { Done, NotRun, Failed, Cancelled };
  Kind Result = Kind::NotRun;
  std::string Text;  // for publish's table: "done, 12 pages", "not run: ...", "failed: ..."
};

// Typesets the job: reads the title (<H1>), subject (<H3>) and date of the
// source for the PDF's document information, copies the TeX edition's ".tex" files into a new temporary
// folder, runs tex and dvipdfmx there (their writes and caches stay inside it),
// and copies the PDF out, and TeX's log beside it when TeX reported an error, an
// overfull box wider than 1 pt or a character that its fonts lack. Not run when tex or dvipdfmx is not on the
// PATH. Waits for the programs while the window processes its messages; a
// cancel ends them.
PdfOutcome TypesetPdf(ConverterWindow& window, const PdfJob& job);

// What TeX's log tells of a run.
struct TexLogFindings {
  std::string FirstError;   // the first line beginning "! ", or empty
  int Pages = -1;           // from "Output written on ... (N pages", -1 without it
  double WidestOverfull = 0;  // in pt, over every overfull \hbox and \vbox
  int MissingCharacters = 0;  // "Missing character: There is no ..." lines: letters not printed
};
TexLogFindings ReadTexLog(std::string_view log);

// The dvipdfmx special that sets the document information: title and subject
// (left out when empty) as UTF-16 hex strings, and the creator.
std::string PdfDocInfoSpecial(const std::string& title, const std::string& subject);

// The file that runs as program: the first executable regular file of that name
// in the folders of path (a PATH value; empty entries are passed over), or empty.
std::string FindProgram(const std::string& program, const char* path);

}  // namespace mst
