// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's figures, as tab-separated "name<TAB>value" lines for bench/perf.sh:
//   web_raw_bytes, web_gzip_bytes  what the page loads (HTML, CSS, script, module script),
//                                  as stored and gzip-compressed (-9) file by file
//   web_first_result_ms            navigation start to the first result shown, from file://
//                                  in headless Chromium, median over fresh pages
//   web_compute_us, web_bandmap_us one Compute in the page (module call and page update), one
//                                  band-map update (module call, picture and tables)
//
//   node bench/web/page_bench.mjs [--loads N]      (after scripts/web.sh --build)

import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";
import path from "node:path";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const web = path.join(root, "build", "web");
const puppeteer = createRequire(path.join(root, "tests", "web", "package.json"))("puppeteer-core");
const loads = Number(process.argv[process.argv.indexOf("--loads") + 1]) || 15;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

let raw = 0;
let gzip = 0;
for (const name of ["index.html", "pelk.css", "pelk.js", "pelk-wasm.js"]) {
    const bytes = readFileSync(path.join(web, name));
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
}

const browser = await puppeteer.launch({
    executablePath: process.env.PELK_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox"],
});
const url = pathToFileURL(path.join(web, "index.html")).href;
const first = [];
for (let i = 0; i <= loads; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    const at = await page.evaluate(() => performance.getEntriesByName("pelk-first-result")[0].startTime);
    if (i > 0) first.push(at); // the first load also warms the browser itself
    await page.close();
}

const page = await browser.newPage();
await page.goto(url);
await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
const [compute, bandmap] = await page.evaluate(() => {
    // The page's clock is coarse (0.1 ms): each figure is the best of five rounds of 50.
    const time = (f) => {
        let best = Infinity;
        for (let round = 0; round < 5; ++round) {
            const t0 = performance.now();
            for (let i = 0; i < 50; ++i) f();
            best = Math.min(best, (performance.now() - t0) / 50);
        }
        return best * 1000;
    };
    return [time(window.pelkPage.compute), time(window.pelkPage.updateMap)];
});
await browser.close();

console.log(`web_raw_bytes\t${raw}`);
console.log(`web_gzip_bytes\t${gzip}`);
console.log(`web_first_result_ms\t${median(first).toFixed(1)}`);
console.log(`web_compute_us\t${compute.toFixed(1)}`);
console.log(`web_bandmap_us\t${bandmap.toFixed(1)}`);
