#pragma once

#include <atomic>
#include <memory>

#include "conversion/TextFile.h"
#include "source/ReadMST.h"
#include "source/WriteMST.h"

namespace mst {

// The reader of the running or last conversion; the status display reads it.
// After a failed conversion it keeps the reader, so the display shows its last state.
extern std::unique_ptr<TReadMST> Reader;
// The tagged-source writer while format 3 runs.
extern std::unique_ptr<TWriteMST> Writer;
// The one output text file of every writer but the tagged-source writer.
extern TextFile OutFile;
// Cleared by Cancel (and by Ctrl-C in the console); every token loop tests it.
// Atomic so that a signal handler may clear it.
extern std::atomic<bool> KeepGoing;

}  // namespace mst
