#include "cli/inputs.h"

namespace pelk::cli::core {

std::string_view RefusalText(calc::Outcome outcome) {
    switch (outcome) {
    case calc::Outcome::Ok:
        return "";
    case calc::Outcome::NoFrequency:
        return kPleaseEnterFrequency;
    case calc::Outcome::OutOfRange:
        return kOutOfRange;
    }
    return kOutOfRange;
}

bool ParseLineWord(std::string_view text, calc::LineType& line) {
    if (text == "ladder" || text == "0") {
        line = calc::kLadderLine;
    } else if (text == "twinlead" || text == "1") {
        line = calc::kTwinlead;
    } else if (text == "-1") {
        line = -1;
    } else {
        return false;
    }
    return true;
}

std::string_view LineWord(calc::LineType line) {
    return line == calc::kLadderLine ? "ladder" : "twinlead";
}

std::string_view LineLabel(calc::LineType line) {
    return line == calc::kLadderLine ? "450 ohm ladder line" : "300 ohm twinlead";
}

std::string QuoteInput(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || ch == '"' || ch == '\\') {
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += ch;
        }
    }
    quoted += '"';
    return quoted;
}

Typed ComputeTyped(std::string_view frequencyText, std::string_view lengthText,
                   calc::LineType line) {
    Typed typed;
    // A text without a number leaves the frequency as it was, which here is 0: no frequency.
    calc::ScanFrequency(frequencyText, typed.frequency);
    if (!calc::ParseLength(lengthText, typed.length)) {
        typed.verdict = Verdict::BadLength;
        return typed;
    }
    switch (calc::Compute(typed.frequency, typed.length, line, typed.working)) {
    case calc::Outcome::Ok:
        break;
    case calc::Outcome::NoFrequency:
        typed.verdict = Verdict::NoFrequency;
        break;
    case calc::Outcome::OutOfRange:
        typed.verdict = Verdict::OutOfRange;
        break;
    }
    return typed;
}

std::string_view VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Ok:
        return "";
    case Verdict::BadLength:
        return kPleaseEnterNumber;
    case Verdict::NoFrequency:
        return kPleaseEnterFrequency;
    case Verdict::OutOfRange:
        return kOutOfRange;
    }
    return kOutOfRange;
}

} // namespace pelk::cli::core
