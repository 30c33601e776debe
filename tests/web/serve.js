// A small static server for build-web/ on 127.0.0.1, as a static host would
// serve it: the gzipped copy of a file with Content-Encoding: gzip when the
// browser takes it, the file itself otherwise, each with its Content-Type,
// nosniff and its validators (ETag, Last-Modified: a browser that has the
// file is answered 304 Not Modified); a folder asked for without its slash is
// sent to the address with it. Only regular files inside the folder are
// served, nothing above it.
//   node tests/web/serve.js FOLDER [PORT] [SECONDS]   (make web-play; PORT 0 = any free one)
// The browser test requires it and calls serve() itself, with a hook that
// answers some requests its own way (a host's faults), and options:
// {validators: false} serves as a host that sends none; server.serveFrom(FOLDER)
// serves another folder from then on (a newly published build).
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// A regular file's stat, or null.
function regularFile(file) {
  try {
    const st = fs.statSync(file);
    return st.isFile() ? st : null;
  } catch (e) {
    return null;
  }
}

// Resolves the request's path inside root; null for anything outside it.
function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch (e) {
    return null;
  }
  if (name.endsWith('/')) name += 'index.html';
  if (name.includes('\0')) return null;
  const file = path.resolve(root, '.' + name);
  return file.startsWith(root + path.sep) ? file : null;
}

// Starts serving root on 127.0.0.1:port; resolves to the server once it
// listens (server.address().port is the port taken). hook(req, res), if
// given, sees each request first and returns true where it has answered it.
function serve(root, port, hook, {validators = true} = {}) {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    if (hook && hook(req, res)) return;
    const file = fileFor(root, req.url);
    const type = file && types[path.extname(file)];
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {Allow: 'GET, HEAD'});
      res.end();
      return;
    }
    if (file && !type && regularFile(path.join(file, 'index.html'))) {
      const url = new URL(req.url, 'http://127.0.0.1');
      res.writeHead(301, {Location: url.pathname + '/' + url.search});
      res.end();
      return;
    }
    const plain = type ? regularFile(file) : null;
    if (!plain) {
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found\n');
      return;
    }
    const headers = {'Content-Type': type, 'X-Content-Type-Options': 'nosniff', 'Cache-Control': 'no-cache',
                     Vary: 'Accept-Encoding'};
    let sent = file, st = plain;
    const gz = regularFile(file + '.gz');
    if (gz && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      sent = file + '.gz';
      st = gz;
      headers['Content-Encoding'] = 'gzip';
    }
    if (validators) {
      headers.ETag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${sent === file ? '' : '-gz'}"`;
      headers['Last-Modified'] = st.mtime.toUTCString();
      const since = Date.parse(req.headers['if-modified-since'] || '');
      const match = req.headers['if-none-match'];
      if (match ? match.split(/\s*,\s*/).includes(headers.ETag) : since >= Math.floor(st.mtimeMs / 1000) * 1000) {
        delete headers['Content-Type'];
        res.writeHead(304, headers);
        res.end();
        return;
      }
    }
    headers['Content-Length'] = st.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(sent).on('error', () => res.destroy()).pipe(res);
  });
  server.serveFrom = folder => { root = path.resolve(folder); };
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const [folder, portText = '0', secondsText = '0'] = process.argv.slice(2);
  const port = Number(portText), seconds = Number(secondsText);
  if (!folder || !regularFile(path.join(folder, 'index.html')) || !Number.isInteger(port) || port < 0 ||
      port > 65535 || !(seconds >= 0)) {
    console.error('usage: serve.js FOLDER [PORT] [SECONDS]  (FOLDER holding index.html, PORT 0 for any)');
    process.exit(2);
  }
  serve(folder, port).then(server => {
    console.log(`drevak: playing at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
    if (seconds > 0) setTimeout(() => process.exit(0), seconds * 1000).unref();
  }, e => {
    console.error(`serve.js: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
  });
}
