// SPDX-License-Identifier: GPL-3.0-or-later
// Pelk's page: turns the inputs into calls of the WebAssembly module (calc/ and the band map
// of pelk-cli, compiled as they are) and its answers into the page. A plain script, not an
// ES module, so that the page also runs when opened from file://.
//
// Data flows: the fields -> a request text (fields separated by tabs) -> the module ->
// one JSON answer -> the table, the result line, the picture and the verdicts.
"use strict";

(() => {
    const $ = (id) => document.getElementById(id);
    const storageKey = "pelk.inputs.v2";
    // A multiband doublet's usual bands; 160 m, 6 m and the bands on request are a click away.
    const defaultBands = ["80", "60", "40", "30", "20", "17", "15", "12", "10"];
    let pelk = null;
    let bandNames = []; // the region's bands, lowest frequency first

    // The module's bytes come gzip-compressed in base64 from pelk-wasm.js; the browser's own
    // decompression inflates them, with no request to anywhere.
    async function loadModule() {
        const packed = Uint8Array.from(atob(window.PELK_WASM_GZIP_BASE64), (c) => c.charCodeAt(0));
        const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
        const bytes = await new Response(stream).arrayBuffer();
        const module = await WebAssembly.compile(bytes);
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

    // Numbers in an answer are kept as the module wrote them ("100.0", "0.0625"), since the
    // decimals shown are part of the figure.
    function ask(operation, fields) {
        const request = encoder.encode(fields.join("\t"));
        const at = pelk.pelk_input(request.length);
        new Uint8Array(pelk.memory.buffer, at, request.length).set(request);
        const size = pelk[operation](request.length);
        const text = decoder.decode(new Uint8Array(pelk.memory.buffer, pelk.pelk_output(), size));
        return JSON.parse(text, (key, value, context) =>
            typeof value === "number" ? (context?.source ?? String(value)) : value);
    }

    // A decimal comma is read as a decimal point: "7,15" is 7.15. Only a text with one comma
    // and no point is changed, so nothing else is guessed at.
    function decimalText(text) {
        return /^[^.,]*,[^.,]*$/.test(text) ? text.replace(",", ".") : text;
    }

    function lineChoice() {
        return document.querySelector('input[name="line"]:checked').value;
    }

    function unitWord(unit) {
        return unit === "m" ? "m" : "ft";
    }

    // The inputs kept between visits.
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
        try {
            localStorage.setItem(storageKey, JSON.stringify(inputs));
        } catch {
            // Storage may be switched off; the page works without it.
        }
    }

    function storedInputs() {
        try {
            const inputs = JSON.parse(localStorage.getItem(storageKey) || "null");
            return inputs && typeof inputs === "object" ? inputs : {};
        } catch {
            return {};
        }
    }

    function restoreInputs(inputs) {
        for (const id of ["frequency", "length", "vf", "run", "from", "to"]) {
            if (typeof inputs[id] === "string") $(id).value = inputs[id];
        }
        for (const id of ["unit", "margin", "tolerance", "region"]) {
            if ([...$(id).options].some((o) => o.value === inputs[id])) $(id).value = inputs[id];
        }
        const line = document.querySelector(`input[name="line"][value="${CSS.escape(String(inputs.line))}"]`);
        if (line) line.checked = true;
    }

    // The region's bands, each a check box and a field for a segment or a frequency; the
    // bands and segments chosen before stay chosen where the region has them.
    function buildBandList(chosen, segments) {
        const answer = ask("pelk_bands", [$("region").value]);
        const list = $("band-list");
        list.replaceChildren();
        bandNames = answer.bands.map((band) => band.name);
        for (const band of answer.bands) {
            const row = document.createElement("div");
            row.className = "band";
            const label = document.createElement("label");
            const box = document.createElement("input");
            box.type = "checkbox";
            box.id = `band-${band.name}`;
            box.checked = chosen.includes(band.name);
            label.append(box, ` ${band.name} m`);
            const segment = document.createElement("input");
            segment.type = "text";
            segment.id = `segment-${band.name}`;
            segment.inputMode = "decimal";
            segment.autocomplete = "off";
            segment.spellcheck = false;
            segment.placeholder = `${band.from_mhz}-${band.to_mhz}`;
            segment.value = typeof segments[band.name] === "string" ? segments[band.name] : "";
            segment.setAttribute("aria-label", `${band.name} m segment or frequency, MHz (${band.from_mhz} to ${band.to_mhz})`);
            segment.setAttribute("aria-describedby", "segment-hint");
            row.append(label, segment);
            list.append(row);
        }
    }

    // The band list as pelk-cli --bands takes it: "80,40:7.0-7.1,20:14.03".
    function bandList() {
        return bandNames.filter((name) => $(`band-${name}`).checked).map((name) => {
            const segment = $(`segment-${name}`).value.trim().replaceAll(",", ".").replaceAll(" ", "");
            return segment ? `${name}:${segment}` : name;
        }).join(",");
    }

    // A typed text in a note: at most 200 characters of it, and its length when cut.
    function cut(text, open = "", close = "") {
        const chars = Array.from(text);
        if (chars.length <= 200) return `${open}${text}${close}`;
        return `${open}${chars.slice(0, 200).join("")}…${close} (${chars.length} characters)`;
    }

    function showUsed(id, text, used, unit) {
        const parts = [];
        const read = decimalText(text);
        if (read !== text) parts.push(`Read ${cut(text.trim(), "“", "”")} as ${cut(read.trim())}.`);
        if (used !== undefined) parts.push(`Using ${used} ${unit}.`);
        $(id).textContent = parts.join(" ");
    }

    function syncLine() {
        const own = lineChoice() === "vf";
        $("vf").disabled = !own;
        for (const el of document.querySelectorAll(".length-unit")) el.textContent = unitWord($("unit").value);
    }

    function compute() {
        const unit = $("unit").value;
        const frequencyText = $("frequency").value;
        const lengthText = $("length").value;
        const answer = ask("pelk_calculate", [
            decimalText(frequencyText),
            decimalText(lengthText),
            unit,
            lineChoice(),
            decimalText($("vf").value),
        ]);
        saveInputs();
        for (const id of ["frequency", "length", "vf"]) $(id).removeAttribute("aria-invalid");
        if (answer.verdict !== "ok") {
            showUsed("frequency-used", frequencyText);
            showUsed("length-used", lengthText);
            $("message").textContent = answer.message;
            $("result").hidden = true;
            $("announce").textContent = "";
            const field = { bad_length: "length", bad_vf: "vf" }[answer.verdict] || "frequency";
            $(field).setAttribute("aria-invalid", "true");
            return answer;
        }
        $("message").textContent = "";
        showUsed("frequency-used", frequencyText, answer.frequency, "MHz");
        if (answer.dropped) $("frequency-used").textContent += ` ${answer.dropped}.`;
        showUsed("length-used", lengthText, answer.length, unitWord(unit));
        if (unit === "m") $("length-used").textContent += ` That is ${answer.feet} ft.`;

        const u = unitWord(unit);
        $("maxima-caption").textContent = `Maxima along the line, in ${u} from the feed point`;
        $("imax-head").textContent = `Current maximum (${u})`;
        $("vmax-head").textContent = `Voltage maximum after it (${u})`;
        const body = $("maxima").tBodies[0];
        body.replaceChildren();
        answer.imax.forEach((imax, i) => {
            const row = body.insertRow();
            row.insertCell().textContent = String(i + 1);
            row.insertCell().textContent = imax;
            row.insertCell().textContent = i < answer.vmax.length ? answer.vmax[i] : "";
        });
        $("wavelength").textContent =
            `One wavelength on this line: ${answer.wavelength} ${u} (line constant ${answer.constant}).`;
        $("result-line").textContent = answer.line;
        $("result").hidden = false;
        $("announce").textContent =
            `Current maxima at ${answer.imax.join(", ")} ${u === "m" ? "metres" : "feet"}.`;
        return answer;
    }

    function updateMap() {
        const unit = $("unit").value;
        saveInputs();
        const answer = ask("pelk_bandmap", [
            decimalText($("run").value),
            decimalText($("length").value),
            unit,
            lineChoice(),
            decimalText($("vf").value),
            $("tolerance").value,
            $("margin").value,
            $("region").value,
            bandList(),
            decimalText($("from").value),
            decimalText($("to").value),
        ]);
        if (answer.verdict !== "ok") {
            $("map-message").textContent = answer.message;
            $("map-result").hidden = true;
            $("map-announce").textContent = "";
            return answer;
        }
        $("map-message").textContent = "";
        // The report is pelk-cli --feedline --suggest --format json, word for word.
        const report = answer.report;
        const u = unit === "m" ? "m" : "ft";
        const picture = new DOMParser().parseFromString(answer.svg, "image/svg+xml").documentElement;
        const width = picture.getAttribute("width");
        const height = picture.getAttribute("height");
        picture.setAttribute("viewBox", `0 0 ${width} ${height}`);
        picture.removeAttribute("width");
        picture.removeAttribute("height");
        picture.setAttribute("role", "img");
        picture.setAttribute("aria-labelledby", "map-caption");
        $("map-picture").replaceChildren(document.importNode(picture, true));

        for (const th of document.querySelectorAll("#verdicts th.u")) {
            th.textContent = `${th.textContent.replace(/ \((ft|m)\)$/, "")} (${u})`;
        }
        const body = $("verdicts").tBodies[0];
        body.replaceChildren();
        for (const band of report.bands) {
            const row = body.insertRow();
            const range = band.from_mhz === band.to_mhz ? band.from_mhz : `${band.from_mhz}-${band.to_mhz}`;
            const cells = [band.band, range, band.clearance_wl, band[`clearance_${u}`], band[`margin_${u}`],
                band.worst_mhz, `${band.nearest_max} at ${band[`max_${u}`]}`, band.verdict];
            for (const text of cells) row.insertCell().textContent = text;
            row.cells[7].className = band.verdict === "ok" ? "ok" : "near";
        }
        const notOk = report.bands.filter((b) => b.verdict !== "ok");
        const runText = `${report[`run_${u}`]} ${u}`;
        $("map-caption").textContent = notOk.length === 0
            ? `A run of ${runText} clears every chosen band by the margin.`
            : `A run of ${runText}: ${notOk.map((b) => `${b.verdict} on ${b.band}`).join(", ")}.`;

        const suggest = report.suggest;
        const range = `${suggest[`from_${u}`]} to ${suggest[`to_${u}`]} ${u}`;
        const list = $("runs");
        list.replaceChildren();
        const add = (text) => {
            const li = document.createElement("li");
            li.textContent = text;
            list.append(li);
        };
        if (suggest.reached === "true") {
            const shown = suggest.intervals.slice(0, 12);
            for (const item of shown) {
                const change = item[`change_${u}`];
                add(`${item[`from_${u}`]} to ${item[`to_${u}`]} ${u}, ${item.direction} ` +
                    `(width ${item[`width_${u}`]}, change ${change.startsWith("-") ? "" : "+"}${change}; ` +
                    `best ${item[`best_run_${u}`]} ${u}, clearing by ${item.best_clearance_wl} wl)`);
            }
            const total = suggest.intervals.length + (suggest.intervals_not_listed || 0);
            $("runs-summary").textContent = `${total} from ${range}, nearest first` +
                (shown.length < total ? `; the first ${shown.length} are listed.` : ".");
        } else {
            for (const item of suggest.best) {
                add(`${item[`run_${u}`]} ${u}: clears by ${item.clearance_wl} wl, limited by ${item.limited_by}`);
            }
            $("runs-summary").textContent = `No run from ${range} clears every chosen band by the margin.` +
                (suggest.best.length ? " The runs with the best clearance there is:" : "");
        }
        $("map-result").hidden = false;
        $("map-announce").textContent = $("map-caption").textContent;
        return answer;
    }

    async function copyLine() {
        const text = $("result-line").textContent;
        try {
            await navigator.clipboard.writeText(text);
        } catch {
            const range = document.createRange();
            range.selectNodeContents($("result-line"));
            const selection = getSelection();
            selection.removeAllRanges();
            selection.addRange(range);
            document.execCommand("copy");
        }
        $("announce").textContent = "Result line copied.";
        $("copy").textContent = "Copied";
        setTimeout(() => { $("copy").textContent = "Copy"; }, 1500);
    }

    async function start() {
        const inputs = storedInputs();
        restoreInputs(inputs);
        syncLine();
        pelk = await loadModule();
        buildBandList(Array.isArray(inputs.bands) ? inputs.bands : defaultBands,
            inputs.segments && typeof inputs.segments === "object" ? inputs.segments : {});
        $("calc").addEventListener("submit", (event) => {
            event.preventDefault();
            compute();
            updateMap(); // the dipole, the unit or the line may have changed
        });
        $("copy").addEventListener("click", copyLine);
        for (const el of document.querySelectorAll('input[name="line"], #unit')) {
            el.addEventListener("change", () => {
                syncLine();
                updateMap(); // the map is drawn for the line and in the unit chosen here
            });
        }
        $("region").addEventListener("change", () => {
            const chosen = bandNames.filter((name) => $(`band-${name}`).checked);
            const segments = Object.fromEntries(bandNames.map((name) => [name, $(`segment-${name}`).value]));
            buildBandList(chosen, segments);
        });
        $("map").addEventListener("submit", (event) => event.preventDefault());
        $("map").addEventListener("input", updateMap);
        $("map").addEventListener("change", updateMap);
        compute();
        performance.mark("pelk-first-result");
        updateMap();
        document.documentElement.dataset.ready = "true";
        window.pelkPage = { compute, updateMap, ask };
    }

    start().catch((error) => {
        $("message").textContent = `The calculation could not start: ${error.message}`;
        document.documentElement.dataset.ready = "failed";
    });
})();
