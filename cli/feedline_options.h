#pragma once
// The band-map options of pelk-cli and the mode that runs them.
//
//   CLI::App app{...};
//   ... the program's own options, among them --bands, --line and --format ...
//   pelk::cli::FeedlineArgs feedline;
//   pelk::cli::AddFeedlineOptions(app, feedline);
//   CLI11_PARSE(app, argc, argv);
//   if (auto code = pelk::cli::RunFeedline(app, feedline, std::cout, std::cerr))
//       return *code;
//
// --bands, --line and --format are shared with the program's other modes: when the app
// already has them they are read from it by name (--bands then holds a band list instead
// of a length); otherwise they are added here.

#include "cli/feedline.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace pelk::cli {

// Where the options store their texts; checked by RunFeedline, not by the parser, so that
// each bad input gets the program's own one-line message.
struct FeedlineArgs {
    std::pair<std::string, std::string> feedline; // RUN, LENGTH
    std::string margin;
    std::string range;
    std::string svg;
    bool suggest = false;
    bool metres = false;
    // Only used when AddFeedlineOptions had to add these options itself.
    std::string bands;
    std::string line;
    std::string format;
};

void AddFeedlineOptions(CLI::App& app, FeedlineArgs& args);

// After parsing: nothing when --feedline was not given (the program goes on with its other
// modes); otherwise runs the band map and gives the exit code: 0, or 1 after one line on
// `err` naming the bad input and the reason.
std::optional<int> RunFeedline(const CLI::App& app, const FeedlineArgs& args, std::ostream& out,
                               std::ostream& err);

// The checks RunFeedline makes, one input each. On failure `reason` says why, and the
// output is untouched.
bool ParseBandList(std::string_view text, std::vector<Band>& bands, std::string& reason);
bool ParseMargin(std::string_view text, double& margin, std::string& reason);
// A length as typed (the length check, then not negative and not beyond kLongestRunFeet
// when `capped`), in feet.
bool ParseRunLength(std::string_view text, const Units& units, bool capped, double& feet,
                    std::string& reason);
bool ParseRange(std::string_view text, const Units& units, double& from, double& to,
                std::string& reason);

} // namespace pelk::cli
