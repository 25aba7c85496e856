// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/input_texts.h"

#include <iterator>
#include <vector>

namespace pelk::test {

// Builds pseudo-random input in two ways. TextGrammar joins one to seven pieces with no regard to
// whether they make a number, so signs, points and blanks land anywhere; InputGrammar composes a
// frequency and a length that each have the form of a number, with a line value. Both draw from
// their own generator, so adding, removing or reordering a draw changes what follows for a given
// seed.
std::string TextGrammar::Next() {
    std::string text;
    const int pieces = Pick(1, 7);
    for (int i = 0; i < pieces; ++i) {
        text += Piece();
    }
    return text;
}

// Both ends are included, and lo must not exceed hi. How draws become numbers is left to the
// standard library, so a seed repeats its texts only with the same one.
int TextGrammar::Pick(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(m_rng);
}

std::string TextGrammar::Digits(int lo, int hi) {
    std::string d;
    const int n = Pick(lo, hi);
    for (int i = 0; i < n; ++i) {
        d.push_back(static_cast<char>('0' + Pick(0, 9)));
    }
    return d;
}

std::string TextGrammar::Piece() {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte; a plain literal would make an empty string. Several pieces
    // sit at the limits of float and double: 3.4028235e38 still rounds to the largest float,
    // 3.4028236e38 is past it, and an exponent of 4294967297 is 2^32 + 1, which would wrap to 1 in
    // 32 bits.
    static const std::vector<std::string> fixed = {
        " ",
        "\t",
        "\n",
        "\v",
        "\f",
        "\r",
        "  ",
        "\xA0",
        "\0"s,
        "+",
        "-",
        ".",
        "e",
        "E",
        "d",
        "D",
        "e+",
        "e-",
        "D-",
        "x",
        ",",
        "MHz",
        " MHz",
        "\xC3\xA9",
        "inf",
        "nan",
        "0x",
        "0",
        "00",
        "e400",
        "e-400",
        "e39",
        "e38",
        "e-45",
        "e-46",
        "e308",
        "e309",
        "e-324",
        "e-320",
        "e4294967297",
        "3.4028235e38",
        "3.4028236e38",
        "1.0000000596046448",
        "1.4e-45",
        "7.15",
        "135",
        "0.0e0",
        "5.",
        ".5",
    };
    // Of the ten values, three give plain digits and four a fixed piece. Long runs are kept rare:
    // 40 to 70 digits come in 1 of 31 draws of case 4.
    switch (Pick(0, 9)) {
    case 0:
    case 1:
    case 2:
        return Digits(1, 9);
    case 3:
        return Digits(1, 3) + "." + Digits(0, 4);
    case 4:
        if (Pick(0, 30) == 0) {
            return Digits(40, 70); // around the length's window
        }
        if (Pick(0, 60) == 0) {
            return std::string(static_cast<std::size_t>(Pick(330, 355)), '0') + Digits(1, 3);
        }
        return Digits(1, 2);
    case 5:
        if (Pick(0, 20) == 0) {
            return std::string(static_cast<std::size_t>(Pick(50, 66)), Pick(0, 1) ? ' ' : '\t');
        }
        return std::string(1, "eEdD"[Pick(0, 3)]) +
               (Pick(0, 1)   ? ""
                : Pick(0, 1) ? "+"
                             : "-") +
               Digits(0, 3);
    default:
        return fixed[static_cast<std::size_t>(Pick(0, static_cast<int>(fixed.size()) - 1))];
    }
}

Inputs InputGrammar::Next() {
    Inputs in;
    in.frequency = Frequency();
    in.length = Length();
    static const std::int16_t lines[] = {0, 1, -1, 0, 1, 2, -32768};
    // 0 and 1 stand twice among the seven entries, so each comes up in about 2 of 7 draws and the
    // others in 1 of 7.
    in.line = lines[m_rng() % std::size(lines)];
    return in;
}

std::string InputGrammar::Decimal(unsigned whole, int decimals) {
    std::string text = std::to_string(m_rng() % whole);
    if (decimals > 0) {
        text += ".";
        for (int i = 0; i < decimals; ++i) {
            text.push_back(static_cast<char>('0' + m_rng() % 10));
        }
    }
    return text;
}

std::string InputGrammar::Frequency() {
    switch (m_rng() % 8) {
    case 0:
        return "-" + Decimal(30, static_cast<int>(m_rng() % 4));
    case 1:
        return Decimal(1, 5) + "e-" + std::to_string(m_rng() % 40);
    case 2:
        return Decimal(10, 3) + "e" + std::to_string(m_rng() % 40);
    default:
        // Decimal(1, n) has a whole part of 0, which substr(1) drops: 14 and "0.25" make "14.25",
        // and with no decimals "0" leaves nothing, giving "14".
        return std::to_string(1 + m_rng() % 29) +
               Decimal(1, static_cast<int>(m_rng() % 5)).substr(1);
    }
}

std::string InputGrammar::Length() {
    switch (m_rng() % 8) {
    case 0:
        return "-" + Decimal(300, static_cast<int>(m_rng() % 3));
    case 1:
        return Decimal(10, 2) + "e" + std::to_string(m_rng() % 14);
    case 2:
        return Decimal(10, 2) + "e-" + std::to_string(m_rng() % 40);
    case 3:
        return "-" + Decimal(10, 2) + "e" + std::to_string(m_rng() % 14);
    default:
        return Decimal(400, static_cast<int>(m_rng() % 4));
    }
}

} // namespace pelk::test
