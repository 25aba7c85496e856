/*
 * Computes one output line for each input row, reading and writing in large blocks. The stream
 * loop cuts the input at line feeds and hands each row to the row function, which appends either a
 * result or an error line to a shared output buffer and keeps the counts. A bad row does not stop
 * the run; only a failed read or write does. The buffer is written out when it passes its limit
 * and once more at the end, so input order is kept.
 */
#include "cli/batch.h"

#include "calc/calc.h"
#include "cli/inputs.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace pelk::cli::core {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr std::size_t kFlushAt = std::size_t{1} << 20;

// Takes the row number from counts.rows, so the row must have been counted before this is called.
// Numbers start at 1, which leaves 0 free to mean that none was refused.
void AppendRefusal(std::string_view message, std::string& out, BatchCounts& counts) {
    ++counts.refused;
    if (counts.firstRefused == 0) {
        counts.firstRefused = counts.rows;
    }
    out += "error: ";
    out += message;
    out += '\n';
}

// The buffer is emptied only after a full write. An empty buffer counts as success without
// touching the stream.
bool Flush(std::string& out, std::FILE* stream, std::string& error) {
    if (!out.empty() && std::fwrite(out.data(), 1, out.size(), stream) != out.size()) {
        error = std::string("cannot write the output: ") + std::strerror(errno);
        return false;
    }
    out.clear();
    return true;
}

} // namespace

void AppendBatchRow(std::string_view row, std::string& out, BatchCounts& counts) {
    ++counts.rows;
    // Rows from files with CR LF line ends keep the CR, which would otherwise become part of the
    // last field.
    if (!row.empty() && row.back() == '\r') {
        row.remove_suffix(1);
    }
    const std::size_t firstTab = row.find('\t');
    if (firstTab == std::string_view::npos) {
        AppendRefusal(kBadRow, out, counts);
        return;
    }
    const std::string_view frequencyText = row.substr(0, firstTab);
    std::string_view lengthText = row.substr(firstTab + 1);
    // The line used when the row has only two fields.
    calc::LineType line = calc::kLadderLine;
    const std::size_t secondTab = lengthText.find('\t');
    if (secondTab != std::string_view::npos) {
        const std::string_view lineText = lengthText.substr(secondTab + 1);
        lengthText = lengthText.substr(0, secondTab);
        // A third tab means a fourth field, and the row is refused before its line word is looked
        // at.
        if (lineText.find('\t') != std::string_view::npos) {
            AppendRefusal(kBadRow, out, counts);
            return;
        }
        if (!ParseLineWord(lineText, line)) {
            AppendRefusal(kBadLine, out, counts);
            return;
        }
    }
    const Typed typed = ComputeTyped(frequencyText, lengthText, line);
    if (typed.verdict != Verdict::Ok) {
        AppendRefusal(VerdictText(typed.verdict), out, counts);
        return;
    }
    calc::AppendImaxLine(out, typed.working.imax);
    out += '\n';
}

bool RunBatchStream(std::FILE* in, std::FILE* out, BatchCounts& counts, std::string& error) {
    std::vector<char> block(kBlock);
    std::string pending; // a row that runs on past the end of a block
    std::string output;
    // The size is checked after a row has been added, so the buffer can pass the limit by one
    // line; the spare room takes that in.
    output.reserve(kFlushAt + 4096);
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), in);
        if (got == 0) {
            break;
        }
        const char* p = block.data();
        const char* const end = p + got;
        while (p < end) {
            const auto* newline =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (newline == nullptr) {
                pending.append(p, end);
                break;
            }
            // A row that lies within one block is used in place. Only a row cut by a block's end
            // is copied: "7.1<TAB>13" waits in `pending` until the next block brings "5" and the
            // line feed.
            if (pending.empty()) {
                AppendBatchRow({p, static_cast<std::size_t>(newline - p)}, output, counts);
            } else {
                pending.append(p, newline);
                AppendBatchRow(pending, output, counts);
                pending.clear();
            }
            p = newline + 1;
            if (output.size() >= kFlushAt && !Flush(output, out, error)) {
                return false;
            }
        }
    }
    if (std::ferror(in)) {
        // Saved at once, because the flush that follows may change errno.
        const int readError = errno;
        std::string ignored; // the read error is the one to report
        Flush(output, out, ignored);
        error = std::string("cannot read the rows: ") + std::strerror(readError);
        return false;
    }
    if (!pending.empty()) { // the last row has no line end
        AppendBatchRow(pending, output, counts);
    }
    if (!Flush(output, out, error)) {
        return false;
    }
    // fwrite may leave data in the stream's own buffer, so a full disk can show up only here.
    if (std::fflush(out) != 0) {
        error = std::string("cannot write the output: ") + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace pelk::cli::core
