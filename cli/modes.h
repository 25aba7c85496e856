#pragma once
// pelk-cli's own modes, one function each; each reads its inputs as typed, writes its output
// and gives the exit code.

#include "cli/inputs.h"
#include "cli/output.h"

#include <string>
#include <string_view>

namespace pelk::cli::core {

// FREQUENCY LENGTH [LINE]: the result line exactly as the form shows it.
int RunSingle(std::string_view frequency, std::string_view length, const Table& table);
// FREQUENCY LENGTH [LINE] --explain: the working behind that result.
int RunExplain(std::string_view frequency, std::string_view length, const Table& table);
// --batch [FILE]
int RunBatch(const std::string& file);
// --bands LENGTH
int RunBands(std::string_view length, const Table& table);
// --sweep FROM:TO:STEP LENGTH
int RunSweep(std::string_view range, std::string_view length, const Table& table);

// Reports a typed calculation without a result on standard error, naming the inputs; returns
// the exit code.
int RefuseTyped(const Typed& typed, std::string_view frequency, std::string_view length);

} // namespace pelk::cli::core
