// startup.js: measures the web page in headless Chromium (docs/web.md).
// Prints the figures; asserts nothing:
//   - the time from the start of loading to the title waiting for its key:
//     cold (fresh storage, nothing cached), warm (the same browser again,
//     the service worker's cache) and on a slow network (50 KB a second,
//     400 ms before each file's first byte, compressed as a server would),
//     with the download bar's steps;
//   - the frame rate in play, and the page's main-thread time (the CPU it
//     takes) at the title and while the computer plays both sides;
//   - the time from a key to its picture (handed to the canvas, and the
//     frame it shows in);
//   - with the native program: a long game resumed (the first 10,500 keys
//     of a 501-turn game of two random players), how long it takes and its
//     longest task.
// Usage: node startup.js PAGE_DIR [LOADS [NATIVE_PROGRAM DATA_DIR]]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { sleep, listen, launch, pageUrl, newContext, openGame } = require('./harness');

const [pageDir, loadsText, nativeProgram, dataDir] = process.argv.slice(2);
const loads = Number(loadsText || 10);
const ms = (t) => `${t.toFixed(0)} ms`;
const median = (list) => [...list].sort((a, b) => a - b)[list.length >> 1];
const spread = (list) => {
  const s = [...list].sort((a, b) => a - b);
  return `median ${ms(s[s.length >> 1])}, fastest ${ms(s[0])}, slowest ${ms(s[s.length - 1])}`;
};

// performance.now() counts from the start of the page's navigation; a key
// script (one frame's wait) skips a first visit's welcome screen, so the
// first wait for a key is the title's.
const titleTime = (page) => page.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 120000 })
  .then(() => page.evaluate(() => Module.dwFirstKeyWait));

async function loadTimes(browser, base) {
  const cold = [], warm = [];
  for (let i = 0; i < loads; ++i) {
    const page = await openGame(browser, pageUrl(base, { seed: 7 }, '<wait 1>'));
    cold.push(await titleTime(page));
    if (i < Math.min(loads, 5)) {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.goto(pageUrl(base, { seed: 7 }, '<wait 1>'), { waitUntil: 'load' });
      warm.push(await titleTime(page));
    }
    await page.browserContext().close();
  }
  console.log(`load to title, cold, ${cold.length} loads: ${spread(cold)}`);
  console.log(`load to title, warm (the service worker's cache), ${warm.length} loads: ${spread(warm)}`);
}

async function slowNetwork(browser) {
  const server = await listen({ '/': pageDir }, { rate: 50000, latency: 400, gzip: true });
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    window.bar = [];
    const look = () => {
      const p = document.getElementById('progress'), started = window.Module && window.Module.dwFirstKeyWait;
      if (p && !p.hidden && !started) {
        const w = parseFloat(p.firstChild.style.width) || 0;
        if (w !== (window.bar[window.bar.length - 1] || [])[1]) window.bar.push([performance.now(), w]);
      }
      if (!started) setTimeout(look, 20);
    };
    setTimeout(look, 0);
  });
  await page.goto(pageUrl(server.base, { seed: 7, 'no-offline': '' }, '<wait 1>'), { waitUntil: 'domcontentloaded' });
  const title = await titleTime(page);
  const bar = await page.evaluate(() => window.bar);
  const moving = bar.filter(([, w]) => w > 0);
  console.log(`load to title, slow network (50 KB/s, 400 ms a file, gzip): ${ms(title)}; the bar: ` +
              `${bar.length} steps, first moved at ${moving.length ? ms(moving[0][0]) : '-'}, ` +
              `full at ${moving.length ? ms(moving[moving.length - 1][0]) : '-'}`);
  await context.close();
  server.close();
}

// The renderer's main-thread time over `seconds`, as a share of one core.
async function cpu(page, seconds) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await task(), w0 = Date.now();
  await sleep(seconds * 1000);
  const share = (await task() - t0) / ((Date.now() - w0) / 1000);
  await cdp.detach();
  return `${(share * 100).toFixed(1)} % of a core`;
}

async function frameRateAndCpu(browser, base) {
  const page = await openGame(browser, pageUrl(base, { seed: 7 }, 'xaabc12Q'));
  await page.waitForFunction(() => Module.dwTicks > 20, { timeout: 30000 });
  const t0 = await page.evaluate(() => [Module.dwTicks, performance.now()]);
  await sleep(3000);
  const t1 = await page.evaluate(() => [Module.dwTicks, performance.now()]);
  console.log(`frames per second in play: ${((t1[0] - t0[0]) * 1000 / (t1[1] - t0[1])).toFixed(1)}`);
  await page.browserContext().close();
  const title = await openGame(browser, pageUrl(base, { seed: 7 }, '<wait 1>'));
  await titleTime(title);
  console.log(`CPU at the title, 5 s: ${await cpu(title, 5)}`);
  await title.browserContext().close();
  const both = await openGame(browser, pageUrl(base, { seed: 7, ai: 'both' }, 'x<wait 5>'));
  await both.waitForFunction(() => Module.dwAsker === 2 || Module.dwAsker === 3, { timeout: 30000 });
  console.log(`CPU while the computer plays both sides, 5 s: ${await cpu(both, 5)}`);
  await both.browserContext().close();
}

// Keys on the map, one every 400 ms: from the key's event to the first
// picture handed to the canvas after it, and to the frame after that.
async function keyToPicture(browser, base) {
  const page = await openGame(browser, pageUrl(base, { seed: 7 }, 'xaabc12Q<wait 20>'));
  await page.waitForFunction(() => Module.dwTicks > 40 && Module.dwAsker === 2, { timeout: 30000 });
  await page.click('#cover');
  await page.evaluate(() => {
    window.keysAt = [];
    window.shownAt = [];
    window.paintedAt = [];
    addEventListener('keydown', (e) => window.keysAt.push(e.timeStamp), true);
    const show = Module.dwShow;
    Module.dwShow = function (rgba) {
      const now = performance.now();
      window.shownAt.push(now);
      requestAnimationFrame(() => window.paintedAt.push([now, performance.now()]));
      return show(rgba);
    };
  });
  const keys = ['ArrowRight', 'ArrowLeft'];
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press(keys[i % 2]);
    await sleep(400);
  }
  const r = await page.evaluate(() => ({ keys: window.keysAt, shown: window.shownAt, painted: window.paintedAt }));
  const toShown = [], toPainted = [];
  for (const k of r.keys) {
    const s = r.shown.find((t) => t >= k);
    const p = r.painted.find(([t]) => t >= k);
    if (s !== undefined) toShown.push(s - k);
    if (p) toPainted.push(p[1] - k);
  }
  console.log(`key to picture, ${toShown.length} keys: handed to the canvas ${spread(toShown)}; ` +
              `its frame ${spread(toPainted)}`);
  await page.browserContext().close();
}

// A long game resumed (the journal put where the page's earlier versions
// kept their files, which the page reads into its own storage).
async function longResume(browser, base) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dorple-resume-'));
  execFileSync(nativeProgram, ['--headless', '--data', dataDir, '--keys', '', '--seed', '1', '--dorples', 'random',
                               '--grumjugs', 'random', '--journal', 'long.journal'],
               { cwd: work, stdio: 'ignore', env: { ...process.env, XDG_STATE_HOME: work } });
  const lines = fs.readFileSync(path.join(work, 'long.journal'), 'utf8').split('\n');
  fs.rmSync(work, { recursive: true, force: true });
  let keys = 0, end = 0;
  while (end < lines.length && keys < 10500) if (lines[end++].startsWith('key ')) ++keys;
  const journal = lines.slice(0, end).join('\n') + '\n';
  const turns = Math.max(0, ...[...journal.matchAll(/\nphase \d+ (?:dorple|grumjug) (\d+) /g)].map((m) => Number(m[1])));
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.goto(`${base}/sw.js`, { waitUntil: 'load' });
  await page.evaluate((text) => new Promise((resolve) => {
    const r = indexedDB.open('/state/dorplewander', 21);
    r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA');
    r.onsuccess = () => {
      const tx = r.result.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text) },
                                      '/state/dorplewander/2026-01-02T03-04-05.journal');
      tx.oncomplete = () => { r.result.close(); resolve(); };
    };
  }), journal);
  await page.evaluateOnNewDocument(() => {
    window.tasks = [];
    new PerformanceObserver((list) => list.getEntries().forEach((e) => window.tasks.push([e.startTime, e.duration])))
      .observe({ type: 'longtask', buffered: true });
  });
  await page.goto(pageUrl(base, { 'ai-pause': 0 }), { waitUntil: 'load' });
  await titleTime(page);
  await page.click('#cover');
  await page.keyboard.press('x');  // the first start's welcome, if shown
  await sleep(200);
  const from = await page.evaluate(() => performance.now());
  await page.keyboard.press('c');
  await page.waitForFunction(() => /^Restoring/.test(document.getElementById('words').textContent), { timeout: 10000 });
  await page.waitForFunction(() => document.getElementById('cover').hidden, { timeout: 300000 });
  const to = await page.evaluate(() => performance.now());
  await sleep(300);
  const tasks = (await page.evaluate(() => window.tasks)).filter(([start]) => start >= from && start <= to);
  const longest = tasks.reduce((m, [, d]) => Math.max(m, d), 0);
  console.log(`resume of ${keys} keys (${turns} turns): ${ms(to - from)}; ` +
              `${tasks.length} tasks over 50 ms meanwhile, the longest ${ms(longest)}`);
  await context.close();
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dorple-startup-'));
  const server = await listen({ '/': pageDir });
  const browser = await launch(work);
  try {
    await loadTimes(browser, server.base);
    await slowNetwork(browser);
    await frameRateAndCpu(browser, server.base);
    await keyToPicture(browser, server.base);
    if (nativeProgram) await longResume(browser, server.base);
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main();
