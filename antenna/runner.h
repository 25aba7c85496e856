// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Running the antenna engine, nec2c, as child processes: one deck each, all at once, in a
// private temporary folder that is removed afterwards. No shell is involved and no text of
// the user's reaches a command line: the engine is given the paths of its deck and its
// output, both in that folder. A missing, failing, killed, stuck or garbled engine gives
// one reason and no figures.

#include "antenna/antenna.h"
#include "antenna/deck.h"
#include "antenna/engine_output.h"

#include <span>
#include <string>
#include <vector>

namespace pelk::antenna {

struct EngineSetup {
    std::string program = "nec2c"; // looked up on PATH when it holds no slash
    int timeoutSeconds = 120;      // for all the runs together
    unsigned parallel = 0;         // runs at once; 0 for one a processor
};
// The engine pelk-cli runs: $PELK_NEC2C when set and not empty, else nec2c.
EngineSetup DefaultEngine();

// Runs every deck; `outputs` gets each output in the same order.
bool RunEngine(std::span<const std::string> decks, const EngineSetup& setup,
               std::vector<std::string>& outputs, std::string& reason);

// The feed-point impedance of `dipole` at the frequencies of each sweep; the dipole must be
// one the engine can model. Each frequency is its own run (cut as its sweep is), so that the
// runs spread over the processors: the engine's real ground costs the same at every
// frequency, whatever the segments.
bool ModelFeedPoints(const Dipole& dipole, std::span<const FrequencySweep> sweeps,
                     const EngineSetup& setup, std::vector<std::vector<FeedPoint>>& points,
                     std::string& reason, int refinement = 1);

} // namespace pelk::antenna
