// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One band map over whole bands and a line with a tolerance: the clearance of RUN on every
// chosen band with its verdict, and over a range of runs the suggestions and each band's
// clearance profile for the picture. Pure: made from a SurveyInput and nothing else.

#include "bandmap/bandplan.h"
#include "bandmap/clearance.h"
#include "bandmap/lines.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::bandmap {

// RUN on one band: ok when its clearance reaches the margin, else near the kind of maximum
// nearest at the worst case, or at it when some frequency and line constant put that
// maximum right at the tuner end.
enum class BandVerdict : std::uint8_t {
    Ok,
    NearCurrentMax,
    NearVoltageMax,
    AtCurrentMax,
    AtVoltageMax
};
// "ok", "near current max", "near voltage max", "at current max", "at voltage max".
std::string_view VerdictWords(BandVerdict verdict);
BandVerdict VerdictOf(const Clearance& clearance, double margin);

// How many local bests a survey keeps when no run reaches the margin.
inline constexpr std::size_t kBestRuns = 5;

struct SurveyInput {
    double runFeet = 0.0;
    float dipoleFeet = 0.0f;
    Region region = kDefaultRegion;
    std::vector<MapBand> bands = DefaultBands(kDefaultRegion);
    LineRange line;
    std::string lineName = "ladder";               // a preset's name, or "custom"
    std::string lineLabel = "450 ohm ladder line"; // as the tables and the picture name it
    double margin = 1.0 / 16.0;
    double rangeFrom = 0.0; // the suggestion's range and the picture's span, feet
    double rangeTo = 0.0;
    bool suggest = false;
    bool draw = false;
};

struct BandFinding {
    MapBand band;
    BandSweep sweep;
    Clearance clearance; // of RUN
    BandVerdict verdict = BandVerdict::Ok;
};

struct Survey {
    SurveyInput input;
    std::vector<BandFinding> bands;
    Suggestions suggestions; // over the range, when suggested or drawn
};
// Anything but Ok (the first band without a result decides) leaves `survey` untouched.
calc::Outcome MakeSurvey(const SurveyInput& input, Survey& survey);

// The labels of the bands that limit a best run, in the survey's order.
std::vector<std::string> LimitingBands(const Survey& survey, const BestRun& best);

// An interval's ends as shown with `decimals` places, in feet or, with `metres`, in metres:
// the first shown value at or above `from` and the last at or below `to`, so that a run typed
// as shown lies inside; both the middle, rounded, when no shown value lies inside.
struct ShownEnds {
    double from = 0.0;
    double to = 0.0;
};
ShownEnds ShowEnds(const RunInterval& interval, bool metres, int decimals);

} // namespace pelk::bandmap
