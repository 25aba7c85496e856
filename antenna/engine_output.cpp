// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/engine_output.h"

#include "antenna/numbers.h"

#include <cmath>

namespace pelk::antenna {

namespace {

// The output's lines, one at a time.
class Lines {
public:
    // Keeps a view and copies nothing, so the text must outlive this reader and the lines it hands
    // out.
    explicit Lines(std::string_view text) : m_text(text) {}
    // A last line without a newline is still returned, and a newline at the very end adds no empty
    // line after it. Blank lines elsewhere come back as empty views with true.
    bool Next(std::string_view& line) {
        if (m_at >= m_text.size()) {
            return false;
        }
        const std::size_t end = m_text.find('\n', m_at);
        const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
        line = m_text.substr(m_at, stop - m_at);
        m_at = stop + 1;
        ++m_number;
        return true;
    }
    std::size_t Number() const { return m_number; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_number = 0;
};

// A run of blanks counts as one separator and a carriage return is a blank too, so lines ending in
// CR LF split the same way.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t first = line.find_first_not_of(" \t\r", at);
        if (first == std::string_view::npos) {
            break;
        }
        const std::size_t last = line.find_first_of(" \t\r", first);
        const std::size_t stop = last == std::string_view::npos ? line.size() : last;
        fields.push_back(line.substr(first, stop - first));
        at = stop;
    }
    return fields;
}

bool Contains(std::string_view line, std::string_view what) {
    return line.find(what) != std::string_view::npos;
}

// The first line that tells of an error, for the message.
std::string ErrorIn(std::string_view output) {
    Lines lines(output);
    std::string_view line;
    while (lines.Next(line)) {
        if (Contains(line, "ERROR")) {
            return std::string(Trim(line));
        }
    }
    return "";
}

} // namespace

// Makes one pass for a reported error, then a second that works as a two-state machine: a
// frequency line opens a block and its feed-point row closes it. Results gather in a local vector
// and reach points only when the whole output has passed, so a failure leaves points untouched.
bool ReadFeedPoints(std::string_view output, const FrequencySweep& asked,
                    std::vector<FeedPoint>& points, std::string& reason) {
    if (const std::string error = ErrorIn(output); !error.empty()) {
        reason = "the engine reported: " + error;
        return false;
    }
    std::vector<FeedPoint> read;
    Lines lines(output);
    std::string_view line;
    bool inFrequency = false; // a frequency block has begun and its row is still to come
    double mhz = 0.0;
    auto fail = [&](const std::string& why) {
        reason = "unexpected output from the engine (line " + std::to_string(lines.Number()) +
                 "): " + why;
        return false;
    };
    while (lines.Next(line)) {
        // The FREQUENCY= spelling is caught here so that the form check below refuses it instead
        // of the loop passing over it.
        if (Contains(line, "FREQUENCY :") || Contains(line, "FREQUENCY=")) {
            if (inFrequency) {
                return fail("a frequency without its feed-point row");
            }
            const std::vector<std::string_view> fields = Fields(line);
            // "FREQUENCY : 7.0000E+00 MHz"
            if (fields.size() != 4 || fields[0] != "FREQUENCY" || fields[1] != ":" ||
                fields[3] != "MHz" || !ParseNumber(fields[2], mhz)) {
                return fail("a frequency line of another form");
            }
            // Checked before asked.At is called, as the number of rows read so far is also the
            // index of the frequency expected next.
            if (read.size() >= asked.count) {
                return fail("more frequencies than the deck asked for");
            }
            // Rounding to 5 digits moves a figure by at most 5e-5 of itself, so a tolerance of
            // 1e-4 lets it through; at 7 MHz that is 0.7 kHz of leeway.
            const double expected = asked.At(read.size());

            // The output shows 5 significant digits.
            if (!(std::fabs(mhz - expected) <= 1e-4 * expected)) {
                return fail("the frequency " + Short(mhz) + " MHz where " + Short(expected) +
                            " MHz was asked");
            }
            inFrequency = true;
            continue;
        }
        if (Contains(line, "ANTENNA INPUT PARAMETERS")) {
            // Also catches a second table for the same frequency, since reading a row closes the
            // block.
            if (!inFrequency) {
                return fail("a feed-point table outside a frequency");
            }
            // Two heading lines, then the one row of the one source.
            std::string_view heading;
            std::string_view units;
            if (!lines.Next(heading) || !Contains(heading, "TAG") || !lines.Next(units) ||
                !Contains(units, "No:")) {
                return fail("the feed-point table's heading is missing");
            }
            std::string_view row;
            if (!lines.Next(row)) {
                return fail("the feed-point row is missing");
            }
            // Counting from 0, the impedance pair is in fields 6 and 7, after tag, segment,
            // voltage and current. Tag 1, segment 1 is the source that WriteDeck excites. Columns
            // run together would give fewer than 11 fields and be refused.
            const std::vector<std::string_view> fields = Fields(row);
            // TAG SEG V(re, im) I(re, im) Z(re, im) Y(re, im) POWER
            if (fields.size() != 11 || fields[0] != "1" || fields[1] != "1") {
                return fail("a feed-point row of another form");
            }
            double r = 0.0;
            double x = 0.0;
            if (!ParseNumber(fields[6], r) || !ParseNumber(fields[7], x)) {
                return fail("a feed-point impedance that is not a number");
            }
            if (!(r >= 0.0)) {
                // The engine's real ground fails so for wire that comes close to it (an
                // inverted V's ends a few feet up): no figure, and a hint.
                return fail("a negative feed-point resistance at " + Short(mhz) +
                            " MHz (as the engine gives for wire close to a real ground)");
            }
            // The line after the row must be blank or absent, since text there could be a second
            // source's row.
            std::string_view next;
            if (lines.Next(next) && !Trim(next).empty()) {
                return fail("more than one feed-point row");
            }
            read.push_back({asked.At(read.size()), {r, x}}); // as asked: shown to 5 digits
            inFrequency = false;
        }
    }
    if (inFrequency) {
        return fail("the output ends before the feed-point row");
    }
    // Reached with too few rows, for instance when no frequency line was found. No line number is
    // given because the shortfall belongs to the whole output.
    if (read.size() != asked.count) {
        reason = "unexpected output from the engine: " + std::to_string(read.size()) +
                 " feed-point rows where " + std::to_string(asked.count) + " were asked for";
        return false;
    }
    points = std::move(read);
    return true;
}

} // namespace pelk::antenna
