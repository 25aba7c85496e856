// SPDX-License-Identifier: GPL-3.0-or-later
// web/batch.mjs against pelk-cli --batch: the same rows in, the same bytes out, the same
// message and exit status; and the page's own requests against the same calculation.

import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { root, pelkCli, workedExamples, loadModule, random } from "./support.mjs";

function run(command, args, input) {
    const result = spawnSync(command, args, { input, cwd: root, maxBuffer: 1 << 28 });
    // A program that refuses its arguments may exit before it reads its input: the pipe is
    // closed then, which is no fault of either side.
    if (result.error && !(result.error.code === "EPIPE" && result.status !== null)) throw result.error;
    return { status: result.status, stdout: result.stdout.toString("latin1"), stderr: result.stderr.toString("latin1") };
}

function bothAgree(rows, options = []) {
    assert.ok(existsSync(pelkCli), `${pelkCli} is missing: build pelk-cli first`);
    const cli = run(pelkCli, ["--batch", ...options], rows);
    const web = run(process.execPath, [path.join(root, "web", "batch.mjs"), "--batch", ...options], rows);
    assert.equal(web.stderr, cli.stderr);
    assert.equal(web.status, cli.status);
    const cliLines = cli.stdout.split("\n");
    const webLines = web.stdout.split("\n");
    const rowLines = rows.toString("latin1").split("\n");
    for (let i = 0; i < Math.max(cliLines.length, webLines.length); ++i) {
        assert.equal(webLines[i], cliLines[i], `row ${i + 1}: ${JSON.stringify(rowLines[i])}`);
    }
    return cli;
}

const lineWords = { 0: "ladder", 1: "twinlead", "-1": "-1" };

// The page's calculator request.
function calculation(frequency, length, unit = "ft", line = "ladder", vf = "") {
    return { frequency, length, unit, line, vf };
}

test("worked examples: the harness writes what pelk-cli writes, and both give the table's line", () => {
    const examples = workedExamples();
    const rows = examples.map((e) => `${e.frequency}\t${e.length}\t${lineWords[e.line]}\n`).join("");
    const cli = bothAgree(Buffer.from(rows));
    assert.deepEqual(cli.stdout.trimEnd().split("\n"), examples.map((e) => e.resultLine));
});

// Frequencies and lengths as people type them and as they mistype them, rows as a file
// holds them and as it should not.
function randomRows(count, seed) {
    const r = random(seed);
    const pick = (items) => items[Math.floor(r() * items.length)];
    const decimal = (max, digits) => (r() * max).toFixed(Math.floor(r() * digits));
    const odd = ["", " ", "abc", "7,15", "7.15 MHz", "1e", "2.5e+", "1e400", "-1e400", "1e39",
        "1e-50", "0", "-0", "0x10", ".5", "5.", "+3.5", "-7.15", " 14.2", "1E1", "\u00e9", "e5",
        "1e-400", "123456789012345678901234567890", "0.0004", "0.00001", "3.5.1", "\t"];
    const rows = [];
    for (let i = 0; i < count; ++i) {
        const kind = r();
        let frequency;
        let length;
        if (kind < 0.7) {
            frequency = decimal(60, 6);
            length = decimal(1000, 4);
        } else if (kind < 0.8) {
            frequency = (r() < 0.5 ? "-" : "") + decimal(1e4, 8) + (r() < 0.3 ? `e${Math.floor(r() * 40 - 20)}` : "");
            length = (r() < 0.5 ? "-" : "") + decimal(1e9, 3);
        } else {
            frequency = r() < 0.5 ? pick(odd) : decimal(30, 3);
            length = r() < 0.5 ? pick(odd) : decimal(500, 2);
        }
        if (r() < 0.03) {
            // Any bytes but a line feed, as a damaged file holds them.
            const bytes = Array.from({ length: Math.floor(r() * 40) }, () => String.fromCharCode(1 + Math.floor(r() * 255)));
            rows.push(bytes.join("").replaceAll("\n", "\t"));
            continue;
        }
        const shape = r();
        let row = `${frequency}\t${length}`;
        if (shape < 0.4) row += `\t${pick(["ladder", "twinlead", "0", "1", "-1", "coax", ""])}`;
        else if (shape < 0.45) row += "\tladder\textra";
        else if (shape < 0.5) row = frequency;
        if (r() < 0.05) row += "\r";
        rows.push(row);
    }
    return rows.join("\n") + (r() < 0.5 ? "\n" : "");
}

test("a few thousand random rows: the harness writes what pelk-cli writes, in every format", () => {
    for (const seed of [1, 2, 3]) bothAgree(Buffer.from(randomRows(2000, seed), "latin1"));
    bothAgree(Buffer.from(randomRows(1000, 4), "latin1"), ["--format", "csv"]);
    bothAgree(Buffer.from(randomRows(1000, 5), "latin1"), ["--format", "json", "--line", "twinlead"]);
});

test("the batch rules: skipped lines, a byte order mark, a trailing tab, a row over the cap", () => {
    const long = "7.15\t" + "1".repeat(70000);
    const rows = ["\ufeff7.15\t135", "", "# a comment", "7.15\t135\t", "7.15\t135\ttwinlead\t",
        "\t", "#", "4\t234\r", long, "3.5\t60", "7,15\t135"].join("\n");
    const cli = bothAgree(Buffer.from(rows));
    // Eleven lines, three of them skipped ("", "# a comment", "#").
    assert.equal(cli.stdout.split("\n").length - 1, 8, cli.stdout);
    bothAgree(Buffer.from("7.15\t135\n"), ["--format", "xml"]); // the usage error, word for word
});

test("a stream longer than the harness's block, cut between rows, loses and doubles nothing", () => {
    const row = "7.15\t135\tladder\n14.175\t66\ttwinlead\n";
    const rows = row.repeat(Math.ceil((1 << 21) / row.length)) + "3.5\t60"; // no line end
    bothAgree(Buffer.from(rows));
});

test("the calculator request gives the result line of the worked examples", () => {
    const ask = loadModule();
    for (const e of workedExamples()) {
        if (e.line === -1) continue; // the page always has a line chosen
        const answer = ask("pelk_calculate", calculation(e.frequency, e.length, "ft", e.line === 0 ? "ladder" : "twinlead", ""));
        assert.equal(answer.verdict, "ok", e.name);
        assert.equal(answer.line, e.resultLine, e.name);
        assert.equal(answer.imax.join("  "), e.resultLine, e.name);
    }
});

test("a velocity factor whose line constant is 886 gives the ladder line's figures", () => {
    // 886 / (299.792458 / 0.3048): the factor of the old ladder-line constant.
    const vf = (886 / (299.792458 / 0.3048)).toPrecision(17);
    const ask = loadModule();
    const r = random(7);
    for (let i = 0; i < 500; ++i) {
        const frequency = (r() * 60).toFixed(4);
        const length = (r() * 700).toFixed(2);
        const ladder = ask("pelk_calculate", calculation(frequency, length, "ft", "ladder", ""));
        const own = ask("pelk_calculate", calculation(frequency, length, "ft", "vf", vf));
        assert.equal(own.constant, "886");
        assert.deepEqual(own, ladder, `${frequency} MHz, ${length} ft`);
    }
});

test("voltage maxima lie a quarter line wavelength beyond each current maximum", () => {
    const ask = loadModule();
    const answer = ask("pelk_calculate", calculation("7.15", "135", "ft", "ladder", ""));
    assert.deepEqual(answer.vmax, ["61.2", "123.1", "185.1", "247.0", "309.0", "370.9", "432.9"]);
    assert.equal(answer.wavelength, "123.9");
});

test("metres in, metres out: the length is converted as pelk-cli --metres converts it", () => {
    const ask = loadModule();
    const feet = ask("pelk_calculate", calculation("7.15", "135", "ft", "ladder", ""));
    const metres = ask("pelk_calculate", calculation("7.15", "41.148", "m", "ladder", ""));
    assert.equal(metres.feet, "135");
    assert.equal(metres.line, feet.line);
    assert.deepEqual(metres.imax.slice(0, 3), ["9.20", "28.08", "46.97"]);
});

test("requests without a result get their own message", () => {
    const ask = loadModule();
    const cases = [
        [["abc", "135", "ft", "ladder", ""], "bad_frequency"],
        [["7.15", "135 ft", "ft", "ladder", ""], "bad_length"],
        [["0", "135", "ft", "ladder", ""], "no_frequency"],
        [["1e400", "135", "ft", "ladder", ""], "out_of_range"],
        [["7.15", "1e30", "ft", "ladder", ""], "out_of_range"],
        [["7.15", "135", "ft", "vf", "1.5"], "bad_vf"],
        [["7.15", "135", "ft", "vf", "x"], "bad_vf"],
    ];
    for (const [fields, verdict] of cases) {
        const answer = ask("pelk_calculate", calculation(...fields));
        assert.equal(answer.verdict, verdict, fields.join("|"));
        assert.ok(answer.message.length > 0);
    }
});

// The page's band-map request and the pelk-cli command line that asks the same (the page's
// model is the rule).
function bandMapCase({ run, dipole, metres = false, line = "ladder", vf = "", tolerance = "", margin = "1/16",
    region = "2", bands, from, to }) {
    const fields = { run, length: dipole, unit: metres ? "m" : "ft", line, vf, tolerance: tolerance || null, margin,
        region, bands, from, to };
    const args = ["--model", "rule", "--feedline", run, dipole, "--region", region, "--bands", bands, "--margin", margin,
        "--range", `${from}:${to}`, "--suggest", "--format", "json"];
    if (line === "vf") args.push("--vf", vf);
    else args.push("--line", line);
    if (tolerance) args.push("--vf-tolerance", tolerance);
    if (metres) args.push("--metres");
    return { fields, args };
}

function cliBandMap(args) {
    const cli = spawnSync(pelkCli, args);
    assert.equal(cli.status, 0, `pelk-cli ${args.join(" ")}: ${cli.stderr}`);
    return JSON.parse(cli.stdout.toString());
}

test("the README's doublet: the page's band map is pelk-cli's, segments and a tolerance too", () => {
    const ask = loadModule();
    const cases = [
        { run: "100", dipole: "135", bands: "80,60,40,30,20,17,15,12,10", from: "0", to: "400" },
        { run: "100", dipole: "135", bands: "80:3.5-3.6,40:7.03,20,10.1-10.15", tolerance: "3%", from: "0", to: "400" },
        { run: "30.48", dipole: "41.15", metres: true, region: "1", bands: "80,40", line: "vf", vf: "0.91", from: "0", to: "120" },
    ];
    for (const c of cases) {
        const { fields, args } = bandMapCase(c);
        const answer = ask("pelk_bandmap", fields);
        assert.equal(answer.verdict, "ok", args.join(" "));
        assert.deepEqual(answer.report, cliBandMap(args), args.join(" "));
        // The picture: a row for each of the report's bands, in its order, then every band
        // and the suggestions; each strip's parts in order along it, inside it.
        const rows = answer.picture.rows;
        assert.deepEqual(rows.map((r) => r.label),
            [...answer.report.bands.map((b) => b.band), "every band", "suggested"], args.join(" "));
        for (const row of rows) {
            let at = 0;
            for (const [, from, to] of row.parts) {
                assert.ok(at <= from + 1e-5 && from <= to && to <= 1, `${row.label}: ${from}-${to}`);
                at = to;
            }
        }
    }
    const good = { run: "100", dipole: "135", bands: "40", from: "0", to: "400" };
    const refused = [
        [{ run: "-1" }, "bad_run"],
        [{ margin: "1/4" }, "bad_margin"],
        [{ bands: "" }, "bad_bands"],
        [{ bands: "40:8-9" }, "bad_bands"],
        [{ region: "4" }, "bad_region"],
        [{ tolerance: "50%" }, "bad_tolerance"],
        [{ line: "vf", vf: "0.2" }, "bad_vf"],
        [{ from: "400", to: "0" }, "bad_range"],
    ];
    for (const [change, verdict] of refused) {
        const { fields } = bandMapCase({ ...good, ...change });
        assert.equal(ask("pelk_bandmap", fields).verdict, verdict, JSON.stringify(change));
    }
    // Not one JSON object of texts: refused as a request, whatever it holds.
    for (const request of [[], { run: 100 }, { run: ["100"] }, "100"]) {
        assert.equal(ask("pelk_bandmap", request).verdict, "bad_request", JSON.stringify(request));
    }
});

test("random band maps: the page's report is pelk-cli --feedline's, word for word", () => {
    const ask = loadModule();
    const r = random(11);
    const pick = (items) => items[Math.floor(r() * items.length)];
    const differences = [];
    for (let i = 0; i < 120; ++i) {
        const metres = r() < 0.3;
        const region = pick(["1", "2", "3"]);
        const allocations = ask("pelk_bands", { region }).bands;
        const bands = allocations.filter((b) => !b.on_request && r() < 0.35).map((b) => {
            const from = Number(b.from_mhz);
            const to = Number(b.to_mhz);
            const kind = r();
            if (kind < 0.6) return b.name;
            if (kind < 0.8) return `${b.name}:${(from + (to - from) * r()).toFixed(3)}`;
            const a = from + (to - from) * r() * 0.5;
            return `${b.name}:${a.toFixed(3)}-${(a + (to - a) * r()).toFixed(3)}`;
        });
        if (bands.length === 0) bands.push("40");
        const from = (r() * (metres ? 60 : 200)).toFixed(1);
        const c = {
            run: (r() * (metres ? 150 : 500)).toFixed(metres ? 2 : 1),
            dipole: (10 + r() * (metres ? 90 : 290)).toFixed(metres ? 2 : 1),
            metres, region, bands: bands.join(","), from,
            to: (Number(from) + r() * (metres ? 90 : 300)).toFixed(1),
            line: pick(["ladder", "twinlead", "vf"]), vf: (0.6 + r() * 0.4).toFixed(3),
            tolerance: pick(["", "", "1%", "3%", "0.05"]),
            margin: pick(["1/8", "1/10", "1/16", "1/20", "1/32", "0.05", "0.2"]),
        };
        const { fields, args } = bandMapCase(c);
        const answer = ask("pelk_bandmap", fields);
        assert.equal(answer.verdict, "ok", args.join(" "));
        if (JSON.stringify(answer.report) !== JSON.stringify(cliBandMap(args))) differences.push(`pelk-cli ${args.join(" ")}`);
    }
    assert.deepEqual(differences, []);
});
