// run.js: the web page's tests in the system's Chromium (puppeteer-core;
// no browser is downloaded). Serves the web build and the native build's
// screenshots from a local server, then:
//   - for a table of seeds and key scripts, the canvas at each <shot> equals,
//     pixel for pixel, the headless native game's <shot> of the same moment;
//   - keys given to the game do not scroll the page, and they reach the game;
//   - a hidden page lets no tick pass, and the game goes on when it is shown.
// Usage: node run.js PAGE_DIR NATIVE_PROGRAM DATA_DIR (run.sh checks first).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageDir, nativeProgram, dataDir] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dorple-web-'));

// The seeds and key scripts whose shots must match. Keys: x begins at the
// title, a b c 1 2 buy, Q ends the buying, T shows the tactical map.
const SHOT_CASES = [
  { name: 'title', query: { seed: 7 }, keys: '<shot title.png>' },
  {
    name: 'first moves',
    query: { seed: 7 },
    keys: '<shot title.png>x<shot buy.png>aabc12Q<wait 10><shot play.png>' +
          '<Right><wait 8><shot step.png>T<shot tactical.png><Esc><wait 5><shot back.png>',
  },
  {
    name: 'other points and seed',
    query: { seed: 4, dorples: 20, grumjugs: 50 },
    points: ['20', '50'],
    keys: 'x<shot buy.png>bb33Q<wait 4><shot play.png><Down><Down><wait 6><shot moved.png>',
  },
  {
    name: 'help and square pixels',
    query: { seed: 12, 'square-pixels': '' },
    keys: 'xQ<wait 2><F1><wait 1><shot help.png><Esc><wait 3><shot after.png>',
  },
];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let passed = 0, failed = 0;
function report(ok, name, detail) {
  if (ok) ++passed; else ++failed;
  console.log(`${ok ? 'ok' : 'FAIL'} - ${name}${detail ? ': ' + detail : ''}`);
}

// ---- the local server ---------------------------------------------------

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.data': 'application/octet-stream' };

// /native/... is the work directory (the native shots), the rest the page.
function serve(request, response) {
  const url = new URL(request.url, 'http://localhost');
  let root = pageDir, rel = decodeURIComponent(url.pathname);
  if (rel.startsWith('/native/')) { root = work; rel = rel.slice('/native'.length); }
  if (rel === '/') rel = '/index.html';
  const file = path.resolve(root, '.' + rel);
  if (!file.startsWith(path.resolve(root) + path.sep)) { response.writeHead(403); response.end(); return; }
  fs.readFile(file, (error, body) => {
    if (error) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store' });
    response.end(body);
  });
}

function listen() {
  return new Promise((resolve) => {
    const server = http.createServer(serve);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// ---- the browser --------------------------------------------------------

function launch() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
  return puppeteer.launch({
    executablePath: process.env.DORPLE_CHROMIUM,
    headless: true,
    args,
    userDataDir: fs.mkdtempSync(path.join(work, 'profile-')),
  });
}

function pageUrl(base, query, keys) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(query)) q.append(k, String(v));
  if (keys) q.append('keys', keys);
  // URLSearchParams writes a bare flag as "name="; the page takes both.
  return `${base}/index.html?${q.toString()}`;
}

async function openGame(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url, { waitUntil: 'load' });
  page.errors = errors;
  return page;
}

// The shot names of a key script, in order.
function shotNames(keys) {
  return [...keys.matchAll(/<shot ([^>]+)>/g)].map((m) => m[1]);
}

// Compares, inside the page, its kept canvas shot with the native PNG: the
// browser decodes the PNG without colour conversion. Returns the number of
// pixels that differ and the first one.
async function compareShot(page, name, nativeUrl) {
  return page.evaluate(async (name, nativeUrl) => {
    const web = Module.dwShots[name];
    const blob = await (await fetch(nativeUrl)).blob();
    const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    if (bitmap.width !== 360 || bitmap.height !== 200) return { size: `${bitmap.width}x${bitmap.height}` };
    const canvas = new OffscreenCanvas(360, 200);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const native = context.getImageData(0, 0, 360, 200).data;
    let differ = 0, first = null;
    for (let i = 0; i < native.length; i += 4) {
      if (native[i] !== web[i] || native[i + 1] !== web[i + 1] || native[i + 2] !== web[i + 2]) {
        if (!first) first = { x: (i / 4) % 360, y: Math.floor(i / 4 / 360),
                              native: [...native.slice(i, i + 3)], web: [...web.slice(i, i + 3)] };
        ++differ;
      }
    }
    return { differ, first };
  }, name, nativeUrl);
}

async function shotCase(browser, base, c, index) {
  const dir = path.join(work, `case${index}`);
  fs.mkdirSync(dir);
  const args = ['--headless', '--data', dataDir, '--keys', c.keys];
  if (c.query.seed !== undefined) args.push('--seed', String(c.query.seed));
  if (c.query['square-pixels'] !== undefined) args.push('--square-pixels');
  args.push(...(c.points || []));
  execFileSync(nativeProgram, args, { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
  const names = shotNames(c.keys);
  const page = await openGame(browser, pageUrl(base, c.query, c.keys));
  try {
    await page.waitForFunction((n) => window.Module && Module.dwShots &&
                               Object.keys(Module.dwShots).length >= n, { timeout: 30000 }, names.length);
  } catch (e) {
    report(false, `${c.name}: the page kept its shots`, `${page.errors.join('; ') || e.message}`);
    await page.close();
    return;
  }
  for (const name of names) {
    const r = await compareShot(page, name, `${base}/native/case${index}/${name}`);
    const ok = r.differ === 0;
    report(ok, `${c.name}: ${name} equals the native shot`,
           ok ? '' : r.size ? `native shot is ${r.size}` : `${r.differ} pixels differ, first ${JSON.stringify(r.first)}`);
  }
  await page.close();
}

// Hashes the canvas inside the page (to see that it changed).
function canvasDigest(page) {
  return page.evaluate(() => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 360, 200).data;
    let h = 2166136261;
    for (let i = 0; i < d.length; i += 4) h = Math.imul(h ^ d[i] ^ (d[i + 1] << 8) ^ (d[i + 2] << 16), 16777619);
    return h >>> 0;
  });
}

async function waitForChange(page, before, timeout = 10000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if ((await canvasDigest(page)) !== before) return true;
    await sleep(50);
  }
  return false;
}

// Keys at the focused game never scroll the page, and the game gets them:
// the page is made taller than the window, and x begins the game at the title.
async function keysStayWithTheGame(browser, base) {
  const page = await openGame(browser, pageUrl(base, { seed: 7 }));
  await page.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 30000 });
  await page.evaluate(() => {
    for (const e of [document.documentElement, document.body]) {
      e.style.overflow = 'auto';
      e.style.height = 'auto';
    }
    const tall = document.createElement('div');
    tall.style.height = '5000px';
    document.body.appendChild(tall);
  });
  await page.click('#cover');
  const title = await canvasDigest(page);
  for (const key of ['ArrowDown', 'PageDown', 'Space', 'End', 'ArrowRight', 'Numpad2'])
    await page.keyboard.press(key);
  await sleep(300);
  const scrolled = await page.evaluate(() => window.scrollY);
  report(scrolled === 0, 'arrows, space, PgDn and End do not scroll the page', `scrollY ${scrolled}`);
  await page.keyboard.press('x');
  report(await waitForChange(page, title), 'a key at the focused canvas reaches the game');
  // Away from the canvas the browser has its keys again.
  await page.evaluate(() => document.getElementById('canvas').blur());
  await page.keyboard.press('PageDown');
  await sleep(300);
  const away = await page.evaluate(() => window.scrollY);
  report(away > 0, 'without the game\'s focus the page scrolls as usual', `scrollY ${away}`);
  report(page.errors.length === 0, 'no errors on the page', page.errors.join('; '));
  await page.close();
}

const ticks = (page) => page.evaluate(() => Module.dwTicks || 0);

// A hidden page lets no tick pass (the game sleeps); shown again it goes on
// and takes keys.
async function hiddenAndShown(browser, base) {
  const page = await openGame(browser, pageUrl(base, { seed: 7 }, 'xaabc12Q'));
  await page.waitForFunction(() => window.Module && Module.dwTicks > 20, { timeout: 30000 });
  await page.click('#cover');
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 5000 });
  const hidden0 = await ticks(page);
  await sleep(1000);
  const hidden1 = await ticks(page);
  report(hidden1 - hidden0 <= 1, 'a hidden page lets no tick pass', `${hidden1 - hidden0} ticks in 1 s`);
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, { timeout: 5000 });
  const shown0 = await ticks(page);
  await sleep(500);
  const shown1 = await ticks(page);
  report(shown1 - shown0 >= 10, 'shown again, the game goes on', `${shown1 - shown0} ticks in 0.5 s`);
  await page.focus('#canvas');
  const before = await canvasDigest(page);
  await page.keyboard.press('t');
  report(await waitForChange(page, before), 'shown again, the game takes keys');
  report(page.errors.length === 0, 'no errors on the page', page.errors.join('; '));
  await other.close();
  await page.close();
}

async function main() {
  const server = await listen();
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch();
  try {
    for (let i = 0; i < SHOT_CASES.length; ++i) await shotCase(browser, base, SHOT_CASES[i], i);
    await keysStayWithTheGame(browser, base);
    await hiddenAndShown(browser, base);
  } catch (e) {
    report(false, 'the browser tests ran to the end', e.stack || String(e));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
