// SPDX-License-Identifier: GPL-3.0-or-later
// The module's tangent is its C library's (wasi-libc), not pelk-cli's (glibc), and the two
// differ in the last bit for about one argument in 24. This check shows that the difference
// never reaches the loop fraction P, the 32-bit value that the tangent feeds: built once for
// the host and once for wasm32-wasi, it writes a hash of P over blocks of every wavelength
// count W that a run can reach, and the two outputs must be the same.
//
//   ordinary   W in [0.5, 1.5): every input whose frequency and length have the same sign
//   negative   W below 0.5, as only a negative frequency or length gives it: float(x + 1)
//              for every 32-bit x below -0.5, down to where the tangent gives up (2^31)
//
// P is worked out as the calculation does (calc/loop.cpp, steps 5 to 7): in the x87's own
// extended format on the host, in the software form in the module.

#include "calc/arith.h"
#include "calc/loop.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

using namespace pelk::calc;

#if defined(__wasm__)
using E = SoftExtended;
#else
using E = long double;
static_assert(kHardwareExtended, "the host side of this check needs the x87's extended format");
#endif

class BlockHash {
public:
    void Add(float w) {
        using A = Arith<E>;
        const double argument = A::ToDouble((A::Widen(w) - A::Widen(1.0)) * A::Widen(2.5));
        const double tangent = LoopTangent(argument);
        const float p =
            A::ToFloat(A::Widen(tangent) * A::Widen(kTangentCoefficient) + A::Widen(0.25));
        std::uint32_t bits = 0;
        std::memcpy(&bits, &p, sizeof bits);
        m_hash = (m_hash ^ bits) * 1099511628211u;
        if (++m_count % kBlock == 0) {
            Print(w);
        }
    }
    void Finish() { Print(0.0f); }

private:
    static constexpr std::uint64_t kBlock = std::uint64_t{1} << 22;
    static constexpr std::uint64_t kStart = 1469598103934665603u;

    void Print(float last) {
        std::printf("%llu %016llx %a\n", static_cast<unsigned long long>(m_count),
                    static_cast<unsigned long long>(m_hash), static_cast<double>(last));
        m_hash = kStart;
    }

    std::uint64_t m_hash = kStart;
    std::uint64_t m_count = 0;
};

} // namespace

int main(int argc, char** argv) {
    const std::string_view range = argc > 1 ? argv[1] : "ordinary";
    BlockHash hash;
    if (range == "ordinary") {
        for (float w = 0.5f; w < 1.5f; w = std::nextafter(w, 2.0f)) {
            hash.Add(w);
        }
    } else if (range == "negative") {
        // x in (-1, -0.5): W = x + 1 exactly, in steps of 2^-24; x in (-2, -1]: steps of 2^-23.
        for (std::int64_t k = 0; k < (std::int64_t{1} << 23); ++k) {
            hash.Add(static_cast<float>(static_cast<double>(k) * 0x1p-24));
        }
        for (std::int64_t k = 1; k < (std::int64_t{1} << 23); ++k) {
            hash.Add(static_cast<float>(static_cast<double>(-k) * 0x1p-23));
        }
        // From -1 down every 32-bit value is reached; below about -858993458 the tangent's
        // argument passes 2^31 and both sides use 0.
        for (float w = -1.0f; w > -858993459.0f; w = std::nextafter(w, -2e9f)) {
            hash.Add(w);
        }
    } else {
        std::fprintf(stderr, "usage: tangent_check ordinary|negative\n");
        return 2;
    }
    hash.Finish();
    return 0;
}
