// The browser build played in headless Chromium (make test-web): the page is
// loaded from a local server, its first frame must be the native replay tool's
// first title frame pixel for pixel, then Space starts a game (the HUD shows),
// a held Left moves the ship, a hidden tab stands still and goes on where it
// was, P shows the pause screen, Escape there brings the title back, and
// Escape on the title ends the game (the page says so and offers to start
// again, with the focus on the offer: a click, Enter and Space each reload it).
// Then, each in a browser context of its own: a phone held sideways and
// upright (the touch controls' layout, a tap of Space starts a game, two
// touches steer on a slant, P pauses, the title's chords; the buttons' names
// and captions), a stubbed gamepad, a slow network (the progress grows), a
// returning player (the bytes of each visit counted per file: one download
// per file, the service worker's cache by content, later builds published,
// damaged copies), a host without validators, and a host's faults (files
// missing, wrongly typed, short, or a page address without its slash), each
// named on the page. Reports the load time, the title's flips per second, the
// first frame's time on a warm cache and the bytes of the visits. Every wait
// is bounded; any failed check ends the run with status 1.
//   node tests/web/play.js SITE BUILD    (SITE: a web build, BUILD: a native build with
//                                        drevak-replay and its baked data/)
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const {serve} = require('./serve.js');

const [site, build] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!site || !build) {
  console.error('usage: play.js SITE BUILD');
  process.exit(2);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const data = path.join(build, 'data');
const W = 800, H = 600;
const wholeRunMs = 300000;   // the run's bound, whatever hangs
const stepWaitMs = 15000;    // the bound of each wait for a screen

const sleep = ms => new Promise(r => setTimeout(r, ms));
let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures++;
  return ok;
}

// A BMP file (24- or 32-bit, uncompressed or with the screen's bit fields) as
// {w, h, rgb: Uint8Array of w*h*3}.
function readBmp(file) {
  const b = fs.readFileSync(file);
  const off = b.readUInt32LE(10), w = b.readInt32LE(18), hs = b.readInt32LE(22), bpp = b.readUInt16LE(28);
  const h = Math.abs(hs), bytes = bpp / 8, stride = (w * bytes + 3) & ~3;
  if (b.toString('latin1', 0, 2) !== 'BM' || (bpp !== 24 && bpp !== 32)) throw new Error(`${file}: not a 24/32-bit BMP`);
  const rgb = new Uint8Array(w * h * 3);
  for (let y = 0; y < h; y++) {
    const row = off + (hs > 0 ? h - 1 - y : y) * stride;
    for (let x = 0; x < w; x++) {
      const o = row + x * bytes, t = (y * w + x) * 3;
      rgb[t] = b[o + 2]; rgb[t + 1] = b[o + 1]; rgb[t + 2] = b[o];
    }
  }
  return {w, h, rgb};
}

// The canvas's RGBA bytes as {w, h, rgb}; `frame` names a page variable
// holding an ImageData instead of the canvas.
async function grab(page, frame) {
  const b64 = await page.evaluate(name => {
    const img = name ? window[name]
      : document.getElementById('canvas').getContext('2d').getImageData(0, 0, 800, 600);
    if (!img) return null;
    let s = '';
    for (let i = 0; i < img.data.length; i += 0x8000)
      s += String.fromCharCode.apply(null, img.data.subarray(i, i + 0x8000));
    return btoa(s);
  }, frame || null);
  if (!b64) return null;
  const rgba = Buffer.from(b64, 'base64'), rgb = new Uint8Array(W * H * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
    rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
  }
  return {w: W, h: H, rgb};
}

function at(img, x, y) {
  const o = (y * img.w + x) * 3;
  return [img.rgb[o], img.rgb[o + 1], img.rgb[o + 2]];
}

// Does the picture's every opaque (not magenta) pixel show unchanged at x, y?
function shows(frame, pic, x, y) {
  if (x < 0 || y < 0 || x + pic.w > frame.w || y + pic.h > frame.h) return false;
  for (let py = 0; py < pic.h; py++)
    for (let px = 0; px < pic.w; px++) {
      const p = (py * pic.w + px) * 3;
      if (pic.rgb[p] === 255 && pic.rgb[p + 1] === 0 && pic.rgb[p + 2] === 255) continue;
      const f = ((y + py) * frame.w + x + px) * 3;
      if (frame.rgb[f] !== pic.rgb[p] || frame.rgb[f + 1] !== pic.rgb[p + 1] || frame.rgb[f + 2] !== pic.rgb[p + 2])
        return false;
    }
  return true;
}

// The x where one of the pictures shows on row y, or null.
function findOnRow(frame, pics, y) {
  for (let x = 0; x < frame.w; x++)
    if (pics.some(p => shows(frame, p, x, y))) return x;
  return null;
}

// The HUD's marks in a game frame: every pixel of its text in pure red or pure
// yellow (glyph pixels of full coverage, the same over any background) in the
// boxes of "Last Kill:" (top right) and "Score: ..." (bottom right).
function hudMarks(frame) {
  const marks = [];
  const boxes = [[650, 0, 800, 40], [690, 565, 800, 600]];
  for (const [x0, y0, x1, y1] of boxes)
    for (let y = y0; y < y1; y++)
      for (let x = x0; x < x1; x++) {
        const [r, g, b] = at(frame, x, y);
        if (r === 255 && b === 0 && (g === 0 || g === 255)) marks.push([x, y, g]);
      }
  return marks;
}

function showsMarks(frame, marks) {
  return marks.every(([x, y, g]) => { const p = at(frame, x, y); return p[0] === 255 && p[1] === g && p[2] === 0; });
}

// Pixels that differ between two frames, and the largest channel difference.
function compare(a, b) {
  let differ = 0, most = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    const d = Math.max(Math.abs(a.rgb[i] - b.rgb[i]), Math.abs(a.rgb[i + 1] - b.rgb[i + 1]),
                       Math.abs(a.rgb[i + 2] - b.rgb[i + 2]));
    if (d) { differ++; most = Math.max(most, d); }
  }
  return {differ, most};
}

// Polls the canvas until test(frame) holds; the last frame and whether it held.
async function waitFor(page, test, ms = stepWaitMs) {
  const until = Date.now() + ms;
  let frame;
  do {
    frame = await grab(page);
    if (test(frame)) return {ok: true, frame};
    await sleep(50);
  } while (Date.now() < until);
  return {ok: false, frame};
}

async function press(page, key, holdMs = 150) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
}

// The reference frames: drevak-replay in a folder of its own that links the
// baked data (a replay writes its shots only where it runs).
function referenceFrames(tmp) {
  const folder = path.join(tmp, 'replay');
  fs.mkdirSync(folder);
  for (const d of ['Graphics', 'font1', 'font2']) fs.symlinkSync(path.join(data, d), path.join(folder, d));
  const dump = execFileSync(path.join(build, 'drevak-replay'), [path.join(__dirname, 'reference.txt')],
                            {cwd: folder, timeout: 60000, env: {...process.env, SDL_VIDEODRIVER: 'dummy'}});
  const state = JSON.parse(dump.toString().trim().split('\n').pop());
  execFileSync(path.join(build, 'drevak-replay'), [path.join(__dirname, 'hard.txt')],
               {cwd: folder, timeout: 60000, env: {...process.env, SDL_VIDEODRIVER: 'dummy'}});
  return {title: readBmp(path.join(folder, 'title.bmp')), game: readBmp(path.join(folder, 'game.bmp')),
          hard: readBmp(path.join(folder, 'hard.bmp')), player: state.player};
}

// Where the ship shows in a frame, {x, y}, or null (a search of the lower
// part of the screen, where the ship flies).
function findShip(frame, ships) {
  for (let y = 300; y < frame.h; y++) {
    const x = findOnRow(frame, ships, y);
    if (x !== null) return {x, y};
  }
  return null;
}

// The page's layout: the canvas's box, each touch control's box and label,
// whether the keys' line shows, and the viewport.
async function layout(page) {
  return page.evaluate(() => {
    const box = e => { const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, width: r.width, height: r.height}; };
    const shown = e => e.offsetParent !== null && getComputedStyle(e).visibility !== 'hidden';
    return {touch: document.documentElement.classList.contains('touch'), canvas: box(document.getElementById('canvas')),
            keysShown: shown(document.getElementById('keys')), view: {width: innerWidth, height: innerHeight},
            buttons: [...document.querySelectorAll('.pad button')].map(b => ({
              label: b.getAttribute('aria-label'), shown: shown(b), ...box(b),
              // Each piece of text the button shows, with its size in CSS px.
              texts: [b, ...b.querySelectorAll('*')].flatMap(e => [...e.childNodes]
                .filter(n => n.nodeType === Node.TEXT_NODE && n.textContent.trim())
                .map(n => ({text: n.textContent.trim(), px: parseFloat(getComputedStyle(e).fontSize)})))}))};
  });
}

// Each button's accessible name: the text it shows, then the key it stands for.
const touchLabels = ['Left', 'Right', 'Up', 'Down', 'Fire (Space)', 'Heavy (Left Ctrl)', 'Shield (Caps Lock)', 'Pause (P)',
                     'Esc (Escape)', 'Next (Return)', 'Credits (Left Ctrl+C)', 'Hard (Left Ctrl+H)'];

// A phone's layout: every control shown, of at least 44 CSS px, none over the
// picture, the whole 4:3 picture in the window, the keys' line hidden.
function checkPhoneLayout(l, held) {
  const inside = (a, v) => a.x >= -0.5 && a.y >= -0.5 && a.x + a.width <= v.width + 0.5 && a.y + a.height <= v.height + 0.5;
  const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  const labels = l.buttons.map(b => b.label);
  check(touchLabels.every(name => labels.includes(name)), `${held}: a button for each key`, labels.join(', '));
  const bad = l.buttons.filter(b => !b.shown || b.width < 44 || b.height < 44 || !inside(b, l.view) || overlap(b, l.canvas));
  check(bad.length === 0, `${held}: every control shown, at least 44 px, in the window and off the picture`,
        JSON.stringify(bad));
  // A word the button shows is in its name (a voice user says what they see);
  // the arrows' glyphs stand for their names.
  const words = l.buttons.flatMap(b => b.texts.filter(t => /\w/.test(t.text)).map(t => ({...t, label: b.label})));
  const misnamed = words.filter(w => !w.label.includes(w.text));
  check(words.length >= 15 && misnamed.length === 0, `${held}: each button's name holds the words it shows`,
        JSON.stringify(misnamed));
  const small = l.buttons.flatMap(b => b.texts).filter(t => t.px < 12);
  check(small.length === 0, `${held}: every caption at least 12 CSS px`, JSON.stringify(small));
  const c = l.canvas;
  check(inside(c, l.view) && Math.abs(c.width / c.height - 4 / 3) < 0.01 && c.width >= l.view.width * 0.45 &&
        !l.keysShown, `${held}: the whole 4:3 picture in the window, the keys' line hidden`, JSON.stringify(c));
}

// Touches through the browser's own touch input: the centres of the buttons
// named, held together for holdMs, then all let go.
async function touchHold(page, cdp, labels, holdMs = 300) {
  const points = [];
  for (const [i, label] of labels.entries()) {
    const b = await page.evaluate(name => {
      const button = document.querySelector(`.pad button[aria-label="${name}"]`);
      const r = button && button.getBoundingClientRect();
      return r && {x: r.x + r.width / 2, y: r.y + r.height / 2};
    }, label);
    if (!b) {
      check(false, `a touch button "${label}"`);
      return;
    }
    points.push({x: b.x, y: b.y, id: i + 1});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: points.slice()});
  }
  await sleep(holdMs);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

// The title's "HARD Mode On" line: its pure red glyph pixels in the replay's
// frame with hard mode on, the same over any part of the moving stars.
function hardMarks(hard) {
  const marks = [];
  for (let y = 235; y < 265; y++)
    for (let x = 320; x < 560; x++)
      if (at(hard, x, y).join() === '255,0,0') marks.push([x, y, 0]);
  return marks;
}

async function phonePage(browser, url, viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({...viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
  await page.goto(url, {timeout: stepWaitMs});
  await page.waitForFunction(() => window.drevak && drevak.firstFlipMs !== null, {timeout: stepWaitMs});
  return {context, page};
}

// A phone held sideways (844x390) and upright: the controls, a tap of Space
// starts a game, two held at once steer on a slant, P pauses, Escape there
// brings the title back, and the title's chords by touch (Left Ctrl with H
// turns hard mode on and off, with C shows the credits).
async function touchPlay(browser, url, ref, {logo, pause, ships, marks}) {
  const {context, page} = await phonePage(browser, url, {width: 844, height: 390});
  try {
    const cdp = await page.createCDPSession();
    checkPhoneLayout(await layout(page), 'sideways');
    await page.evaluate(() => {
      window.keyLog = [];
      for (const type of ['keydown', 'keyup']) window.addEventListener(type, e => keyLog.push(`${type} ${e.code}`), true);
    });

    const hard = hardMarks(ref.hard);
    check(hard.length > 10 && !showsMarks(ref.title, hard), 'the hard mode marks tell it from the plain title',
          `${hard.length} pixels`);
    await touchHold(page, cdp, ['Hard (Left Ctrl+H)']);
    let seen = await waitFor(page, f => showsMarks(f, hard));
    const log = await page.evaluate(() => keyLog.splice(0));
    check(seen.ok && log.join() === 'keydown ControlLeft,keydown KeyH,keyup KeyH,keyup ControlLeft',
          'touch: Left Ctrl+H holds both keys and turns hard mode on', log.join(', '));
    await touchHold(page, cdp, ['Hard (Left Ctrl+H)']);
    seen = await waitFor(page, f => !showsMarks(f, hard));
    check(seen.ok, 'touch: Left Ctrl+H again turns it off');

    await touchHold(page, cdp, ['Fire (Space)']);
    seen = await waitFor(page, f => showsMarks(f, marks));
    check(seen.ok, 'touch: a tap of Space starts a game');
    const start = findShip(seen.frame, ships);
    await touchHold(page, cdp, ['Left', 'Up'], 800);
    seen = await waitFor(page, f => { const s = findShip(f, ships); return s && start && s.x < start.x - 20 && s.y < start.y - 10; });
    check(seen.ok, 'touch: Left and Up held together move the ship up and left',
          `${JSON.stringify(start)} -> ${JSON.stringify(findShip(seen.frame, ships))}`);

    await touchHold(page, cdp, ['Pause (P)']);
    seen = await waitFor(page, f => shows(f, pause, 270, 200));
    check(seen.ok, 'touch: a tap of P pauses');

    await page.setViewport({width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1});
    await sleep(200);
    checkPhoneLayout(await layout(page), 'upright');
    await touchHold(page, cdp, ['Esc (Escape)']);
    seen = await waitFor(page, f => shows(f, logo, 180, 80) && !shows(f, pause, 270, 200));
    check(seen.ok, 'touch upright: Escape in the pause brings the title back');
    await sleep(300);
    await touchHold(page, cdp, ['Credits (Left Ctrl+C)']);
    seen = await waitFor(page, f => !shows(f, logo, 180, 80) && !showsMarks(f, marks));
    check(seen.ok, 'touch: Left Ctrl+C shows the credits');
  } finally {
    await context.close();
  }
}

// A gamepad of the standard mapping, stubbed: none at first, then one
// connects; its button 0 starts a game, its stick steers, Start pauses.
async function gamepadPlay(browser, url, {ships, marks, pause}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    await page.evaluateOnNewDocument(() => {
      window.testPad = {id: 'test pad', index: 0, connected: false, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
                        buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
      navigator.getGamepads = () => [testPad.connected ? testPad : null, null, null, null];
    });
    await page.goto(url, {timeout: stepWaitMs});
    await page.waitForFunction(() => window.drevak && drevak.firstFlipMs !== null, {timeout: stepWaitMs});
    const pad = (fn, arg) => page.evaluate(fn, arg);
    await pad(() => { testPad.connected = true; window.dispatchEvent(new Event('gamepadconnected')); });
    const button = async (n, holdMs = 300) => {
      await pad(i => { testPad.buttons[i].pressed = true; testPad.buttons[i].value = 1; }, n);
      await sleep(holdMs);
      await pad(i => { testPad.buttons[i].pressed = false; testPad.buttons[i].value = 0; }, n);
    };
    await button(0);
    let seen = await waitFor(page, f => showsMarks(f, marks));
    check(seen.ok, 'gamepad: button 0 starts a game');
    const start = findShip(seen.frame, ships);
    await pad(() => { testPad.axes[0] = -1; });
    await sleep(800);
    await pad(() => { testPad.axes[0] = 0; });
    seen = await waitFor(page, f => { const s = findShip(f, ships); return s && start && s.x < start.x - 20; });
    check(seen.ok, 'gamepad: the left stick steers', `${JSON.stringify(start)} -> ${JSON.stringify(findShip(seen.frame, ships))}`);
    await button(9);
    seen = await waitFor(page, f => shows(f, pause, 270, 200));
    check(seen.ok, 'gamepad: Start pauses');
  } finally {
    await context.close();
  }
}

// A slow network: the progress bar shows the data coming, then goes with the first frame.
async function throttledLoad(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  try {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 20, downloadThroughput: 1000000, uploadThroughput: 1000000});
    await page.evaluateOnNewDocument(() => {
      window.progressSeen = [];
      const timer = setInterval(() => {
        const bar = document.getElementById('progress');
        if (bar && progressSeen[progressSeen.length - 1] !== bar.value) progressSeen.push(bar.value);
        if (window.drevak && drevak.firstFlipMs !== null) clearInterval(timer);
      }, 20);
    });
    await page.goto(url, {timeout: stepWaitMs});
    await page.waitForFunction(() => window.drevak && drevak.firstFlipMs !== null, {timeout: 30000});
    const seen = await page.evaluate(() => ({values: progressSeen, max: drevak.dataBytes,
                                             gone: !document.getElementById('progress')}));
    const v = seen.values;
    const growing = v.length >= 4 && v.every((x, i) => i === 0 || x > v[i - 1]) && v[v.length - 1] === seen.max &&
                    v[1] < seen.max / 2;
    check(growing && seen.gone, 'a slow network: the progress grows to the whole data and goes with the first frame',
          `${v.length} values: ${v.slice(0, 4).join(', ')} ... ${v[v.length - 1]} of ${seen.max}`);
  } finally {
    await context.close();
  }
}

// The files the page serves, each kept by the service worker.
const servedFiles = ['index.html', 'drevak.js', 'drevak.wasm', 'drevak.data', 'sw.js', 'style.css', 'loader.js',
                     'touch.js', 'gamepad.js', 'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];
const repo = path.join(__dirname, '..', '..');
const sha256 = file => require('crypto').createHash('sha256').update(fs.readFileSync(file)).digest('hex');

// A server hook that logs each request as it is answered, {name, status,
// bytes of the body sent}, then hands it on to next (if given).
function logging(log, next) {
  return (req, res) => {
    const name = new URL(req.url, 'http://x').pathname.replace(/^\//, '') || 'index.html';
    let bytes = 0;
    const write = res.write, end = res.end;
    res.write = function (chunk, ...rest) { if (chunk) bytes += chunk.length; return write.call(this, chunk, ...rest); };
    res.end = function (chunk, ...rest) {
      if (chunk && typeof chunk !== 'function') bytes += chunk.length;
      return end.call(this, chunk, ...rest);
    };
    res.on('finish', () => log.push({name, status: res.statusCode, bytes}));
    return next ? next(req, res) : false;
  };
}

// A log's requests and body bytes per file, and its bytes in all.
function tally(log) {
  const files = {};
  let bytes = 0;
  for (const r of log) {
    const f = files[r.name] || (files[r.name] = {requests: 0, bytes: 0});
    f.requests++;
    f.bytes += r.bytes;
    bytes += r.bytes;
  }
  return {files, bytes};
}

// A build published after site's: its served files copied, changed by
// change(folder), its page and worker written again by the build's own
// script (cmake/web-page.cmake) and its changed files gzipped again.
function publishedSite(site, folder, change) {
  fs.mkdirSync(folder);
  for (const name of servedFiles)
    for (const file of [name, name + '.gz'])
      if (fs.existsSync(path.join(site, file))) fs.copyFileSync(path.join(site, file), path.join(folder, file));
  change(folder);
  execFileSync('cmake', [`-DSOURCE=${path.join(repo, 'platform', 'web')}`, `-DBUILD=${folder}`, '-P',
                         path.join(repo, 'cmake', 'web-page.cmake')]);
  for (const name of servedFiles) {
    const file = path.join(folder, name);
    if (fs.existsSync(file + '.gz') && fs.readFileSync(file + '.gz').length &&
        !zlib.gunzipSync(fs.readFileSync(file + '.gz')).equals(fs.readFileSync(file)))
      fs.writeFileSync(file + '.gz', zlib.gzipSync(fs.readFileSync(file), {level: 9}));
  }
  const page = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  return {folder, build: /name="drevak-build" content="([0-9a-f]+)"/.exec(page)[1]};
}

// A code-only rebuild: drevak.js and drevak.wasm changed (a comment, a custom
// section), drevak.data as it was.
function codeChanged(folder) {
  fs.appendFileSync(path.join(folder, 'drevak.js'), '\n// rebuilt\n');
  const name = Buffer.from('rebuilt'), body = Buffer.concat([Buffer.from([name.length]), name]);
  fs.appendFileSync(path.join(folder, 'drevak.wasm'), Buffer.concat([Buffer.from([0, body.length]), body]));
}

// New data: one byte of the starfield's pixels changed.
function dataChanged(folder) {
  const js = fs.readFileSync(path.join(folder, 'drevak.js'), 'utf8');
  const [, start, end] = /"filename":"\/Graphics\/starfield.bmp","start":(\d+),"end":(\d+)/.exec(js);
  const data = fs.readFileSync(path.join(folder, 'drevak.data'));
  data[Math.floor((Number(start) + Number(end)) / 2)] ^= 1;
  fs.writeFileSync(path.join(folder, 'drevak.data'), data);
}

// The service worker's cache as the page sees it: each key's file name, the
// digest in its key, and its body's size and SHA-256.
async function cacheContents(page) {
  return page.evaluate(async () => {
    const hex = b => [...new Uint8Array(b)].map(x => x.toString(16).padStart(2, '0')).join('');
    const out = {names: await caches.keys(), entries: []};
    for (const name of out.names) {
      const cache = await caches.open(name);
      for (const request of await cache.keys()) {
        const url = new URL(request.url), body = await (await cache.match(request)).arrayBuffer();
        out.entries.push({cache: name, file: url.pathname.replace(/^\//, '') || 'index.html',
                          key: url.searchParams.get('sha256'), bytes: body.byteLength,
                          sha256: hex(await crypto.subtle.digest('SHA-256', body))});
      }
    }
    return out;
  });
}

// Does the cache hold every served file but the worker itself, once, whole,
// under its digest, and nothing else?
function holdsSite(contents, folder) {
  const want = servedFiles.filter(n => n !== 'sw.js');
  const e = contents.entries;
  return e.length === want.length && want.every(name => e.some(x => x.file === name &&
    x.sha256 === sha256(path.join(folder, name)) && x.key === x.sha256));
}

async function waitForCache(page, test, ms = stepWaitMs) {
  const until = Date.now() + ms;
  let contents;
  do {
    contents = await cacheContents(page).catch(() => null);
    if (contents && test(contents)) return {ok: true, contents};
    await sleep(200);
  } while (Date.now() < until);
  return {ok: false, contents};
}

const started = page => page.waitForFunction(() => window.drevak && (drevak.firstFlipMs !== null || drevak.ended),
                                             {timeout: stepWaitMs})
  .then(() => page.evaluate(() => ({ok: drevak.firstFlipMs !== null && !drevak.ended, build: drevak.build,
                                    said: document.getElementById('status').innerText})), () => ({ok: false}));

const bytesOf = t => `${t.bytes} bytes: ` + Object.entries(t.files).map(([n, f]) => `${n} ${f.requests}x ${f.bytes}`).join(', ');

// Returning players, each step in one browser context. A first visit
// downloads each file at most once and the service worker keeps every file
// whole under its digest; the next visits start from the cache (the first
// frame's time is measured), also with the server unreachable; a second
// visit downloads nothing but the worker's check; after a code-only rebuild
// the new build comes without drevak.data being fetched again; a damaged
// cache entry (cut in half, one byte changed) is dropped and fetched again; new data
// published while half uploaded (sent with status 200) is never kept, and the
// new build comes once the host has the whole file.
async function returningPlayer(browser, site, ref, tmp) {
  let down = false, halfOnce = null;
  const log = [];
  const server = await serve(site, 0, logging(log, (req, res) => {
    if (down) { req.socket.destroy(); return true; }
    if (halfOnce && new URL(req.url, 'http://x').pathname === '/drevak.data') {
      const data = fs.readFileSync(path.join(halfOnce, 'drevak.data'));
      halfOnce = null;
      res.writeHead(200, {'Content-Type': 'application/octet-stream', 'Content-Length': data.length >> 1});
      res.end(data.subarray(0, data.length >> 1));
      return true;
    }
    return false;
  }));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.createBrowserContext();
  const warm = [], visits = {};
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.onDrevakFlip = canvas => {
        if (!window.firstFrame) window.firstFrame = canvas.getContext('2d').getImageData(0, 0, 800, 600);
      };
    });
    await page.goto(url, {timeout: stepWaitMs});
    await started(page);
    let kept = await waitForCache(page, c => holdsSite(c, site));
    const first = tally(log.splice(0));
    visits.first = first.bytes;
    check(kept.ok && kept.contents.names.join() === 'drevak',
          'a first visit keeps every file whole in the worker\'s cache, under its digest',
          JSON.stringify(kept.contents && kept.contents.entries.map(e => `${e.file} ${e.bytes}`)));
    check(servedFiles.every(n => (first.files[n] || {requests: 0}).requests <= 1),
          'a first visit asks for each file at most once', bytesOf(first));
    for (let i = 0; i < 3; i++) {
      await page.reload({timeout: stepWaitMs});
      await started(page);
      warm.push(await page.evaluate(() => drevak.firstFlipMs));
    }
    check(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the next visits come from the service worker');
    log.splice(0);
    await page.reload({timeout: stepWaitMs});
    await started(page);
    await sleep(500);
    const second = tally(log.splice(0));
    visits.second = second.bytes;
    check(Object.keys(second.files).every(n => n === 'sw.js'), 'a second visit asks for nothing but (maybe) the worker',
          bytesOf(second));
    if (!kept.ok) return {warm, visits};  // nothing kept: the checks below would only wait out their bounds

    down = true;
    await page.reload({timeout: stepWaitMs});
    const offline = (await started(page)).ok;
    const frame = offline ? await grab(page, 'firstFrame') : null;
    const diff = frame ? compare(frame, ref.title) : {differ: -1};
    check(offline && diff.differ === 0, 'without a network the title comes, as the replay tool draws it',
          `${diff.differ} pixels differ`);
    down = false;

    // A code-only rebuild: the visit that finds it plays the old build and
    // fetches the new files; the next one is the new build.
    const code = publishedSite(site, path.join(tmp, 'code-rebuilt'), codeChanged);
    server.serveFrom(code.folder);
    await page.reload({timeout: stepWaitMs});
    await started(page);
    kept = await waitForCache(page, c => holdsSite(c, code.folder));
    await page.reload({timeout: stepWaitMs});
    const rebuilt = await started(page);
    const after = tally(log.splice(0));
    visits.codeRebuilt = after.bytes;
    check(kept.ok && rebuilt.ok && rebuilt.build === code.build && !after.files['drevak.data'] &&
          ['drevak.js', 'drevak.wasm', 'index.html'].every(n => (after.files[n] || {}).requests === 1),
          'after a code-only rebuild the next visits fetch the new code once, not the data, and play the new build',
          `${JSON.stringify(rebuilt)}; ${bytesOf(after)}`);

    // A damaged cache entry: served by no visit, fetched again.
    for (const [what, damage] of [['cut in half', 'half'], ['one byte changed', 'flip']]) {
      await page.evaluate(async how => {
        for (const name of await caches.keys()) {
          const cache = await caches.open(name);
          for (const request of await cache.keys()) {
            if (!/\/drevak\.data$/.test(new URL(request.url).pathname)) continue;
            const bytes = new Uint8Array(await (await cache.match(request)).arrayBuffer());
            if (how === 'flip') bytes[bytes.length >> 1] ^= 1;
            await cache.put(request, new Response(how === 'half' ? bytes.subarray(0, bytes.length >> 1) : bytes));
          }
        }
      }, damage);
      // Cut short, the copy is dropped before it is served, and fetched at
      // once; changed, it is dropped once its digest is checked after the
      // start, and fetched at the next visit.
      const whole = sha256(path.join(code.folder, 'drevak.data'));
      await page.reload({timeout: stepWaitMs});
      const found = await started(page);
      const dropped = await waitForCache(page, c => c.entries.every(e => e.file !== 'drevak.data' || e.sha256 === whole));
      await page.reload({timeout: stepWaitMs});
      const next = await started(page);
      kept = await waitForCache(page, c => holdsSite(c, code.folder));
      const fetched = tally(log.splice(0)).files['drevak.data'];
      check(found.ok && dropped.ok && next.ok && kept.ok && fetched && fetched.requests === 1,
            `a cached drevak.data ${what} is dropped and fetched again once, every visit playing`,
            JSON.stringify({found, next, fetched}));
    }

    // New data published while its upload is half done (the host sends the
    // half with status 200), whole from the next request on.
    const data = publishedSite(code.folder, path.join(tmp, 'data-rebuilt'), dataChanged);
    server.serveFrom(data.folder);
    halfOnce = data.folder;
    // Each visit plays the build its worker has, and the browser looks for
    // the new worker; a visit is over once that worker has its files or has
    // failed to get them.
    const newData = sha256(path.join(data.folder, 'drevak.data')), seen = [];
    for (let i = 0; i < 5 && !(seen.length && seen[seen.length - 1].build === data.build); i++) {
      await page.reload({timeout: stepWaitMs});
      seen.push(await started(page));
      await page.waitForFunction(async digest => {
        const registration = await navigator.serviceWorker.getRegistration();
        const keys = (await (await caches.open('drevak')).keys()).map(r => r.url);
        return registration && !registration.installing && !registration.waiting &&
               keys.some(url => url.endsWith(`/drevak.data?sha256=${digest}`));
      }, {timeout: 5000, polling: 200}, newData).catch(() => {});
    }
    kept = await waitForCache(page, c => holdsSite(c, data.folder));
    check(seen.every(v => v.ok) && seen[seen.length - 1].build === data.build && kept.ok && halfOnce === null,
          'new data sent half with status 200 is never kept: every visit plays, the new build once it came whole',
          JSON.stringify(seen));
  } finally {
    await context.close();
    server.close();
  }
  return {warm, visits};
}

// A first visit to a host that sends no validators (no ETag, no
// Last-Modified), which sends drevak.data half (with status 200) from its
// second request on: no file is downloaded twice, and the next visit plays.
async function hostWithoutValidators(browser, site) {
  const log = [];
  const server = await serve(site, 0, logging(log, (req, res) => {
    if (new URL(req.url, 'http://x').pathname !== '/drevak.data' || log.filter(r => r.name === 'drevak.data').length < 1)
      return false;
    const data = fs.readFileSync(path.join(site, 'drevak.data'));
    res.writeHead(200, {'Content-Type': 'application/octet-stream', 'Content-Length': data.length >> 1});
    res.end(data.subarray(0, data.length >> 1));
    return true;
  }), {validators: false});
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/`, {timeout: stepWaitMs});
    const first = await started(page);
    const kept = await waitForCache(page, c => holdsSite(c, site));
    const t = tally(log);
    check(first.ok && kept.ok && servedFiles.every(n => (t.files[n] || {requests: 0}).requests <= 1),
          'a host without validators: a first visit downloads each file at most once, and keeps them', bytesOf(t));
    await page.reload({timeout: stepWaitMs});
    const next = await started(page);
    check(next.ok, 'a host without validators, its data sent half after the first download: the next visit plays',
          JSON.stringify(next));
  } finally {
    await context.close();
    server.close();
  }
}

// A host's faults, each on a server of its own: the page must name every
// file that failed with what failed, start no game, and offer to start again.
async function faults(browser, site) {
  const bytes = fs.statSync(path.join(site, 'drevak.data')).size;
  const pathOf = req => new URL(req.url, 'http://x').pathname;
  const missing = name => (req, res) => {
    if (pathOf(req) !== `/${name}`) return false;
    res.writeHead(404, {'Content-Type': 'text/plain'});
    res.end('not found\n');
    return true;
  };
  const shortData = cut => (req, res) => {
    if (pathOf(req) !== '/drevak.data') return false;
    const data = fs.readFileSync(path.join(site, 'drevak.data')).subarray(0, bytes - cut);
    res.writeHead(200, {'Content-Type': 'application/octet-stream', 'Content-Length': data.length});
    res.end(data);
    return true;
  };
  const incomplete = cut => new RegExp(`drevak\\.data: the game's data is incomplete \\(${bytes - cut} of ${bytes} bytes\\)`);
  // Columns: what the host does wrong, its hook, the page's path, what the page must say.
  const cases = [
    ['drevak.js missing', missing('drevak.js'), '/', [/drevak\.js: HTTP 404/]],
    ['drevak.js served as text/plain with nosniff', (req, res) => {
      if (pathOf(req) !== '/drevak.js') return false;
      res.writeHead(200, {'Content-Type': 'text/plain', 'X-Content-Type-Options': 'nosniff'});
      res.end(fs.readFileSync(path.join(site, 'drevak.js')));
      return true;
    }, '/', [/drevak\.js: served as text\/plain with X-Content-Type-Options: nosniff/]],
    ['drevak.wasm missing', missing('drevak.wasm'), '/', [/drevak\.wasm: HTTP 404/]],
    ['drevak.data missing', missing('drevak.data'), '/', [/drevak\.data: HTTP 404/]],
    ['drevak.data 2 bytes short', shortData(2), '/', [incomplete(2)]],
    ['drevak.data 100000 bytes short', shortData(100000), '/', [incomplete(100000)]],
    // The page at /game, its files in /game/: without the slash the browser looks for them in /.
    ['a sub-path without its slash', (req, res) => {
      const name = pathOf(req);
      if (name === '/game') {
        res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
        res.end(fs.readFileSync(path.join(site, 'index.html')));
        return true;
      }
      if (name.startsWith('/game/')) { req.url = req.url.slice('/game'.length); return false; }
      res.writeHead(404, {'Content-Type': 'text/plain'});
      res.end('not found\n');
      return true;
    }, '/game', [/loader\.js: it did not load/, /no slash at its end/]],
  ];
  const context = await browser.createBrowserContext();
  try {
    for (const [what, hook, where, says] of cases) {
      const server = await serve(site, 0, hook);
      try {
        const page = await context.newPage();
        await page.goto(`http://127.0.0.1:${server.address().port}${where}`, {timeout: stepWaitMs});
        const all = says.map(re => re.source).join('|');
        const said = await page.waitForFunction(n => window.drevak && drevak.ended && drevak.failed.length >= n,
                                                {timeout: stepWaitMs}, says.length - (where === '/game' ? 1 : 0))
          .then(() => sleep(300))
          .then(() => page.evaluate(() => ({text: document.getElementById('status').innerText, flips: drevak.flips,
                                            focused: document.activeElement && document.activeElement.id})), () => null);
        check(said && /could not start/.test(said.text) && says.every(re => re.test(said.text)) && said.flips === 0 &&
              said.focused === 'again', `${what}: the page names what failed and starts no game`,
              said ? JSON.stringify(said) : `nothing said (${all})`);
        await page.close();
      } finally {
        server.close();
      }
    }
  } finally {
    await context.close();
  }
}

async function main() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'drevak-web-'));
  let browser = null, server = null, warmFirstFlips = [];
  const watchdog = setTimeout(() => {
    console.error(`play.js: the run took over ${wholeRunMs / 1000} s: stopped`);
    if (browser && browser.process()) browser.process().kill('SIGKILL');
    process.exit(1);
  }, wholeRunMs);
  try {
    const ref = referenceFrames(tmp);
    const logo = readBmp(path.join(data, 'Graphics/game/logo1.bmp'));
    const pause = readBmp(path.join(data, 'Graphics/game/pause.bmp'));
    const ships = [1, 2].map(n => readBmp(path.join(data, `Graphics/player${n}.bmp`)));
    const marks = hudMarks(ref.game);
    check(marks.length > 50 && !showsMarks(ref.title, marks), 'the HUD marks tell a game from the title',
          `${marks.length} pixels`);
    check(shows(ref.game, ships[0], ref.player.x, ref.player.y) || shows(ref.game, ships[1], ref.player.x, ref.player.y),
          'the replay shows the ship where its dump says', `${ref.player.x}, ${ref.player.y}`);

    server = await serve(site, 0);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(tmp, 'profile')}`,
                  `--window-size=${W},${H}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // Chromium's sandbox refuses root
    browser = await puppeteer.launch({executablePath: chromium, headless: true, ignoreDefaultArgs: true, args,
                                      defaultViewport: {width: W, height: H + 60}, timeout: 30000,
                                      protocolTimeout: 30000, pipe: true});
    const page = await browser.newPage();
    const pageErrors = [];
    page.on('pageerror', e => pageErrors.push(e.message));
    // Keeps the first flipped frame: the game has drawn more by the time the test looks.
    await page.evaluateOnNewDocument(() => {
      window.onDrevakFlip = canvas => {
        if (!window.firstFrame) window.firstFrame = canvas.getContext('2d').getImageData(0, 0, 800, 600);
      };
    });

    const loadStart = Date.now();
    await page.goto(url, {timeout: stepWaitMs});
    await page.waitForFunction(() => window.drevak && window.drevak.firstFlipMs !== null, {timeout: stepWaitMs});
    const loadWallMs = Date.now() - loadStart;
    const firstFlipMs = await page.evaluate(() => drevak.firstFlipMs);

    const first = await grab(page, 'firstFrame');
    const diff = compare(first, ref.title);
    check(diff.differ === 0, 'the first frame is the replay tool\'s first title frame',
          `${diff.differ} pixels differ, by up to ${diff.most}`);

    const f0 = await page.evaluate(() => drevak.flips), t0 = Date.now();
    await sleep(2000);
    const f1 = await page.evaluate(() => drevak.flips);
    const titleFps = (f1 - f0) / ((Date.now() - t0) / 1000);
    check(titleFps > 10, 'the title keeps flipping', `${titleFps.toFixed(1)} flips/s`);

    await page.focus('#canvas');
    await press(page, 'Space');
    let seen = await waitFor(page, f => showsMarks(f, marks));
    check(seen.ok, 'Space starts a game: the HUD shows');
    const startX = findOnRow(seen.frame, ships, ref.player.y);
    check(startX === ref.player.x, 'the ship starts where the replay has it', `x ${startX}`);

    await page.keyboard.down('ArrowLeft');
    await sleep(800);
    await page.keyboard.up('ArrowLeft');
    await sleep(300);  // three steps: the release has reached the game, the ship stands
    seen = await waitFor(page, f => { const x = findOnRow(f, ships, ref.player.y); return x !== null && x < ref.player.x - 20; });
    check(seen.ok, 'a held Left moves the ship left', `x ${findOnRow(seen.frame, ships, ref.player.y)}`);

    // Another tab in front: the browser gives the page no frames and the game
    // stands still; shown again, it goes on at its pace of 10 steps (flips) a
    // second. Had its clock run on while hidden, it would catch up on the 30
    // missed steps at the display's 60 flips a second first.
    const shipX = findOnRow(seen.frame, ships, ref.player.y);
    const h0 = await page.evaluate(() => drevak.flips);
    const other = await browser.newPage();
    await other.bringToFront();
    await sleep(3000);
    const hidden = await page.evaluate(() => ({flips: drevak.flips, state: document.visibilityState}));
    await page.bringToFront();
    await other.close();
    const h1 = await page.evaluate(() => drevak.flips);
    await sleep(1000);
    const h2 = await page.evaluate(() => drevak.flips);
    check(hidden.state === 'hidden' && hidden.flips - h0 <= 2, 'a hidden tab stands still',
          `${hidden.state}, ${hidden.flips - h0} flips in 3 s`);
    check(h2 - h1 >= 5 && h2 - h1 <= 20, 'shown again, the game goes on at its pace', `${h2 - h1} flips in 1 s`);
    seen = await waitFor(page, f => showsMarks(f, marks) && findOnRow(f, ships, ref.player.y) === shipX);
    check(seen.ok, 'shown again, the game is where it was', `ship x ${findOnRow(seen.frame, ships, ref.player.y)}`);

    await page.focus('#canvas');
    await press(page, 'KeyP', 300);  // held over three steps: the game reads it at its next step
    seen = await waitFor(page, f => shows(f, pause, 270, 200));
    check(seen.ok, 'P shows the pause screen');

    await press(page, 'Escape');
    seen = await waitFor(page, f => shows(f, logo, 180, 80) && !showsMarks(f, marks) && !shows(f, pause, 270, 200));
    check(seen.ok, 'Escape in the pause brings the title back');

    // The game's end, and the offer to start again taken with the mouse, Enter
    // and Space: the button has the focus, and the game's key listeners are
    // gone (they cancelled Enter and Space even on a focused button).
    for (const way of ['click', 'Enter', 'Space']) {
      await sleep(300);
      await page.focus('#canvas');
      await press(page, 'Escape');
      const ended = await page.waitForFunction(() => drevak.ended, {timeout: stepWaitMs}).then(() => true, () => false);
      const end = await page.evaluate(() => {
        const key = new KeyboardEvent('keydown', {code: 'Space', key: ' ', cancelable: true});
        window.dispatchEvent(key);
        return {status: drevak.exitStatus, text: document.getElementById('status').innerText,
                again: !!document.getElementById('again'), focused: document.activeElement && document.activeElement.id,
                spaceTaken: key.defaultPrevented};
      });
      check(ended && end.status === 0 && /The game has ended/.test(end.text) && end.again && end.focused === 'again' &&
            !end.spaceTaken, `Escape on the title ends the game: "Play again" has the focus, the game's keys are gone ` +
            `(then ${way})`, JSON.stringify(end));
      if (!end.again) break;
      const reloaded = page.waitForNavigation({timeout: stepWaitMs}).then(() => true, () => false);
      if (way === 'click') await page.click('#again');
      else await press(page, way, 50);
      const again = await reloaded && await page.waitForFunction(
        () => window.drevak && drevak.firstFlipMs !== null && !drevak.ended, {timeout: stepWaitMs}).then(() => true, () => false);
      check(again, `Play again (${way}) starts the game again`);
    }
    check(pageErrors.length === 0, 'no script errors on the page', pageErrors.join('; '));
    const desktop = await layout(page);
    check(!desktop.touch && desktop.buttons.every(b => !b.shown) && desktop.keysShown &&
          desktop.canvas.width === W && desktop.canvas.height === H,
          'the desktop page without touch: the picture at 800x600 with the keys under it, no touch controls',
          JSON.stringify({canvas: desktop.canvas, keys: desktop.keysShown}));

    await touchPlay(browser, url, ref, {logo, pause, ships, marks});
    await gamepadPlay(browser, url, {ships, marks, pause, ref});
    await throttledLoad(browser, url);
    const returning = await returningPlayer(browser, site, ref, tmp);
    warmFirstFlips = returning.warm;
    await hostWithoutValidators(browser, site);
    await faults(browser, site);

    console.log(`load: first flip ${firstFlipMs.toFixed(0)} ms after navigation began (${loadWallMs} ms wall clock ` +
                `from goto); title ${titleFps.toFixed(1)} flips/s; first flip on a warm cache ` +
                `${warmFirstFlips.map(ms => ms.toFixed(0)).join(', ')} ms`);
    console.log(`bytes sent: first visit ${returning.visits.first}, second visit ${returning.visits.second}, ` +
                `the two visits after a code-only rebuild ${returning.visits.codeRebuilt}`);
  } finally {
    clearTimeout(watchdog);
    if (browser) await browser.close().catch(() => {});
    if (server) server.close();
    fs.rmSync(tmp, {recursive: true, force: true});
  }
  if (failures) {
    console.error(`play.js: ${failures} check(s) failed`);
    process.exit(1);
  }
  console.log('play.js: all checks passed');
}

main().catch(e => {
  console.error('play.js:', e && e.stack || e);
  process.exit(1);
});
