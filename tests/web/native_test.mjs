// SPDX-License-Identifier: GPL-3.0-or-later
// The page's requests answered by the module and by the same C++ built for the host under
// the address and undefined-behaviour sanitizers (tests/web/page_native.cpp): random
// requests, the same answers, and nothing the sanitizers object to.

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { root, loadModule, random } from "./support.mjs";

// The "web-native" preset: the same CMake libraries as the module's, for the host, under the
// address and undefined-behaviour sanitizers.
const nativeProgram = path.join(root, "build", "web-test", "tests", "web", "page_native");

function cmake(...args) {
    try {
        execFileSync("cmake", args, { cwd: root, stdio: "pipe" });
    } catch (error) {
        throw new Error(`cmake ${args.join(" ")} failed:\n${error.stdout}${error.stderr}`);
    }
}

function build() {
    if (!existsSync(path.join(root, "build", "web-test", "CMakeCache.txt"))) cmake("--preset", "web-native");
    cmake("--build", "--preset", "web-native", "-j", process.env.PELK_JOBS ?? "6", "--target", "page_native");
}

// A request as the module reads it: an object as the page sends it, a string as it stands.
const text = (request) => (typeof request === "string" ? request : JSON.stringify(request));

function requests(count, seed) {
    const r = random(seed);
    const pick = (items) => items[Math.floor(r() * items.length)];
    const number = () => pick([
        () => (r() * 60).toFixed(Math.floor(r() * 5)),
        () => (r() * 2000 - 500).toFixed(2),
        () => pick(["", "x", "1e400", "1e39", "-0", "0", "1/16", "3%", " 7.15", "7.15 MHz", "1e-50",
            "123456789012345678901234567890", "0.5", "1", "1.0000001", "nan", "inf"]),
    ])();
    const bands = ["160", "80", "60", "40:7.03", "30", "20:14-14.1", "17", "15", "12", "10", "6", "630", "x",
        "10.1-10.15", "7.5", "40:8-9"];
    const lines = [];
    for (let i = 0; i < count; ++i) {
        const unit = pick(["ft", "m", "", "yd"]);
        const line = pick(["ladder", "twinlead", "vf", ""]);
        const vf = pick(["0.9", "0.66", number()]);
        const kind = r();
        if (kind < 0.55) {
            lines.push(["calculate", { frequency: number(), length: number(), unit, line, vf }]);
        } else if (kind < 0.95) {
            const chosen = bands.filter(() => r() < 0.3).join(",");
            const from = (r() * 300).toFixed(1);
            const to = r() < 0.9 ? (Number(from) + r() * 400).toFixed(1) : number();
            lines.push(["bandmap", {
                run: (r() * 400).toFixed(1), length: r() < 0.9 ? (20 + r() * 300).toFixed(1) : number(),
                unit, line, vf, tolerance: pick([null, "3%", "0.02", number()]),
                margin: pick(["1/16", "1/32", "0.1", number()]), region: pick(["1", "2", "3", "2", "0"]),
                bands: chosen, from, to,
            }]);
        } else {
            // Requests the page never sends: not one object of texts, or odd texts in one.
            lines.push([pick(["calculate", "bandmap", "bands"]), pick([
                "{", "[]", "null", '{"run": 1}', '{"region": "2"} x', '{"region": "2", "region": "3"}',
                '{"region": "\\ud800"}', '{"region": "\\u0032"}', '{"region":"2"}', "",
                { region: pick(["1", "2", "3", "4", "", null]) },
                { frequency: "7.15\u0000", length: "135\n", line: "vf", vf: "\ud83d\ude00" },
            ])]);
        }
    }
    return lines;
}

test("random requests: the host build under the sanitizers answers as the module does", () => {
    build();
    const ask = loadModule();
    const lines = requests(1200, 5);
    const native = spawnSync(nativeProgram, {
        input: lines.map(([operation, request]) => `${operation}\t${text(request)}`).join("\n") + "\n",
        maxBuffer: 1 << 28,
        env: { ...process.env, ASAN_OPTIONS: "detect_leaks=1:abort_on_error=1", UBSAN_OPTIONS: "halt_on_error=1" },
    });
    assert.equal(native.status, 0, native.stderr.toString());
    const answers = native.stdout.toString().split("\0");
    lines.forEach(([operation, request], i) => {
        assert.deepEqual(ask(`pelk_${operation}`, request, text), JSON.parse(answers[i]),
            `${operation} ${text(request)}`);
    });
});
