// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One band map over whole bands and a line with a tolerance: the clearance of RUN on every
// chosen band with its verdict, and over a range of runs the suggestions and each band's
// clearance profile for the picture. Pure: made from a SurveyInput and nothing else.

#include "antenna/antenna.h"
#include "antenna/feedline.h"
#include "antenna/impedance_curve.h"
#include "bandmap/bandmap.h"
#include "bandmap/bandplan.h"
#include "bandmap/clearance.h"
#include "bandmap/lines.h"
#include "bandmap/model.h"

#include <cstdint>
#include <optional>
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
    AtVoltageMax,
    BeyondTuner // clear of the maxima, but the tuner end leaves the tuner's range
};
// "ok", "near current max", "near voltage max", "at current max", "at voltage max",
// "beyond tuner range".
std::string_view VerdictWords(BandVerdict verdict);
BandVerdict VerdictOf(const Clearance& clearance, double margin);

// How many local bests a survey keeps when no run reaches the margin.
inline constexpr std::size_t kBestRuns = 5;

// Where the maxima come from: the rule of thumb (the calculation's tangent curve) or the
// NEC-2 model of the antenna and the line's physics.
enum class Model : std::uint8_t { Rule, Nec };
// "rule", "nec".
std::string_view ModelWord(Model model);

// What the model needs beside the band list: the antenna, the line as a transmission line,
// the tuner's range, and each band's feed-point impedance from the engine (run by the
// caller: this room runs nothing).
struct ModelInput {
    antenna::Dipole dipole;
    antenna::FeedLine feedLine; // its impedance and loss; the constant is the survey's line
    bool tunerRange = false;
    double tunerLow = 0.0; // ohms
    double tunerHigh = 0.0;
    std::vector<antenna::ImpedanceCurve> curves; // one a band, in the bands' order
};

struct SurveyInput {
    Model model = Model::Rule;
    ModelInput antenna; // with Model::Nec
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

// The model's findings on one band beside the clearance.
struct ModelFinding {
    ModelSweep sweep;
    TunerEnd tuner;          // at RUN
    bool withinTuner = true; // the tuner end stays within the tuner's range (when given)
};

struct BandFinding {
    MapBand band;
    BandSweep sweep;
    Clearance clearance; // of RUN, from the survey's model
    BandVerdict verdict = BandVerdict::Ok;
    Clearance ruleClearance; // of RUN by the rule (the same as clearance with Model::Rule)
    BandVerdict ruleVerdict = BandVerdict::Ok;
    std::optional<ModelFinding> model; // with Model::Nec
    // The rule and the model part: one says ok and the other does not.
    bool Disagree() const {
        return (verdict == BandVerdict::Ok) != (ruleVerdict == BandVerdict::Ok);
    }
};

struct Survey {
    SurveyInput input;
    std::vector<BandFinding> bands;
    Suggestions suggestions;     // over the range, when suggested or drawn, from the model
    Suggestions ruleSuggestions; // the same by the rule, with Model::Nec when drawn
};
// The head line that names the model and, for the model, the antenna and the line:
// "Model: rule of thumb (the window's tangent curve)." or "Model: NEC-2 (nec2c), 135.0 ft
// dipole (flat top), #14 AWG copper, 50.0 ft over average ground (relative permittivity 13,
// conductivity 0.005 S/m); line 450 ohm, lossless."
std::string ModelText(const SurveyInput& input, const Units& units);

// Anything but Ok (the first band without a result decides) leaves `survey` untouched. With
// Model::Nec, input.antenna.curves holds one curve a band.
calc::Outcome MakeSurvey(const SurveyInput& input, Survey& survey);

// An interval's ends as shown with `decimals` places, in feet or, with `metres`, in metres:
// the first shown value at or above `from` and the last at or below `to`, so that a run typed
// as shown lies inside; both the middle, rounded, when no shown value lies inside.
struct ShownEnds {
    double from = 0.0;
    double to = 0.0;
};
ShownEnds ShowEnds(const RunInterval& interval, bool metres, int decimals);

} // namespace pelk::bandmap
