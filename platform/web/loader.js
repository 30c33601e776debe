// drevak's loader: fetches the game's files, starts the game, and tells on
// the page how the load goes (the status box: the data's progress, a file
// that failed and what failed, the game's end and the offer to start again).
// Also the keys held for the game by the touch controls (touch.js) and the
// gamepad (gamepad.js), and the service worker that keeps the files (sw.js).
'use strict';

// What the page has seen of the game: read by the page and by the browser test.
var canvas = document.getElementById('canvas');
var statusBox = document.getElementById('status');
var progress = document.getElementById('progress');
var drevak = { firstFlipMs: null, flips: 0, ended: false, exitStatus: null, errors: [], failed: [],
               dataBytes: Number(progress.max),
               build: document.querySelector('meta[name="drevak-build"]').content };

// The status box: a line, the files that failed, and the offer to start again.
function showStatus(text, offerRestart) {
  statusBox.textContent = text;
  drevak.failed.forEach(function (what) {
    var line = document.createElement('div');
    line.className = 'failed';
    line.textContent = what;
    statusBox.appendChild(line);
  });
  // A page at /games/drevak finds its files in /games/, not in /games/drevak/.
  var path = location.pathname;
  if (drevak.failed.length && !/\/$/.test(path) && !/\.[^\/]*$/.test(path)) {
    var hint = document.createElement('div');
    hint.className = 'failed';
    var link = document.createElement('a');
    link.href = path + '/' + location.search;
    link.textContent = link.href;
    hint.append('The address has no slash at its end, so the files were looked for one folder up: open ', link);
    statusBox.appendChild(hint);
  }
  statusBox.hidden = false;  // before the focus: a hidden button cannot take it
  if (offerRestart) {
    var again = document.createElement('button');
    again.id = 'again';
    again.textContent = 'Play again';
    again.onclick = function () { location.reload(); };
    statusBox.appendChild(again);
    again.focus();
  }
}

function gameEnded(status) {
  if (!drevak.ended) {
    drevak.ended = true;
    drevak.exitStatus = status;
    document.body.classList.add('ended');
    canvas.style.opacity = 0.3;
    dropGameListeners();
    releaseAll();
  }
  var last = drevak.errors.length ? drevak.errors[drevak.errors.length - 1] : '';
  showStatus(drevak.exitStatus === 0 ? 'The game has ended.'
             : drevak.firstFlipMs === null ? 'The game could not start' + (drevak.failed.length ? ':' : ': ' + (last || 'status ' + status))
             : 'The game stopped: ' + (last || 'status ' + status), true);
}

// A file of the page that did not load: named on the page with what failed.
function fileFailed(file, what) {
  drevak.failed.push(file + ': ' + what);
  gameEnded(-1);
}

// The game's listeners on the window and the document, which go when it
// ends (they keep Enter and Space from the "Play again" button otherwise).
var gameListeners = [];
function recordGameListeners() {
  [window, document].forEach(function (target) {
    target.addEventListener = function (type, listener, options) {
      gameListeners.push([target, type, listener, options]);
      return EventTarget.prototype.addEventListener.call(target, type, listener, options);
    };
  });
}
function dropGameListeners() {
  delete window.addEventListener;
  delete document.addEventListener;
  gameListeners.forEach(function (l) { l[0].removeEventListener(l[1], l[2], l[3]); });
  gameListeners = [];
}

// Keys held by the touch controls and the gamepad, as the keyboard's would
// be: a key goes down when its first holder takes it and up when its last
// lets go, so that a touch and the pad on the same key do not cut each other
// short. The game lets go of every key itself when the page loses the focus;
// the controls then forget theirs (each adds its own to `forgetHeld`).
var holders = {};  // KeyboardEvent.code -> {holder: true}
var forgetHeld = [];
function hold(code, holder, down) {
  var set = holders[code] || (holders[code] = {});
  var was = Object.keys(set).length > 0;
  if (down) set[holder] = true;
  else delete set[holder];
  var now = Object.keys(set).length > 0;
  if (was !== now && !drevak.ended)
    window.dispatchEvent(new KeyboardEvent(now ? 'keydown' : 'keyup', {code: code, key: code, cancelable: true}));
}
function releaseAll() {
  holders = {};
  forgetHeld.forEach(function (forget) { forget(); });
}
window.addEventListener('blur', releaseAll);

// A fetch of one of the page's files, failing with what went wrong.
function fetchFile(name) {
  return fetch(name).then(function (response) {
    if (!response.ok) throw new Error('HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : '') +
                                      ' at ' + response.url);
    return response;
  }, function (e) {
    throw new Error('no answer from the server (' + e.message + ')');
  });
}

// Why the browser would not run drevak.js, told from a fetch of it.
function scriptFailed() {
  fetchFile('drevak.js').then(function (response) {
    var type = response.headers.get('Content-Type') || 'no Content-Type';
    if (/javascript|ecmascript/i.test(type)) return 'the browser would not run it';
    return 'served as ' + type + (/nosniff/i.test(response.headers.get('X-Content-Type-Options') || '') ?
           ' with X-Content-Type-Options: nosniff' : '') + ', which the browser does not run as a script ' +
           '(serve it as text/javascript)';
  }).catch(function (e) { return e.message; }).then(function (what) { fileFailed('drevak.js', what); });
}

// The data, with its progress shown, whole or not at all.
function fetchData() {
  return fetchFile('drevak.data').then(function (response) {
    var bytes = new Uint8Array(drevak.dataBytes), got = 0, reader = response.body.getReader();
    function next() {
      return reader.read().then(function (part) {
        if (part.done) return;
        var chunk = part.value;
        if (got < bytes.length) bytes.set(chunk.subarray(0, bytes.length - got), got);
        got += chunk.length;
        progress.value = Math.min(got, bytes.length);
        return next();
      }, function (e) {
        throw new Error('the download broke off after ' + got + ' of ' + bytes.length + ' bytes (' + e.message + ')');
      });
    }
    return next().then(function () {
      if (got < bytes.length) throw new Error('the game\'s data is incomplete (' + got + ' of ' + bytes.length + ' bytes)');
      if (got > bytes.length) throw new Error('the data is not this page\'s: ' + got + ' bytes, where the page expects ' +
                                              bytes.length);
      return bytes.buffer;
    });
  });
}

// The files this page fetched itself, for the service worker to keep (a page
// not yet under a worker hands them over: they are not downloaded again).
var fetched = {};

var Module = {
  canvas: canvas,
  print: function (text) { console.log(text); },
  printErr: function (text) { drevak.errors.push(text); console.error(text); },
  onFlip: function () {
    if (drevak.firstFlipMs === null) {
      drevak.firstFlipMs = performance.now();  // since the page's navigation began
      statusBox.hidden = true;
      progress.remove();
      canvas.focus();
      startServiceWorker();
    }
    drevak.flips++;
    if (window.onDrevakFlip) window.onDrevakFlip(canvas);
  },
  onExit: function (status) { gameEnded(status); },
  onAbort: function (what) { drevak.errors.push(String(what)); gameEnded(-1); }
};
canvas.addEventListener('click', function () { canvas.focus(); });
canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
// A script error before the first frame would otherwise leave "Loading..." up for ever.
window.addEventListener('error', function (e) {
  if (drevak.firstFlipMs === null && !drevak.ended) {
    drevak.errors.push(e.message);
    gameEnded(-1);
  }
});

// The service worker keeps the files for the next visit, registered once the
// game is up so that its work does not slow the first frame. A page that came
// from the network first puts the files it fetched in the worker's cache, as
// they came (the worker checks each before it keeps it). A worker of a newly
// published build is told to take over as soon as it has its files: this page
// has all of its own by now, and the next visit is the new build.
function startServiceWorker() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  function takeOver(worker) {
    if (!worker) return;
    if (worker.state === 'installed') worker.postMessage('take over');
    else worker.addEventListener('statechange', function () { takeOver(worker); }, {once: true});
  }
  var handedOver = navigator.serviceWorker.controller || !window.caches ? Promise.resolve() :
    caches.open('drevak').then(function (cache) {
      return Promise.all(Object.keys(fetched).map(function (name) {
        return cache.put(name, new Response(fetched[name][0], {headers: {'Content-Type': fetched[name][1]}}));
      }));
    }).catch(function (e) { console.warn('service worker cache: ' + e.message); });
  handedOver.then(function () {
    fetched = {};
    return navigator.serviceWorker.register('sw.js');
  }).then(function (registration) {
    takeOver(registration.waiting || registration.installing);
    registration.addEventListener('updatefound', function () { takeOver(registration.installing); });
  }).catch(function (e) { console.warn('service worker: ' + e.message); });
}

// The wasm and the data are fetched at once; the game's script runs when the
// data has come whole (it takes the data as it starts).
if (location.protocol === 'file:') {  // the browser fetches no data for a page opened from a file
  drevak.errors.push('the page must come from a web server (make web-play), not from a file');
  gameEnded(-1);
} else {
  var wasm = fetchFile('drevak.wasm').then(function (r) { return r.arrayBuffer(); });
  wasm.catch(function (e) { fileFailed('drevak.wasm', e.message); });
  Module.instantiateWasm = function (imports, receive) {
    wasm.then(function (bytes) {
      fetched['drevak.wasm'] = [bytes, 'application/wasm'];
      return WebAssembly.instantiate(bytes, imports).then(function (made) { receive(made.instance, made.module); }, function (e) {
        fileFailed('drevak.wasm', 'not a WebAssembly module this game can run (' + e.message + ')');
      });
    }, function () {});
    return {};
  };
  fetchData().then(function (data) {
    fetched['drevak.data'] = [data, 'application/octet-stream'];
    Module.getPreloadedPackage = function (name, size) {
      if (size === data.byteLength) return data;
      fileFailed('drevak.js', 'of another build than the page (it takes ' + size + ' bytes of data, the page ' +
                 data.byteLength + ')');
      throw new Error('drevak.js is of another build');
    };
    recordGameListeners();
    var script = document.createElement('script');
    script.src = 'drevak.js';
    script.onerror = scriptFailed;
    document.body.appendChild(script);
  }, function (e) {
    fileFailed('drevak.data', e.message);
    fetchFile('drevak.js').catch(function () { scriptFailed(); });
  });
}
