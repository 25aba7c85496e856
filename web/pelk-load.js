// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the page's module as soon as its bytes are in (scripts/web.sh writes this after
// them, into the page's head): the module is inflated and compiled while the rest of the
// page is read, and pelk.js takes it from window.PELK_WASM_MODULE. The bytes come
// gzip-compressed in base64; the browser's own decompression inflates them, with no request
// to anywhere.
"use strict";

window.PELK_WASM_MODULE = (async () => {
    let packed;
    if (Uint8Array.fromBase64) {
        packed = Uint8Array.fromBase64(window.PELK_WASM_GZIP_BASE64);
    } else {
        // A plain loop: Uint8Array.from with a function per byte takes some 20 ms here.
        const text = atob(window.PELK_WASM_GZIP_BASE64);
        packed = new Uint8Array(text.length);
        for (let i = 0; i < text.length; ++i) packed[i] = text.charCodeAt(i);
    }
    // The bytes go into the stream as they are: a Blob's stream would read them back from
    // the browser's store of blobs, a round trip that the page's first paint waits for.
    const bytes = new ReadableStream({
        start(controller) {
            controller.enqueue(packed);
            controller.close();
        },
    });
    const wasm = new Response(bytes.pipeThrough(new DecompressionStream("gzip")),
        { headers: { "Content-Type": "application/wasm" } });
    // Compiled as it is inflated, on the browser's compiler threads.
    return WebAssembly.compileStreaming(wasm);
})();
