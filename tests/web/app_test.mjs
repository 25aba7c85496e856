// SPDX-License-Identifier: GPL-3.0-or-later
// The page as an installed web app, served over http as from any web host: Chromium's own
// install check, the page opening and computing after the network is cut, and a new
// version taking the place of the kept one.

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { webDir, chromium, serve } from "./support.mjs";

const firstLine = "30.2  92.1  154.1  216.0  278.0  340.0  401.9  463.9";
let browser;
let site; // a copy of the built page, so that a test may publish a new version of it

before(async () => {
    browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ["--no-sandbox"] });
});

after(async () => {
    await browser?.close();
});

function copyOfPage() {
    const dir = mkdtempSync(path.join(os.tmpdir(), "pelk-site-"));
    cpSync(webDir, dir, { recursive: true });
    return dir;
}

// The page opened, once its worker has taken it over. Each test serves the page on a port
// of its own, so each has an origin, a worker and caches of its own; the browser's default
// context, since an incognito window cannot install an app.
async function openControlled(url) {
    const context = browser.defaultBrowserContext();
    const page = await context.newPage();
    page.errors = [];
    page.on("pageerror", (e) => page.errors.push(e.message));
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    return { context, page };
}

test("served over http the page is installable, and after a reload it works with the network cut", async () => {
    const dir = copyOfPage();
    site = await serve(dir);
    try {
        const { context, page } = await openControlled(site.url);
        const cdp = await page.createCDPSession();
        const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
        assert.deepEqual(installabilityErrors, []);
        const { errors: manifestErrors } = await cdp.send("Page.getAppManifest");
        assert.deepEqual(manifestErrors, []);

        await site.close();
        site = null;
        await page.setOfflineMode(true);
        await page.reload();
        await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
        assert.equal(await page.$eval("#result-line", (el) => el.textContent), firstLine);
        // Computing and the band map need nothing from the network either.
        await page.click("#bands-doublet");
        assert.equal(await page.$$eval("#verdicts tbody tr", (rows) => rows.length), 9);
        // Nor does a new tab opened at the page's address.
        const other = await context.newPage();
        await other.setOfflineMode(true);
        await other.goto(page.url());
        await other.waitForFunction(() => document.documentElement.dataset.ready === "true");
        assert.equal(await other.$eval("#result-line", (el) => el.textContent), firstLine);
        assert.deepEqual(page.errors, []);
        await other.close();
        await page.close();
    } finally {
        await site?.close();
        rmSync(dir, { recursive: true, force: true });
    }
});

test("a new version, once published, replaces the kept one", async () => {
    const dir = copyOfPage();
    site = await serve(dir);
    try {
        const { page } = await openControlled(site.url);
        const oldCaches = await page.evaluate(() => caches.keys());
        assert.equal(oldCaches.length, 1);

        // Publishing a changed page changes the worker's version, as scripts/web.sh does.
        const index = path.join(dir, "index.html");
        writeFileSync(index, readFileSync(index, "utf8").replace("<h1>Pelk</h1>", "<h1>Pelk, new</h1>"));
        const worker = path.join(dir, "sw.js");
        writeFileSync(worker, readFileSync(worker, "utf8").replace(/const version = "[^"]*"/, 'const version = "next"'));

        await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
        await page.waitForFunction(() => !document.getElementById("update-note").hidden, { timeout: 10000 });
        await page.reload();
        await page.waitForFunction(() => document.documentElement.dataset.ready === "true");
        assert.equal(await page.$eval("h1", (el) => el.textContent), "Pelk, new");
        assert.deepEqual(await page.evaluate(() => caches.keys()), ["pelk-next"], "the old version's files dropped");
        await page.close();
    } finally {
        await site?.close();
        rmSync(dir, { recursive: true, force: true });
    }
});
