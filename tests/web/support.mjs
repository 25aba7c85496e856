// SPDX-License-Identifier: GPL-3.0-or-later
// What the web tests share: where things are, the worked examples read from the one table
// in tests/common/worked_examples.h, the module loaded in node, and a seeded random source.

import { readFileSync, existsSync } from "node:fs";
import http from "node:http";
import { fileURLToPath } from "node:url";
import path from "node:path";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
export const webDir = path.join(root, "build", "web");
export const pelkCli = process.env.PELK_CLI || path.join(root, "build", "dev", "cli", "pelk-cli");
export const chromium = process.env.PELK_CHROMIUM || "/usr/bin/chromium";

// The rows of kWorkedExamples: {name, frequency, length, line, wavelengths, loopFraction,
// resultLine}, with the line as the number the table gives (0, 1 or -1).
export function workedExamples() {
    const text = readFileSync(path.join(root, "tests", "common", "worked_examples.h"), "utf8");
    const table = text.slice(text.indexOf("kWorkedExamples[] = {"));
    const row =
        /\{\s*"([^"]*)",\s*"([^"]*)",\s*"([^"]*)",\s*(-?\d+),\s*"([^"]*)",\s*"([^"]*)",\s*"([^"]*)"\s*\}/g;
    const rows = [];
    for (const m of table.matchAll(row)) {
        rows.push({
            name: m[1], frequency: m[2], length: m[3], line: Number(m[4]),
            wavelengths: m[5], loopFraction: m[6], resultLine: m[7],
        });
    }
    if (rows.length === 0) throw new Error("no worked examples found in worked_examples.h");
    return rows;
}

// The page's module in node, with the same request and answer as the page uses: ask(operation,
// request object) gives the answer object.
export function loadModule() {
    const wasm = path.join(webDir, "pelk-page.wasm");
    if (!existsSync(wasm)) throw new Error(`${wasm} is missing: run scripts/web.sh --build`);
    const module = new WebAssembly.Module(readFileSync(wasm));
    // As on the page: every WASI call answers "bad descriptor" (8), the end of the C
    // library's search for folders it may open; the page's requests make no other.
    const imports = {};
    for (const { module: name, name: field } of WebAssembly.Module.imports(module)) {
        imports[name] ??= {};
        imports[name][field] = field === "proc_exit"
            ? (code) => { throw new Error(`the module exited with ${code}`); }
            : () => {
                if (field !== "fd_prestat_get") throw new Error(`a page request called ${name}.${field}`);
                return 8;
            };
    }
    const pelk = new WebAssembly.Instance(module, imports).exports;
    pelk._initialize();
    const encoder = new TextEncoder();
    const decoder = new TextDecoder();
    // `write` turns the request into its text: JSON.stringify, as the page does, by default.
    return (operation, fields, write = JSON.stringify) => {
        const request = encoder.encode(write(fields));
        const at = pelk.pelk_input(request.length);
        new Uint8Array(pelk.memory.buffer, at, request.length).set(request);
        const size = pelk[operation](request.length);
        return JSON.parse(decoder.decode(new Uint8Array(pelk.memory.buffer, pelk.pelk_output(), size)));
    };
}

// A small seeded generator (mulberry32), so a failing random row can be found again.
export function random(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// A static server of the folder `dir` on 127.0.0.1, as any web host serves the page.
// close() cuts it off, open connections and all: the network gone.
export async function serve(dir) {
    const types = {
        ".html": "text/html", ".css": "text/css", ".js": "text/javascript",
        ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".png": "image/png",
    };
    const server = http.createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, "http://x").pathname);
        if (name.endsWith("/")) name += "index.html";
        const file = path.join(dir, path.normalize(name));
        if (!file.startsWith(dir + path.sep)) {
            response.writeHead(404).end();
            return;
        }
        try {
            const body = readFileSync(file);
            response.writeHead(200, { "Content-Type": types[path.extname(file)] ?? "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((resolve) => {
            server.closeAllConnections();
            server.close(resolve);
        }),
    };
}
