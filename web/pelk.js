// SPDX-License-Identifier: GPL-3.0-or-later
// Pelk's page: turns the inputs into calls of the WebAssembly module (calc/ and the band map
// of pelk-cli, compiled as they are) and its answers into the page. A plain script, not an
// ES module, so that the page also runs when opened from file://.
//
// Data flows: the fields -> a request (one JSON object of named texts) -> the module ->
// one JSON answer -> the table, the result line, the picture and the verdicts.
"use strict";

(() => {
    const $ = (id) => document.getElementById(id);
    const storageKey = "pelk.inputs.v2";
    // A multiband doublet's usual bands, one click away; at first the page takes pelk-cli's
    // own default, every band of the region but those drawn only on request.
    const doubletBands = ["80", "60", "40", "30", "20", "17", "15", "12", "10"];
    // pelk-cli's line presets beyond its two lines, with their published velocity factors
    // (bandmap/lines.cpp). The page hands the module the velocity factor, which it turns
    // into the same line constant as pelk-cli's preset.
    const linePresets = [
        { name: "wireman-551", label: "Wireman 551, 18 AWG solid", vf: "0.902" },
        { name: "wireman-552", label: "Wireman 552, 16 AWG stranded", vf: "0.918" },
        { name: "wireman-553", label: "Wireman 553, 18 AWG stranded", vf: "0.902" },
        { name: "wireman-554", label: "Wireman 554, 14 AWG stranded", vf: "0.930" },
        { name: "open-wire", label: "Air-spaced open-wire line", vf: "0.975" },
    ];
    let pelk = null;
    let bands = []; // the region's bands, lowest frequency first, as the module lists them
    let bandNames = [];

    // The module as pelk-load.js compiled it, in the page's head, while the page was read.
    async function loadModule() {
        const module = await window.PELK_WASM_MODULE;
        // The WASI imports serve pelk-cli's batch mode in web/batch.mjs; on the page the C
        // library only asks, once at start, which folders it may open: none (bad descriptor).
        const imports = {};
        for (const { module: name, name: field } of WebAssembly.Module.imports(module)) {
            imports[name] ??= {};
            imports[name][field] = field === "proc_exit"
                ? (code) => { throw new Error(`the module exited with ${code}`); }
                : () => 8;
        }
        const instance = await WebAssembly.instantiate(module, imports);
        instance.exports._initialize();
        return instance.exports;
    }

    const encoder = new TextEncoder();
    const decoder = new TextDecoder();

    // A request is one object of named texts (null: not given); the answer comes back with
    // real JSON types, the figures to show as the texts pelk-cli prints (web/wasm/page.h).
    function ask(operation, fields) {
        const request = encoder.encode(JSON.stringify(fields));
        const at = pelk.pelk_input(request.length);
        new Uint8Array(pelk.memory.buffer, at, request.length).set(request);
        const size = pelk[operation](request.length);
        const text = decoder.decode(new Uint8Array(pelk.memory.buffer, pelk.pelk_output(), size));
        return JSON.parse(text);
    }

    // A decimal comma is read as a decimal point: "7,15" is 7.15. Only a text with one comma
    // and no point is changed, so nothing else is guessed at.
    function decimalText(text) {
        return /^[^.,]*,[^.,]*$/.test(text) ? text.replace(",", ".") : text;
    }

    function lineChoice() {
        return document.querySelector('input[name="line"]:checked').value;
    }

    function chosenPreset() {
        return linePresets.find((p) => p.name === $("preset").value) ?? linePresets[0];
    }

    // The line as the module takes it: "ladder", "twinlead" or "vf" and a velocity factor.
    function lineFields() {
        const choice = lineChoice();
        if (choice === "preset") return { line: "vf", vf: chosenPreset().vf };
        return { line: choice, vf: decimalText($("vf").value) };
    }

    function unitWord(unit) {
        return unit === "m" ? "m" : "ft";
    }

    // One polite live region speaks for the page. Typing is answered at once on the screen,
    // but spoken only once it pauses, and only the last word then.
    const quiet = 700; // ms after the last keystroke
    let pending = 0;
    function announce(text, { later = false } = {}) {
        clearTimeout(pending);
        const say = () => {
            // The same words again are still news after a change: clear, then speak.
            if ($("announce").textContent === text) $("announce").textContent = "";
            $("announce").textContent = text;
        };
        if (later) pending = setTimeout(say, quiet);
        else say();
    }

    // The inputs kept between visits, saved as they are typed.
    function saveInputs() {
        const segments = {};
        for (const name of bandNames) {
            const text = $(`segment-${name}`).value;
            if (text) segments[name] = text;
        }
        const inputs = {
            frequency: $("frequency").value,
            length: $("length").value,
            unit: $("unit").value,
            line: lineChoice(),
            preset: $("preset").value,
            vf: $("vf").value,
            region: $("region").value,
            run: $("run").value,
            margin: $("margin").value,
            tolerance: $("tolerance").value,
            from: $("from").value,
            to: $("to").value,
            bands: bandNames.filter((name) => $(`band-${name}`).checked),
            segments,
        };
        if (bandNames.length === 0) {
            // The band list is not on the page yet (the first Compute comes before it): the
            // bands chosen before stay chosen.
            const kept = storedInputs();
            inputs.bands = kept.bands;
            inputs.segments = kept.segments;
        }
        try {
            localStorage.setItem(storageKey, JSON.stringify(inputs));
        } catch {
            // Storage may be switched off; the page works without it.
        }
    }

    function storedInputs() {
        try {
            const inputs = JSON.parse(localStorage.getItem(storageKey) || "null");
            return inputs && typeof inputs === "object" && !Array.isArray(inputs) ? inputs : {};
        } catch {
            return {};
        }
    }

    function restoreInputs(inputs) {
        for (const id of ["frequency", "length", "vf", "run", "from", "to"]) {
            if (typeof inputs[id] === "string") $(id).value = inputs[id];
        }
        for (const id of ["unit", "margin", "tolerance", "region", "preset"]) {
            if ([...$(id).options].some((o) => o.value === inputs[id])) $(id).value = inputs[id];
        }
        const line = document.querySelector(
            `input[name="line"][value="${CSS.escape(String(inputs.line))}"]`);
        if (line) line.checked = true;
    }

    function buildPresetList() {
        for (const preset of linePresets) {
            const option = document.createElement("option");
            option.value = preset.name;
            option.textContent = preset.label;
            $("preset").append(option);
        }
    }

    // The region's bands, each a check box and a field for a segment or a frequency; the
    // bands and segments chosen before stay chosen where the region has them. Without a
    // choice, pelk-cli's default: every band not kept for a request by name.
    function buildBandList(chosen, segments) {
        const answer = ask("pelk_bands", { region: $("region").value });
        const list = $("band-list");
        list.replaceChildren();
        bands = answer.bands;
        bandNames = bands.map((band) => band.name);
        for (const band of bands) {
            const row = document.createElement("div");
            row.className = "band";
            const label = document.createElement("label");
            const box = document.createElement("input");
            box.type = "checkbox";
            box.id = `band-${band.name}`;
            box.checked = chosen ? chosen.includes(band.name) : !band.on_request;
            label.append(box, ` ${band.name} m`);
            const segment = document.createElement("input");
            segment.type = "text";
            segment.id = `segment-${band.name}`;
            segment.inputMode = "decimal";
            segment.autocomplete = "off";
            segment.spellcheck = false;
            segment.placeholder = `${band.from_mhz}-${band.to_mhz}`;
            segment.value = typeof segments[band.name] === "string" ? segments[band.name] : "";
            segment.setAttribute("aria-label",
                `${band.name} m segment or frequency, MHz (${band.from_mhz} to ${band.to_mhz})`);
            segment.setAttribute("aria-describedby", "segment-hint");
            row.append(label, segment);
            list.append(row);
        }
    }

    function chooseBands(names) {
        for (const band of bands) {
            $(`band-${band.name}`).checked = names ? names.includes(band.name) : !band.on_request;
        }
        updateMap();
        saveInputs();
    }

    // The band list as pelk-cli --bands takes it: "80,40:7.0-7.1,20:14.03".
    function bandList() {
        return bandNames.filter((name) => $(`band-${name}`).checked).map((name) => {
            const segment =
                $(`segment-${name}`).value.trim().replaceAll(",", ".").replaceAll(" ", "");
            return segment ? `${name}:${segment}` : name;
        }).join(",");
    }

    // A typed text in a note: at most 200 characters of it, and its length when cut.
    function cut(text, open = "", close = "") {
        const chars = Array.from(text);
        if (chars.length <= 200) return `${open}${text}${close}`;
        return `${open}${chars.slice(0, 200).join("")}…${close} (${chars.length} characters)`;
    }

    function showUsed(id, text, used, unit, more = "") {
        const parts = [];
        const read = decimalText(text);
        if (read !== text) {
            parts.push(`Read ${cut(text.trim(), "“", "”")} as ${cut(read.trim())}.`);
        }
        if (used !== undefined) parts.push(`Using ${used} ${unit}.${more}`);
        setText($(id), parts.join(" "));
    }

    function syncLine() {
        const choice = lineChoice();
        $("vf").disabled = choice !== "vf";
        $("preset").disabled = choice !== "preset";
        const preset = chosenPreset();
        $("preset-hint").textContent = `velocity factor ${preset.vf}, pelk-cli's ${preset.name}`;
        for (const el of document.querySelectorAll(".length-unit")) {
            el.textContent = unitWord($("unit").value);
        }
    }

    function compute() {
        const unit = $("unit").value;
        const frequencyText = $("frequency").value;
        const lengthText = $("length").value;
        const answer = ask("pelk_calculate", {
            frequency: decimalText(frequencyText),
            length: decimalText(lengthText),
            unit,
            ...lineFields(),
        });
        saveInputs();
        for (const id of ["frequency", "length", "vf"]) $(id).removeAttribute("aria-invalid");
        if (answer.verdict !== "ok") {
            showUsed("frequency-used", frequencyText);
            showUsed("length-used", lengthText);
            $("message").textContent = answer.message;
            $("result").hidden = true;
            clearTimeout(pending);
            $("announce").textContent = ""; // the message is the alert
            const field = { bad_length: "length", bad_vf: "vf" }[answer.verdict] || "frequency";
            $(field).setAttribute("aria-invalid", "true");
            return answer;
        }
        setText($("message"), "");
        showUsed("frequency-used", frequencyText, answer.frequency, "MHz",
            answer.dropped ? ` ${answer.dropped}.` : "");
        showUsed("length-used", lengthText, answer.length, unitWord(unit),
            unit === "m" ? ` That is ${answer.feet} ft.` : "");

        const u = unitWord(unit);
        setText($("maxima-caption"), `Maxima along the line, in ${u} from the feed point`);
        setText($("imax-head"), `Current maximum (${u})`);
        setText($("vmax-head"), `Voltage maximum after it (${u})`);
        const rows = resize($("maxima").tBodies[0], answer.imax.length, () => {
            const row = document.createElement("tr");
            for (let i = 0; i < 3; ++i) row.insertCell();
            return row;
        });
        answer.imax.forEach((imax, i) => {
            setText(rows[i].cells[0], String(i + 1));
            setText(rows[i].cells[1], imax);
            setText(rows[i].cells[2], i < answer.vmax.length ? answer.vmax[i] : "");
        });
        setText($("wavelength"),
            `One wavelength on this line: ${answer.wavelength} ${u} ` +
            `(line constant ${answer.constant} ft × MHz).`);
        // The result line in the unit of the table above it: in feet exactly as pelk-cli
        // prints it, in metres the same positions to a hundredth. The unit is beside it.
        setText($("result-line"), u === "m" ? answer.imax.join("  ") : answer.line);
        setText($("result-unit"), u);
        reveal($("result"));
        announce(`Current maxima at ${answer.imax.join(", ")} ${u === "m" ? "metres" : "feet"}.`);
        return answer;
    }

    // The module's picture, drawn by the page for the width it gets from the module's data
    // (the rows, the parts of each strip and RUN at their places along the strip, the
    // words): nothing is scaled below a readable size and every band's verdict is in view.
    let picture = null; // the last picture read, drawn again when the width changes
    let pictureWidth = 0; // the width the observer last saw
    let drawn = {}; // the picture's layers on the page, as the data they were drawn from

    // The module's picture data as the drawing takes it: each part with its fill.
    function readPicture(data) {
        const part = ([kind, from, to]) => {
            const [fill, opacity] = data.styles[kind] ?? ["#000000", "1"];
            return { kind, fill, opacity, from, to };
        };
        return {
            // What the strips are drawn from, where they lie included: the same again (a new
            // run) and the strips are not worked out again.
            stripsKey: JSON.stringify(data.rows.map((r) => [r.kind, r.range, r.parts, r.notes])),
            title: data.title,
            rows: data.rows.map((row) => ({
                kind: row.kind, label: row.label, range: row.range, verdict: row.verdict,
                verdictFill: row.verdict_fill || "#000000",
                parts: row.parts.map(part),
                notes: row.notes.map(([text, at]) => ({ text, at })),
            })),
            run: data.run,
            ticks: data.ticks.map(([text, at]) => ({ text, at })),
            axis: data.axis,
            legend: data.legend.filter((entry) => !entry.line),
            runText: data.legend.find((entry) => entry.line)?.text ?? "",
        };
    }

    // A strip's parts as drawn at `span` CSS px: each pixel takes the gravest part that
    // touches it (a maximum over near, near over clear), so a sliver of a maximum narrower
    // than a pixel still shows; runs of pixels alike are one rectangle.
    const gravity = { "clear": 1, "near": 2, "at-max": 3 };
    function stripRuns(parts, span) {
        const columns = Math.ceil(span);
        const pixel = new Array(columns).fill(null);
        for (const part of parts) {
            const weight = gravity[part.kind] ?? 4;
            const c0 = Math.max(0, Math.floor(part.from * span));
            const c1 = Math.min(columns, Math.max(c0 + 1, Math.ceil(part.to * span)));
            for (let c = c0; c < c1; ++c) {
                if (!pixel[c] || (gravity[pixel[c].kind] ?? 4) < weight) pixel[c] = part;
            }
        }
        const runs = [];
        for (let c = 0; c < columns; ++c) {
            const part = pixel[c];
            if (!part) continue;
            const last = runs[runs.length - 1];
            if (last && last.to === c && last.part.kind === part.kind &&
                last.part.fill === part.fill) {
                last.to = c + 1;
            } else {
                runs.push({ part, from: c, to: c + 1 });
            }
        }
        return runs.map((r) => ({ ...r.part, x: r.from, width: Math.min(r.to, span) - r.from }));
    }

    // Changes a text only when it differs: what an update does not change, the browser need
    // not lay out again.
    // A text already there is changed in place: the browser then measures the words again,
    // and does not take one text away and style and lay out a new one.
    function setText(el, text) {
        const node = el.firstChild;
        if (node && node === el.lastChild && node.nodeName === "#text") {
            if (node.data !== text) node.data = text;
        } else if (el.textContent !== text) {
            el.textContent = text;
        }
    }

    // A table body's or a list's children made `count` long, new ones from `make`.
    function resize(parent, count, make) {
        while (parent.children.length > count) parent.lastElementChild.remove();
        while (parent.children.length < count) parent.append(make());
        return [...parent.children];
    }

    // The picture's elements as data, [name, attributes, ...children] with a child an element
    // or a text, written into a layer on the page against what was written there before: an
    // element like the one in its place keeps it and takes only the attributes and words that
    // differ, compared here and not read back from the page, and nothing is parsed. The
    // browser then lays out and paints again what moved, and does not throw away and build
    // again every element of the layer.
    const svgSpace = "http://www.w3.org/2000/svg";
    function build(item) {
        if (typeof item === "string") return document.createTextNode(item);
        const [name, attributes, ...children] = item;
        const el = document.createElementNS(svgSpace, name);
        for (const key in attributes) el.setAttribute(key, attributes[key]);
        for (const child of children) el.append(build(child));
        return el;
    }

    function patch(parent, items, before) {
        if (items === before) return;
        const nodes = parent.childNodes;
        items.forEach((item, i) => {
            const old = before[i];
            if (old === undefined) {
                parent.append(build(item));
            } else if (typeof item === "string" || typeof old === "string" || item[0] !== old[0]) {
                if (typeof item === "string" && typeof old === "string") {
                    if (item !== old) nodes[i].data = item;
                } else {
                    nodes[i].replaceWith(build(item));
                }
            } else {
                const el = nodes[i];
                const [, attributes, ...children] = item;
                const was = old[1];
                let count = 0;
                for (const key in attributes) {
                    ++count;
                    if (attributes[key] !== was[key]) el.setAttribute(key, attributes[key]);
                }
                // An element drawn again carries its own attributes and no others.
                if (el.attributes.length !== count) {
                    for (const key of el.getAttributeNames()) {
                        if (!(key in attributes)) el.removeAttribute(key);
                    }
                }
                patch(el, children, old.slice(2));
            }
        });
        while (nodes.length > items.length) parent.lastChild.remove();
    }

    function reveal(el) {
        if (el.hidden) el.hidden = false;
    }

    // A verdict's colour, and bold on the row of every band.
    const verdictLook = (row, attributes) => {
        attributes.fill = row.verdictFill;
        if (row.kind === "every-band") attributes["font-weight"] = "bold";
        return attributes;
    };
    const bold = (on, attributes) => {
        if (on) attributes["font-weight"] = "bold";
        return attributes;
    };

    // The picture in three layers, each drawn again only when what it shows has changed: the
    // strips, the words and the axis, and RUN with its verdicts. A new run moves RUN alone,
    // a new dipole leaves the words as they are.
    function drawPicture() {
        // The width the observer saw: reading it here would lay the page out mid-update.
        const width = pictureWidth || Math.floor($("map-picture").clientWidth);
        if (!picture || width <= 0) return;
        pictureWidth = width;
        const narrow = width < 560;
        const font = 12; // CSS px: the smallest text drawn
        const out = []; // the strips and the suggestions' ends
        const stripsKey = `${width}\n${picture.stripsKey}`;
        const sameStrips = drawn.stripsKey === stripsKey;
        const words = []; // the rows' names and the axis
        const over = []; // RUN and its verdicts
        let y;
        let left;
        let right;
        if (narrow) {
            left = 4;
            right = width - 4;
            y = 22; // room for the run's label
        } else {
            left = 136;
            right = width - Math.min(210, Math.round(width * 0.26));
            y = 26;
        }
        const span = right - left;
        const xOf = (fraction) => left + fraction * span;
        const rowHeight = narrow ? 16 : 24;
        const top = y;
        const strips = []; // where the strips lie, top to bottom: the run is drawn across them
        for (const row of picture.rows) {
            const heavy = row.kind !== "suggested";
            let stripY;
            if (narrow) {
                const base = y + font;
                words.push(["text", bold(heavy, { x: left, y: base, "font-size": 13 }), row.label,
                    ["tspan", { "font-size": font, "font-weight": "normal", fill: "#444444" },
                        ...(row.range ? [` ${row.range}`] : [])]]);
                if (row.verdict) {
                    over.push(["text", verdictLook(row, { x: right, y: base, class: "run-verdict",
                        "text-anchor": "end", "font-size": font }), row.verdict]);
                }
                stripY = y + font + 4;
                y = stripY + rowHeight + 8;
            } else {
                stripY = y;
                const mid = row.range ? stripY + 10 : stripY + 16;
                words.push(["text", bold(heavy, { x: left - 8, y: mid, "text-anchor": "end",
                    "font-size": 13 }), row.label]);
                if (row.range) {
                    words.push(["text", { x: left - 8, y: stripY + 23, "text-anchor": "end",
                        "font-size": font, fill: "#444444" }, row.range]);
                }
                if (row.verdict) {
                    over.push(["text", verdictLook(row, { x: right + 10, y: stripY + 16,
                        class: "run-verdict", "font-size": font }), row.verdict]);
                }
                y = stripY + rowHeight + 8;
            }
            strips.push(stripY);
            if (row.notes.length) y += font + 4;
            if (sameStrips) continue;
            out.push(["rect", { x: left, y: stripY, width: span, height: rowHeight,
                fill: "#f4f4f4" }]);
            // One path for each kind of part of the strip, not an element for each run: the
            // browser draws thousands of runs faster as a few paths.
            const paths = new Map();
            for (const p of stripRuns(row.parts, span)) {
                const key = `${p.kind}\t${p.fill}\t${p.opacity}`;
                if (!paths.has(key)) paths.set(key, { p, d: [] });
                paths.get(key).d.push(
                    `M${left + p.x} ${stripY}h${p.width}v${rowHeight}h${-p.width}z`);
            }
            for (const { p, d } of paths.values()) {
                out.push(["path", { class: p.kind, d: d.join(""), fill: p.fill,
                    "fill-opacity": p.opacity }]);
            }
            // A suggestion's ends, where there is room for them.
            let free = -Infinity;
            for (const note of row.notes) {
                const x = Math.max(left, xOf(note.at));
                const w = note.text.length * font * 0.6;
                if (x < free || x + w > width) continue;
                out.push(["text", { x: x.toFixed(2), y: stripY + rowHeight + font + 2,
                    "font-size": font }, note.text]);
                free = x + w + 6;
            }
        }
        const bottom = y - 8;
        if (picture.run) {
            const x = xOf(picture.run.at).toFixed(2);
            // In a narrow picture each band's words lie between the strips: the run's line
            // crosses the strips only.
            const runs =
                narrow ? strips.map((s) => [s - 2, s + rowHeight + 2]) : [[top - 4, bottom]];
            for (const [y1, y2] of runs) {
                over.push(["line", { class: "run", x1: x, y1, x2: x, y2, stroke: "black",
                    "stroke-width": "1.5", "stroke-dasharray": "6 3" }]);
            }
            const anchor = picture.run.at < 0.2 ? "start" : picture.run.at > 0.8 ? "end" : "middle";
            over.push(["text", { x, y: top - 8, "text-anchor": anchor, "font-size": font },
                picture.run.label]);
        }
        if (!narrow) {
            words.push(["text", bold(true, { x: right + 10, y: top - 8, "font-size": font }),
                "RUN on each band"]);
        }
        const axisY = bottom + 14;
        words.push(["line", { x1: left, y1: axisY, x2: right, y2: axisY, stroke: "black" }]);
        // Every tick, but only the labels that have room.
        const room = 40;
        const step = Math.max(1, Math.ceil(room / (span / Math.max(1, picture.ticks.length - 1))));
        picture.ticks.forEach((tick, i) => {
            const x = xOf(tick.at).toFixed(2);
            words.push(["line", { x1: x, y1: axisY, x2: x, y2: axisY + 5, stroke: "black" }]);
            if (i % step === 0 || i === picture.ticks.length - 1 && step === 1) {
                const last = i === picture.ticks.length - 1;
                const anchor = i === 0 && narrow ? "start" : last && narrow ? "end" : "middle";
                words.push(["text", { x, y: axisY + 19, "text-anchor": anchor, "font-size": font },
                    tick.text]);
            }
        });
        const axis = narrow ? picture.axis.replace(/,.*$/, "") : picture.axis;
        words.push(["text", { x: ((left + right) / 2).toFixed(2), y: axisY + 38,
            "text-anchor": "middle", "font-size": 13 }, axis]);
        const height = axisY + 46;
        const layers = { strips: sameStrips ? drawn.strips : out, words, over };
        const frame = `${width} ${height}`;
        let svg = $("map-picture").firstElementChild;
        if (svg?.dataset.frame !== frame) {
            // A new size: the picture is made again, its layers empty.
            drawn = { strips: [], words: [], over: [] };
            svg = build(["svg", { width, height, viewBox: `0 0 ${width} ${height}`,
                "data-frame": frame, role: "img",
                "aria-labelledby": "map-picture-title map-caption",
                "font-family": "DejaVu Sans, Helvetica, Arial, sans-serif" },
            ["rect", { width, height, fill: "white" }],
            ["g", { class: "layer-strips" }], ["g", { class: "layer-words" }],
            ["g", { class: "layer-over" }]]);
            $("map-picture").replaceChildren(svg);
        }
        // A layer that shows what it showed is left as it is (the strips' data is then the
        // very same), one that changed is drawn again.
        const texts = { words: JSON.stringify(words), over: JSON.stringify(over) };
        const groups = svg.children;
        ["strips", "words", "over"].forEach((name, i) => {
            const same = name !== "strips" && texts[name] === drawn.texts?.[name];
            if (same) layers[name] = drawn[name];
            patch(groups[i + 1], layers[name], drawn[name]);
        });
        drawn = { ...layers, stripsKey, texts };
    }

    function showPicture(data) {
        picture = readPicture(data);
        setText($("map-picture-title"), picture.title);
        drawPicture();
        // The legend changes with the margin alone.
        const legend = $("map-legend");
        const key = JSON.stringify([picture.legend, picture.runText]);
        if (legend.dataset.key === key) return;
        legend.dataset.key = key;
        legend.replaceChildren();
        for (const entry of picture.legend) {
            const li = document.createElement("li");
            const swatch = document.createElement("span");
            swatch.className = "swatch";
            swatch.dataset.fill = entry.fill;
            swatch.style.setProperty("--swatch", entry.fill);
            swatch.style.setProperty("--swatch-opacity", entry.opacity);
            li.append(swatch, entry.text);
            legend.append(li);
        }
        if (picture.runText) {
            const li = document.createElement("li");
            const swatch = document.createElement("span");
            swatch.className = "swatch run";
            li.append(swatch, picture.runText);
            legend.append(li);
        }
    }

    // The fields of the calculator's own that the band map shares: their errors are told
    // by the calculator, once.
    const calculatorFaults = new Set(["bad_length", "bad_vf"]);

    // Updates the band map. `speak`: "now" (a control was changed), "later" (typing: once
    // it pauses) or "no" (the calculator speaks for this update).
    let lastMap = { request: "", answer: null }; // the map on the page and what it was for

    function updateMap(speak = "now") {
        const unit = $("unit").value;
        const fields = {
            run: decimalText($("run").value),
            length: decimalText($("length").value),
            unit,
            ...lineFields(),
            tolerance: $("tolerance").value || null, // "none"
            margin: $("margin").value,
            region: $("region").value,
            bands: bandList(),
            from: decimalText($("from").value),
            to: decimalText($("to").value),
        };
        // A Compute that changed only the frequency leaves the map as it is.
        const request = JSON.stringify(fields);
        if (request === lastMap.request) {
            if (speak === "now") announce($("map-caption").textContent);
            return lastMap.answer;
        }
        const answer = ask("pelk_bandmap", fields);
        lastMap = { request: answer.verdict === "ok" ? request : "", answer };
        if (answer.verdict !== "ok") {
            // The last map stays where it was, marked as not matching the fields, so that the
            // page does not jump while a field is being retyped.
            const own = calculatorFaults.has(answer.verdict) && $("message").textContent !== "";
            const show = () => { $("map-message").textContent = own ? "" : answer.message; };
            if (speak === "later") {
                clearTimeout(pending);
                pending = setTimeout(() => { show(); if (!own) announce(answer.message); }, quiet);
            } else {
                show();
                if (speak === "now" && !own) announce(answer.message);
            }
            $("map-result").classList.add("stale");
            $("map-result").setAttribute("aria-hidden", "true");
            return answer;
        }
        setText($("map-message"), "");
        // Written only when they change: even a class or attribute set to what it was has
        // the browser look at the element's style again.
        if ($("map-result").classList.contains("stale")) $("map-result").classList.remove("stale");
        $("map-result").removeAttribute("aria-hidden");
        // The report is pelk-cli --feedline --suggest --format json, word for word; what is
        // shown of it comes from its printed figures.
        const report = answer.shown;
        const u = unit === "m" ? "m" : "ft";
        showPicture(answer.picture);

        // The rows and lists are kept and only their changed words written, so that an
        // update lays out no more of the page than it changes.
        const heads = [...$("verdicts").tHead.rows[0].cells].map((th) => th.textContent);
        const rows = resize($("verdicts").tBodies[0], report.bands.length, () => {
            const row = document.createElement("tr");
            for (const head of heads) row.insertCell().dataset.label = head;
            return row;
        });
        report.bands.forEach((band, b) => {
            const row = rows[b];
            const range =
                band.from_mhz === band.to_mhz ? band.from_mhz : `${band.from_mhz}-${band.to_mhz}`;
            // A figure and its unit are not parted at the end of a line.
            const cells = [band.band, band.verdict, `${range}\u00a0MHz`,
                `${band.clearance_wl}\u00a0wl, ${band[`clearance_${u}`]}\u00a0${u}`,
                `${band[`margin_${u}`]}\u00a0${u}`, `${band.worst_mhz}\u00a0MHz`,
                `${band.nearest_max} max at ${band[`max_${u}`]}\u00a0${u}`];
            cells.forEach((text, i) => setText(row.cells[i], text));
            const look = band.verdict === "ok" ? "ok" : "near";
            if (row.cells[1].className !== look) row.cells[1].className = look;
        });
        const notOk = report.bands.filter((b) => b.verdict !== "ok");
        const runText = `${report[`run_${u}`]} ${u}`;
        setText($("map-caption"), notOk.length === 0
            ? `A run of ${runText} clears every chosen band by the margin.`
            : `A run of ${runText}: ${notOk.map((b) => `${b.verdict} on ${b.band}`).join(", ")}.`);

        const suggest = report.suggest;
        const range = `${suggest[`from_${u}`]} to ${suggest[`to_${u}`]} ${u}`;
        const texts = [];
        const add = (text) => texts.push(text);
        if (suggest.reached) {
            const shown = suggest.intervals.slice(0, 12);
            for (const item of shown) {
                const change = item[`change_${u}`];
                add(`${item[`from_${u}`]} to ${item[`to_${u}`]} ${u}, ${item.direction} ` +
                    `(width ${item[`width_${u}`]} ${u}, ` +
                    `change ${change.startsWith("-") ? "" : "+"}${change} ${u}; ` +
                    `best ${item[`best_run_${u}`]} ${u}, ` +
                    `clearing by ${item.best_clearance_wl} wl)`);
            }
            const total = suggest.intervals.length + (suggest.intervals_not_listed || 0);
            setText($("runs-summary"), `${total} from ${range}, nearest first` +
                (shown.length < total ? `; the first ${shown.length} are listed.` : "."));
        } else {
            for (const item of suggest.best) {
                add(`${item[`run_${u}`]} ${u}: clears by ${item.clearance_wl} wl, ` +
                    `limited by ${item.limited_by.join(", ")}`);
            }
            setText($("runs-summary"),
                `No run from ${range} clears every chosen band by the margin.` +
                (suggest.best.length ? " The runs with the best clearance there is:" : ""));
        }
        const items = resize($("runs"), texts.length, () => document.createElement("li"));
        texts.forEach((text, i) => setText(items[i], text));
        reveal($("map-result"));
        if (speak === "now") announce($("map-caption").textContent);
        else if (speak === "later") announce($("map-caption").textContent, { later: true });
        return answer;
    }

    async function copyLine() {
        // The figures with their unit, so that a pasted line cannot be read in the other one.
        const text = `${$("result-line").textContent} ${$("result-unit").textContent}`;
        try {
            await navigator.clipboard.writeText(text);
        } catch {
            const range = document.createRange();
            range.selectNodeContents($("result-line").parentElement);
            const selection = getSelection();
            selection.removeAllRanges();
            selection.addRange(range);
            document.execCommand("copy");
        }
        announce("Result line copied.");
        $("copy").textContent = "Copied";
        setTimeout(() => { $("copy").textContent = "Copy"; }, 1500);
    }

    // Served from a web site, the page installs a service worker that keeps its files for
    // offline use (sw.js); from file:// there is none, and the page works as it is.
    function registerWorker() {
        if (!/^https?:$/.test(location.protocol)) return;
        // The manifest too: a page from file:// may not read a file beside it.
        const manifest = document.createElement("link");
        manifest.rel = "manifest";
        manifest.href = "manifest.webmanifest";
        document.head.append(manifest);
        if (!("serviceWorker" in navigator)) return;
        // The first worker taking the page over is no news; a later one is a new version.
        let controlled = Boolean(navigator.serviceWorker.controller);
        navigator.serviceWorker.addEventListener("controllerchange", () => {
            if (controlled) $("update-note").hidden = false;
            controlled = true;
        });
        navigator.serviceWorker.register("sw.js").catch(() => {
            // No worker (private mode, storage off): the page still works while online.
        });
    }

    async function start() {
        // The module is instantiated while the fields are filled in.
        const loading = loadModule();
        const inputs = storedInputs();
        buildPresetList();
        restoreInputs(inputs);
        syncLine();
        registerWorker();
        pelk = await loading;
        $("calc").addEventListener("submit", (event) => {
            event.preventDefault();
            compute();
            // The dipole, the unit or the line may have changed; the calculator's
            // announcement speaks for both.
            updateMap("no");
        });
        // What is typed is kept as it is typed, computed or not.
        $("calc").addEventListener("input", saveInputs);
        $("copy").addEventListener("click", copyLine);
        for (const el of document.querySelectorAll('input[name="line"], #unit, #preset')) {
            el.addEventListener("change", () => {
                syncLine();
                saveInputs();
                updateMap(); // the map is drawn for the line and in the unit chosen here
            });
        }
        $("region").addEventListener("change", () => {
            const chosen = bandNames.filter((name) => $(`band-${name}`).checked);
            const segments = Object.fromEntries(
                bandNames.map((name) => [name, $(`segment-${name}`).value]));
            buildBandList(chosen, segments);
        });
        $("bands-default").addEventListener("click", () => chooseBands(null));
        $("bands-doublet").addEventListener("click", () => chooseBands(doubletBands));
        $("reload").addEventListener("click", () => location.reload());
        $("map").addEventListener("submit", (event) => event.preventDefault());
        // Check boxes and lists send "input" as well as "change": the one is enough.
        $("map").addEventListener("input", (event) => {
            saveInputs();
            updateMap(event.target.type === "text" ? "later" : "now");
        });
        new ResizeObserver((entries) => {
            const width = Math.floor(entries[entries.length - 1].contentRect.width);
            if (width !== pictureWidth) {
                pictureWidth = width;
                drawPicture();
            }
        }).observe($("map-picture"));
        // The calculator's answer is painted first, the band map in the frame after: the
        // first result is on the screen without waiting for the map.
        compute();
        performance.mark("pelk-first-result");
        window.pelkPage = { compute, updateMap, ask };
        // (A tab in the background paints no frames: there the map follows a moment later.)
        const afterPaint = (then) => {
            requestAnimationFrame(() => setTimeout(then, 0));
            setTimeout(then, 250);
        };
        await new Promise((resolve) => afterPaint(resolve));
        performance.mark("pelk-first-paint");
        // The band list is the map's, below or beside the first result: it follows it.
        buildBandList(Array.isArray(inputs.bands) ? inputs.bands : null,
            inputs.segments && typeof inputs.segments === "object" ? inputs.segments : {});
        updateMap("no");
        await new Promise((resolve) => afterPaint(resolve));
        performance.mark("pelk-map-paint");
        document.documentElement.dataset.ready = "true";
    }

    start().catch((error) => {
        $("message").textContent = `The calculation could not start: ${error.message}`;
        document.documentElement.dataset.ready = "failed";
    });
})();
