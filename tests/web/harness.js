// harness.js: what the browser tests (run.js) and the start-up measurement
// (startup.js) share: a local static server, the system's Chromium through
// puppeteer-core (never a downloaded browser), the page's address for a
// query and key script, and a game page in storage of its own.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.data': 'application/octet-stream',
                '.webmanifest': 'application/manifest+json' };

// Sends `body` as a slow network would: `latency` ms before the first byte,
// then `rate` bytes a second in pieces of a tenth of that.
function sendSlowly(response, body, { rate, latency = 0 }) {
  const piece = Math.max(1, Math.floor(rate / 10));
  let at = 0;
  const next = () => {
    if (response.destroyed) return;
    if (at >= body.length) { response.end(); return; }
    response.write(body.subarray(at, at + piece));
    at += piece;
    setTimeout(next, 100);
  };
  setTimeout(next, latency);
}

// Serves each URL prefix from its directory ({ '/': pageDir, '/native/': dir }),
// on a free port of 127.0.0.1; nothing outside those directories. With
// `network` ({ rate, latency, gzip }) as a slower network and a compressing
// server would; `cacheable` lets the browser keep what it is sent (no-cache:
// checked again before use) and its pages in the back/forward cache.
function listen(roots, network) {
  const prefixes = Object.keys(roots).sort((a, b) => b.length - a.length);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const prefix = prefixes.find((p) => name.startsWith(p));
    const root = path.resolve(roots[prefix]);
    const file = path.resolve(root, '.' + (name === '/' ? '/index.html' : name.slice(prefix.length - 1)));
    if (!file.startsWith(root + path.sep)) { response.writeHead(403); response.end(); return; }
    fs.readFile(file, (error, body) => {
      if (error) { response.writeHead(404); response.end(); return; }
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': network && network.cacheable ? 'no-cache' : 'no-store' };
      if (network && network.gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = zlib.gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      if (network && network.rate) sendSlowly(response, body, network);
      else response.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.base = `http://127.0.0.1:${server.address().port}`;
    resolve(server);
  }));
}

// The system's Chromium: DORPLE_CHROMIUM, else chromium on the PATH.
function chromium() {
  if (process.env.DORPLE_CHROMIUM) return process.env.DORPLE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser'])
      if (dir && fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('no Chromium found: install it (sh tools/setup.sh browser) or set DORPLE_CHROMIUM');
}

// Headless Chromium with a fresh profile in profileDir.
function launch(profileDir) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
  return puppeteer.launch({
    executablePath: chromium(),
    headless: true,
    args,
    userDataDir: fs.mkdtempSync(path.join(profileDir, 'profile-')),
  });
}

function pageUrl(base, query, keys) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(query)) q.append(k, String(v));
  if (keys) q.append('keys', keys);
  // URLSearchParams writes a bare flag as "name="; the page takes both.
  return `${base}/index.html?${q.toString()}`;
}

// A new browser context (storage of its own). On a heavily loaded machine
// Chromium has now and then answered the first request for one with
// "Session with given id not found"; it is asked again then.
async function newContext(browser, options = {}) {
  try {
    return await browser.createBrowserContext(options);
  } catch (e) {
    if (!/Session with given id not found/.test(String(e))) throw e;
    await sleep(1000);
    return browser.createBrowserContext(options);
  }
}

// Every game opens in a context of its own: storage (the saved games) starts
// empty; downloads go to `downloads`, if given. page.errors collects the
// page's errors.
async function openGame(browser, url, downloads) {
  const context = await newContext(browser,
      downloads ? { downloadBehavior: { policy: 'allow', downloadPath: downloads } } : {});
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url, { waitUntil: 'load' });
  page.errors = errors;
  return page;
}

module.exports = { sleep, listen, launch, pageUrl, newContext, openGame };
