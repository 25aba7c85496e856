// pelk-cli: the current-loop calculation of Pelk for scripts, tables and sweeps.
//
// main parses the command line and hands it to one mode. The program's own modes are in
// cli/mode_*.cpp behind cli/options.h; another mode adds its options to the same app before
// the parse and gets the first say after it.

#include "cli/options.h"
#include "cli/output.h"

#include <CLI/CLI.hpp>

#if defined(PELK_CLI_FEEDLINE)
#include "cli/feedline_options.h"

#include <iostream>
#endif

#include <string>

int main(int argc, char** argv) {
    using namespace pelk::cli;
    CLI::App app;
    core::Options options;
    core::AddOptions(app, options);
#if defined(PELK_CLI_FEEDLINE)
    FeedlineArgs feedline;
    AddFeedlineOptions(app, feedline);
#endif
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return core::UsageError(e.what());
    }
#if defined(PELK_CLI_FEEDLINE)
    if (const auto code = RunFeedline(app, feedline, std::cout, std::cerr)) {
        return *code;
    }
#endif
    return core::RunModes(options);
}
