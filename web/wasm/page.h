#pragma once
// What the page asks of the calculation, as texts in and one JSON object out.
//
// Calculate: "FREQUENCY\tLENGTH\tUNIT\tLINE\tVF", where UNIT is "ft" or "m" (the length is
// typed in it and the positions are shown in it) and LINE is "ladder", "twinlead" or "vf"
// (a line of the velocity factor VF, 0.5 to 1). The answer:
//   {"verdict":"ok","frequency":"7.15","length":"135","feet":"135","unit":"ft",
//    "constant":"886","wavelength":"123.9","line":"30.2  92.1 ...",
//    "imax":["30.2",...eight],"vmax":["61.2",...seven]}
// or {"verdict":"bad_length"|"bad_frequency"|"no_frequency"|"out_of_range"|"bad_vf",
//     "message":"..."}. "line" is the result line exactly as pelk-cli prints it (in feet);
// "imax" and "vmax" are in UNIT, feet to a tenth, metres to a hundredth.
//
// BandMap: "RUN\tDIPOLE\tUNIT\tLINE\tMARGIN\tBANDS\tFROM\tTO", BANDS names the bands
// ("80,40,20"), MARGIN is a fraction of the line wavelength ("0.0625" or "1/16"), FROM and
// TO the range of runs searched and drawn. The answer:
//   {"verdict":"ok","report":{...pelk-cli --feedline --suggest --format json...},
//    "svg":"<svg ...>"} or {"verdict":"bad_run"|...,"message":"..."}.

#include <string>
#include <string_view>

namespace pelk::web {

std::string Calculate(std::string_view request);
std::string BandMap(std::string_view request);

// Feet x MHz of one wavelength in free space: 299.792458 m x MHz over 0.3048 m per foot.
inline constexpr double kFreeSpaceFeetMhz = 299.792458 / 0.3048;

} // namespace pelk::web
