// SPDX-License-Identifier: GPL-3.0-or-later
// The module's tangent against pelk-cli's: tests/web/tangent_check.cpp built for the host and
// for wasm32-wasi, run over every wavelength count a run can reach; the loop fractions must
// hash the same block by block. The negative counts (only a negative frequency or length
// reaches them) take about a minute: PELK_WEB_TANGENT_ALL=1 checks them too.

import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, execFile } from "node:child_process";
import { mkdirSync, readFileSync, readdirSync } from "node:fs";
import { promisify } from "node:util";
import path from "node:path";
import { root } from "./support.mjs";

const out = path.join(root, "build", "web-test");
const calcSources = readdirSync(path.join(root, "calc")).filter((f) => f.endsWith(".cpp")).map((f) => `calc/${f}`);
const common = ["-std=c++20", "-O2", "-ffp-contract=off", "-fno-fast-math", "-I", ".", "tests/web/tangent_check.cpp", ...calcSources];
const run = promisify(execFile);

function build() {
    mkdirSync(out, { recursive: true });
    execFileSync("g++", [...common, "-o", path.join(out, "tangent_check")], { cwd: root });
    execFileSync("clang++-19", ["--target=wasm32-wasi", "-fno-exceptions", "-isystem", "web/wasm/include",
        ...common, "-o", path.join(out, "tangent_check.wasm")], { cwd: root });
}

// The wasm side under node's WASI, in a child so that its warning stays out of the way.
const wasiRunner = `
import { WASI } from "node:wasi"; import { readFileSync } from "node:fs";
const wasi = new WASI({ version: "preview1", args: ["tangent_check", process.argv[2]] });
const module = new WebAssembly.Module(readFileSync(process.argv[1]));
wasi.start(new WebAssembly.Instance(module, wasi.getImportObject()));`;

async function both(range) {
    const [host, wasm] = await Promise.all([
        run(path.join(out, "tangent_check"), [range], { maxBuffer: 1 << 24 }),
        run(process.execPath, ["--no-warnings", "--input-type=module", "-e", wasiRunner,
            path.join(out, "tangent_check.wasm"), range], { maxBuffer: 1 << 24 }),
    ]);
    return [host.stdout, wasm.stdout];
}

test("the loop fraction is the same on every wavelength count a run can reach", async () => {
    build();
    const ranges = process.env.PELK_WEB_TANGENT_ALL === "1" ? ["ordinary", "negative"] : ["ordinary"];
    for (const range of ranges) {
        const [host, wasm] = await both(range);
        assert.ok(host.split("\n").length > 3, `${range}: ${host}`);
        assert.equal(wasm, host, range);
    }
});
