// --batch [FILE]: rows in, one line out per row.

#include "cli/batch.h"
#include "cli/inputs.h"
#include "cli/modes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace pelk::cli::core {

int RunBatch(const std::string& file) {
    const bool standardInput = file.empty() || file == "-";
    std::FILE* in = standardInput ? stdin : std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        return Refuse("--batch " + QuoteInput(file), std::strerror(errno));
    }
    BatchCounts counts;
    std::string error;
    const bool done = RunBatchStream(in, stdout, counts, error);
    if (!standardInput) {
        std::fclose(in);
    }
    if (!done) {
        return Refuse("--batch " + QuoteInput(standardInput ? "-" : file), error);
    }
    if (counts.refused != 0) {
        return Refuse("--batch " + QuoteInput(standardInput ? "-" : file),
                      std::to_string(counts.refused) + " of " + std::to_string(counts.rows) +
                          " rows have no result, the first in row " +
                          std::to_string(counts.firstRefused));
    }
    return kExitOk;
}

} // namespace pelk::cli::core
