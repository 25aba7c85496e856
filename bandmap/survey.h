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
// How many intervals it lists longer than RUN, and as many shorter; the rest are counted.
inline constexpr std::size_t kListedIntervals = 20;
// The most work a survey's suggestions may do, counted as SuggestLimits counts it: the maxima
// the tuner end passes over the range on every band, and the points merged into the least
// clearance; by the model, the bound on its profiles' points (model.h's ProfileWork) and the
// tuner-end impedances its tuner mask works out. A survey that would pass it is refused
// before its profiles are made, or as soon as the count would pass it. At some 50 ns a step, 20
// million steps take about a second; the picture walks each band once more. The least clearance may
// hold at most kMostProfilePoints points in a merge (16 bytes each: some 64 MB, twice that while
// merged).
inline constexpr std::uint64_t kWorkBudget = 20'000'000;
inline constexpr std::uint64_t kMostProfilePoints = 4'000'000;

// Where the maxima come from: the rule of thumb (the calculation's tangent curve) or the
// NEC-2 model of the antenna and the line's physics.
enum class Model : std::uint8_t { Rule, Nec };
// The model is built into pelk-cli. The web page's modules leave it out (no antenna engine
// runs in a browser): every use of the model is behind UsesModel, so that its code drops out
// of a build that defines PELK_WITHOUT_MODEL.
#ifdef PELK_WITHOUT_MODEL
inline constexpr bool kModelBuilt = false;
#else
inline constexpr bool kModelBuilt = true;
#endif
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
    std::uint64_t workBudget = kWorkBudget;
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

// Whether the band map comes from the model (never in a build without it).
inline bool UsesModel(const SurveyInput& input) {
    return kModelBuilt && input.model == Model::Nec;
}

struct Survey {
    SurveyInput input;
    std::vector<BandFinding> bands;
    Suggestions suggestions; // over the range, when suggested or drawn, from the survey's model
};
// The head line that names the model and, for the model, the antenna and the line:
// "Model: rule of thumb (the window's tangent curve)." or "Model: NEC-2 (nec2c), 135.0 ft
// dipole (flat top), #14 AWG copper, 50.0 ft over average ground (relative permittivity 13,
// conductivity 0.005 S/m); line 450 ohm, lossless."
std::string ModelText(const SurveyInput& input, const Units& units);

enum class SurveyOutcome : std::uint8_t {
    Ok,
    OutOfRange,  // some band has no result for the dipole (the first such band decides)
    TooMuchWork, // the suggestions would pass the input's work budget
};
// Anything but Ok leaves `survey` untouched. With Model::Nec, input.antenna.curves holds one
// curve a band.
SurveyOutcome MakeSurvey(const SurveyInput& input, Survey& survey);
// The work known before a suggestion is made, for a refusal to name and, with Model::Nec, to
// be refused before the engine runs: the maxima the tuner end passes over the range on every
// band by the rule; by the model, the bound on its profiles' and the tuner mask's steps (and
// the rule's walk, which the picture draws beside it). 0 when some band has no result.
std::uint64_t SuggestionWalk(const SurveyInput& input);

// One band's clearance profile over the survey's range, from the survey's model (with the
// tuner's range, where given, as a clearance of 0 beyond it), as the suggestions took it.
Profile BandProfile(const Survey& survey, std::size_t band);
// One band's clearance of a run as a band's verdict takes it: from the survey's model, and 0
// where the tuner end leaves the tuner's range.
double BandClearanceAt(const Survey& survey, std::size_t band, double run);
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

// An interval as a table lists it, with `decimals` places in the units: its ends, each a run
// that, typed back as shown, reaches the survey's margin on every band, and its best run as
// shown, between them. Empty when no value as shown does: an interval narrower than the step
// of its shown values, which a table leaves out rather than show a run that misses.
struct ShownInterval {
    double from = 0.0;
    double to = 0.0;
    double best = 0.0;
};
std::optional<ShownInterval> ShowInterval(const Survey& survey, const RunInterval& interval,
                                          const Units& units, int decimals);

} // namespace pelk::bandmap
