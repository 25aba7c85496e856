// SPDX-License-Identifier: GPL-3.0-or-later
// ESLint's rules for the page's scripts and its service worker (tests/web/run.sh runs it,
// from the version pinned in tests/web/package-lock.json). The rules are listed here rather
// than imported, so that this file needs nothing beside it: mistakes (names not defined or
// not used, comparisons that convert, unreachable code) and the habits the scripts keep
// (const where nothing is reassigned, no var, === only).

const browser = ["window", "document", "localStorage", "navigator", "performance", "getSelection",
    "location", "setTimeout", "clearTimeout", "requestAnimationFrame", "ResizeObserver", "atob",
    "Blob", "ReadableStream", "Response", "DecompressionStream", "WebAssembly", "TextEncoder",
    "TextDecoder", "DOMParser", "CSS", "Uint8Array", "Error", "JSON", "Object", "Array", "String",
    "Number", "Math", "Set", "Promise"];
// The service worker's.
const worker = ["self", "caches", "fetch", "Request", "URL", "Promise"];
const node = ["process", "WebAssembly", "TextEncoder", "TextDecoder", "Uint8Array", "Error",
    "JSON"];
const globals = (names) => Object.fromEntries(names.map((name) => [name, "readonly"]));

const rules = {
    "no-undef": "error",
    "no-unused-vars": "error",
    "no-unreachable": "error",
    "no-dupe-keys": "error",
    "no-duplicate-case": "error",
    "no-self-compare": "error",
    "no-constant-condition": "error",
    "no-fallthrough": "error",
    "no-redeclare": "error",
    "no-shadow": "error",
    "no-var": "error",
    "prefer-const": "error",
    "eqeqeq": "error",
    "curly": ["error", "multi-line"],
    "max-len": ["error", { code: 100, ignoreUrls: true }],
};

export default [
    {
        files: ["pelk.js", "pelk-load.js"],
        languageOptions: { sourceType: "script", ecmaVersion: 2022, globals: globals(browser) },
        rules,
    },
    {
        files: ["sw.js"],
        languageOptions: { sourceType: "script", ecmaVersion: 2022, globals: globals(worker) },
        rules,
    },
    {
        files: ["batch.mjs"],
        languageOptions: { sourceType: "module", ecmaVersion: 2022, globals: globals(node) },
        rules,
    },
];
