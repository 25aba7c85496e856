// SPDX-License-Identifier: GPL-3.0-or-later
// pelk: the program's entry.

#include <iostream>

#include "app/cmdline.h"
#include "app/pelkapp.h"
#include "framework/restypes.h"
#include "framework/winapp.h"
#include "res/templates.h"
#include "res/version.h"

int main(int argc, char** argv) {
    // --help and --version answer before there is any window or display.
    if (const std::optional<int> nAnswered = pelk::app::AnswerCommandLine(argc, argv, std::cout)) {
        return *nAnswered;
    }
    afx::AfxSetResources(&pelk::res::Resources());
    // The windows name their desktop entry, so that docks match them to its icon.
    AfxSetDesktopFileName(pelk::res::kDesktopId);
    // theApp made itself the current application during static initialisation; naming it
    // here is what brings it into the program from the library it lives in.
    if (AfxGetApp() != &theApp) {
        return 1;
    }
    return AfxWinMain(argc, argv);
}
