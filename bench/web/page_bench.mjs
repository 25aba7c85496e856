// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's figures, as tab-separated "name<TAB>value" lines for bench/perf.sh:
//   web_raw_bytes, web_gzip_bytes  what the page loads (index.html: its style, scripts and
//                                  module inside it), as stored and gzip-compressed (-9)
//   web_app_gzip_bytes             what an installed app loads besides (manifest, service
//                                  worker, icons), gzip-compressed the same way
//   web_first_paint_ms             navigation start to the first result painted, from
//                                  file:// in headless Chromium, median over fresh pages
//   web_map_paint_ms               the same to the band map painted after it
//   web_blank_paint_ms             the same for a blank page beside it: navigation start to
//                                  its first paint, the loads alternating with the page's
//   web_blank_dcl_ms               the blank page's DOMContentLoaded
//   web_compute_ms, web_bandmap_ms one Compute with its band map redrawn (the dipole changed),
//                                  one band-map update (the run changed), each to the
//                                  paint: median over rounds
//
// "To the paint": a frame starts (requestAnimationFrame), the work runs in it, and the clock
// stops in the first task after that frame, when its style, layout and paint are done. The
// time spent waiting for the frame is not counted.
//
//   node bench/web/page_bench.mjs [--loads N] [--dir DIR]   (after scripts/web.sh --build;
//                                  DIR another build of the page, build/web by default)

import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";
import os from "node:os";
import path from "node:path";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : null);
const web = path.resolve(option("--dir") ?? path.join(root, "build", "web"));
const puppeteer = createRequire(path.join(root, "tests", "web", "package.json"))("puppeteer-core");
const loads = Number(option("--loads")) || 15;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

const gzipped = (names) => {
    let raw = 0;
    let gzip = 0;
    for (const name of names) {
        const bytes = readFileSync(path.join(web, name));
        raw += bytes.length;
        gzip += gzipSync(bytes, { level: 9 }).length;
    }
    return [raw, gzip];
};
// The page is one file, its style, scripts and module inside it (scripts/web.sh).
const [raw, gzip] = gzipped(["index.html"]);
const [, appGzip] = gzipped(["manifest.webmanifest", "sw.js", "icons/pelk-192.png", "icons/pelk-512.png"]);

// The blank page: marks its first paint the way the page marks its first result's.
const blankDir = mkdtempSync(path.join(os.tmpdir(), "pelk-blank-"));
writeFileSync(path.join(blankDir, "blank.html"), `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>blank</title>
<script>
document.addEventListener("DOMContentLoaded", () =>
    requestAnimationFrame(() => setTimeout(() => {
        performance.mark("blank-paint");
        document.documentElement.dataset.ready = "true";
    }, 0)));
</script></head><body><p>blank</p></body></html>
`);
const blankUrl = pathToFileURL(path.join(blankDir, "blank.html")).href;

const browser = await puppeteer.launch({
    executablePath: process.env.PELK_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox"],
});
const url = pathToFileURL(path.join(web, "index.html")).href;

async function load(address, mark, last = mark) {
    const page = await browser.newPage();
    await page.goto(address);
    await page.waitForFunction((m) => performance.getEntriesByName(m).length > 0, {}, last);
    const at = await page.evaluate((m, l) => ({
        mark: performance.getEntriesByName(m)[0].startTime,
        last: performance.getEntriesByName(l)[0].startTime,
        dcl: performance.getEntriesByType("navigation")[0].domContentLoadedEventStart,
    }), mark, last);
    await page.close();
    return at;
}

const first = [];
const map = [];
const blank = [];
const blankDcl = [];
for (let i = 0; i <= loads; ++i) {
    const a = await load(url, "pelk-first-paint", "pelk-map-paint");
    const b = await load(blankUrl, "blank-paint");
    if (i === 0) continue; // the first loads also warm the browser itself
    first.push(a.mark);
    map.push(a.last);
    blank.push(b.mark);
    blankDcl.push(b.dcl);
}

const page = await browser.newPage();
await page.goto(url);
await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
// Times of a page that drew no band map would be of nothing: the map must be on the page.
const drawn = await page.evaluate(() =>
    document.querySelectorAll("#verdicts tbody tr").length > 0 &&
    document.querySelector("#map-picture svg path") !== null);
if (!drawn) {
    console.error("page_bench: the page drew no band map; no times taken");
    await browser.close();
    process.exit(1);
}
const [compute, bandmap] = await page.evaluate(async () => {
    const toPaint = (work) => new Promise((resolve) => {
        requestAnimationFrame(() => {
            const t0 = performance.now();
            work();
            setTimeout(() => resolve(performance.now() - t0), 0);
        });
    });
    const time = async (work) => {
        const rounds = [];
        for (let i = 0; i < 40; ++i) rounds.push(await toPaint(work));
        rounds.sort((a, b) => a - b);
        return rounds[Math.floor(rounds.length / 2)];
    };
    // Each round changes the dipole or the run, so that the map is really redrawn (the page
    // leaves it alone when its inputs are unchanged).
    const p = window.pelkPage;
    const field = (id) => document.getElementById(id);
    let flip = false;
    const toggle = (id, a, b) => { flip = !flip; field(id).value = flip ? b : a; };
    const compute = await time(() => { toggle("length", "135", "136"); p.compute(); p.updateMap("no"); });
    const bandmap = await time(() => { toggle("run", "100", "101"); p.updateMap("no"); });
    return [compute, bandmap];
});
await browser.close();
rmSync(blankDir, { recursive: true, force: true });

console.log(`web_raw_bytes\t${raw}`);
console.log(`web_gzip_bytes\t${gzip}`);
console.log(`web_app_gzip_bytes\t${appGzip}`);
console.log(`web_first_paint_ms\t${median(first).toFixed(1)}`);
console.log(`web_map_paint_ms\t${median(map).toFixed(1)}`);
console.log(`web_blank_paint_ms\t${median(blank).toFixed(1)}`);
console.log(`web_blank_dcl_ms\t${median(blankDcl).toFixed(1)}`);
console.log(`web_compute_ms\t${compute.toFixed(2)}`);
console.log(`web_bandmap_ms\t${bandmap.toFixed(2)}`);
