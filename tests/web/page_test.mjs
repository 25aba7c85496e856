// SPDX-License-Identifier: GPL-3.0-or-later
// The page in a real browser: the system's Chromium, headless, driven by puppeteer-core, the
// page opened from file:// as a user opens a downloaded copy. Keys are typed as keys, so
// the keyboard path is the one a user takes.

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, mkdirSync, existsSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { spawnSync } from "node:child_process";
import { root, webDir, chromium, pelkCli, workedExamples, serve } from "./support.mjs";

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
        "margin", "tolerance", "from", "to", "bands-default", "bands-doublet"]);
    // A band is chosen with the space bar, and the map follows.
    await page.focus("#segment-630");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Space");
    assert.equal(await page.$eval("#verdicts tbody tr", (r) => r.cells[0].textContent), "80 m");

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

    await page.keyboard.press("ArrowDown"); // a preset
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

    // A long text is shown cut, with its length.
    await page.$eval("#frequency", (el, value) => { el.value = value; }, "7,15" + "x".repeat(1000));
    await page.keyboard.press("Enter");
    const x200 = "x".repeat(196);
    assert.equal(await text(page, "#frequency-used"),
        `Read “7,15${x200}…” (1004 characters) as 7.15${x200}… (1004 characters). Using 7.15 MHz. ` +
        `"${"x".repeat(200)}"... (1000 bytes) ignored.`);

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
    await page.click("#band-630");
    await typeInto(page, "#segment-40", "7.03");
    await page.select("#tolerance", "3%");
    await page.select("#region", "3");
    await typeInto(page, "#run", "30");
    await page.click("#compute");
    const before = await text(page, "#result-line");
    assert.equal(before, "4.25  12.71  21.18  29.64  38.10  46.56  55.02  63.48");
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    assert.equal(await page.$eval("#frequency", (el) => el.value), "14,175");
    assert.equal(await page.$eval("#length", (el) => el.value), "20");
    assert.equal(await page.$eval("#unit", (el) => el.value), "m");
    assert.equal(await page.$eval('input[name="line"]:checked', (el) => el.value), "twinlead");
    assert.equal(await page.$eval("#band-630", (el) => el.checked), true);
    assert.equal(await page.$eval("#run", (el) => el.value), "30");
    assert.equal(await page.$eval("#segment-40", (el) => el.value), "7.03");
    assert.equal(await page.$eval("#tolerance", (el) => el.value), "3%");
    assert.equal(await page.$eval("#region", (el) => el.value), "3");
    assert.equal(await text(page, "#result-line"), before);
    assert.match(await text(page, "#maxima-caption"), /in m from/);
    // Loaded again untouched: the first result comes before the band list, and the bands
    // chosen stay chosen.
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    assert.equal(await page.$eval("#band-630", (el) => el.checked), true);
    assert.equal(await page.$eval("#segment-40", (el) => el.value), "7.03");

    // Typed and not computed, the texts come back as typed, and the page computes them.
    await page.click('input[name="line"][value="vf"]');
    await typeInto(page, "#frequency", "3,6");
    await typeInto(page, "#length", "41");
    await typeInto(page, "#vf", "0,95");
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    assert.equal(await page.$eval("#frequency", (el) => el.value), "3,6");
    assert.equal(await page.$eval("#length", (el) => el.value), "41");
    assert.equal(await page.$eval("#vf", (el) => el.value), "0,95");
    assert.match(await text(page, "#length-used"), /^Using 41 m\./);
    await page.close();
});

test("a corrupt or foreign store is ignored, and the page starts as new", async () => {
    const page = await openPage();
    for (const stored of ["{", "[1,2]", "null", '"text"', '{"bands":"80","segments":7,"line":"<x>","unit":"yards"}']) {
        await page.evaluate((v) => localStorage.setItem("pelk.inputs.v2", v), stored);
        await page.reload();
        await page.waitForFunction(() => document.documentElement.dataset.ready !== undefined);
        assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), "true", stored);
        assert.equal(await text(page, "#result-line"), "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9", stored);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
});

// What pelk-cli --feedline says for the same inputs by the page's model, the rule: "band:
// clearance verdict" per band.
function cliVerdicts(args) {
    const cli = spawnSync(pelkCli, ["--model", "rule", "--feedline", ...args, "--suggest", "--format", "json"]);
    assert.equal(cli.status, 0, cli.stderr.toString());
    return JSON.parse(cli.stdout.toString()).bands.map((b) => `${b.band}: ${b.clearance_wl.toFixed(4)} ${b.verdict}`);
}

// The page's verdict table as "band: clearance verdict", the clearance in wavelengths.
const pageVerdicts = (page) => page.$$eval("#verdicts tbody tr", (rows) =>
    rows.map((r) => `${r.cells[0].textContent}: ${r.cells[3].textContent.split(/\s+wl/)[0]} ${r.cells[1].textContent}`));

// Typing answers at once on the screen, its words once typing pauses.
const paused = (page) => new Promise((resolve) => setTimeout(resolve, 900));

test("the band map follows its controls: bands, segments, region, margin, tolerance and run", async () => {
    const page = await openPage();
    const verdicts = () => pageVerdicts(page);
    const picture = () => page.$eval("#map-picture svg", (svg) => svg.outerHTML);
    const base = ["100", "135", "--range", "0:400"];
    // At first pelk-cli's own default bands: 160 m to 6 m of Region 2.
    assert.deepEqual(await verdicts(), cliVerdicts(base));
    // The README's doublet: 135 ft, 100 ft of ladder line, 80 to 10 m.
    await page.click("#bands-doublet");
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
    assert.equal(await page.$eval("#verdicts tbody tr:nth-child(3)", (r) => r.cells[2].textContent), "14.03\u00a0MHz");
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

    // A bad field: its message once typing pauses; the last map stays, marked as old.
    await typeInto(page, "#segment-40", "8");
    await paused(page);
    assert.match(await text(page, "#map-message"), /^Bands: /);
    assert.deepEqual(await page.$eval("#map-result", (el) => [el.hidden, el.classList.contains("stale")]), [false, true]);
    await typeInto(page, "#segment-40", "");
    await typeInto(page, "#to", "x");
    await paused(page);
    assert.equal(await text(page, "#map-message"), "Runs searched: TO: Please enter a number.");
    await page.close();
});

test("the picture redraws what changed: a new run moves RUN alone, a new dipole its strips", async () => {
    const page = await openPage();
    // Marks the first node of each layer, and tells which marks are still on the page.
    const mark = () => page.evaluate(() => {
        for (const layer of document.querySelectorAll("#map-picture svg g[class^='layer-']")) {
            layer.firstElementChild.dataset.mark = layer.getAttribute("class");
        }
    });
    const marked = () => page.evaluate(() =>
        [...document.querySelectorAll("#map-picture [data-mark]")].map((el) => el.dataset.mark).sort());
    const runAt = () => page.$eval("#map-picture line.run", (line) => line.getAttribute("x1"));
    await mark();
    const before = await runAt();
    await typeInto(page, "#run", "120");
    assert.notEqual(await runAt(), before, "RUN moved");
    assert.deepEqual(await marked(), ["layer-strips", "layer-words"]);
    assert.deepEqual(await pageVerdicts(page), cliVerdicts(["120", "135", "--range", "0:400"]));

    await mark();
    await typeInto(page, "#length", "66");
    await page.click("#compute");
    assert.deepEqual(await marked(), ["layer-words"], "the strips drawn again, the words kept");
    assert.deepEqual(await pageVerdicts(page), cliVerdicts(["120", "66", "--range", "0:400"]));
    // A new width draws it all again, for that width.
    await mark();
    await page.setViewport({ width: 900, height: 900 });
    await page.waitForFunction(() => document.querySelector("#map-picture [data-mark]") === null);
    assert.equal(page.errors.length, 0, page.errors.join("\n"));
    await page.close();
});

test("the README's CW ends at a margin of 1/32: the page lists the runs pelk-cli suggests", async () => {
    const page = await openPage();
    await page.click("#bands-doublet"); // the README's bands, 80 m to 10 m
    const segments = { 80: "3.5-3.6", 40: "7.0-7.1", 20: "14.0-14.1", 15: "21.0-21.1", 10: "28.0-28.3" };
    for (const [band, segment] of Object.entries(segments)) await typeInto(page, `#segment-${band}`, segment);
    await page.select("#margin", "1/32");
    const args = ["--model", "rule", "--feedline", "100", "135", "--range", "0:400", "--margin", "1/32", "--suggest",
        "--format", "json",
        "--bands", "80:3.5-3.6,60,40:7.0-7.1,30,20:14.0-14.1,17,15:21.0-21.1,12,10:28.0-28.3"];
    const cli = JSON.parse(spawnSync(pelkCli, args).stdout.toString());
    assert.equal(cli.suggest.reached, true);
    assert.equal(cli.suggest.intervals.length, 7);
    assert.equal(await text(page, "#map-caption"), "A run of 100.0 ft clears every chosen band by the margin.");
    assert.equal(await text(page, "#runs-summary"), "7 from 0.0 to 400.0 ft, nearest first.");
    const runs = await page.$$eval("#runs li", (items) => items.map((li) => li.textContent));
    assert.equal(runs.length, 7);
    assert.equal(runs[0], "98.64 to 100.23 ft, around (width 1.59 ft, change +0.00 ft; best 99.91 ft, clearing by 0.0414 wl)");
    assert.deepEqual(page.errors, []);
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
        await paused(page);
        assert.deepEqual(await audit(page), [], `${scheme}, with messages`);
        await page.close();
    }
});

test("a 360 px phone: nothing wider than the screen; each band's verdict on its first line", async () => {
    const page = await openPage({ width: 360, height: 740 });
    const wide = await page.evaluate(() => {
        const out = [];
        for (const el of document.querySelectorAll("body *")) {
            const box = el.getBoundingClientRect();
            if (box.width > 0 && (box.right > innerWidth + 0.5 || box.left < -0.5)) out.push(el.id || el.tagName);
        }
        return { out, scrollWidth: document.documentElement.scrollWidth };
    });
    assert.deepEqual(wide.out, []);
    assert.equal(wide.scrollWidth, 360);
    // The verdict beside the band, not in a column scrolled out of view.
    const rows = await page.$$eval("#verdicts tbody tr", (trs) => trs.map((tr) => {
        const band = tr.cells[0].getBoundingClientRect();
        const verdict = tr.cells[1].getBoundingClientRect();
        return `${tr.cells[0].textContent} ${Math.abs(band.top - verdict.top) < 2 && verdict.right <= innerWidth}`;
    }));
    assert.deepEqual(rows, rows.map((r) => r.replace(/ \w+$/, " true")));
    for (const scheme of ["light", "dark"]) {
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
        await page.screenshot({ path: path.join(shots, `phone-360-${scheme}.png`), fullPage: true });
    }
    await page.close();
});

test("1280 px: the verdict table and the region's list fit their panel", async () => {
    const page = await openPage({ width: 1280, height: 900 });
    const fit = await page.evaluate(() => {
        const panel = document.getElementById("verdicts").closest("section").getBoundingClientRect();
        const cut = [...document.querySelectorAll("#verdicts th, #verdicts td")]
            .filter((el) => el.getBoundingClientRect().right > panel.right + 0.5 || el.scrollWidth > el.clientWidth + 1)
            .map((el) => el.textContent);
        // The region's list is as wide as its longest name needs.
        const region = document.getElementById("region");
        const probe = region.cloneNode(true);
        probe.removeAttribute("id");
        probe.style.setProperty("width", "auto");
        probe.style.setProperty("max-width", "none");
        probe.style.setProperty("position", "absolute");
        document.body.append(probe);
        const needed = probe.getBoundingClientRect().width;
        probe.remove();
        return { cut, head: document.querySelector("#verdicts th:nth-child(2)").textContent,
            regionShort: needed - region.getBoundingClientRect().width };
    });
    assert.deepEqual(fit.cut, []);
    assert.equal(fit.head, "Verdict");
    assert.ok(fit.regionShort <= 0.5, `the region's list is ${fit.regionShort} px too narrow`);
    for (const scheme of ["light", "dark"]) {
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
        await page.screenshot({ path: path.join(shots, `desktop-1280-${scheme}.png`), fullPage: true });
    }
    await page.close();
});

test("the picture is drawn for its width: no text under 12 CSS px, every band's verdict in view", async () => {
    const page = await openPage({ width: 1280, height: 900 });
    const look = () => page.evaluate(() => {
        const svg = document.querySelector("#map-picture svg");
        const box = svg.getBoundingClientRect();
        const scale = box.width / svg.viewBox.baseVal.width;
        const sizes = [...svg.querySelectorAll("text, tspan")].map((t) => parseFloat(getComputedStyle(t).fontSize) * scale);
        const verdicts = [...svg.querySelectorAll("text.run-verdict")].map((t) => {
            const b = t.getBoundingClientRect();
            return b.left >= box.left - 0.5 && b.right <= Math.min(box.right, innerWidth) + 0.5;
        });
        return { smallest: Math.min(...sizes), verdicts, bands: document.querySelectorAll("#verdicts tbody tr").length,
            right: box.right, width: innerWidth };
    });
    for (const width of [1280, 360]) {
        await page.setViewport({ width, height: 900 }); // the picture follows the new width
        await page.waitForFunction((w) => document.querySelector("#map-picture svg").getBoundingClientRect().right <= w, {}, width);
        const seen = await look();
        assert.ok(seen.smallest >= 12, `${width} px: text of ${seen.smallest.toFixed(1)} px`);
        assert.deepEqual(seen.verdicts, Array(seen.bands + 1).fill(true), `${width} px: every band and every-band row`);
    }
    await page.close();
});

test("every figure with its unit: the result line and Copy follow the chosen unit", async () => {
    const page = await openPage();
    await page.evaluate(() => {
        navigator.clipboard.writeText = async (copied) => { window.copied = copied; };
    });
    const line = async () => `${await text(page, "#result-line")} ${await text(page, "#result-unit")}`;
    const column = () => page.$$eval("#maxima tbody tr", (rows) => rows.map((r) => r.cells[1].textContent).join("  "));
    assert.equal(await line(), "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9 ft");
    const feet = (await text(page, "#result-line")).split("  ").map(Number);

    // The same dipole in metres: 135 ft is 41.148 m.
    await page.select("#unit", "m");
    await typeInto(page, "#length", "41.148");
    await page.keyboard.press("Enter");
    assert.equal(await text(page, "#result-unit"), "m");
    assert.equal(await text(page, "#result-line"), await column(), "the line is the table's column");
    const metres = (await text(page, "#result-line")).split("  ").map(Number);
    metres.forEach((m, i) => assert.ok(Math.abs(m / 0.3048 - feet[i]) < 0.06, `${m} m against ${feet[i]} ft`));
    await page.click("#copy");
    assert.equal(await page.evaluate(() => window.copied), await line());

    // The band map's figures, each with its unit, in the unit chosen.
    const cells = await page.$$eval("#verdicts tbody td:nth-child(n+3)", (tds) => tds.map((td) => td.textContent));
    assert.deepEqual(cells.filter((c) => !/^[\d.-]+\s(MHz|wl, [\d.]+\sm|m)$|max at [\d.]+\sm$/.test(c)), []);
    const runs = await page.$$eval("#runs li", (lis) => lis.map((li) => li.textContent));
    assert.deepEqual(runs.filter((r) => !/^[\d.]+ m/.test(r)), []);
    await page.close();
});

// Every change of a live region's words, as a screen reader hears them: one entry per
// region per change, whatever the steps the page took to make it.
async function listen(page) {
    await page.evaluate(() => {
        window.heard = [];
        const live = [...document.querySelectorAll('[aria-live]:not([aria-live="off"]), [role="alert"], [role="status"], [role="log"], output')];
        new MutationObserver((records) => {
            const changed = new Set(records.map((r) => live.find((el) => el.contains(r.target))));
            for (const el of changed) if (el?.textContent.trim()) window.heard.push(`${el.id}: ${el.textContent}`);
        }).observe(document.body, { childList: true, characterData: true, subtree: true });
    });
    return async () => {
        await paused(page);
        return page.evaluate(() => window.heard.splice(0));
    };
}

test("a calm screen reader: one announcement after typing pauses, one per Compute, one per error", async () => {
    const page = await openPage();
    const heard = await listen(page);
    await page.click("#run", { count: 3 });
    await page.keyboard.type("123.5", { delay: 60 });
    assert.match(await text(page, "#map-caption"), /^A run of 123\.5 ft/, "the map follows each key");
    assert.deepEqual(await heard(), [`announce: ${await text(page, "#map-caption")}`]);

    await page.click("#compute");
    assert.deepEqual(await heard(), ["announce: Current maxima at 30.2, 92.1, 154.1, 216.0, 278.0, 340.0, 401.9, 463.9 feet."]);

    await typeInto(page, "#length", "x");
    await page.keyboard.press("Enter");
    assert.deepEqual(await heard(), ["message: The length is not a number. Type it in feet, as 135."]);
    await typeInto(page, "#length", "135");
    await page.keyboard.press("Enter");
    await heard();

    // Clearing a field keeps the map where it is.
    const box = () => page.$eval("#map-result", (el) => JSON.stringify(el.getBoundingClientRect()));
    const before = await box();
    await typeInto(page, "#run", "");
    assert.equal(await box(), before, "the layout does not jump");
    assert.deepEqual(await heard(), [`announce: ${await text(page, "#map-message")}`]);
    assert.match(await text(page, "#map-message"), /^Run of line: /);
    await page.close();
});

// pelk-cli's presets, from its help: "LINE may also be a preset: a, b, c."
function cliPresets() {
    const help = spawnSync(pelkCli, ["--help"]).stdout.toString().replace(/\s+/g, " ");
    return help.match(/a preset: ([\w, -]+)\./)[1].split(", ");
}

test("as pelk-cli: its line presets offered, with the same figures, and the rule of thumb said", async () => {
    const page = await openPage();
    const offered = await page.$$eval("#preset option", (options) => options.map((o) => o.value));
    assert.deepEqual(offered, cliPresets());
    await page.click('input[name="line"][value="preset"]');
    for (const name of offered) {
        await page.select("#preset", name);
        assert.deepEqual(await pageVerdicts(page), cliVerdicts(["100", "135", name, "--range", "0:400"]), name);
    }
    const note = await text(page, "#rule-note");
    assert.match(note, /rule of thumb/i);
    assert.match(note, /pelk-cli --feedline RUN LENGTH --model nec/);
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
    const site = await serve(webDir);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    page.on("response", (r) => { if (r.status() !== 200) errors.push(`${r.status()} ${r.url()}`); });
    await page.goto(site.url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    assert.equal(await text(page, "#result-line"), "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9");
    assert.deepEqual(errors, []);
    await context.close();
    await site.close();
});
