// SPDX-License-Identifier: GPL-3.0-or-later
// An audit of the text forms and the calculation against a second statement of their rules
// (tests/calc/reference.h): hand-picked tricky texts, many random texts from a grammar of the
// same pieces, random 32-bit values for the written forms, and whole result lines of the
// library (tests/cli/audit_test.cpp holds pelk-cli's lines to the library's). Each suite
// prints the first cases where the two differ.

#include "calc/calc.h"
#include "tests/calc/reference.h"
#include "tests/common/input_texts.h"
#include "tests/common/report.h"
#include "tests/common/worked_examples.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace pelk {
namespace {

namespace ref = pelk::reference;
using test::Differences;
using test::InputGrammar;
using test::Inputs;
using test::Quote;
using test::TextGrammar;

// Nine significant digits are enough to tell any two 32-bit values apart, and the bit pattern adds
// what the decimal can hide, such as the payload of a NaN. 1.0f gives "1 [3F800000]".
std::string Describe(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g [%08X]", static_cast<double>(value),
                  std::bit_cast<std::uint32_t>(value));
    return buffer;
}

// Draws 32-bit patterns until one is neither infinite nor NaN, which refuses about one pattern in
// 256, so a call may use more than one number of the generator. The spread is even over bit
// patterns, not over magnitudes: tiny, denormal, huge and negative values all turn up often.
float RandomFinite(std::mt19937_64& rng) {
    for (;;) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (std::isfinite(f)) {
            return f;
        }
    }
}

// Put in the output before a scan, so that a scan which reports failure but still writes a value
// can be told from one that leaves its output alone.
constexpr float kUntouched = 42.5f;

struct ScanResult {
    bool scanned = false;
    float value = kUntouched;
    // The values are compared by their bits, so -0 and 0 differ and equal NaN patterns agree. They
    // are compared after a failure too, which is what makes the starting value of kUntouched
    // matter.
    bool operator==(const ScanResult& o) const {
        return scanned == o.scanned &&
               std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(o.value);
    }
    // A reported difference that says "no number" on both sides means that both scans failed but
    // left different values in their outputs.
    std::string Text() const { return scanned ? Describe(value) : "no number"; }
};

ScanResult OurScan(std::string_view text) {
    ScanResult r;
    r.scanned = calc::ScanFrequency(text, r.value);
    return r;
}
ScanResult RefScan(std::string_view text) {
    ScanResult r;
    r.scanned = ref::ScanFrequency(text, r.value);
    return r;
}
ScanResult OurLength(std::string_view text) {
    ScanResult r;
    r.scanned = calc::ParseLength(text, r.value);
    return r;
}
ScanResult RefLength(std::string_view text) {
    ScanResult r;
    r.scanned = ref::ParseLength(text, r.value);
    return r;
}

// ---------------------------------------------------------------------------------------
// The reference itself, held to the examples the program's rules give.

TEST(AuditReference, KeepsTheStatedExamples) {
    float f = kUntouched;
    EXPECT_TRUE(ref::ScanFrequency("7.15", f));
    // The right side is the exact decimal expansion of the 32-bit value nearest to 7.15. Widening
    // a float to double loses nothing, so this comparison is exact.
    EXPECT_EQ(static_cast<double>(f), 7.150000095367431640625);
    struct Scan {
        const char* text;
        bool scanned;
        float value;
    };
    // The scan takes the longest leading number and ignores the rest: "7,15" stops at the comma
    // and gives 7, "0x10" stops at the x and gives 0, and "1e" drops an exponent that has no
    // digits. Only a text without a leading number fails; one too small for the type succeeds with
    // 0.
    const Scan scans[] = {
        {"7.15 MHz", true, 7.15f}, {"7,15", true, 7.0f},   {"7.15.3", true, 7.15f},
        {"0x10", true, 0.0f},      {"", false, 0},         {"-", false, 0},
        {".", false, 0},           {"+.", false, 0},       {"- 7", false, 0},
        {"e5", false, 0},          {"MHz", false, 0},      {"1e", true, 1.0f},
        {"2.5e+", true, 2.5f},     {"1e-400", true, 0.0f}, {"1e-50", true, 0.0f},
        {" 14.2", true, 14.2f},    {"+3.5", true, 3.5f},   {".5", true, 0.5f},
        {"5.", true, 5.0f},        {"1E1", true, 10.0f},   {"1.5e+1", true, 15.0f},
        {"-7.15", true, -7.15f},
    };
    for (const Scan& s : scans) {
        f = kUntouched;
        EXPECT_EQ(ref::ScanFrequency(s.text, f), s.scanned) << s.text;
        // On failure the reference has to leave its output as it was, so the expected value is
        // then the starting one.
        EXPECT_EQ(f, s.scanned ? s.value : kUntouched) << s.text;
    }
    f = 0;
    // Overflow counts as a successful scan that gives infinity. f is set to 0 first so that the
    // infinity can only come from this call.
    EXPECT_TRUE(ref::ScanFrequency("1e400", f));
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());

    for (const char* text :
         {"135", " 135.5 ", "+66", ".5", "5.", "1e2", "1E+2", "2d1", "0", "0.0", "000"}) {
        EXPECT_TRUE(ref::ParseLength(text, f)) << text;
    }
    // The letter d serves as an exponent letter here: 2d1 is 2 x 10^1 = 20.
    EXPECT_TRUE(ref::ParseLength("2d1", f));
    EXPECT_EQ(f, 20.0f);
    // Unlike the scan, the length check refuses a number with text after it, and an exponent
    // without digits. It also refuses some texts whose value is zero: "0", "0.0" and "000" pass
    // above, while "-0", ".0", "+0.0" and "1e-400", which do not begin with the digit 0, fail.
    for (const char* text : {"", "   ", "-", ".", "+", "-0", ".0", "+0.0", "1e", "1e+", "12abc",
                             "1 2", "1,5", "1e-400"}) {
        EXPECT_FALSE(ref::ParseLength(text, f)) << text;
    }

    struct Written {
        float value;
        const char* text;
    };
    // Six significant digits are kept and trailing zeros dropped, but the point stays unless all
    // six digits stand before it: 66 gives "66." and 123456 has no point. 1234567 needs seven
    // digits before the point and 0.05 lies below a tenth, so both take the exponent form, with
    // three exponent digits.
    for (const Written& w :
         {Written{0, "0."}, Written{66, "66."}, Written{135.5f, "135.5"}, Written{0.5f, "0.5"},
          Written{123456, "123456"}, Written{1234567, "1.23457e+006"}, Written{1000000, "1.e+006"},
          Written{0.05f, "5.e-002"}, Written{-5, "-5."}}) {
        EXPECT_EQ(ref::FormatLength(w.value), w.text) << w.value;
    }

    // One decimal, with exact halves going away from zero: 0.25 gives 0.3, where rounding to even
    // would give 0.2, and -12.25 gives -12.3. A negative zero loses its sign, but -0.04, which
    // merely rounds to zero, keeps it.
    for (const Written& w :
         {Written{30.171976f, "30.2"}, Written{278.00415f, "278.0"}, Written{339.96219f, "340.0"},
          Written{0.0f, "0.0"}, Written{-0.0f, "0.0"}, Written{-0.04f, "-0.0"},
          Written{0.25f, "0.3"}, Written{0.75f, "0.8"}, Written{12.25f, "12.3"},
          Written{-12.25f, "-12.3"}, Written{9.96f, "10.0"}, Written{1234567.0f, "1234567.0"},
          Written{2.75f, "2.8"}}) {
        EXPECT_EQ(ref::Field(w.value), w.text) << w.value;
    }
    // The exact value goes on as 34028234663852885981..., so this pins that the text holds 16
    // significant digits and fills the remaining places with zeros.
    EXPECT_EQ(ref::Field(std::numeric_limits<float>::max()),
              "340282346638528900000000000000000000000.0");
    // Pins the 64-bit quotient that scales the tangent in the loop fraction; VariantRun writes the
    // same expression. A compiler that worked it out with other rounding would shift the results
    // that follow from it.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(-1.0 / 12.02), 0xBFB54C3F0AA61F86u);
}

TEST(AuditReference, KeepsTheStatedResultLines) {
    for (const test::WorkedExample& e : test::kWorkedExamples) {
        const float f = std::strtof(e.frequency, nullptr);
        const float l = std::strtof(e.length, nullptr);
        ref::Working w;
        ASSERT_EQ(ref::Compute(f, l, e.line, w), ref::Outcome::Ok) << e.name;
        // This comparison allows a few units in the last place, while the result line below must
        // match to the character.
        EXPECT_FLOAT_EQ(w.wavelengths, std::strtof(e.wavelengths, nullptr)) << e.name;
        EXPECT_EQ(ref::ImaxLine(w.imax), e.resultLine) << e.name;
    }
    // A frequency so low that the positions need all their digits.
    ref::Working w;
    // The wavelength count is about 0.00006, so it is lifted by one and the loop fraction ends
    // just under 0.25. Positions lie about 1107500 apart, and at this size neighbouring 32-bit
    // values are up to 0.5 apart, so the tenths show how each position was rounded.
    ASSERT_EQ(ref::Compute(0.0004f, 135, 0, w), ref::Outcome::Ok);
    EXPECT_EQ(ref::ImaxLine(w.imax), "553723.4  1661223.5  2768723.5  3876223.5  4983723.5  "
                                     "6091223.5  7198723.5  8306223.5");
}

// ---------------------------------------------------------------------------------------
// Hand-picked texts.

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

// The text is a std::string because some cases hold a NUL, which a plain C string would end at.
struct NamedText {
    std::string name;
    std::string text;
};

std::vector<NamedText> TrickyTexts() {
    using namespace std::string_literals;
    // The s suffix keeps a NUL inside the text, and splitting "\xA0"s + "5" stops the 5 from being
    // read as part of the escape. The tie case shows rounding twice: 1.0000000596046448 lies just
    // above 1 + 2^-24, but its nearest 64-bit value is exactly 1 + 2^-24, which then goes to even,
    // 1.0, where one direct rounding to 32 bits would go up. An exponent of 4294967297 is 2^32 + 1
    // and would read as 1 if it wrapped in 32 bits.
    std::vector<NamedText> t = {
        {"empty", ""},
        {"blank", " "},
        {"tab", "\t"},
        {"lead_blank", " 5"},
        {"lead_tab", "\t5"},
        {"lead_line_feed", "\n5"},
        {"lead_vertical_tab", "\v5"},
        {"lead_form_feed", "\f5"},
        {"lead_carriage_return", "\r5"},
        {"lead_no_break_space", "\xA0"s + "5"},
        {"lead_nul", "\0"s + "5"},
        {"trail_blank", "5 "},
        {"trail_tab", "5\t"},
        {"trail_line_feed", "5\n"},
        {"trail_carriage_return", "5\r"},
        {"trail_form_feed", "5\f"},
        {"trail_nul", "5\0"s},
        {"nul_inside", "5\0"s + "x"},
        {"non_ascii_after", "5\xC3\xA9"},
        {"non_ascii_only", "\xC3\xA9"},
        {"plus", "+"},
        {"minus", "-"},
        {"plus_point", "+."},
        {"minus_point_five", "-.5"},
        {"plus_point_five", "+.5"},
        {"point", "."},
        {"point_five", ".5"},
        {"five_point", "5."},
        {"double_sign", "+-5"},
        {"minus_blank_seven", "- 7"},
        {"one_e", "1e"},
        {"one_e_plus", "1e+"},
        {"one_e_minus", "1e-"},
        {"one_E_minus_5", "1E-5"},
        {"two_d_one", "2d1"},
        {"two_D_plus_one", "2D+1"},
        {"two_d", "2d"},
        {"point_e5", ".e5"},
        {"e5", "e5"},
        {"one_e400", "1e400"},
        {"minus_one_e400", "-1e400"},
        {"one_e_minus_400", "1e-400"},
        {"one_e39", "1e39"},
        {"one_e38", "1e38"},
        {"float_max", "3.4028235e38"},
        {"above_float_max_rounding_up", "3.4028236e38"},
        {"just_below_overflow_threshold", "3.40282356e38"},
        {"just_above_overflow_threshold", "3.40282357e38"},
        {"double_max", "1.7976931348623157e308"},
        {"above_double_max", "1.7976931348623159e308"},
        {"smallest_float_denormal", "1.4e-45"},
        {"half_smallest_float", "7e-46"},
        {"below_half_smallest_float", "7.006e-46"},
        {"float_denormal", "1e-40"},
        {"double_denormal", "1e-310"},
        {"smallest_double", "4.9406564584124654e-324"},
        {"below_double", "2e-324"},
        {"double_rounding_tie", "1.0000000596046448"},
        {"above_tie_in_double", "1.0000000596046449"},
        {"hex", "0x10"},
        {"zero_e_zero", "0.0e0"},
        {"minus_zero", "-0"},
        {"plus_zero", "+0"},
        {"double_zero", "00"},
        {"zero_point", "0."},
        {"point_zero", ".0"},
        {"comma", "1,5"},
        {"two_points", "7.15.3"},
        {"inf", "inf"},
        {"nan", "nan"},
        {"infinity_sign", "-infinity"},
        {"mhz", "7.15 MHz"},
        {"zero_huge_exponent", "0e99999999999999999999"},
        {"one_huge_exponent", "1e99999999999999999999"},
        {"one_huge_negative_exponent", "1e-99999999999999999999"},
        {"wrapping_exponent", "1e4294967297"},
        {"wrapping_negative_exponent", "1e-4294967295"},
        {"small_mantissa_big_exponent", "0.000000000000000000000000000001e40"},
        {"many_leading_zeros", Repeat('0', 300) + "7.15"},
        {"length_1_exp_minus_50", "1e-50"},
        {"minus_tiny", "-1e-50"},
        {"zero_e_minus_400", "0e-400"},
        {"dexp_capital_minus", "5D-1"},
        {"exp_then_point", "1e5.5"},
        {"blank_inside", "1 2"},
        {"number_then_text", "135.5 x"},
        {"twelve_abc", "12abc"},
    };
    // The 349-character limit of the scan, around the digits, the point and the exponent.
    for (std::size_t n : {348u, 349u, 350u, 351u}) {
        // This text is exactly n characters long. The others in this loop move the sign, the point
        // or the exponent against the same limit, so their total lengths run from n to n + 2.
        t.push_back({"digits_" + std::to_string(n), "1" + Repeat('0', n - 1)});
        t.push_back({"digits_" + std::to_string(n) + "_then_e5", "1" + Repeat('0', n - 1) + "e5"});
        t.push_back({"point_digits_" + std::to_string(n), "0." + Repeat('0', n - 3) + "7"});
        t.push_back({"signed_digits_" + std::to_string(n), "-1" + Repeat('0', n - 1)});
        // The 7 is character n + 1, so at 348 zeros it is the 349th and at 349 zeros the 350th. A
        // reader that counts leading zeros towards the limit gives 7 for the first and 0 for the
        // second.
        t.push_back({"zeros_" + std::to_string(n) + "_then_7", Repeat('0', n) + "7"});
        // With the two texts below, this walks the limit through "1e-5". For n = 351 the 1 is
        // character 350; for 350 it is character 349; for 349 the e is character 349; and for 348
        // the minus is.
        t.push_back({"zeros_" + std::to_string(n - 2) + "_e_minus_5", Repeat('0', n - 2) + "1e-5"});
        t.push_back({"zeros_" + std::to_string(n - 3) + "_e_minus_5", Repeat('0', n - 3) + "1e-5"});
        t.push_back({"zeros_" + std::to_string(n - 4) + "_e_minus_5", Repeat('0', n - 4) + "1e-5"});
        t.push_back({"frac_" + std::to_string(n) + "_e2", "." + Repeat('0', n - 2) + "1e2"});
    }
    t.push_back({"blanks_then_349_digits", "   +" + Repeat('9', 349)});
    // The text has 350 characters and the 349th is the 1 of the exponent: cut there it reads 1e1,
    // which is 10, and uncut it reads 1e12.
    t.push_back({"exponent_digits_at_the_limit", "1e" + Repeat('0', 346) + "12"});
    // The 63-character window of the length check.
    for (std::size_t n : {61u, 62u, 63u, 64u, 65u}) {
        const std::string pad = Repeat(' ', n - 1);
        // The x is character n + 1, so it lies inside a window of 63 characters for n = 62 and
        // outside it for n = 63.
        t.push_back({"one_then_blanks_to_" + std::to_string(n) + "_then_x", "1" + pad + "x"});
        // The 1 is character n: the last one inside the window at 63, and beyond it at 64, where
        // only blanks are left to read.
        t.push_back({"blanks_to_" + std::to_string(n) + "_then_1", pad + "1"});
        t.push_back({"tabs_to_" + std::to_string(n) + "_then_1", Repeat('\t', n - 1) + "1"});
        t.push_back({"digits_" + std::to_string(n) + "_then_x", Repeat('1', n) + "x"});
        // With the two exponent texts below, this puts the window's edge inside the exponent. For
        // n = 64 there are 62 digits, the e is character 63 and the 5 falls outside, leaving an
        // exponent letter without digits.
        t.push_back({"digits_" + std::to_string(n - 2) + "_then_e5", Repeat('1', n - 2) + "e5"});
        t.push_back({"digits_" + std::to_string(n - 1) + "_then_e5", Repeat('1', n - 1) + "e5"});
        t.push_back(
            {"digits_" + std::to_string(n - 3) + "_then_e_plus_5", Repeat('1', n - 3) + "e+5"});
        // For n = 62 the 1 is the last character of the window; from 63 on the window holds zeros
        // only. The text below does the same after a point, where an all-zero window looks like
        // the refused ".0".
        t.push_back({"zeros_" + std::to_string(n) + "_then_1", Repeat('0', n) + "1"});
        t.push_back(
            {"point_zeros_" + std::to_string(n) + "_then_1", "." + Repeat('0', n - 1) + "1"});
    }
    return t;
}

TEST(AuditFrequencyScan, TrickyTexts) {
    Differences diff("frequency scan");
    const auto texts = TrickyTexts();
    for (const NamedText& t : texts) {
        const ScanResult ours = OurScan(t.text);
        const ScanResult theirs = RefScan(t.text);
        if (!(ours == theirs)) {
            diff.Add(t.name + " " + Quote(t.text) + ": ours " + ours.Text() + ", reference " +
                     theirs.Text());
        }
    }
    diff.Check(texts.size());
}

// A field's text never holds a NUL in the program; for a NUL inside the window the
// reference reads the text as a C string that ends there, ours may see it as a character.
// Those cases are printed, not held.
bool NulInWindow(std::string_view text) {
    // substr shortens itself for texts under 63 characters, and a NUL at index 63, the 64th
    // character, no longer counts.
    return text.substr(0, 63).find('\0') != std::string_view::npos;
}

// Sorts length differences into two tallies. Check only collects; the test has to close the
// tallies itself at the end, with Check for the plain one and Note for the one that is merely
// printed.
struct LengthAudit {
    Differences plain{"length check"};
    Differences nul{"length check, texts holding a NUL"};

    void Check(const std::string& name, const std::string& text) {
        const ScanResult ours = OurLength(text);
        const ScanResult theirs = RefLength(text);
        if (!(ours == theirs)) {
            (NulInWindow(text) ? nul : plain)
                .Add(name + Quote(text) + ": ours " + ours.Text() + ", reference " + theirs.Text());
        }
    }
};

TEST(AuditLengthCheck, TrickyTexts) {
    LengthAudit audit;
    const auto texts = TrickyTexts();
    for (const NamedText& t : texts) {
        audit.Check(t.name + " ", t.text);
    }
    audit.plain.Check(texts.size());
    audit.nul.Note(texts.size());
}

// ---------------------------------------------------------------------------------------
// Random texts from a grammar of the same pieces.

TEST(AuditFrequencyScan, RandomTextsFromTheGrammar) {
    Differences diff("frequency scan");
    // The fixed seed makes the run repeatable, so a reported text turns up again at the next run.
    TextGrammar grammar(0xA0D17u);
    const std::size_t cases = 300000;
    for (std::size_t i = 0; i < cases; ++i) {
        const std::string text = grammar.Next();
        const ScanResult ours = OurScan(text);
        const ScanResult theirs = RefScan(text);
        if (!(ours == theirs)) {
            diff.Add(Quote(text) + ": ours " + ours.Text() + ", reference " + theirs.Text());
        }
    }
    diff.Check(cases);
}

TEST(AuditLengthCheck, RandomTextsFromTheGrammar) {
    LengthAudit audit;
    TextGrammar grammar(0x1E57u);
    const std::size_t cases = 300000;
    for (std::size_t i = 0; i < cases; ++i) {
        audit.Check("", grammar.Next());
    }
    audit.plain.Check(cases);
    audit.nul.Note(cases);
}

// Decimal texts within a hair of a rounding boundary: the midpoint between two neighbouring
// 64-bit values, or between two 32-bit values (where the scan rounds twice, to 64 bits and
// then to 32), written with 17 to 40 significant digits and nudged in the last one.
std::string NearHalfway(std::mt19937_64& rng) {
    double low;
    double mid;
    if (rng() % 2 == 0) {
        const float f = std::fabs(RandomFinite(rng));
        const float g = std::nextafter(f, std::numeric_limits<float>::infinity());
        low = f;
        mid = (static_cast<double>(f) + static_cast<double>(g)) / 2; // exact in 64 bits
    } else {
        // The mask clears the sign and the lowest bit of the exponent field. That field can then
        // be at most 0x7FE, never the 0x7FF of infinities and NaNs, so no second draw is needed.
        const double d = std::fabs(std::bit_cast<double>(rng() & 0x7FEFFFFFFFFFFFFFull));
        low = d;
        mid = d; // the midpoint itself needs more than 64 bits: written from both ends
    }
    char text[128];
    // The precision counts digits after the point, 16 to 39, which with the one before it makes 17
    // to 40 significant digits.
    const int digits = 16 + static_cast<int>(rng() % 24);
    std::snprintf(text, sizeof text, "%.*e", digits, rng() % 3 == 0 ? low : mid);
    std::string out = text;
    const std::size_t e = out.find('e');
    // This is the last digit of the mantissa, just before the exponent letter. The reference
    // points into the string, so the sign may only be inserted once the digit has been changed.
    char& last = out[e - 1];
    switch (rng() % 3) {
    case 0:
        // A 9 goes down instead of up, and below a 0 goes up instead of down, so the change stays
        // within one digit and needs no carry.
        last = last == '9' ? '8' : static_cast<char>(last + 1);
        break;
    case 1:
        last = last == '0' ? '1' : static_cast<char>(last - 1);
        break;
    default:
        break;
    }
    if (rng() % 5 == 0) {
        out.insert(0, "-");
    }
    return out;
}

TEST(AuditFrequencyScan, DecimalsNearARoundingBoundary) {
    Differences diff("frequency scan");
    std::mt19937_64 rng(0x4A1Fu);
    const std::size_t cases = 200000;
    for (std::size_t i = 0; i < cases; ++i) {
        const std::string text = NearHalfway(rng);
        const ScanResult ours = OurScan(text);
        const ScanResult theirs = RefScan(text);
        if (!(ours == theirs)) {
            diff.Add(Quote(text) + ": ours " + ours.Text() + ", reference " + theirs.Text());
        }
    }
    diff.Check(cases);
}

TEST(AuditLengthCheck, DecimalsNearARoundingBoundary) {
    LengthAudit audit;
    std::mt19937_64 rng(0x4A20u);
    const std::size_t cases = 200000;
    for (std::size_t i = 0; i < cases; ++i) {
        std::string text = NearHalfway(rng);
        if (i % 2 == 0) { // the same in the length's own exponent letters
            // snprintf wrote a single e, so the first one found is the exponent letter, here
            // replaced by one of the four spellings.
            text[text.find('e')] = "eEdD"[rng() % 4];
        }
        audit.Check("", text);
    }
    // NearHalfway writes no NUL, so the other tally stays empty and needs no closing.
    audit.plain.Check(cases);
}

// ---------------------------------------------------------------------------------------
// The written forms of 32-bit values.

// Values a typed length gives: a few digits and a point, with the decimal exponent spread.
float TypedLength(std::mt19937_64& rng) {
    const int digits = static_cast<int>(rng() % 9) + 1;
    long long mantissa = static_cast<long long>(rng() % 1000000000ull);
    // Each division drops one digit: for digits = 3 six divisions turn 123456789 into 123. With an
    // exponent from -10 to 9 the value is zero or lies between 1e-10 and 1e18, well inside the
    // 32-bit range. The sign can also make a -0.
    for (int i = digits; i < 9; ++i) {
        mantissa /= 10;
    }
    const int exponent = static_cast<int>(rng() % 20) - 10;
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(exponent);
    return std::strtof(text.c_str(), nullptr) * (rng() % 4 == 0 ? -1.0f : 1.0f);
}

// A value whose six-digit rounding carries into a new decade: its decimal exponent before
// the rounding and after it differ.
bool CarriesIntoNextDecade(float value) {
    if (value == 0) {
        return false;
    }
    char exact[64], rounded[64];
    std::snprintf(exact, sizeof exact, "%.20e", std::fabs(static_cast<double>(value)));
    std::snprintf(rounded, sizeof rounded, "%.5e", std::fabs(static_cast<double>(value)));
    // Compares the exponents as numbers. 999999.94f is 999999.9375 and prints as
    // 9.999999375...e+05 in full, but as 1.00000e+06 with six digits, so 5 against 6 gives true.
    return std::atoi(std::strchr(exact, 'e') + 1) != std::atoi(std::strchr(rounded, 'e') + 1);
}

// Lengths whose six-digit rounding carries over a decade at the edges of the fixed-point
// range are held by DifferenceLengthTextFormByTheExponentBeforeRounding; exact ties at the
// sixth digit, which the written rule leaves open, are printed.
struct LengthTextAudit {
    Differences plain{"length text"};
    Differences ties{"length text, exact ties at the sixth digit"};
    Differences decade{"length text, six-digit rounding carrying out of a decade"};

    void Check(float value) {
        const std::string ours = calc::FormatLength(value);
        const std::string theirs = ref::FormatLength(value);
        if (ours == theirs) {
            return;
        }
        const std::string line =
            Describe(value) + ": ours " + Quote(ours) + ", reference " + Quote(theirs);
        // The tie test comes first: a difference that vanishes once the reference rounds exact
        // halves to even is put down to the tie alone, even if the value also carries into a new
        // decade. What neither cause explains goes to the plain tally.
        if (ours == ref::FormatLength(value, ref::Ties::ToEven)) {
            ties.Add(line);
        } else if (CarriesIntoNextDecade(value)) {
            decade.Add(line);
        } else {
            plain.Add(line);
        }
    }
    void Finish(std::size_t cases) const {
        plain.Check(cases);
        ties.Note(cases);
        decade.Note(cases);
    }
};

TEST(AuditLengthText, HandPickedValues) {
    LengthTextAudit audit;
    // Several of these are exact ties at the sixth digit: 12345.25 is exact in 32 bits and lies
    // halfway between 12345.2 and 12345.3, and 1234.125, 123.0625, 12.03125 and 1.015625 are of
    // the same kind. Others sit just under 0.1, 100000 or a million.
    const float values[] = {
        0.0f,          -0.0f,          66.0f,      135.5f,    0.5f,        123456.0f,
        1234567.0f,    1000000.0f,     0.05f,      -5.0f,     0.1f,        0.09999999f,
        0.099999994f,  999999.0f,      999999.4f,  999999.5f, 999999.94f,  99999.95f,
        0.9999995f,    0.99999994f,    1e-45f,     -1e-45f,   1e-40f,      1.17549435e-38f,
        3.4028235e38f, -3.4028235e38f, 1e38f,      1e10f,     123.456789f, 100.0f,
        1e-5f,         12345.25f,      1234.125f,  123.0625f, 12.03125f,   1.015625f,
        12345650.0f,   0.012345650f,   1.5f,       2.5f,      999995.0f,   99999.5f,
        9999.99951f,   0.0999999f,     -999999.5f,
    };
    for (const float v : values) {
        audit.Check(v);
    }
    audit.Finish(std::size(values));
}

TEST(AuditLengthText, RandomValues) {
    LengthTextAudit audit;
    std::mt19937_64 rng(0x7E47u);
    const std::size_t cases = 300000;
    for (std::size_t i = 0; i < cases; ++i) {
        audit.Check(i % 2 == 0 ? RandomFinite(rng) : TypedLength(rng));
    }
    audit.Finish(cases);
}

// The written rule takes the decimal exponent of the value itself ("value = d.ddd... x 10
// to the power e") to choose between fixed and exponential notation and the count of
// decimals; ours takes the exponent after the six-digit rounding. They part where that
// rounding carries into the next decade at the edges of the fixed range.
TEST(AuditDifference, LengthTextFormByTheExponentBeforeRounding) {
    struct Case {
        const char* name;
        float value;
        const char* text;
    };
    // 999999.5 has exponent 5, so it stays fixed with no decimals and rounds to the seven digits
    // 1000000, where C's %g would turn to 1e+06. 99999.95f has exponent 4 and so one decimal: it
    // rounds to 100000.0, drops the zero and keeps the point. 0.099999994 has exponent -2 and
    // takes the exponent form although its digits round up to 1.
    const Case cases[] = {
        {"just_below_a_tenth_is_exponential", 0.099999994f, "1.e-001"},
        {"next_below_a_tenth", 0.0999999866f, "1.e-001"},
        {"just_below_a_million_is_fixed", 999999.5f, "1000000"},
        {"just_below_a_million_negative", -999999.5f, "-1000000"},
        {"top_float_below_a_million", 999999.94f, "1000000"},
        {"just_below_a_hundred_thousand_keeps_the_point", 99999.95f, "100000."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ref::FormatLength(c.value), c.text) << c.name;
        EXPECT_EQ(calc::FormatLength(c.value), c.text) << c.name << " " << Describe(c.value);
    }
}

TEST(AuditResultField, RandomValuesOfAllMagnitudes) {
    Differences diff("result field");
    std::mt19937_64 rng(0xF1E1Du);
    const std::size_t cases = 400000;
    for (std::size_t i = 0; i < cases; ++i) {
        float value;
        switch (i % 4) {
        case 0:
            value = RandomFinite(rng);
            break;
        case 1: // an exact halfway value: a multiple of 0.25 with an odd count of quarters
            // A draw of 24 gives 49 quarters, 12.25, halfway between 12.2 and 12.3.
            value = static_cast<float>(static_cast<std::int64_t>(rng() % 33554432u) * 2 + 1) *
                    0.25f * (rng() % 2 ? -1.0f : 1.0f);
            break;
        case 2: // the ordinary range of positions, a tenth apart and near the cut
            // Runs from -50000 up to just under 50000 in steps of a thousandth, before the
            // rounding to 32 bits.
            value = static_cast<float>(static_cast<double>(rng() % 100000000u) / 1000.0 - 50000.0);
            break;
        default: // huge: written out in full
            // Setting bit 23 gives a full 24-bit whole number, and a shift of at most 103 keeps it
            // below 2^127, so the value is finite and has no fraction.
            value = std::ldexp(static_cast<float>((rng() % 16777216u) | 8388608u),
                               static_cast<int>(rng() % 104));
            break;
        }
        std::string ours;
        // AppendField adds to the end of the string, so each case needs a new, empty one.
        calc::AppendField(ours, value);
        const std::string theirs = ref::Field(value);
        if (ours != theirs) {
            diff.Add(Describe(value) + ": ours " + Quote(ours) + ", reference " + Quote(theirs));
        }
    }
    diff.Check(cases);
}

// ---------------------------------------------------------------------------------------
// The calculation and whole result lines.

const char* Name(ref::Outcome o) {
    // The two outcome enums are separate types, so CompareRun compares them through these words.
    // Both overloads must use the same ones, and any further enumerator would read as "out of
    // range".
    switch (o) {
    case ref::Outcome::Ok:
        return "ok";
    case ref::Outcome::NoFrequency:
        return "no frequency";
    default:
        return "out of range";
    }
}
const char* Name(calc::Outcome o) {
    switch (o) {
    case calc::Outcome::Ok:
        return "ok";
    case calc::Outcome::NoFrequency:
        return "no frequency";
    default:
        return "out of range";
    }
}

// Runs both calculations and returns an empty string if they agree, or else the first difference
// in the order of the calculation: outcome, W, K, P, positions, index, text. The message thus
// names the earliest stage that parts, not what follows from it.
std::string CompareRun(float f, float l, std::int16_t line) {
    calc::Working ours;
    ref::Working theirs;
    const calc::Outcome o = calc::Compute(f, l, line, ours);
    const ref::Outcome r = ref::Compute(f, l, line, theirs);
    std::string what =
        "F " + Describe(f) + ", L " + Describe(l) + ", line " + std::to_string(line) + ": ";
    // One side is made a std::string because comparing two char pointers would compare addresses.
    if (std::string(Name(o)) != Name(r)) {
        return what + "ours " + Name(o) + ", reference " + Name(r) +
               (r == ref::Outcome::Ok ? " " + Quote(ref::ImaxLine(theirs.imax)) : "");
    }
    // Both refused for the same reason, so there are no results to compare.
    if (r != ref::Outcome::Ok) {
        return {};
    }
    const auto same = [](float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    if (!same(ours.wavelengths, theirs.wavelengths)) {
        return what + "W ours " + Describe(ours.wavelengths) + ", reference " +
               Describe(theirs.wavelengths);
    }
    if (!same(ours.lineConstant, theirs.lineConstant)) {
        return what + "K ours " + Describe(ours.lineConstant);
    }
    if (!same(ours.loopFraction, theirs.loopFraction)) {
        return what + "P ours " + Describe(ours.loopFraction) + ", reference " +
               Describe(theirs.loopFraction);
    }
    for (std::size_t i = 0; i < 8; ++i) {
        if (!same(ours.imax[i], theirs.imax[i])) {
            return what + "position " + std::to_string(i) + " ours " + Describe(ours.imax[i]) +
                   ", reference " + Describe(theirs.imax[i]);
        }
    }
    // The index has no counterpart in the reference; after a complete run it must stand one past
    // the last of the eight positions.
    if (ours.imaxIndex != 8) {
        return what + "index " + std::to_string(ours.imaxIndex);
    }
    const std::string ourLine = calc::FormatImaxLine(ours.imax);
    const std::string theirLine = ref::ImaxLine(theirs.imax);
    if (ourLine != theirLine) {
        return what + "line ours " + Quote(ourLine) + ", reference " + Quote(theirLine);
    }
    return {};
}

// Inputs whose wavelength count is -2^24 or below: the calculation has a result for them
// (see NegativeWavelengthCountsFromMinus2To24DownHaveResults), kept apart so that other faults
// show.
bool FarBelowZero(float f, float l) {
    // Works out the count in long double so that the test does not hang on 32-bit rounding. For
    // 7.15 and -2.2e9 the wavelength is about 130.9 and the count about -16,805,556, just past
    // -2^24 = -16,777,216.
    return static_cast<long double>(l) / (936.0L / static_cast<long double>(f)) <= -16777216.0L;
}

// The split only sorts the report: the tests call Check on both tallies, so neither kind of
// difference is merely printed.
struct ComputeAudit {
    Differences plain{"calculation"};
    Differences negative{"calculation, wavelength counts of -2^24 and below"};

    void Check(const std::string& what, float f, float l, std::int16_t line) {
        const std::string d = CompareRun(f, l, line);
        if (!d.empty()) {
            (FarBelowZero(f, l) ? negative : plain).Add(what + d);
        }
    }
};

TEST(AuditCompute, RandomTypedInputs) {
    ComputeAudit audit;
    InputGrammar grammar(0xC0B1u);
    const std::size_t cases = 200000;
    for (std::size_t i = 0; i < cases; ++i) {
        const Inputs in = grammar.Next();
        float f = 0, l = 0;
        // Both texts are read by the reference, so the two calculations get the same values and a
        // difference in reading cannot pass for one in calculating. Pairs that do not read are
        // skipped but still count among the cases.
        if (!ref::ScanFrequency(in.frequency, f) || !ref::ParseLength(in.length, l)) {
            continue;
        }
        audit.Check("(" + Quote(in.frequency) + ", " + Quote(in.length) + ") ", f, l, in.line);
    }
    audit.plain.Check(cases);
    audit.negative.Check(cases);
}

TEST(AuditCompute, RandomBitPatterns) {
    ComputeAudit audit;
    std::mt19937_64 rng(0xB175u);
    const std::size_t cases = 100000;
    for (std::size_t i = 0; i < cases; ++i) {
        // Separate statements fix the order of the two draws; as arguments of one call they could
        // be evaluated in either order.
        const float f = RandomFinite(rng);
        const float l = RandomFinite(rng);
        // Gives line types -1, 0 and 1, one of them outside the usual two. The cast comes before
        // the subtraction so that 0 becomes -1 in signed arithmetic.
        audit.Check("", f, l, static_cast<std::int16_t>(rng() % 3) - 1);
    }
    audit.plain.Check(cases);
    audit.negative.Check(cases);
}

// A negative wavelength count of -2^24 or below is no count "of 2^24 or more": the
// calculation runs on without a fold, and from a count of about -858,993,458 down the
// tangent's argument is 2^31 or more in magnitude, the tangent counts as 0 and the loop
// fraction is 0.25. Ours refuses all of them as out of range.
TEST(AuditDifference, NegativeWavelengthCountsFromMinus2To24DownHaveResults) {
    struct Case {
        const char* name;
        float frequency;
        float length;
        const char* line;
    };
    // In the first case the tangent counts as 0, so the fraction is 0.25: 886 / 7.15 is about
    // 123.92, a quarter of it 30.98, and the half step of 61.96 leads on to 92.9 and 154.9. The
    // negative frequency mirrors the signs.
    const Case cases[] = {
        {"negative_length_beyond_the_tangent_range", 7.15f, -1e12f,
         "31.0  92.9  154.9  216.9  278.8  340.8  402.7  464.7"},
        {"negative_frequency_beyond_the_tangent_range", -7.15f, 1e12f,
         "-31.0  -92.9  -154.9  -216.9  -278.8  -340.8  -402.7  -464.7"},
        {"negative_count_just_past_minus_2_to_24", 7.15f, -2.2e9f,
         "49.7  111.7  173.6  235.6  297.5  359.5  421.5  483.4"},
        {"negative_count_of_a_hundred_million", 7.15f, -1.4e10f,
         "152.0  213.9  275.9  337.9  399.8  461.8  523.7  585.7"},
    };
    for (const Case& c : cases) {
        ref::Working theirs;
        ASSERT_EQ(ref::Compute(c.frequency, c.length, 0, theirs), ref::Outcome::Ok) << c.name;
        ASSERT_EQ(ref::ImaxLine(theirs.imax), c.line) << c.name;
        calc::Working ours;
        EXPECT_EQ(calc::Compute(c.frequency, c.length, 0, ours), calc::Outcome::Ok) << c.name;
        EXPECT_EQ(calc::FormatImaxLine(ours.imax), c.line) << c.name;
    }
}

// Each rounding point of the calculation shows in some result line: for each, a variant
// that rounds elsewhere is searched for a typed-looking input where its line differs, and
// there ours must give the reference's line. (Two points cannot show: the lift's test of
// the unrounded q rather than W, since a q just below 0.5 rounds to W = 0.5, which the lift
// and the fold bring back to 0.5; and the tangent's 64-bit result, whose rounding moves the
// 32-bit loop fraction too rarely to find.)
std::array<float, 8> VariantRun(float frequency, float length, std::int16_t lineType,
                                std::string_view fault) {
    using X = long double;
    // With no change chosen, F = 8 and L = 117 on line type 0 run like this: 936 / 8 = 117, so q
    // and w are 1, the tangent is 0 and p is 0.25. K / F is 110.75, the first position 27.6875,
    // the step 55.375 and the second position 83.0625. A name that matches no branch changes
    // nothing, so the names here must agree with the list in the test below.
    const float k = lineType == 0 ? 886.0f : 787.0f;
    const X q = static_cast<X>(length) / (static_cast<X>(936.0) / frequency);
    float w = static_cast<float>(q);
    if (q < 0.5L) {
        w = fault == "lift_from_unrounded_q" ? static_cast<float>(q + 1.0L)
                                             : static_cast<float>(w + 1.0L);
    }
    if (w >= 4096.0f) {
        // Brings a large count into the range from 0.5 up to 1.5 at once, sparing thousands of
        // single steps: 4096.75 less floor(4096.25) is 0.75.
        w = static_cast<float>(static_cast<double>(w) - std::floor(static_cast<double>(w) - 0.5));
    }
    // The edge matters: 1.5 folds to 0.5 and gives an argument of -1.25, but left at 1.5 it gives
    // +1.25. With a tangent of about 3.01 either way but for the sign, the loop fraction comes out
    // near 0.5004 or near -0.0004.
    while (fault == "fold_only_above_one_and_a_half" ? w > 1.5f : w >= 1.5f) {
        w = static_cast<float>(w - 1.0L);
    }
    // For counts of zero or more, w is now from 0.5 up to 1.5, so the argument stays within 1.25
    // of zero, short of the tangent's pole at about 1.571.
    double a = static_cast<double>((static_cast<X>(w) - 1.0L) * 2.5L);
    if (fault == "argument_rounded_to_32_bits") {
        a = static_cast<float>(a);
    }
    double t = std::tan(a);
    if (fault == "tangent_rounded_to_32_bits") {
        t = static_cast<float>(t);
    }
    const X pUnrounded = static_cast<X>(t) * static_cast<X>(-1.0 / 12.02) + 0.25L;
    const X p = fault == "fraction_not_stored" ? pUnrounded
                                               : static_cast<X>(static_cast<float>(pUnrounded));
    const X kOverF = fault == "wavelength_rounded_to_32_bits"
                         ? static_cast<X>(static_cast<float>(k / frequency))
                         : static_cast<X>(k) / frequency;
    std::array<float, 8> imax{};
    imax[0] = static_cast<float>(kOverF * p);
    X step = (static_cast<X>(k) * 0.5L) / frequency;
    if (fault == "half_step_rounded_to_32_bits") {
        step = static_cast<float>(step);
    }
    for (int i = 0; i < 8; ++i) {
        // The pass for i = 0 writes the first position back unchanged, which matters because the
        // later passes add their steps to imax[0].
        imax[static_cast<std::size_t>(i)] =
            fault == "positions_from_the_unrounded_first"
                ? static_cast<float>(step * i + kOverF * p)
                : static_cast<float>(step * i + static_cast<X>(imax[0]));
    }
    return imax;
}

TEST(AuditCompute, EveryRoundingPointShowsAndOursKeepsIt) {
    const char* faults[] = {"lift_from_unrounded_q",        "fold_only_above_one_and_a_half",
                            "argument_rounded_to_32_bits",  "tangent_rounded_to_32_bits",
                            "fraction_not_stored",          "wavelength_rounded_to_32_bits",
                            "half_step_rounded_to_32_bits", "positions_from_the_unrounded_first"};
    // One generator serves all the changes in turn, so the inputs tried for one depend on how many
    // draws the earlier ones took. Reordering or adding names alters the search for those after
    // them.
    std::mt19937_64 rng(0x5709u);
    for (const char* fault : faults) {
        bool found = false;
        for (int tries = 0; tries < 200000 && !found; ++tries) {
            // Typed-looking inputs, and lengths just around a half and one and a half
            // wavelengths, where the lift and the fold turn.
            const float f = static_cast<float>(1.8 + static_cast<double>(rng() % 2820000) / 1e5);
            float l = static_cast<float>(static_cast<double>(rng() % 40000) / 100.0);
            if (tries % 2 == 0) {
                // 468 and 1404 are 0.5 and 1.5 times 936, so this length is half or one and a half
                // wavelengths at f. The loop below then moves it by up to three neighbouring
                // 32-bit values, down or up, a closeness that lengths in hundredths would seldom
                // hit.
                l = static_cast<float>((rng() % 2 ? 468.0 : 1404.0) / f);
                const float toward = rng() % 2 ? 0.0f : 1e4f;
                for (unsigned n = static_cast<unsigned>(rng() % 4); n > 0; --n) {
                    l = std::nextafter(l, toward);
                }
            }
            const std::int16_t line = static_cast<std::int16_t>(rng() % 2);
            ref::Working theirs;
            if (ref::Compute(f, l, line, theirs) != ref::Outcome::Ok) {
                continue;
            }
            const std::string good = ref::ImaxLine(theirs.imax);
            // Both sides are written by the reference's own formatter, so a difference comes from
            // the calculation, and it counts only if it shows in the printed tenths.
            if (ref::ImaxLine(VariantRun(f, l, line, fault)) == good) {
                continue;
            }
            found = true;
            calc::Working ours;
            ASSERT_EQ(calc::Compute(f, l, line, ours), calc::Outcome::Ok);
            EXPECT_EQ(calc::FormatImaxLine(ours.imax), good)
                << fault << ": F " << Describe(f) << ", L " << Describe(l);
        }
        // Without this a change that no input reveals would pass silently, with the library never
        // compared for that rounding point.
        EXPECT_TRUE(found) << fault << " never changes a result line in the search";
    }
}

} // namespace
} // namespace pelk
