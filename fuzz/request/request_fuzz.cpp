// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a request of the page: read the same way twice, a member that is found holds
// no more bytes than the request, and the calculator's and the band list's answers are one
// JSON object with a verdict, "bad_request" exactly when the request is refused. (The band
// map's answer is left to the band map's own limits.)

#include "web/wasm/page.h"
#include "web/wasm/request.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool OneAnswer(const std::string& answer, bool refused) {
    const bool bad = answer.rfind(R"({"verdict": "bad_request")", 0) == 0;
    return answer.rfind(R"({"verdict": ")", 0) == 0 && answer.back() == '}' && bad == refused;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    pelk::web::Request request;
    pelk::web::Request again;
    std::string error;
    std::string againError;
    const bool read = request.Read(json, error);
    Check(read == again.Read(json, againError) && error == againError);
    Check(read || !error.empty());
    for (const char* name : {"frequency", "length", "unit", "line", "vf", "region", "run"}) {
        const auto text = request.Get(name);
        Check(read || !text);
        Check(!text || text->size() <= size);
        Check(request.Text(name) == again.Text(name));
    }
    Check(OneAnswer(pelk::web::Calculate(json), !read));
    Check(OneAnswer(pelk::web::Bands(json), !read));
    return 0;
}
