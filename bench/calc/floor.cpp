// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for pelk-cli --batch: the least a program can do with the same rows and still
// call the project's calculation. It reads the whole file with one large read, finds the
// rows and fields with memchr, reads only digits and a point, calls Compute and writes every
// position as a fixed-width number of tenths (not the program's rounding rule, nor its
// checks). No real program can be this bare; bench/calc/batch_rate.sh times pelk-cli against
// it, side by side.
//
//   calc_floor FILE > OUT

#include "calc/calc.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Digits with at most one point, as a float by way of a whole number and a power of ten.
float ReadPlain(const char* p, const char* end) {
    static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    std::uint64_t digits = 0;
    int decimals = -1;
    for (; p < end; ++p) {
        if (*p == '.') {
            decimals = 0;
        } else {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            decimals += decimals >= 0 ? 1 : 0;
        }
    }
    return static_cast<float>(static_cast<double>(digits) /
                              kPowers[decimals < 0 ? 0 : decimals % 10]);
}

// A fixed field of 10 characters: a sign or a blank, then the tenths as eight digits by
// pairs with the point before the last, leading zeros kept ("-0001184.5"). Magnitudes from
// 10^7 on lose their top digits: this is a yardstick, not a writer.
char* WriteField(char* out, float value) {
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                     "25262728293031323334353637383940414243444546474849"
                                     "50515253545556575859606162636465666768697071727374"
                                     "75767778798081828384858687888990919293949596979899";
    const bool negative = value < 0;
    const auto tenths =
        static_cast<std::uint32_t>((negative ? -value : value) * 10.0f + 0.5f) % 100000000;
    // Two independent halves of four digits each.
    const std::uint32_t high = tenths / 10000;
    const std::uint32_t low = tenths % 10000;
    out[0] = negative ? '-' : ' ';
    std::memcpy(out + 1, kPairs + 2 * (high / 100), 2);
    std::memcpy(out + 3, kPairs + 2 * (high % 100), 2);
    std::memcpy(out + 5, kPairs + 2 * (low / 100), 2);
    out[7] = kPairs[2 * (low % 100)];
    out[8] = '.';
    out[9] = kPairs[2 * (low % 100) + 1];
    return out + 10;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: calc_floor FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<char> in(static_cast<std::size_t>(status.st_size));
    std::size_t have = 0;
    while (have < in.size()) {
        const ssize_t got = ::read(fd, in.data() + have, in.size() - have);
        if (got <= 0) {
            std::perror(argv[1]);
            return 1;
        }
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Written in blocks of a megabyte, like pelk-cli's.
    std::vector<char> out((std::size_t{1} << 20) + 4096);
    char* o = out.data();
    const auto flush = [&] {
        const auto size = static_cast<std::size_t>(o - out.data());
        o = out.data();
        return std::fwrite(out.data(), 1, size, stdout) == size;
    };
    const char* p = in.data();
    const char* const end = p + in.size();
    pelk::calc::Working w;
    while (p < end) {
        const auto* newline =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const rowEnd = newline != nullptr ? newline : end;
        const auto* tab1 =
            static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(rowEnd - p)));
        if (tab1 != nullptr) {
            const auto* tab2 = static_cast<const char*>(
                std::memchr(tab1 + 1, '\t', static_cast<std::size_t>(rowEnd - tab1 - 1)));
            const char* const lengthEnd = tab2 != nullptr ? tab2 : rowEnd;
            const pelk::calc::LineType line =
                tab2 != nullptr && tab2[1] == 't' ? pelk::calc::kTwinlead : pelk::calc::kLadderLine;
            if (pelk::calc::Compute(ReadPlain(p, tab1), ReadPlain(tab1 + 1, lengthEnd), line, w) ==
                pelk::calc::Outcome::Ok) {
                for (const float position : w.imax) {
                    o = WriteField(o, position);
                }
            }
            *o++ = '\n';
            if (o - out.data() >= (1 << 20) && !flush()) {
                return 1;
            }
        }
        p = rowEnd + 1;
    }
    return flush() && std::fflush(stdout) == 0 ? 0 : 1;
}
