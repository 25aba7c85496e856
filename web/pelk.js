// Pelk's page: turns the inputs into calls of the WebAssembly module (calc/ and the band map
// of pelk-cli, compiled as they are) and its answers into the page. A plain script, not an
// ES module, so that the page also runs when opened from file://.
//
// Data flows: the fields -> a request text (fields separated by tabs) -> the module ->
// one JSON answer -> the table, the result line, the picture and the verdicts.
"use strict";

(() => {
    const $ = (id) => document.getElementById(id);
    const storageKey = "pelk.inputs.v1";
    const bandNames = ["160", "80", "60", "40", "30", "20", "17", "15", "12", "10"];
    const defaultBands = new Set(["80", "60", "40", "30", "20", "17", "15", "12", "10"]);
    let pelk = null;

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

    function ask(operation, fields) {
        const request = encoder.encode(fields.join("\t"));
        const at = pelk.pelk_input(request.length);
        new Uint8Array(pelk.memory.buffer, at, request.length).set(request);
        const size = pelk[operation](request.length);
        return JSON.parse(decoder.decode(new Uint8Array(pelk.memory.buffer, pelk.pelk_output(), size)));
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
        const inputs = {
            frequency: $("frequency").value,
            length: $("length").value,
            unit: $("unit").value,
            line: lineChoice(),
            vf: $("vf").value,
            run: $("run").value,
            margin: $("margin").value,
            from: $("from").value,
            to: $("to").value,
            bands: bandNames.filter((name) => $(`band-${name}`).checked),
        };
        try {
            localStorage.setItem(storageKey, JSON.stringify(inputs));
        } catch {
            // Storage may be switched off; the page works without it.
        }
    }

    function restoreInputs() {
        let inputs = null;
        try {
            inputs = JSON.parse(localStorage.getItem(storageKey) || "null");
        } catch {
            inputs = null;
        }
        if (!inputs || typeof inputs !== "object") return;
        for (const id of ["frequency", "length", "vf", "run", "from", "to"]) {
            if (typeof inputs[id] === "string") $(id).value = inputs[id];
        }
        for (const id of ["unit", "margin"]) {
            if ([...$(id).options].some((o) => o.value === inputs[id])) $(id).value = inputs[id];
        }
        const line = document.querySelector(`input[name="line"][value="${CSS.escape(String(inputs.line))}"]`);
        if (line) line.checked = true;
        if (Array.isArray(inputs.bands)) {
            for (const name of bandNames) $(`band-${name}`).checked = inputs.bands.includes(name);
        }
    }

    function showUsed(id, text, used, unit) {
        const parts = [];
        const read = decimalText(text);
        if (read !== text) parts.push(`Read “${text.trim()}” as ${read.trim()}.`);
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
        for (const id of ["frequency", "length", "vf"]) $(id).removeAttribute("aria-invalid");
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
        const line = lineChoice();
        const bands = bandNames.filter((name) => $(`band-${name}`).checked);
        saveInputs();
        const answer = ask("pelk_bandmap", [
            decimalText($("run").value),
            decimalText($("length").value),
            unit,
            line,
            $("margin").value,
            bands.join(","),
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
        const d = u === "m" ? 2 : 1;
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
            row.insertCell().textContent = band.band;
            row.insertCell().textContent = band.frequency_mhz.toFixed(3);
            for (const key of ["line_wavelength", "margin", "current_max", "to_current_max",
                "voltage_max", "to_voltage_max"]) {
                row.insertCell().textContent = band[`${key}_${u}`].toFixed(d);
            }
            const verdict = row.insertCell();
            verdict.textContent = band.verdict;
            verdict.className = band.verdict === "ok" ? "ok" : "near";
        }
        const nearBands = report.bands.filter((b) => b.verdict !== "ok");
        const runText = `${report[`run_${u}`].toFixed(d)} ${u}`;
        $("map-caption").textContent = nearBands.length === 0
            ? `A run of ${runText} is ok on every chosen band.`
            : `A run of ${runText} is near a maximum on ${nearBands.map((b) => b.band).join(", ")}.`;
        const list = $("runs");
        list.replaceChildren();
        const intervals = report.suggest.intervals;
        const shown = intervals.slice(0, 12);
        for (const item of shown) {
            const li = document.createElement("li");
            const change = item[`change_${u}`];
            li.textContent = `${item[`from_${u}`].toFixed(d)} to ${item[`to_${u}`].toFixed(d)} ${u} ` +
                `(width ${item[`width_${u}`].toFixed(d)}, change ${change < 0 ? "" : "+"}${change.toFixed(d)})`;
            list.append(li);
        }
        const range = `${report.suggest[`from_${u}`].toFixed(d)} to ${report.suggest[`to_${u}`].toFixed(d)} ${u}`;
        $("runs-summary").textContent = intervals.length === 0
            ? `No run from ${range} is ok on every chosen band.`
            : `${intervals.length} from ${range}, smallest change first` +
              (shown.length < intervals.length ? `; the first ${shown.length} are listed.` : ".");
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

    function buildBandList() {
        const list = $("band-list");
        for (const name of bandNames) {
            const label = document.createElement("label");
            const box = document.createElement("input");
            box.type = "checkbox";
            box.id = `band-${name}`;
            box.value = name;
            box.checked = defaultBands.has(name);
            label.append(box, ` ${name} m`);
            list.append(label);
        }
    }

    async function start() {
        buildBandList();
        restoreInputs();
        syncLine();
        pelk = await loadModule();
        $("calc").addEventListener("submit", (event) => {
            event.preventDefault();
            compute();
            updateMap(); // the dipole, the unit or the line may have changed
        });
        $("copy").addEventListener("click", copyLine);
        for (const el of document.querySelectorAll('input[name="line"], #unit')) {
            el.addEventListener("change", () => {
                syncLine();
                saveInputs();
            });
        }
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
