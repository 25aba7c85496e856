// SPDX-License-Identifier: GPL-3.0-or-later
// The one JSON object writer every record is written with: its members, its layouts and an
// object inside another.
#include "report/writers.h"

#include <gtest/gtest.h>

#include <limits>

namespace pelk::report {
namespace {

TEST(ReportJsonObject, MembersOnOneLine) {
    std::string out;
    JsonObject(out)
        .String("text", "a \"b\"\n")
        .Number("mhz", 7.15f)
        .Number("none", std::numeric_limits<float>::infinity())
        .Null("length_ft")
        .Bool("reached", true)
        .Raw("run_ft", "100.0")
        .Close();
    EXPECT_EQ(out, R"({"text": "a \"b\"\u000a", "mhz": 7.15, "none": null, "length_ft": null, )"
                   R"("reached": true, "run_ft": 100.0})");
}

TEST(ReportJsonObject, OneMemberALineWithAnObjectInside) {
    std::string out;
    JsonObject outer(out, {"{\n  ", ",\n  ", "\n}\n"});
    outer.Raw("a", "1");
    JsonObject inner(outer.Member("b"), {"{\n    ", ",\n    ", "\n  }"});
    inner.Raw("c", "2").Raw("d", "[]");
    inner.Close();
    outer.Close();
    EXPECT_EQ(out, "{\n  \"a\": 1,\n  \"b\": {\n    \"c\": 2,\n    \"d\": []\n  }\n}\n");

    std::string empty;
    JsonObject(empty).Close();
    EXPECT_EQ(empty, "{}");
}

} // namespace
} // namespace pelk::report
