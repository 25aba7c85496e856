// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the page asks of the calculation: each request one JSON object of named texts, as
// the user typed them (null: not given), each answer one JSON object with real JSON types.
// Figures whose printed decimals are part of them travel as the texts pelk-cli prints, in
// fields of their own, never as JSON numbers a reader would reprint.
//
// Calculate: {"frequency": "7.15", "length": "135", "unit": "ft" | "m", "line": "ladder" |
// "twinlead" | "vf", "vf": "0.91"} (the length typed in UNIT, the positions shown in it; with
// "vf" a line of that velocity factor, read as the band map reads it). The answer, every
// figure a text to show:
//   {"verdict":"ok","frequency":"7.15","dropped":"","length":"135","feet":"135","unit":"ft",
//    "constant":"886","wavelength":"123.9","line":"30.2  92.1 ...",
//    "imax":["30.2",...eight],"vmax":["61.2",...seven]}
// or {"verdict":"bad_length"|"bad_frequency"|"no_frequency"|"out_of_range"|"bad_vf"|
//     "bad_request","message":"..."}. "line" is the result line exactly as pelk-cli prints it
// (in feet); "imax" and "vmax" are in UNIT, feet to a tenth, metres to a hundredth.
//
// BandMap: {"run", "length", "unit", "line", "vf" as for Calculate, "tolerance": "3%" or null
// for none, "margin": "1/16", "region": "1" | "2" | "3", "bands": a band list as pelk-cli
// --bands takes it with --feedline ("80,40:7.0-7.1,20:14.03"), "from", "to": the runs
// searched and drawn}. The answer:
//   {"verdict":"ok","report":{...pelk-cli --feedline --suggest --format json...},
//    "shown":{...the same with every figure as the text pelk-cli prints...},
//    "picture":{...the picture pelk-cli --svg draws, as data: see PictureJson...}} or
//   {"verdict":"bad_run"|...,"message":"..."}.
//
// Bands: {"region": "2"} gives the region's allocations:
//   {"verdict":"ok","bands":[{"name":"160","from_mhz":1.8,"to_mhz":2,
//    "on_request":false},...]}

#include <string>
#include <string_view>

namespace pelk::web {

std::string Calculate(std::string_view request);
std::string BandMap(std::string_view request);
std::string Bands(std::string_view request);

} // namespace pelk::web
