// SPDX-License-Identifier: GPL-3.0-or-later
// The page in a real browser: the system's Chromium, headless, driven by puppeteer-core, the
// page opened from file:// as a user opens a downloaded copy. Keys are typed as keys, so
// the keyboard path is the one a user takes.

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, mkdirSync, existsSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { spawnSync } from "node:child_process";
import { root, webDir, chromium, pelkCli, workedExamples } from "./support.mjs";

const pageUrl = pathToFileURL(path.join(webDir, "index.html")).href;
const shots = path.join(root, "build", "web-test");
const axeSource = readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname),
    "node_modules", "axe-core", "axe.min.js"), "utf8");
let browser;

before(async () => {
    assert.ok(existsSync(path.join(webDir, "index.html")), "run scripts/web.sh --build first");
    browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        args: ["--no-sandbox", "--allow-file-access-from-files"],
    });
    mkdirSync(shots, { recursive: true });
});

after(async () => {
    await browser?.close();
});

// A fresh page with empty storage, the module loaded and the first result shown.
async function openPage({ width = 1280, height = 900, context = null } = {}) {
    const page = await (context ?? browser).newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("requestfailed", (r) => errors.push(`request failed: ${r.url()}`));
    page.errors = errors;
    await page.setViewport({ width, height });
    await page.goto(pageUrl);
    // Storage is cleared after the first result, which saves the inputs it was given.
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true", { timeout: 10000 });
    return page;
}

const text = (page, selector) => page.$eval(selector, (el) => el.textContent);

async function typeInto(page, selector, value) {
    await page.click(selector, { count: 3 });
    await page.keyboard.press("Backspace");
    await page.keyboard.type(value);
}

test("worked examples typed into the page come back as their result line", async () => {
    const page = await openPage();
    for (const e of workedExamples()) {
        if (e.line === -1) continue; // the page always has a line chosen
        await typeInto(page, "#frequency", e.frequency);
        await typeInto(page, "#length", e.length);
        await page.click(`input[name="line"][value="${e.line === 0 ? "ladder" : "twinlead"}"]`);
        await page.click("#compute");
        assert.equal(await text(page, "#result-line"), e.resultLine, e.name);
        const cells = await page.$$eval("#maxima tbody tr", (rows) => rows.map((r) => r.cells[1].textContent));
        assert.equal(cells.join("  "), e.resultLine, e.name);
        assert.match(await text(page, "#announce"), new RegExp(`^Current maxima at ${e.resultLine.split("  ")[0]},`));
    }
    assert.deepEqual(page.errors, []);
    await page.close();
});

test("keyboard only: tab order, Enter computes, arrows choose the line, Space copies", async () => {
    const context = await browser.createBrowserContext();
    const page = await openPage({ context });
    await page.evaluate(() => document.activeElement?.blur());
    const order = [];
    for (let i = 0; i < 14; ++i) {
        await page.keyboard.press("Tab");
        order.push(await page.evaluate(() => {
            const el = document.activeElement;
            return el.id || `${el.name}=${el.value}`;
        }));
    }
    // The radio group is one stop; the velocity factor is skipped while it is not chosen.
    assert.deepEqual(order, ["frequency", "length", "unit", "line=ladder", "compute", "copy", "region", "run",
        "margin", "tolerance", "from", "to", "band-2200", "segment-2200"]);
    // A band is chosen with the space bar, and the map follows.
    await page.focus("#segment-630");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Space");
    assert.equal(await page.$eval("#verdicts tbody tr", (r) => r.cells[0].textContent), "160 m");

    await page.focus("#frequency");
    await page.keyboard.down("Control");
    await page.keyboard.press("a");
    await page.keyboard.up("Control");
    await page.keyboard.type("28.4");
    await page.keyboard.press("Tab");
    await page.keyboard.down("Control");
    await page.keyboard.press("a");
    await page.keyboard.up("Control");
    await page.keyboard.type("135");
    await page.keyboard.press("Enter");
    assert.equal(await text(page, "#result-line"), "7.2  22.8  38.4  54.0  69.6  85.2  100.8  116.4");

    await page.keyboard.press("Tab"); // unit
    await page.keyboard.press("Tab"); // the line group
    await page.keyboard.press("ArrowDown"); // twinlead
    await page.keyboard.press("Enter");
    assert.equal(await text(page, "#result-line"), "6.4  20.2  34.1  47.9  61.8  75.6  89.5  103.4");

    await page.keyboard.press("ArrowDown"); // a velocity factor of one's own
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "vf");
    await page.keyboard.press("Enter");
    assert.match(await text(page, "#wavelength"), /line constant 885\.2/);

    await page.focus("#copy");
    await page.keyboard.press("Space");
    await page.waitForFunction(() => document.getElementById("announce").textContent === "Result line copied.");
    await context.close();
});

test("a decimal comma is read as a point and the number used is shown; a non-number is told", async () => {
    const page = await openPage();
    await typeInto(page, "#frequency", "7,15");
    await typeInto(page, "#length", "135");
    await page.keyboard.press("Enter");
    assert.equal(await text(page, "#result-line"), "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9");
    assert.equal(await text(page, "#frequency-used"), "Read “7,15” as 7.15. Using 7.15 MHz.");

    await typeInto(page, "#frequency", "7.15 MHz");
    await page.keyboard.press("Enter");
    assert.equal(await text(page, "#frequency-used"), 'Using 7.15 MHz. " MHz" ignored.');

    await typeInto(page, "#length", "one hundred");
    await page.keyboard.press("Enter");
    assert.equal(await text(page, "#message"), "The length is not a number. Type it in feet, as 135.");
    assert.equal(await page.$eval("#result", (el) => el.hidden), true, "no old result beside new inputs");
    assert.equal(await page.$eval("#length", (el) => el.getAttribute("aria-invalid")), "true");

    await typeInto(page, "#length", "135");
    await typeInto(page, "#frequency", "MHz");
    await page.keyboard.press("Enter");
    assert.equal(await text(page, "#message"), "The frequency is not a number. Type it in MHz, as 7.15.");
    assert.equal(await page.$eval("#frequency", (el) => el.getAttribute("aria-invalid")), "true");
    assert.equal(await page.$eval("#length", (el) => el.getAttribute("aria-invalid")), null, "the mended field");
    await page.close();
});

test("the last inputs come back after a reload", async () => {
    const page = await openPage();
    await typeInto(page, "#frequency", "14,175");
    await typeInto(page, "#length", "20");
    await page.select("#unit", "m");
    await page.click('input[name="line"][value="twinlead"]');
    await page.click("#band-160");
    await typeInto(page, "#segment-40", "7.03");
    await page.select("#tolerance", "3%");
    await page.select("#region", "3");
    await typeInto(page, "#run", "30");
    await page.click("#compute");
    const before = await text(page, "#result-line");
    assert.equal(before, "14.0  41.7  69.5  97.2  125.0  152.8  180.5  208.3");
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    assert.equal(await page.$eval("#frequency", (el) => el.value), "14,175");
    assert.equal(await page.$eval("#length", (el) => el.value), "20");
    assert.equal(await page.$eval("#unit", (el) => el.value), "m");
    assert.equal(await page.$eval('input[name="line"]:checked', (el) => el.value), "twinlead");
    assert.equal(await page.$eval("#band-160", (el) => el.checked), true);
    assert.equal(await page.$eval("#run", (el) => el.value), "30");
    assert.equal(await page.$eval("#segment-40", (el) => el.value), "7.03");
    assert.equal(await page.$eval("#tolerance", (el) => el.value), "3%");
    assert.equal(await page.$eval("#region", (el) => el.value), "3");
    assert.equal(await text(page, "#result-line"), before);
    assert.match(await text(page, "#maxima-caption"), /in m from/);
    await page.close();
});

// What pelk-cli --feedline says for the same inputs by the page's model, the rule: "band:
// clearance verdict" per band.
function cliVerdicts(args) {
    const cli = spawnSync(pelkCli, ["--model", "rule", "--feedline", ...args, "--suggest", "--format", "json"]);
    assert.equal(cli.status, 0, cli.stderr.toString());
    return JSON.parse(cli.stdout.toString()).bands.map((b) => `${b.band}: ${b.clearance_wl.toFixed(4)} ${b.verdict}`);
}

test("the band map follows its controls: bands, segments, region, margin, tolerance and run", async () => {
    const page = await openPage();
    const verdicts = () => page.$$eval("#verdicts tbody tr", (rows) =>
        rows.map((r) => `${r.cells[0].textContent}: ${r.cells[2].textContent} ${r.cells[7].textContent}`));
    const picture = () => page.$eval("#map-picture svg", (svg) => svg.outerHTML);
    const base = ["100", "135", "--range", "0:400"];
    // The README's doublet: 135 ft, 100 ft of ladder line, 80 to 10 m of Region 2.
    assert.deepEqual(await verdicts(), cliVerdicts([...base, "--bands", "80,60,40,30,20,17,15,12,10"]));
    assert.match(await text(page, "#runs-summary"), /^No run from 0\.0 to 400\.0 ft clears every chosen band/);
    let before = await picture();
    const changed = async () => {
        const now = await picture();
        assert.notEqual(now, before, "the picture follows");
        before = now;
    };

    await page.click("#band-80");
    await page.click("#band-60");
    await page.click("#band-10");
    assert.deepEqual(await verdicts(), cliVerdicts([...base, "--bands", "40,30,20,17,15,12"]));
    await changed();

    await typeInto(page, "#segment-40", "7,0-7,1"); // a decimal comma here too
    await typeInto(page, "#segment-20", "14.03");
    const bands = "40:7.0-7.1,30,20:14.03,17,15,12";
    assert.deepEqual(await verdicts(), cliVerdicts([...base, "--bands", bands]));
    assert.equal(await page.$eval("#verdicts tbody tr:nth-child(3)", (r) => r.cells[1].textContent), "14.03");
    await changed();

    await page.select("#margin", "1/32");
    assert.deepEqual(await verdicts(), cliVerdicts([...base, "--bands", bands, "--margin", "1/32"]));
    await page.select("#tolerance", "3%");
    assert.deepEqual(await verdicts(),
        cliVerdicts([...base, "--bands", bands, "--margin", "1/32", "--vf-tolerance", "3%"]));
    await changed();

    await typeInto(page, "#run", "82.5");
    assert.deepEqual(await verdicts(),
        cliVerdicts(["82.5", "135", "--range", "0:400", "--bands", bands, "--margin", "1/32", "--vf-tolerance", "3%"]));
    await changed();

    await page.select("#region", "1");
    assert.equal(await page.$eval("#segment-80", (el) => el.placeholder), "3.5-3.8");
    assert.equal(await page.$eval("#segment-40", (el) => el.value), "7,0-7,1", "kept across regions");
    assert.deepEqual(await verdicts(), cliVerdicts(["82.5", "135", "--range", "0:400", "--region", "1",
        "--bands", bands, "--margin", "1/32", "--vf-tolerance", "3%"]));

    await typeInto(page, "#segment-40", "8");
    assert.match(await text(page, "#map-message"), /^Bands: /);
    assert.equal(await page.$eval("#map-result", (el) => el.hidden), true);
    await typeInto(page, "#segment-40", "");
    await typeInto(page, "#to", "x");
    assert.equal(await text(page, "#map-message"), "Runs searched: TO: Please enter a number.");
    await page.close();
});

async function audit(page) {
    await page.evaluate(axeSource);
    return page.evaluate(async () => {
        const result = await window.axe.run(document, { resultTypes: ["violations"] });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
    });
}

test("accessibility audit: no violations, light and dark, with a result and with a message", async () => {
    for (const scheme of ["light", "dark"]) {
        const page = await openPage({ width: 360, height: 800 });
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
        assert.deepEqual(await audit(page), [], `${scheme}, with a result`);
        await typeInto(page, "#length", "x");
        await page.keyboard.press("Enter");
        await typeInto(page, "#run", "x");
        assert.deepEqual(await audit(page), [], `${scheme}, with messages`);
        await page.close();
    }
});

test("a 360 px phone: nothing wider than the screen but the scrolling verdict table", async () => {
    const page = await openPage({ width: 360, height: 740 });
    const wide = await page.evaluate(() => {
        const out = [];
        for (const el of document.querySelectorAll("body *")) {
            if (el.closest(".scroll")) continue;
            const box = el.getBoundingClientRect();
            if (box.width > 0 && (box.right > innerWidth + 0.5 || box.left < -0.5)) out.push(el.id || el.tagName);
        }
        return { out, scrollWidth: document.documentElement.scrollWidth };
    });
    assert.deepEqual(wide.out, []);
    assert.equal(wide.scrollWidth, 360);
    await page.screenshot({ path: path.join(shots, "phone-360.png"), fullPage: true });
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
    await page.screenshot({ path: path.join(shots, "phone-360-dark.png"), fullPage: true });
    await page.setViewport({ width: 1280, height: 900 });
    await page.screenshot({ path: path.join(shots, "desktop-1280-dark.png"), fullPage: true });
    await page.close();
});

test("offline: the page makes no request after it is loaded", async () => {
    const page = await openPage();
    const requests = [];
    page.on("request", (r) => requests.push(r.url()));
    await typeInto(page, "#frequency", "3.5");
    await page.keyboard.press("Enter");
    await page.click("#band-40");
    assert.deepEqual(requests, []);
    await page.close();
});

test("from a static server as from a file: the same page, the same first result", async () => {
    const types = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript", ".wasm": "application/wasm" };
    const server = http.createServer((request, response) => {
        const name = request.url === "/" ? "index.html" : path.basename(new URL(request.url, "http://x").pathname);
        try {
            const body = readFileSync(path.join(webDir, name));
            response.writeHead(200, { "Content-Type": types[path.extname(name)] ?? "application/octet-stream" });
            response.end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("response", (r) => { if (r.status() !== 200) errors.push(`${r.status()} ${r.url()}`); });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    assert.equal(await text(page, "#result-line"), "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9");
    assert.deepEqual(errors, []);
    await page.close();
    server.closeAllConnections(); // the browser keeps its connection open
    server.close();
});
