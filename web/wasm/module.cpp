// The WebAssembly module of the page and of web/batch.mjs: calc/, the batch rows of pelk-cli
// and the band map, compiled as they are, behind a handful of exported functions.
//
// Data flows: the caller writes a request text into the input buffer (pelk_input), calls one
// of the operations with its length, and reads the answer from the output buffer
// (pelk_output, pelk_output_size). Requests are fields separated by tabs; answers are the
// batch rows as pelk-cli writes them, or one JSON object for the page.
//
// Every figure comes from the same code as pelk-cli's: the calculation in the software form
// of the 80-bit extended arithmetic (the module is built with PELK_SOFT_EXTENDED), the batch
// row from cli/batch.cpp, the band map from cli/feedline*.cpp.

#include "web/wasm/page.h"

#include "cli/batch.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace {

std::string g_input;
std::string g_output;
pelk::cli::core::BatchCounts g_counts;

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

// Forgets the counts of earlier batch calls: a new stream of rows begins.
__attribute__((export_name("pelk_batch_reset"))) void PelkBatchReset() {
    g_counts = {};
}

// The rows of the request, each ended by a line feed, answered as pelk-cli --batch answers
// them. The caller cuts its stream at line ends and hands over a last row without one.
__attribute__((export_name("pelk_batch"))) std::size_t PelkBatch(std::size_t size) {
    g_output.clear();
    std::string_view rows = Input(size);
    while (!rows.empty()) {
        const std::size_t end = rows.find('\n');
        pelk::cli::core::AppendBatchRow(rows.substr(0, end), g_output, g_counts);
        if (end == std::string_view::npos) {
            break;
        }
        rows.remove_prefix(end + 1);
    }
    return g_output.size();
}

// Rows so far, rows refused, and the first refused row (1-based; 0 when none was).
__attribute__((export_name("pelk_batch_count"))) double PelkBatchCount(int which) {
    switch (which) {
    case 0:
        return static_cast<double>(g_counts.rows);
    case 1:
        return static_cast<double>(g_counts.refused);
    default:
        return static_cast<double>(g_counts.firstRefused);
    }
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

} // extern "C"

// The C++ library reports a broken precondition through this hook; its own version prints
// with the C library's printf, which the module has no other use for. Stopping is enough.
_LIBCPP_BEGIN_NAMESPACE_STD
void __libcpp_verbose_abort(const char*, ...) {
    __builtin_trap();
}
_LIBCPP_END_NAMESPACE_STD
