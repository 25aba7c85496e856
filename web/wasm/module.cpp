// SPDX-License-Identifier: GPL-3.0-or-later
// The WebAssembly module of the page and of web/batch.mjs: calc/, bandmap/ and report/ (with
// pelk-cli's batch mode), compiled as they are, behind a handful of exported functions.
//
// The page: it writes a request text into the input buffer (pelk_input), calls
// pelk_calculate or pelk_bandmap with its length, and reads one JSON answer from the output
// buffer (pelk_output, pelk_output_size); pelk_bands lists a region's bands. See
// web/wasm/page.h. These calls use nothing of
// the host.
//
// web/batch.mjs: it runs the module (pelk.wasm; the page's own, pelk-page.wasm, is built with
// PELK_PAGE_ONLY and leaves this call out) under node's WASI and calls pelk_batch_main, which is
// pelk-cli --batch itself (report/batch.h) on standard input and output. Only this call
// reads and writes through the WASI imports; the page leaves them unprovided.
//
// Every figure comes from the same code as pelk-cli's, the calculation in the software form
// of the 80-bit extended arithmetic (the module is built with PELK_SOFT_EXTENDED).

#include "web/wasm/page.h"

#include "report/batch.h"
#include "report/messages.h"
#include "report/output.h"
#include "report/words.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string g_input;
std::string g_output;

std::string_view Input(std::size_t size) {
    return std::string_view(g_input).substr(0, size);
}

} // namespace

extern "C" {

// A buffer of at least `size` bytes for the next request.
__attribute__((export_name("pelk_input"))) char* PelkInput(std::size_t size) {
    g_input.resize(size);
    return g_input.data();
}

__attribute__((export_name("pelk_output"))) const char* PelkOutput() {
    return g_output.data();
}

__attribute__((export_name("pelk_output_size"))) std::size_t PelkOutputSize() {
    return g_output.size();
}

// The calculator: see web/wasm/page.h for the request and the answer.
__attribute__((export_name("pelk_calculate"))) std::size_t PelkCalculate(std::size_t size) {
    g_output = pelk::web::Calculate(Input(size));
    return g_output.size();
}

// The band map: see web/wasm/page.h.
__attribute__((export_name("pelk_bandmap"))) std::size_t PelkBandMap(std::size_t size) {
    g_output = pelk::web::BandMap(Input(size));
    return g_output.size();
}

// The region's bands: see web/wasm/page.h.
__attribute__((export_name("pelk_bands"))) std::size_t PelkBands(std::size_t size) {
    g_output = pelk::web::Bands(Input(size));
    return g_output.size();
}

#ifndef PELK_PAGE_ONLY
// pelk-cli --batch [--format FORMAT] [--line LINE] on standard input: the input buffer
// holds FORMAT and LINE separated by a tab (either may be empty). Gives pelk-cli's exit code.
__attribute__((export_name("pelk_batch_main"))) int PelkBatchMain(std::size_t size) {
    const std::string_view request = Input(size);
    const std::size_t tab = request.find('\t');
    const std::string_view format = request.substr(0, tab);
    const std::string_view line =
        tab == std::string_view::npos ? std::string_view() : request.substr(tab + 1);
    pelk::report::BatchOptions options;
    if (!format.empty() && !pelk::report::ParseFormat(format, options.format)) {
        return pelk::report::BadValue("--format", format, pelk::report::kBadFormat);
    }
    if (!line.empty() && !pelk::report::ParseLineWord(line, options.line)) {
        return pelk::report::BadValue("--line", line, pelk::report::kBadLine);
    }
    return pelk::report::RunBatchFile("-", options);
}
#endif

} // extern "C"

// The C++ library reports a broken precondition through this hook; its own version prints
// with the C library's printf, which the module has no other use for. Stopping is enough.
_LIBCPP_BEGIN_NAMESPACE_STD
void __libcpp_verbose_abort(const char*, ...) {
    __builtin_trap();
}
_LIBCPP_END_NAMESPACE_STD

// A failed assertion and the C++ runtime's last words before stopping, written with fputs
// rather than the C library's printf, which would otherwise be in the module for these
// alone: the page's bytes are most of its start. The page has no standard error; pelk-cli's
// batch mode under node's WASI shows them.
namespace {

void Say(const char* text) {
    std::fputs(text, stderr);
}

} // namespace

extern "C" void __assert_fail(const char* expression, const char* file, int line,
                              const char* function) {
    char number[16];
    const auto end = std::to_chars(number, number + sizeof number - 1, line).ptr;
    *end = '\0';
    Say("Assertion failed: ");
    Say(expression);
    Say(" (");
    Say(file);
    Say(": ");
    Say(function);
    Say(": ");
    Say(number);
    Say(")\n");
    std::abort();
}

extern "C" [[noreturn]] void abort_message(const char* format, ...) {
    Say(format);
    Say("\n");
    std::abort();
}
