// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/batch.h"

#include "calc/quote.h"
#include "report/messages.h"
#include "report/output.h"
#include "report/records.h"
#include "report/short_roads.h"
#include "report/typed.h"
#include "report/words.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pelk::report {
namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
constexpr std::size_t kFlushAt = std::size_t{1} << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// What is kept of a line: enough to tell a row over the cap once a byte order mark and a
// carriage return are taken off it.
constexpr std::size_t kKept = kMaxRow + kByteOrderMark.size() + 2;

// A row that is not a row: its message, with the texts that could be read from it.
struct Unread {
    std::string_view message;
    std::string_view frequencyText;
    std::string_view lengthText;
    bool lengthRead = false;
    std::string_view lineText;
};

// A row without a result.
void CountRefused(BatchCounts& counts) {
    ++counts.refused;
    if (counts.firstRefusedLine == 0) {
        counts.firstRefusedLine = counts.lines;
    }
}

// A row's record, with its line number, as CSV or JSON.
void AppendRecord(Record& record, const BatchOptions& options, std::string& out,
                  BatchCounts& counts) {
    record.metres = options.metres;
    record.row = counts.lines;
    record.rowText = counts.lineDigits.Of(counts.lines);
    if (options.format == OutputFormat::Csv) {
        AppendCsvRecord(out, record, BandColumn::Without);
    } else {
        AppendJsonRecord(out, record);
    }
}

void AppendRefusal(const Unread& unread, const BatchOptions& options, std::string& out,
                   BatchCounts& counts) {
    CountRefused(counts);
    if (options.format == OutputFormat::Text) {
        out += "error: ";
        out += unread.message;
        out += '\n';
        return;
    }
    Record record;
    record.frequencyText = unread.frequencyText;
    record.lengthText = unread.lengthText;
    record.lengthRead = unread.lengthRead;
    record.lineText = unread.lineText;
    record.rowError = unread.message;
    AppendRecord(record, options, out, counts);
}

// The row nearly every batch is made of, as a record: two plain decimals, each read once for
// its value and its shortest form, and a line word or none. False, with nothing written,
// for any other row, which the general road then reads.
bool AppendPlainRecord(std::string_view row, const BatchOptions& options, std::string& out,
                       BatchCounts& counts) {
    float frequency = 0.0f;
    float length = 0.0f;
    std::size_t frequencyShortest = 0;
    std::size_t lengthShortest = 0;
    const std::size_t frequencySize = ReadTypedNumber(row, frequency, frequencyShortest);
    if (frequencySize == 0 || frequencySize == row.size() || row[frequencySize] != '\t') {
        return false;
    }
    const std::string_view rest = row.substr(frequencySize + 1);
    const std::size_t lengthSize = ReadTypedNumber(rest, length, lengthShortest);
    calc::LineType line = options.line;
    // A line word has no tab: a third one makes the row fail here too.
    if (lengthSize == 0 ||
        (lengthSize != rest.size() &&
         (rest[lengthSize] != '\t' || !ParseLineWord(rest.substr(lengthSize + 1), line)))) {
        return false;
    }
    const std::string_view frequencyText = row.substr(0, frequencySize);
    const std::string_view lengthText = rest.substr(0, lengthSize);
    const Typed typed = ComputeRead(frequency, frequencySize, length, line);
    if (typed.verdict == Verdict::Ok &&
        AppendUsualRecord(out, options.format,
                          {frequencyText, frequencyShortest, frequency, lengthText, lengthShortest,
                           length, LineWord(line), &typed.working.imax,
                           counts.lineDigits.Of(counts.lines)})) {
        return true;
    }
    Record record{{}, frequencyText, lengthText, line, typed};
    record.shortestKnown = true;
    record.frequencyShortest = frequencyShortest;
    record.lengthShortest = lengthShortest;
    if (record.result.verdict != Verdict::Ok) {
        CountRefused(counts);
    }
    AppendRecord(record, options, out, counts);
    return true;
}

std::string Reason(std::string_view what, int error) {
    std::string reason(what);
    reason += ": ";
    reason += std::strerror(error);
    return reason;
}

bool Flush(std::string& out, std::FILE* stream, std::string& error) {
    errno = 0;
    if ((!out.empty() && std::fwrite(out.data(), 1, out.size(), stream) != out.size()) ||
        std::fflush(stream) != 0) {
        error = Reason(kCannotWrite, errno != 0 ? errno : EIO);
        return false;
    }
    out.clear();
    return true;
}

} // namespace

void AppendBatchStart(std::string& out, const BatchOptions& options) {
    if (options.format == OutputFormat::Csv) {
        AppendCsvHeader(out, {.metres = options.metres, .row = true});
    }
}

void AppendBatchRow(std::string_view row, const BatchOptions& options, std::string& out,
                    BatchCounts& counts) {
    ++counts.lines;
    if (counts.lines == 1 && row.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        row.remove_prefix(kByteOrderMark.size());
    }
    if (!row.empty() && row.back() == '\r') {
        row.remove_suffix(1);
    }
    if (row.empty() || row.front() == '#') {
        return;
    }
    ++counts.rows;
    if (row.size() > kMaxRow) { // nothing of it is kept
        AppendRefusal({kLongRow, {}, {}, false, {}}, options, out, counts);
        return;
    }
    if (row.back() == '\t') {
        row.remove_suffix(1);
    }
    if (options.format != OutputFormat::Text && !options.metres &&
        AppendPlainRecord(row, options, out, counts)) {
        return;
    }
    const std::size_t firstTab = row.find('\t');
    if (firstTab == std::string_view::npos) {
        AppendRefusal({kBadRow, row, {}, false, {}}, options, out, counts);
        return;
    }
    const std::string_view frequencyText = row.substr(0, firstTab);
    std::string_view lengthText = row.substr(firstTab + 1);
    calc::LineType line = options.line;
    const std::size_t secondTab = lengthText.find('\t');
    if (secondTab != std::string_view::npos) {
        const std::string_view lineText = lengthText.substr(secondTab + 1);
        lengthText = lengthText.substr(0, secondTab);
        if (lineText.find('\t') != std::string_view::npos) {
            AppendRefusal({kBadRow, frequencyText, lengthText, true, lineText}, options, out,
                          counts);
            return;
        }
        if (!ParseLineWord(lineText, line)) {
            AppendRefusal({kBadRowLine, frequencyText, lengthText, true, lineText}, options, out,
                          counts);
            return;
        }
    }
    const Typed typed = ComputeTyped(frequencyText, lengthText, line, options.metres);
    if (typed.used < frequencyText.size() && counts.firstDroppedLine == 0) {
        std::string note = DroppedNote(frequencyText, typed);
        if (!note.empty()) {
            counts.firstDroppedLine = counts.lines;
            counts.firstDropped = std::move(note);
        }
    }
    const bool ok = typed.verdict == Verdict::Ok;
    if (!ok) {
        CountRefused(counts);
    }
    if (options.format == OutputFormat::Text) { // the fast road: nothing but the line
        if (ok) {
            if (options.metres) {
                AppendResultLine(out, typed, options.metres);
            } else {
                // The result line's fields two blanks apart, by the records' short road.
                char fields[calc::kImaxFieldsRoom];
                if (const char* end = WriteRecordFields(fields, typed.working.imax, "  ")) {
                    out.append(fields, static_cast<std::size_t>(end - fields));
                } else {
                    calc::AppendImaxLine(out, typed.working.imax);
                }
            }
        } else {
            out += "error: ";
            out += VerdictText(typed.verdict);
        }
        out += '\n';
        return;
    }
    Record record{{}, frequencyText, lengthText, line, typed};
    AppendRecord(record, options, out, counts);
}

bool RunBatchStream(int in, std::FILE* out, const BatchOptions& options, BatchCounts& counts,
                    std::string& error) {
    struct stat status {};
    // From a file every read returns at once; from anything else a read may wait for the
    // writer, who may be waiting for the answers so far.
    const bool regular = ::fstat(in, &status) == 0 && S_ISREG(status.st_mode);
    std::vector<char> block(kBlock);
    std::string pending; // a row that runs on past the end of a block, kKept bytes at most
    std::string output;
    output.reserve(kFlushAt + 4096);
    AppendBatchStart(output, options);
    const auto take = [&](const char* from, const char* to) {
        const auto room = kKept - std::min(pending.size(), kKept);
        pending.append(from, std::min(static_cast<std::size_t>(to - from), room));
    };
    for (;;) {
        if (!regular && !output.empty() && !Flush(output, out, error)) {
            return false;
        }
        const ssize_t got = ::read(in, block.data(), block.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int readError = errno;
            std::string ignored; // the read error is the one to report
            Flush(output, out, ignored);
            error = Reason(kCannotRead, readError);
            return false;
        }
        if (got == 0) {
            break;
        }
        const char* p = block.data();
        const char* const end = p + got;
        while (p < end) {
            const auto* newline =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (newline == nullptr) {
                take(p, end);
                break;
            }
            if (pending.empty()) {
                const auto length = static_cast<std::size_t>(newline - p);
                AppendBatchRow({p, std::min(length, kKept)}, options, output, counts);
            } else {
                take(p, newline);
                AppendBatchRow(pending, options, output, counts);
                pending.clear();
            }
            p = newline + 1;
            if (output.size() >= kFlushAt && !Flush(output, out, error)) {
                return false;
            }
        }
    }
    if (!pending.empty()) { // the last row has no line end
        AppendBatchRow(pending, options, output, counts);
    }
    return Flush(output, out, error);
}

int RunBatchFile(const std::string& file, const BatchOptions& options) {
    const bool standardInput = file.empty() || file == "-";
    const std::string what = "--batch " + calc::Quote(standardInput ? "-" : file);
    int in = STDIN_FILENO;
    if (!standardInput) {
        in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) {
            return Refuse(what, std::strerror(errno));
        }
    }
    BatchCounts counts;
    std::string error;
    const bool done = RunBatchStream(in, stdout, options, counts, error);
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

} // namespace pelk::report
