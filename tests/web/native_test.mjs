// SPDX-License-Identifier: GPL-3.0-or-later
// The page's requests answered by the module and by the same C++ built for the host under
// the address and undefined-behaviour sanitizers (tests/web/page_native.cpp): random
// requests, the same answers, and nothing the sanitizers object to.

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, readdirSync } from "node:fs";
import path from "node:path";
import { root, loadModule, random } from "./support.mjs";

const out = path.join(root, "build", "web-test");

function build() {
    mkdirSync(out, { recursive: true });
    const calc = readdirSync(path.join(root, "calc")).filter((f) => f.endsWith(".cpp")).map((f) => `calc/${f}`);
    const bandmap = readdirSync(path.join(root, "bandmap")).filter((f) => f.endsWith(".cpp")).map((f) => `bandmap/${f}`);
    const report = readdirSync(path.join(root, "report")).filter((f) => f.endsWith(".cpp")).map((f) => `report/${f}`);
    // The antenna room's physics without its runner, as the page's module has it.
    const antenna = readdirSync(path.join(root, "antenna")).filter((f) => f.endsWith(".cpp") && f !== "runner.cpp")
        .map((f) => `antenna/${f}`);
    const sources = [...calc, ...antenna, ...bandmap, ...report, "web/wasm/page.cpp", "tests/web/page_native.cpp"];
    execFileSync("g++", ["-std=c++20", "-O1", "-g", "-Wall", "-Wextra", "-Wpedantic", "-Werror",
        "-ffp-contract=off", "-fno-fast-math", "-fsanitize=address,undefined", "-fno-sanitize-recover=undefined",
        "-I", ".", ...sources, "-o", path.join(out, "page_native")], { cwd: root });
}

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
        if (r() < 0.6) {
            lines.push(["calculate", number(), number(), unit, line, vf]);
        } else {
            const chosen = bands.filter(() => r() < 0.3).join(",");
            const from = (r() * 300).toFixed(1);
            const to = r() < 0.9 ? (Number(from) + r() * 400).toFixed(1) : number();
            lines.push(["bandmap", (r() * 400).toFixed(1), r() < 0.9 ? (20 + r() * 300).toFixed(1) : number(),
                unit, line, vf, pick(["", "3%", "0.02", number()]), pick(["1/16", "1/32", "0.1", number()]),
                pick(["1", "2", "3", "2", "0"]), chosen, from, to]);
        }
    }
    return lines;
}

test("random requests: the host build under the sanitizers answers as the module does", () => {
    build();
    const ask = loadModule();
    const lines = requests(1200, 5);
    const native = spawnSync(path.join(out, "page_native"), {
        input: lines.map((l) => l.join("\t")).join("\n") + "\n",
        maxBuffer: 1 << 28,
        env: { ...process.env, ASAN_OPTIONS: "detect_leaks=1:abort_on_error=1", UBSAN_OPTIONS: "halt_on_error=1" },
    });
    assert.equal(native.status, 0, native.stderr.toString());
    const answers = native.stdout.toString().split("\0");
    lines.forEach((l, i) => {
        const operation = `pelk_${l[0]}`;
        assert.deepEqual(ask(operation, l.slice(1)), JSON.parse(answers[i]), l.join(" | "));
    });
});
