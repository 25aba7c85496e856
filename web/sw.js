// SPDX-License-Identifier: GPL-3.0-or-later
// Pelk's service worker: keeps the page's files so that it opens and computes without a
// network once it has been visited. Each published version has its own cache, named by
// the version that scripts/web.sh writes below from the files' contents; a new version
// changes this file, so the browser installs the new worker, which fills its own cache
// and drops the old ones.
"use strict";

const version = "@PELK_WEB_VERSION@";
const cacheName = `pelk-${version}`;
const files = [
    "./",
    "index.html", // with the page's style, scripts and module inside it
    "manifest.webmanifest",
    "icons/pelk-192.png",
    "icons/pelk-512.png",
];

self.addEventListener("install", (event) => {
    // Straight from the server, past the browser's HTTP cache: a new version is not filled
    // from the old one's files.
    event.waitUntil(caches.open(cacheName)
        .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: "reload" }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names
            .filter((name) => name.startsWith("pelk-") && name !== cacheName)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The page's own files from the cache, anything else from the network as usual. A page
// opened at its folder or with a query is the index page.
self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(caches.open(cacheName).then(async (cache) => {
        const kept = await cache.match(request, { ignoreSearch: true }) ??
            (request.mode === "navigate" ? await cache.match("index.html") : undefined);
        return kept ?? fetch(request);
    }));
});
