#pragma once
// The amateur HF bands of pelk-cli --bands, each at the frequency it is computed for.

#include <array>
#include <string_view>

namespace pelk::cli::core {

struct HfBand {
    std::string_view name;
    std::string_view mhz; // as a user would type it
};

inline constexpr std::array<HfBand, 10> kHfBands{{{"160 m", "1.900"},
                                                  {"80 m", "3.750"},
                                                  {"60 m", "5.350"},
                                                  {"40 m", "7.150"},
                                                  {"30 m", "10.125"},
                                                  {"20 m", "14.175"},
                                                  {"17 m", "18.118"},
                                                  {"15 m", "21.225"},
                                                  {"12 m", "24.940"},
                                                  {"10 m", "28.500"}}};

} // namespace pelk::cli::core
