// pelk-cli --batch, run on the page's WebAssembly module: rows of
// "frequency<TAB>length[<TAB>line]" on standard input, one line per row on standard output,
// the same lines, the same message on standard error and the same exit status as pelk-cli.
//
//   node web/batch.mjs --batch < rows.tsv      (from the checkout, after scripts/web.sh --build)
//
// The module is build/web/pelk.wasm (PELK_WASM names another).

import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const wasmPath = process.env.PELK_WASM || path.join(here, "..", "build", "web", "pelk.wasm");

if (process.argv.length !== 3 || process.argv[2] !== "--batch") {
    process.stderr.write("usage: node web/batch.mjs --batch < rows\n");
    process.exit(2);
}

// The module asks nothing of its host: a call to any import is a fault.
function stubs(module) {
    const imports = {};
    for (const { module: name, name: field } of WebAssembly.Module.imports(module)) {
        imports[name] ??= {};
        imports[name][field] = () => {
            throw new Error(`the module called ${name}.${field}`);
        };
    }
    return imports;
}

const module = new WebAssembly.Module(readFileSync(wasmPath));
const { exports: pelk } = new WebAssembly.Instance(module, stubs(module));
pelk._initialize();

// Hands rows to the module and writes its answer; `rows` holds whole rows only, except for
// the last call of a stream.
function run(rows) {
    if (rows.length === 0) return;
    const at = pelk.pelk_input(rows.length);
    new Uint8Array(pelk.memory.buffer, at, rows.length).set(rows);
    const size = pelk.pelk_batch(rows.length);
    const out = new Uint8Array(pelk.memory.buffer, pelk.pelk_output(), size);
    process.stdout.write(Buffer.from(out)); // a copy: the next call reuses the buffer
}

const chunkSize = 1 << 20;
let pending = Buffer.alloc(0);
for await (const chunk of process.stdin) {
    pending = pending.length ? Buffer.concat([pending, chunk]) : chunk;
    if (pending.length < chunkSize) continue;
    const cut = pending.lastIndexOf(0x0a);
    if (cut < 0) continue;
    run(pending.subarray(0, cut + 1));
    pending = Buffer.from(pending.subarray(cut + 1));
}
run(pending);

const rows = pelk.pelk_batch_count(0);
const refused = pelk.pelk_batch_count(1);
const first = pelk.pelk_batch_count(2);
if (refused > 0) {
    process.stderr.write(
        `pelk-cli: --batch "-": ${refused} of ${rows} rows have no result, the first in row ${first}\n`,
    );
    process.exitCode = 1;
}
