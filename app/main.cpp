// pelk: the program's entry.

#include "app/pelkapp.h"
#include "framework/restypes.h"
#include "framework/winapp.h"
#include "res/templates.h"

#include <thread>

#if defined(__linux__)
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#endif

namespace {

// The first text the program lays out makes the font library read its whole configuration
// (some hundred small files) and its caches: the largest single block of the start-up that
// needs nothing from the display. Doing it on a helper thread while the main thread connects
// to the display and builds the window takes it off the path to the first drawing. The
// library keeps one configuration per process and makes it safely from any thread; a thread
// that asks before it is ready makes its own, and one of the two is kept. Nothing is done
// when the font library is not already part of the program.
std::jthread WarmFontConfiguration() {
#if defined(__linux__)
    if (void* pLibrary = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        using InitFn = int (*)();
        auto pInit = reinterpret_cast<InitFn>(dlsym(pLibrary, "FcInit"));
        if (pInit != nullptr) {
            return std::jthread([pLibrary, pInit] {
                // Only time no other thread of the program wants: sharing the main thread's
                // processor would delay the window by more than the warm-up saves.
                sched_param param{};
                pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
                pInit();
                dlclose(pLibrary);
            });
        }
        dlclose(pLibrary);
    }
#endif
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Joined when main returns; by then it has long finished.
    const std::jthread fontWarmer = WarmFontConfiguration();
    afx::AfxSetResources(&pelk::res::Resources());
    // theApp made itself the current application during static initialisation; naming it
    // here is what brings it into the program from the library it lives in.
    if (AfxGetApp() != &theApp) {
        return 1;
    }
    return AfxWinMain(argc, argv);
}
