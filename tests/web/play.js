// The browser build played in headless Chromium (make test-web): the page is
// loaded from a local server, its first frame must be the native replay tool's
// first title frame pixel for pixel, then Space starts a game (the HUD shows),
// a held Left moves the ship, a hidden tab stands still and goes on where it
// was, P shows the pause screen, Escape there brings the title back, and
// Escape on the title ends the game (the page says so and
// offers to start again, which reloads it); a site without its data says the
// game could not start. Reports the load time and the
// title's flips per second. Every wait is bounded; any failed check ends the
// run with status 1.
//   node tests/web/play.js SITE BUILD    (SITE: build-web/, BUILD: a native build with
//                                        drevak-replay and its baked data/)
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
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
const wholeRunMs = 180000;   // the run's bound, whatever hangs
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
  return {title: readBmp(path.join(folder, 'title.bmp')), game: readBmp(path.join(folder, 'game.bmp')),
          player: state.player};
}

async function main() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'drevak-web-'));
  let browser = null, server = null;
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

    await sleep(300);
    await press(page, 'Escape');
    const ended = await page.waitForFunction(() => drevak.ended, {timeout: stepWaitMs}).then(() => true, () => false);
    const end = await page.evaluate(() => ({status: drevak.exitStatus, text: document.getElementById('status').innerText,
                                            again: !!document.getElementById('again')}));
    check(ended && end.status === 0 && /The game has ended/.test(end.text) && end.again,
          'Escape on the title ends the game and the page offers to start again', JSON.stringify(end));
    if (end.again) {
      await Promise.all([page.waitForNavigation({timeout: stepWaitMs}), page.click('#again')]);
      const again = await page.waitForFunction(() => window.drevak && drevak.firstFlipMs !== null && !drevak.ended,
                                               {timeout: stepWaitMs}).then(() => true, () => false);
      check(again, 'Play again starts the game again');
    }
    check(pageErrors.length === 0, 'no script errors on the page', pageErrors.join('; '));

    // A site whose data is missing: the page must say that the game could not
    // start instead of showing "Loading..." for ever.
    const broken = path.join(tmp, 'site-without-data');
    fs.mkdirSync(broken);
    for (const f of ['index.html', 'drevak.js', 'drevak.wasm'])
      for (const copy of [f, f + '.gz'])
        if (fs.existsSync(path.join(site, copy))) fs.symlinkSync(path.join(site, copy), path.join(broken, copy));
    const brokenServer = await serve(broken, 0);
    try {
      const brokenPage = await browser.newPage();
      await brokenPage.goto(`http://127.0.0.1:${brokenServer.address().port}/`, {timeout: stepWaitMs});
      const said = await brokenPage.waitForFunction(() => window.drevak && drevak.ended, {timeout: stepWaitMs})
        .then(() => brokenPage.evaluate(() => document.getElementById('status').innerText), () => null);
      check(said !== null && /could not start/.test(said) && /drevak\.data/.test(said),
            'without its data the page says the game could not start', JSON.stringify(said));
      await brokenPage.close();
    } finally {
      brokenServer.close();
    }

    console.log(`load: first flip ${firstFlipMs.toFixed(0)} ms after navigation began (${loadWallMs} ms wall clock ` +
                `from goto); title ${titleFps.toFixed(1)} flips/s`);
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
