// SPDX-License-Identifier: GPL-3.0-or-later
// --batch [FILE]: rows in, one record out per row.

#include "bandmap/parse.h"
#include "cli/batch.h"
#include "cli/messages.h"
#include "cli/modes.h"
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace pelk::cli {

int RunBatch(const Options& options, const Chosen& chosen) {
    const std::string& file = options.batchFile;
    const bool standardInput = file.empty() || file == "-";
    const std::string what = "--batch " + bandmap::Quote(standardInput ? "-" : file);
    int in = STDIN_FILENO;
    if (!standardInput) {
        in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            return Refuse(what, std::strerror(errno));
        }
    }
    BatchOptions batch;
    batch.format = chosen.format;
    batch.line = chosen.line;
    batch.metres = options.metres;
    BatchCounts counts;
    std::string error;
    const bool done = RunBatchStream(in, stdout, batch, counts, error);
    if (!standardInput) {
        ::close(in);
    }
    if (counts.firstDroppedLine != 0) {
        Note(what + " line " + std::to_string(counts.firstDroppedLine),
             counts.firstDropped + " (only the first such row is noted)");
    }
    if (!done) {
        // A failed write is said as in every mode; a failed read names the rows.
        return error.rfind(kCannotWrite, 0) == 0
                   ? Refuse(kCannotWrite, error.substr(kCannotWrite.size() + 2))
                   : Refuse(what, error);
    }
    if (counts.refused != 0) {
        return Refuse(what, std::to_string(counts.refused) + " of " + std::to_string(counts.rows) +
                                " rows have no result, the first on line " +
                                std::to_string(counts.firstRefusedLine));
    }
    return kExitOk;
}

} // namespace pelk::cli
