// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// pelk-cli's modes, one function each: each reads its inputs as typed, writes its output and
// gives the exit code.

#include "cli/options.h"
#include "report/typed.h"

#include <string_view>

namespace pelk::cli {

int RunSingle(const Options& options, const Chosen& chosen);  // FREQUENCY LENGTH [LINE]
int RunExplain(const Options& options, const Chosen& chosen); // ... --explain
int RunBatch(const Options& options, const Chosen& chosen);   // --batch [FILE]
int RunBands(const Options& options, const Chosen& chosen);   // --bands LENGTH
int RunSweep(const Options& options, const Chosen& chosen);   // --sweep FROM:TO:STEP LENGTH
int RunBandMap(const Options& options, const Chosen& chosen); // --feedline RUN LENGTH

// Reports a typed calculation without a result on standard error, naming the inputs; returns
// the exit code.
int RefuseTyped(const report::Typed& typed, std::string_view frequency, std::string_view length);
// The note on standard error when the scan left text of the frequency out.
void NoteDropped(std::string_view what, std::string_view frequency, const report::Typed& typed);

} // namespace pelk::cli
