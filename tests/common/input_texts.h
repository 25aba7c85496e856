// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random inputs of the calculation, for the audits that hold two answers to each other: texts
// from a grammar of the pieces the number scans turn on (signs, points, exponent letters,
// white space, long runs of digits, bytes outside ASCII), and typed-looking frequency and
// length pairs with a feed-line number. The same seed gives the same inputs.

#include <cstdint>
#include <random>
#include <string>

namespace pelk::test {

class TextGrammar {
public:
    explicit TextGrammar(std::uint64_t seed) : m_rng(seed) {}
    std::string Next();

private:
    int Pick(int lo, int hi);
    std::string Digits(int lo, int hi);
    std::string Piece();

    std::mt19937_64 m_rng;
};

// A frequency text, a length text and the form's line number (including numbers no radio
// button gives: 2 and -32768).
struct Inputs {
    std::string frequency;
    std::string length;
    std::int16_t line = 0;
};

class InputGrammar {
public:
    explicit InputGrammar(std::uint64_t seed) : m_rng(seed) {}
    Inputs Next();

private:
    std::string Decimal(unsigned whole, int decimals);
    std::string Frequency();
    std::string Length();

    std::mt19937_64 m_rng;
};

} // namespace pelk::test
