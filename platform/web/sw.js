// drevak's service worker: keeps the page's files after the first visit, so
// that the game plays without a network. Each file is kept by its content:
// the build (cmake/web-page.cmake) writes every file's size and SHA-256
// below, and the cache holds a file under its name and digest, so a newly
// published build fetches only the files that changed (a build that changed
// only the code keeps the data). A file is checked against its digest before
// it is kept, and against its size before it is served (its digest just
// after): one cut short or damaged is fetched again. The new build takes
// over once no page of the old one is open, or when a page that has all its
// files tells it to (a page still loading would otherwise get files of two
// builds); the files no longer used then go.
'use strict';
var build = '@DREVAK_BUILD_ID@';
// Columns: bytes, SHA-256.
var files = {
@DREVAK_FILES@};
var cacheName = 'drevak';
var checkAfterMs = 2000;  // a served copy's digest is checked this long after, once the game has started

function urlOf(name) { return new URL(name, self.registration.scope).href; }
// Where the cache holds this build's copy of a file.
function keyOf(name) { return urlOf(name) + '?sha256=' + files[name][1]; }

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) { return (b < 16 ? '0' : '') + b.toString(16); })
    .join('');
}

// The bytes of a response that holds the file whole, or null.
function whole(name, response) {
  if (!response || !response.ok) return Promise.resolve(null);
  return response.arrayBuffer().then(function (bytes) {
    if (bytes.byteLength !== files[name][0]) return null;
    return crypto.subtle.digest('SHA-256', bytes).then(function (digest) {
      return hex(digest) === files[name][1] ? bytes : null;
    });
  }).catch(function () { return null; });
}

function responseOf(body, type) {
  return new Response(body, {headers: {'Content-Type': type || 'application/octet-stream'}});
}

// Whether the cache holds this build's copy of a file whole (a copy that
// fails the check is dropped).
function holdsWhole(cache, name) {
  return cache.match(keyOf(name)).then(function (hit) {
    if (!hit) return false;
    return whole(name, hit).then(function (bytes) {
      return !!bytes || cache.delete(keyOf(name)).then(function () { return false; });
    });
  });
}

// This build's copy of a file for a page waiting on it: its response, or
// null. Its size is checked before it is served, its digest after, off the
// page's way (hashing the data first would hold up every start); a copy of
// the wrong size is dropped at once, one of the wrong digest when that is
// found, so that the next visit fetches it again.
function served(cache, name, event) {
  return cache.match(keyOf(name)).then(function (hit) {
    if (!hit) return null;
    var type = hit.headers.get('Content-Type');
    return hit.blob().then(function (blob) {
      if (blob.size !== files[name][0]) return cache.delete(keyOf(name)).then(function () { return null; });
      event.waitUntil(new Promise(function (later) { setTimeout(later, checkAfterMs); }).then(function () {
        return whole(name, new Response(blob));
      }).then(function (bytes) { return bytes || cache.delete(keyOf(name)); }));
      return responseOf(blob, type);
    });
  });
}

// Keeps a response's bytes as this build's copy of the file if they are
// whole; whether they were.
function keep(cache, name, response) {
  var type = response && response.headers.get('Content-Type');
  return whole(name, response).then(function (bytes) {
    return bytes ? cache.put(keyOf(name), responseOf(bytes, type)).then(function () { return true; }) : false;
  });
}

// The page's own address stands for index.html.
function fileOf(url) {
  var scope = self.registration.scope;
  if (url.indexOf(scope) !== 0) return null;
  var name = url.slice(scope.length).replace(/[?#].*$/, '');
  if (name === '') name = 'index.html';
  return Object.prototype.hasOwnProperty.call(files, name) ? name : null;
}

// A file for the cache without downloading it again where the browser has
// it: the copy the page handed over, else the browser's own HTTP cache (the
// page's address for index.html), else the network. The install fails if a
// file cannot be had whole: the old build then stays, and the browser tries
// again at the next visit.
function fill(cache, name) {
  var address = name === 'index.html' ? self.registration.scope : urlOf(name);
  return holdsWhole(cache, name).then(function (held) {
    if (held) return true;
    return cache.match(urlOf(name)).then(function (handed) { return keep(cache, name, handed); });
  }).then(function (kept) {
    return kept || fetch(address, {cache: 'only-if-cached', mode: 'same-origin'})
      .then(function (r) { return keep(cache, name, r); }, function () { return false; });
  }).then(function (kept) {
    return kept || fetch(address, {cache: 'no-cache'}).then(function (r) { return keep(cache, name, r); });
  }).then(function (kept) {
    if (!kept) throw new Error(name + ' did not come whole');
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName).then(function (cache) {
    var filled = Promise.all(Object.keys(files).map(function (name) { return fill(cache, name); }));
    // The page's copies go, kept or not.
    function dropHanded() {
      return Promise.all(Object.keys(files).map(function (name) { return cache.delete(urlOf(name)); }));
    }
    return filled.then(dropHanded, function (e) { return dropHanded().then(function () { throw e; }); });
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take over') self.skipWaiting();
});

// When this build takes over, the files only older builds used go, and so do
// older builds' caches.
self.addEventListener('activate', function (event) {
  var used = {};
  Object.keys(files).forEach(function (name) { used[keyOf(name)] = true; });
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return /^drevak-/.test(name); })
                            .map(function (name) { return caches.delete(name); }));
  }).then(function () {
    return caches.open(cacheName);
  }).then(function (cache) {
    return cache.keys().then(function (requests) {
      return Promise.all(requests.filter(function (r) { return !used[r.url]; })
                                 .map(function (r) { return cache.delete(r); }));
    });
  }).then(function () { return self.clients.claim(); }));
});

// This build's files from its cache, checked; a file missing there or not
// whole from the network, and kept if it comes whole. Anything else from the
// network.
self.addEventListener('fetch', function (event) {
  var name = event.request.method === 'GET' ? fileOf(event.request.url) : null;
  if (!name) return;
  event.respondWith(caches.open(cacheName).then(function (cache) {
    return served(cache, name, event).then(function (hit) {
      if (hit) return hit;
      return fetch(event.request).then(function (response) {
        event.waitUntil(keep(cache, name, response.clone()));
        return response;
      });
    });
  }));
});
