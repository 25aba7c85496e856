// SPDX-License-Identifier: GPL-3.0-or-later
// --batch [FILE]: rows in, one record out per row.

#include "cli/modes.h"
#include "report/batch.h"

namespace pelk::cli {

int RunBatch(const Options& options, const Chosen& chosen) {
    report::BatchOptions batch;
    batch.format = chosen.format;
    batch.line = chosen.line;
    batch.metres = options.metres;
    return report::RunBatchFile(options.batchFile, batch);
}

} // namespace pelk::cli
