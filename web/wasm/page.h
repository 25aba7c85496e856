// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the page asks of the calculation, as texts in and one JSON object out.
//
// Calculate: "FREQUENCY\tLENGTH\tUNIT\tLINE\tVF", where UNIT is "ft" or "m" (the length is
// typed in it and the positions are shown in it) and LINE is "ladder", "twinlead" or "vf"
// (a line of the velocity factor VF, read as the band map reads it). The answer:
//   {"verdict":"ok","frequency":"7.15","length":"135","feet":"135","unit":"ft",
//    "constant":"886","wavelength":"123.9","line":"30.2  92.1 ...",
//    "imax":["30.2",...eight],"vmax":["61.2",...seven]}
// or {"verdict":"bad_length"|"bad_frequency"|"no_frequency"|"out_of_range"|"bad_vf",
//     "message":"..."}. "line" is the result line exactly as pelk-cli prints it (in feet);
// "imax" and "vmax" are in UNIT, feet to a tenth, metres to a hundredth.
//
// BandMap: "RUN\tDIPOLE\tUNIT\tLINE\tVF\tTOLERANCE\tMARGIN\tREGION\tBANDS\tFROM\tTO": LINE
// and VF as for Calculate, TOLERANCE on the line's constant ("3%", "" for none), MARGIN a
// fraction of the line wavelength ("1/16"), REGION "1", "2" or "3", BANDS a band list as
// pelk-cli --bands takes it with --feedline ("80,40:7.0-7.1,20:14.03"), FROM and TO the
// runs searched and drawn. The answer:
//   {"verdict":"ok","report":{...pelk-cli --feedline --suggest --format json...},
//    "svg":"<svg ...>"} or {"verdict":"bad_run"|...,"message":"..."}.
//
// Bands: "REGION" gives the region's allocations:
//   {"verdict":"ok","bands":[{"name":"160","from_mhz":"1.8","to_mhz":"2",
//    "on_request":"no"},...]}

#include <string>
#include <string_view>

namespace pelk::web {

std::string Calculate(std::string_view request);
std::string BandMap(std::string_view request);
std::string Bands(std::string_view region);

} // namespace pelk::web
