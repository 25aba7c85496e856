// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the page's module as soon as its bytes are in (scripts/web.sh writes this after
// them, into the page's head): the module is inflated and compiled while the rest of the
// page is read, and pelk.js takes it from window.PELK_WASM_MODULE. The bytes come
// gzip-compressed in base64; the browser's own decompression inflates them, with no request
// to anywhere.
"use strict";

window.PELK_WASM_MODULE = (async () => {
    // A plain loop: Uint8Array.from with a function per byte takes some 20 ms here.
    const text = atob(window.PELK_WASM_GZIP_BASE64);
    const packed = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    return WebAssembly.compile(await new Response(stream).arrayBuffer());
})();
