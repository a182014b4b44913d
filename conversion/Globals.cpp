/*
 * Defines the single shared instances behind the header's declarations, with KeepGoing initially
 * false.
 */
#include "conversion/Globals.h"

namespace mst {

std::unique_ptr<TReadMST> Reader;
std::unique_ptr<TWriteMST> Writer;
TextFile OutFile;
std::atomic<bool> KeepGoing{false};

}  // namespace mst
