// SPDX-License-Identifier: GPL-3.0-or-later
// The page's requests (web/wasm/page.h) answered by the same code built for the host, with
// the sanitizers in the test: one request a line on standard input, "calculate<TAB>JSON",
// "bandmap<TAB>JSON" or "bands<TAB>JSON", each answer followed by a NUL byte on standard
// output (an answer may hold line feeds). The web tests hold these
// answers equal to the module's.

#include "web/wasm/page.h"

#include <iostream>
#include <string>
#include <string_view>

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::string_view request(line);
        const std::size_t tab = request.find('\t');
        const std::string_view operation = request.substr(0, tab);
        const std::string_view fields =
            tab == std::string_view::npos ? std::string_view() : request.substr(tab + 1);
        if (operation == "calculate") {
            std::cout << pelk::web::Calculate(fields) << '\0';
        } else if (operation == "bandmap") {
            std::cout << pelk::web::BandMap(fields) << '\0';
        } else if (operation == "bands") {
            std::cout << pelk::web::Bands(fields) << '\0';
        } else {
            std::cerr << "page_native: unknown request " << operation << '\n';
            return 2;
        }
    }
    return 0;
}
