// drevak's service worker: keeps the page's files after the first visit, so
// that the game plays without a network. Its cache is named by the build
// (filled in by cmake/web-page.cmake), so a newly published build, whose
// worker differs by that name, fills a cache of its own and drops the old
// one when it takes over: once no page of the old build is open, or when a
// page that has all its files tells it to (a page still loading would
// otherwise get files of two builds).
'use strict';
var cacheName = 'drevak-@DREVAK_BUILD_ID@';
var files = ['./', 'index.html', 'drevak.js', 'drevak.wasm', 'drevak.data', 'manifest.webmanifest',
             'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) { return cache.addAll(files); }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
});

// The old builds' caches go when this build takes over.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return /^drevak-/.test(name) && name !== cacheName; })
                            .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// This build's files from its cache, anything else from the network.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return cache.match(event.request, {ignoreSearch: true});
  }).then(function (hit) { return hit || fetch(event.request); }));
});
