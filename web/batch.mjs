// SPDX-License-Identifier: GPL-3.0-or-later
// pelk-cli --batch, run on the page's WebAssembly module: the module holds pelk-cli's own
// batch mode (cli/mode_batch.cpp), run here under node's WASI on this process's standard
// input, output and error. The same rows in give the same bytes out, the same messages and
// the same exit status as pelk-cli.
//
//   node web/batch.mjs --batch [--format text|csv|json] [--line LINE] < rows
//
// Run from the checkout after scripts/web.sh --build; the module is build/web/pelk.wasm
// (PELK_WASM names another).

import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { WASI } from "node:wasi";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmPath = process.env.PELK_WASM || path.join(here, "..", "build", "web", "pelk.wasm");

function usage() {
    process.stderr.write(
        "usage: node web/batch.mjs --batch [--format text|csv|json] [--line LINE] < rows\n");
    process.exit(2);
}

const args = process.argv.slice(2);
let format = "";
let line = "";
if (args[0] !== "--batch") usage();
for (let i = 1; i < args.length; i += 2) {
    if (i + 1 >= args.length) usage();
    if (args[i] === "--format") format = args[i + 1];
    else if (args[i] === "--line") line = args[i + 1];
    else usage();
}

// WASI's own warning that it is experimental would be the one line pelk-cli does not write.
process.removeAllListeners("warning");
const wasi = new WASI({ version: "preview1", args: ["pelk-cli"], returnOnExit: true });
const module = new WebAssembly.Module(readFileSync(wasmPath));
const instance = new WebAssembly.Instance(module, wasi.getImportObject());
wasi.initialize(instance);
const pelk = instance.exports;

const request = new TextEncoder().encode(`${format}\t${line}`);
const at = pelk.pelk_input(request.length);
new Uint8Array(pelk.memory.buffer, at, request.length).set(request);
process.exitCode = pelk.pelk_batch_main(request.length);
