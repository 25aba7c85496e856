// SPDX-License-Identifier: GPL-3.0-or-later
// FREQUENCY LENGTH [LINE] --explain: every value the calculation stores on the way to its
// result, as a ham checking it by hand would want it. Each 32-bit and 64-bit value is shown
// with enough digits to read back to the same bits (9 and 17 significant digits) and with
// its bit pattern; extended values with 21 digits and their 80 bits.

#include "bandmap/bandmap.h"
#include "calc/explain.h"
#include "calc/loop.h"
#include "calc/quote.h"
#include "cli/modes.h"
#include "report/output.h"
#include "report/words.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>

namespace pelk::cli {
namespace {

// Labels, then at least two blanks, then the value.
constexpr std::size_t kLabelWidth = 36;

// Fills the digits from the right, four bits at a time, and leaves leading zeros in place: 26 with
// 4 digits gives "001A". Bits beyond `digits` places are dropped, so callers pass the full width
// of the type.
std::string Hex(std::uint64_t value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kHex[value & 15];
        value >>= 4;
    }
    return text;
}

std::string Single(float value) {
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 9);
    // to_chars writes no terminating null, so the string is built from the two pointers. The
    // buffer is ample for 9 digits with sign, point and exponent, hence no check for an error. The
    // value 1 gives "1  [float 0x3F800000]".
    return std::string(text, end.ptr) + "  [float 0x" +
           Hex(std::bit_cast<std::uint32_t>(value), 8) + "]";
}

std::string Double(double value) {
    char text[40];
    // 17 digits with sign, point and a three-digit exponent also fit in the 40 characters.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    return std::string(text, end.ptr) + "  [double 0x" +
           Hex(std::bit_cast<std::uint64_t>(value), 16) + "]";
}

std::string Extended(calc::Extended80 value) {
    // The sign and exponent take 4 hex digits and the significand 16, together the 80 bits.
    return calc::ExtendedToDecimal(value) + "  [extended 0x" + Hex(value.signExponent, 4) + " " +
           Hex(value.significand, 16) + "]";
}

void Row(std::string& out, std::string_view label, std::string_view value) {
    out += label;
    // Labels of up to 34 characters put the value in the same column: "frequency text" has 14, so
    // 22 blanks follow. A longer label gets two blanks and pushes its value to the right. Adding 2
    // before comparing keeps the unsigned subtraction from wrapping.
    out.append(label.size() + 2 <= kLabelWidth ? kLabelWidth - label.size() : 2, ' ');
    out += value;
    out += '\n';
}

// Writes the rows in the order of the calculation and stops at the first stage that was not
// reached, so no row shows a value that was never computed. The comparisons rely on the Stage
// values being declared in that same order; a new stage needs its place in both.
void Explain(std::string& out, const calc::Explanation& ex, std::string_view frequencyText,
             std::string_view lengthText) {
    using calc::Stage;
    Row(out, "frequency text", calc::Quote(frequencyText));
    Row(out, "F, frequency (MHz)", Single(ex.frequency));
    Row(out, "length text", calc::Quote(lengthText));
    Row(out, "L, length (ft)", Single(ex.lengthFeet));
    Row(out, "line",
        std::string(report::LineLabel(ex.lineType)) + " (line type " + std::to_string(ex.lineType) +
            ")");
    Row(out, "arithmetic", calc::ArithmeticName(ex.arithmetic));
    if (ex.reached < Stage::Quotient) {
        return;
    }
    Row(out, "K, line constant", Single(ex.lineConstant));
    Row(out, "936 / F (ft per wavelength)", Extended(ex.antennaWavelength));
    Row(out, "q = L / (936 / F)", Extended(ex.quotient));
    Row(out, "W stored from q", Single(ex.wavelengthsStored));
    if (ex.reached < Stage::Lift) {
        return;
    }
    Row(out, "lift (q below 0.5)", ex.lifted ? "yes: W = W + 1" : "no");
    Row(out, "W after the lift", Single(ex.wavelengthsLifted));
    if (ex.reached < Stage::Fold) {
        return;
    }
    // The count is put in words, with the plural for 0 as well: "0 wavelengths", "1 wavelength",
    // "2 wavelengths".
    Row(out, "fold (while W >= 1.5)",
        std::to_string(ex.folds) + " wavelength" + (ex.folds == 1 ? "" : "s") + " taken off");
    Row(out, "W after the fold", Single(ex.wavelengths));
    if (ex.reached < Stage::Tangent) {
        return;
    }
    Row(out, "a = (W - 1) * 2.5 (radians)", Double(ex.tangentArgument));
    Row(out, "t = tan(a)", Double(ex.tangent));
    if (ex.reached < Stage::LoopFraction) {
        return;
    }
    Row(out, "c, tangent coefficient", Double(calc::kTangentCoefficient));
    Row(out, "P = t * c + 0.25", Single(ex.loopFraction));
    Row(out, "K / F (line wavelength, ft)", Extended(ex.lineWavelength));
    Row(out, "(K * 0.5) / F (half step, ft)", Extended(ex.halfStep));
    if (ex.reached < Stage::Positions) {
        return;
    }
    for (std::size_t i = 0; i < ex.imax.size(); ++i) {
        std::string field;
        calc::AppendField(field, static_cast<double>(ex.imax[i]));
        const std::string n = std::to_string(i);
        // The first position has its own formula and the others build on it, so for i = 2 the
        // label reads "Imax[2] = 2 * half step + Imax[0]".
        const std::string label =
            i == 0 ? "Imax[0] = (K / F) * P" : "Imax[" + n + "] = " + n + " * half step + Imax[0]";
        // Shows the stored value at full precision and after the arrow the text AppendField makes
        // of it.
        Row(out, label, Single(ex.imax[i]) + "  -> " + field);
    }
    Row(out, "result line", calc::FormatImaxLine(ex.imax));
}

} // namespace

int RunExplain(const Options& options, const Chosen& chosen) {
    const std::string& frequency = options.words[0];
    const std::string& length = options.words[1];
    // This call gives the verdict and the parsed numbers; ComputeExplained below then goes through
    // the calculation again to collect the values on the way.
    const report::Typed typed = report::ComputeTyped(frequency, length, chosen.line);
    NoteDropped("", frequency, typed);
    // Without a length there is nothing to explain. The other refusals go on, so that the stages
    // they did reach are printed before the message.
    if (typed.verdict == report::Verdict::BadLength) {
        return RefuseTyped(typed, frequency, length);
    }
    const calc::Explanation ex = calc::ComputeExplained(typed.frequency, typed.length, chosen.line);
    std::string out;
    Explain(out, ex, frequency, length);
    if (!report::WriteOut(out)) {
        return report::kExitRefused;
    }
    // Gives kExitOk when the verdict is Ok, and otherwise the refusal after the table.
    return RefuseTyped(typed, frequency, length);
}

} // namespace pelk::cli
