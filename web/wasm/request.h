// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A request of the page: one JSON object whose members are texts as the user typed them, or
// null for a value not given ({"run": "100", "tolerance": null}). Nothing else is taken: a
// number, an object or an array as a member's value, a member given twice, or anything after
// the object is refused, so no value is ever guessed at.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelk::web {

class Request {
public:
    // Reads `json`; on failure says why in `error` and holds no members.
    bool Read(std::string_view json, std::string& error);
    // The member's text; nullopt when it is absent or null.
    std::optional<std::string_view> Get(std::string_view name) const;
    // The member's text; "" when it is absent or null.
    std::string_view Text(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> members_;
};

} // namespace pelk::web
