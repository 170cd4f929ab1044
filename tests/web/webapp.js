// webapp.js: the browser tests of the page as an app, run by run.js:
//   - on a touch screen the on-screen controls play a game to its end, a tap
//     on the map steps toward the square, a swipe neither scrolls nor
//     navigates; a gamepad gives the same keys;
//   - a visit that only reached the title is not offered as interrupted;
//   - the saves of the page's earlier versions are read into the new storage;
//   - two tabs: the second is told the game is open in the first, takes it
//     over, and no key of either game is lost;
//   - a 2,000-byte storage quota, a refused IndexedDB and storage cleared
//     mid-game each show their line, and the game plays on;
//   - a reload 0, 100 and 400 ms after a key, and a killed renderer, keep
//     the key; a page left at once for another of the game's addresses
//     starts; a page in the back/forward cache holds no storage, and
//     brought back goes on (or starts again when another tab played);
//   - failure pages (no JavaScript, a missing program, data or WebAssembly,
//     a damaged WebAssembly); a slow download fills the bar; what a page
//     cannot do refused at once;
//   - the buttons and controls never cover the picture, at a table of window
//     sizes and ratios; the browser keeps its function keys, Esc then Tab
//     leaves the game;
//   - the published folder holds only the page's files; once visited, the
//     game starts without the network;
//   - a long resume shows how far it has come and keeps every key;
//   - the mouse on the start menu: pointing, a click and the wheel choose a
//     game as the desktop window's mouse does.
'use strict';
const fs = require('fs');
const path = require('path');
const { sleep, listen, pageUrl, newContext } = require('./harness');

// Every journal the origin's storage holds (storage.js's records), by path.
function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const r = indexedDB.open('dorplewander', 1);
    r.onerror = () => reject(r.error);
    r.onsuccess = () => {
      if (!r.result.objectStoreNames.contains('chunks')) { r.result.close(); resolve({}); return; }
      const tx = r.result.transaction('chunks');
      const keys = tx.objectStore('chunks').getAllKeys(), values = tx.objectStore('chunks').getAll();
      tx.oncomplete = () => {
        const files = {};
        keys.result.forEach((k, i) => { files[k[0]] = (files[k[0]] || '') + new TextDecoder().decode(values.result[i]); });
        r.result.close();
        resolve(files);
      };
    };
  }));
}

async function storedJournals(page) {
  const files = await storedFiles(page);
  return Object.keys(files).filter((p) => p.endsWith('.journal')).sort().map((p) => files[p]);
}

const keyLines = (journal) => journal.split('\n').filter((l) => l.startsWith('key '));

async function until(what, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await what();
    if (v || Date.now() > end) return v;
    await sleep(50);
  }
}

// A page in a context of its own (or `context`), its errors collected.
async function newPage(t, context) {
  const ctx = context || await newContext(t.browser);
  const page = await ctx.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon|404/.test(m.text())) page.errors.push(m.text()); });
  return page;
}

const running = (page) => page.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 30000 });
const coverWords = (page) => page.evaluate(() => !document.getElementById('cover').hidden &&
                                           document.getElementById('words').textContent);
const notice = (page) => page.evaluate(() => document.getElementById('notice').textContent);

async function tapKey(page, code) {
  const button = await page.$(`#keys button[data-code="${code}"], #pad button[data-code="${code}"]`);
  if (!button) return false;
  await button.tap();
  return true;
}

// A game played to its end with the on-screen controls alone, on a phone
// held upright: Enter at the title, a Dorple and a GrumJug bought, each
// piece stepped right with the pad and its move ended with Space for a turn
// and more, then Q and Enter as the screens show them.
async function touchPlaysToTheEnd(t) {
  const page = await newPage(t);
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                       userAgent: '' });
  await page.goto(pageUrl(t.base, { seed: 12, dorples: 6, grumjugs: 6 }), { waitUntil: 'load' });
  await running(page);
  await page.tap('#cover');
  const wanted = { 0: [13], 1: [65, 49, 81], 4: [13], 5: [13] };
  let ended = false, taps = 0, moves = 0;
  for (let i = 0; i < 60 && !ended; ++i) {
    const asker = await page.evaluate(() => Module.dwAsker);
    const phase = asker === 2 || asker === 3;
    const codes = phase ? (moves < 6 ? [0x14d, 32] : [81]) : wanted[asker] || [13];
    if (phase && moves < 6) ++moves;
    for (const code of codes) if (await tapKey(page, code)) ++taps;
    await sleep(400);
    ended = await page.evaluate(() => !document.getElementById('text').hidden);
  }
  const text = await page.evaluate(() => document.getElementById('text').textContent);
  const journal = await until(async () => {
    const j = (await storedJournals(page))[0] || '';
    return /\nend /.test(j) && j;
  }, 5000) || (await storedJournals(page))[0] || '';
  const rights = keyLines(journal).filter((l) => / <Right>$/.test(l)).length;
  t.report(ended && text.startsWith('Thank you for playing') && rights >= 4 && /\nend /.test(journal),
           'touch: the on-screen controls play a game to its end',
           `${taps} taps, ${rights} steps right in the journal, ${JSON.stringify(text.slice(0, 40))}`);
  // The ended game holds the lock no more: another tab plays at once.
  const other = await newPage(t, page.browserContext());
  await other.goto(pageUrl(t.base, { seed: 3 }), { waitUntil: 'load' });
  const plays = await other.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 10000 })
    .then(() => true, () => false);
  t.report(plays, 'an ended game\'s tab lets another tab play');
  t.report(page.errors.length === 0, 'touch: no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

// A tap on the square right of the piece in command is <Right>, one up and
// left of it <Home>, each a key of the journal; a swipe across the picture
// neither scrolls nor leaves the page.
async function tapsAndSwipes(t) {
  const page = await newPage(t);
  await page.emulate({ viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
                       userAgent: '' });
  await page.goto(pageUrl(t.base, { seed: 7 }, 'xaabc12Q<wait 20><state /s.json>'), { waitUntil: 'load' });
  const state = JSON.parse(await t.pageState(page, '/s.json'));
  await page.tap('#cover');
  const piece = state[state.current.side][state.current.index], s = state.squaresize;
  // The piece's square: its bottom-right corner at (225 - finex, 150 - finey)
  // on the page, whose visible window starts at (20, 20).
  const left = 225 - piece.finex - s - 20, top = 150 - piece.finey - s - 20;
  const rect = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('canvas').getBoundingClientRect())));
  const at = (x, y) => [rect.x + x * rect.width / 360, rect.y + y * rect.height / 200];
  const before = keyLines((await storedJournals(page))[0]).length;
  await page.touchscreen.tap(...at(left + s + s / 2, top + s / 2));
  const after = await until(async () => {
    const k = keyLines((await storedJournals(page))[0]);
    return k.length > before && k;
  });
  t.report(after && / <Right>$/.test(after[after.length - 1]), 'touch: a tap on the square to the right is <Right>',
           after ? after[after.length - 1] : 'no key');
  await sleep(600);
  const state2 = await page.evaluate(() => Module.dwAsker);
  if (state2 === 2) {
    const n = keyLines((await storedJournals(page))[0]).length;
    await page.touchscreen.tap(...at(left - s * 2, top - s * 2));
    const k = await until(async () => {
      const lines = keyLines((await storedJournals(page))[0]);
      return lines.length > n && lines;
    });
    t.report(k && / <Home>$/.test(k[k.length - 1]), 'touch: a tap up and left is <Home>', k ? k[k.length - 1] : 'no key');
  }
  // A swipe from the left edge to the right, and one down from the top.
  const url = page.url();
  const swipe = async (x0, y0, x1, y1) => {
    await page.touchscreen.touchStart(x0, y0);
    for (let i = 1; i <= 8; ++i) await page.touchscreen.touchMove(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
    await page.touchscreen.touchEnd();
  };
  await swipe(5, 200, 800, 200);
  await swipe(400, 5, 400, 380);
  await sleep(300);
  const where = await page.evaluate(() => ({
    scroll: [scrollX, scrollY], touch: getComputedStyle(document.getElementById('stage')).touchAction,
    overscroll: getComputedStyle(document.documentElement).overscrollBehaviorX + ' ' +
                getComputedStyle(document.body).overscrollBehaviorY }));
  t.report(page.url() === url && where.scroll.join() === '0,0' && where.touch === 'none' &&
           where.overscroll === 'none none', 'touch: swipes neither scroll nor navigate', JSON.stringify(where));
  t.report(page.errors.length === 0, 'touch: no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

// A gamepad (the browser's Gamepad API, emulated): its pad and left stick
// are the direction keys, A is Enter and B is Esc, each a key of the
// journal as a keyboard gives it.
async function gamepad(t) {
  const page = await newPage(t);
  await page.evaluateOnNewDocument(() => {
    const buttons = [...Array(17)].map(() => ({ pressed: false, value: 0 }));
    window.pad = { id: 'emulated', index: 0, connected: true, buttons, axes: [0, 0, 0, 0], mapping: 'standard' };
    Navigator.prototype.getGamepads = () => [window.pad];
  });
  await page.goto(pageUrl(t.base, { seed: 7 }, 'xaabc12Q<wait 5>'), { waitUntil: 'load' });
  await page.waitForFunction(() => Module.dwTicks > 20 && Module.dwAsker === 2, { timeout: 30000 });
  await page.evaluate(() => dispatchEvent(new Event('gamepadconnected')));
  const lastKey = async (n) => until(async () => {
    const k = keyLines((await storedJournals(page))[0] || '');
    return k.length > n && k[k.length - 1].split(' ').slice(3).join(' ');
  }, 5000);
  const given = [];
  const steps = [['the pad\'s right', (p) => { p.buttons[15].pressed = true; }, '<Right>'],
                 ['the stick up and left', (p) => { p.axes[0] = -1; p.axes[1] = -1; }, '<Home>'],
                 ['A', (p) => { p.buttons[0].pressed = true; }, '<Enter>'],
                 ['B', (p) => { p.buttons[1].pressed = true; }, '<Esc>']];
  let ok = true;
  for (const [name, hold, token] of steps) {
    const n = keyLines((await storedJournals(page))[0] || '').length;
    await page.evaluate(`(${hold})(window.pad)`);
    const key = await lastKey(n);  // held until the game has it (a repeat gives the same key)
    await page.evaluate(() => {
      window.pad.buttons.forEach((b) => { b.pressed = false; });
      window.pad.axes = [0, 0, 0, 0];
    });
    given.push(`${name}: ${key}`);
    if (key !== token) ok = false;
    await sleep(600);
  }
  t.report(ok, 'a gamepad\'s pad, stick, A and B give the direction keys, Enter and Esc', given.join(', '));
  t.report(page.errors.length === 0, 'gamepad: no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

// Two tabs of one browser: B finds the game open in A and plays nothing
// until it takes the game over; A then stops, and its keys after that are
// not the game's; B continues A's game with every key A gave, and a new
// game in B keeps A's journal whole.
async function twoTabs(t, how = { name: '', prepare: null }) {
  const a = await newPage(t);
  if (how.prepare) await how.prepare(a);
  const context = a.browserContext();
  await a.goto(pageUrl(t.base, { seed: 7 }, 'xaabc12Q'), { waitUntil: 'load' });
  await a.waitForFunction(() => Module.dwTicks > 20, { timeout: 30000 });
  await a.click('#cover');
  const stored = async (n) => until(async () => {
    const j = await storedJournals(a);
    return j.length && keyLines(j[0]).length >= n && j;
  }, 5000);
  await a.keyboard.press('ArrowRight');
  await sleep(300);
  await a.keyboard.press('ArrowDown');
  await stored(10);
  const b = await newPage(t, context);
  if (how.prepare) await how.prepare(b);
  await b.goto(pageUrl(t.base, {}), { waitUntil: 'load' });
  const asked = await until(() => coverWords(b).then((w) => w !== 'Loading\u2026' && w), 10000);
  const bRuns = await b.evaluate(() => !!Module.calledRun);
  if (how.prepare) {
    const locks = await b.evaluate(() => typeof navigator.locks);
    t.report(locks === 'undefined', `two tabs${how.name}: the page has no Web Locks`, locks);
  }
  t.report(asked === 'This game is open in another tab.' && !bRuns,
           `two tabs${how.name}: the second is told the game is open in the first, and runs nothing`, `${asked}, running: ${bRuns}`);
  await a.bringToFront();
  await a.focus('#canvas');
  await a.keyboard.press('ArrowRight');
  const eleven = await stored(11);
  t.report(!!eleven, `two tabs${how.name}: the first goes on storing its keys meanwhile`, eleven ? '' : 'fewer than 11 keys');
  await b.bringToFront();
  await b.click('#coverButton');
  await running(b);
  const stopped = await until(() => coverWords(a).then((w) => w === 'This game is now played in another tab.' && w), 5000);
  t.report(!!stopped, `two tabs${how.name}: taken over, the first tab stops and says so`, String(stopped));
  await a.focus('#canvas');
  await a.keyboard.press('ArrowLeft');
  await sleep(500);
  const journals1 = await storedJournals(b);
  t.report(journals1.length === 1 && keyLines(journals1[0]).length === 11,
           `two tabs${how.name}: the stopped tab's keys are not stored`, `${journals1.length} journals, ${journals1.map((j) => keyLines(j).length)} keys`);
  // B continues A's game (C) and gives a key of its own.
  await b.click('#cover');
  await b.keyboard.press('x');  // the first start's welcome, if shown (the question ignores x)
  await b.keyboard.press('c');
  await sleep(1500);
  await b.keyboard.press('ArrowUp');
  const twelve = await until(async () => {
    const j = await storedJournals(b);
    return j.length === 1 && keyLines(j[0]).length >= 12 && j;
  }, 5000);
  const aOwn = await a.evaluate(() => {
    const dir = '/state/dorplewander', name = Module.FS.readdir(dir).filter((n) => n.endsWith('.journal')).sort().pop();
    return Module.FS.readFile(dir + '/' + name, { encoding: 'utf8' });
  });
  const aKeys = keyLines(aOwn).slice(0, 11).map((l) => l.split(' ').slice(3).join(' '));
  const bKeys = twelve ? keyLines(twelve[0]).map((l) => l.split(' ').slice(3).join(' ')) : [];
  t.report(!!twelve && aKeys.join() === bKeys.slice(0, 11).join() && bKeys[11] === '<Up>',
           `two tabs${how.name}: the second continues the game with every key of the first, then its own`,
           `${aKeys.join('')} / ${bKeys.join('')}`);
  // A new game in B (N at the question) leaves the first journal whole.
  await b.goto(pageUrl(t.base, { seed: 9 }, 'n<wait 5>x<wait 5>'), { waitUntil: 'load' });
  const both = await until(async () => {
    const j = await storedJournals(b);
    return j.length === 2 && keyLines(j[1]).length >= 1 && j;
  }, 10000);
  t.report(!!both && keyLines(both[0]).length === 12 && /\nabandoned\n$/.test(both[0]),
           `two tabs${how.name}: a new game keeps the first one's journal whole, marked abandoned`,
           both ? `${keyLines(both[0]).length} keys, ends ${JSON.stringify(both[0].slice(-12))}` : 'no second journal');
  t.report(a.errors.length === 0 && b.errors.length === 0, `two tabs${how.name}: no errors on the pages`,
           a.errors.concat(b.errors).join('; '));
  await context.close();
}

// The same without the Web Locks API (older browsers): the tabs ask each
// other on a BroadcastChannel.
function twoTabsWithoutLocks(t) {
  return twoTabs(t, { name: ' without Web Locks',
                      prepare: (page) => page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; }) });
}

// Settings reach the other tab at once: the aids switched on in A, the
// picture that answers the Tab shown, B takes the game over straight away
// and a new game there has the aids on.
async function settingsReachTheOtherTab(t) {
  const a = await newPage(t);
  const context = a.browserContext();
  await a.goto(pageUrl(t.base, { seed: 7 }, 'xaabc12Q<wait 5>'), { waitUntil: 'load' });
  await a.waitForFunction(() => Module.dwTicks > 20 && Module.dwAsker === 2, { timeout: 30000 });
  await a.click('#cover');
  const before = await t.canvasDigest(a);
  await a.keyboard.press('Tab');
  const answered = await t.waitForChange(a, before, 3000);
  const b = await newPage(t, context);
  await b.goto(pageUrl(t.base, { seed: 9 }, 'n<wait 5><state /b.json>'), { waitUntil: 'load' });
  await until(() => coverWords(b).then((w) => w === 'This game is open in another tab.'), 10000);
  await b.click('#coverButton');
  const state = JSON.parse(await t.pageState(b, '/b.json'));
  t.report(answered && state.aids === true && state.phase === 'title',
           'two tabs: the aids switched on in one are on in a new game the other takes over at once',
           `aids ${state.aids}, phase ${state.phase}`);
  t.report(a.errors.length === 0 && b.errors.length === 0, 'two tabs: no errors on the pages',
           a.errors.concat(b.errors).join('; '));
  await context.close();
}

// A visit that only reached the title left a journal without a key: the
// next visit is not asked to continue it (x begins the game at once), and
// the journal is marked abandoned.
async function titleOnlyIsNotOffered(t) {
  const page = await newPage(t);
  await page.goto(pageUrl(t.base, { seed: 7 }, '<wait 5>'), { waitUntil: 'load' });
  await running(page);
  const first = await until(async () => {
    const j = await storedJournals(page);
    return j.length === 1 && /\nphase 1 title /.test(j[0]) && j;
  }, 10000);
  await sleep(1100);  // the next journal's name, by the second, is another
  await page.goto(pageUrl(t.base, { seed: 7 }, 'x'), { waitUntil: 'load' });
  const begun = await page.waitForFunction(() => window.Module && Module.dwAsker === 1, { timeout: 15000 })
    .then(() => true, () => false);
  const journals = await until(async () => {
    const j = await storedJournals(page);
    return j.length === 2 && j;
  }, 5000);
  t.report(!!first && begun, 'a visit that only reached the title is not offered as interrupted',
           first ? `asker ${await page.evaluate(() => Module.dwAsker)}` : 'no journal stored');
  t.report(!!journals && keyLines(journals[0]).length === 0 && /\nabandoned\n$/.test(journals[0]),
           'its journal is marked abandoned', journals ? JSON.stringify(journals[0].slice(-40)) : 'not two journals');
  t.report(page.errors.length === 0, 'title only: no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

// The saves of the page's earlier versions (a database for each folder,
// as Emscripten's IDBFS kept them) are read into the new storage once.
async function formerSaves(t) {
  const first = await newPage(t);
  await first.goto(pageUrl(t.base, { seed: 7 }, 'xaabc12Q<wait 5>'), { waitUntil: 'load' });
  await first.waitForFunction(() => Module.dwTicks > 20, { timeout: 30000 });
  const journal = await until(async () => (await storedJournals(first))[0], 10000);
  await first.browserContext().close();
  const page = await newPage(t);
  await page.goto(`${t.base}/sw.js`, { waitUntil: 'load' });  // any page of the origin
  await formerFiles(page, [['/state/dorplewander', '/state/dorplewander/2026-01-02T03-04-05.journal', journal],
                           ['/config/dorplewander', '/config/dorplewander/settings', 'aids = on\n']]);
  await page.goto(pageUrl(t.base, {}), { waitUntil: 'load' });
  await running(page);
  const files = await until(async () => {
    const f = await storedFiles(page);
    return f['/config/dorplewander/settings'] && f;
  }, 5000);
  t.report(!!files && files['/state/dorplewander/2026-01-02T03-04-05.journal'] === journal &&
           files['/config/dorplewander/settings'] === 'aids = on\n',
           'the saves of the page\'s earlier versions are kept in the new storage', files ? Object.keys(files).join(' ') : 'none');
  await page.browserContext().close();
}

// Writes files into the origin's storage as the page's earlier versions
// kept them (a database for each folder, Emscripten's IDBFS), which a page
// whose storage holds nothing yet reads into its own.
function formerFiles(page, files) {
  return page.evaluate((files) => Promise.all(files.map(([name, file, text]) =>
    new Promise((resolve) => {
      const r = indexedDB.open(name, 21);
      r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA');
      r.onsuccess = () => {
        const tx = r.result.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text) }, file);
        tx.oncomplete = () => { r.result.close(); resolve(); };
      };
    }))), files);
}

// A long game's journal, cut off after its `keep`-th key as a closed page
// leaves it: the native game played by two random players (seed 1: 501
// turns, over ten thousand keys).
function longJournal(t, keep) {
  const dir = t.runNative(`long-${keep}`, ['--seed', '1', '--dorples', 'random', '--grumjugs', 'random',
                                           '--journal', 'long.journal'], '');
  const lines = fs.readFileSync(path.join(dir, 'long.journal'), 'utf8').split('\n');
  let keys = 0, end = 0;
  while (end < lines.length && keys < keep) if (lines[end++].startsWith('key ')) ++keys;
  return lines.slice(0, end).join('\n') + '\n';
}

// A long game resumed: the cover says "Restoring the game... N %" while it
// catches up (the browser has its turn meanwhile), then the game shows and
// goes on, its journal holding every key of the one it continues. The
// longest task is told, not judged (docs/web.md measures it).
async function longResume(t) {
  const journal = longJournal(t, 9000);
  const page = await newPage(t);
  await page.goto(`${t.base}/sw.js`, { waitUntil: 'load' });  // any page of the origin
  await formerFiles(page, [['/state/dorplewander', '/state/dorplewander/2026-01-02T03-04-05.journal', journal]]);
  await page.evaluateOnNewDocument(() => {
    window.seen = [];
    window.longest = 0;
    new PerformanceObserver((list) => list.getEntries().forEach((e) => {
      window.longest = Math.max(window.longest, e.duration);
    })).observe({ type: 'longtask', buffered: true });
    addEventListener('DOMContentLoaded', () => new MutationObserver(() => {
      const w = document.getElementById('words').textContent;
      if (!document.getElementById('cover').hidden && w !== window.seen[window.seen.length - 1]) window.seen.push(w);
    }).observe(document.getElementById('cover'), { subtree: true, childList: true, characterData: true, attributes: true }));
  });
  await page.goto(pageUrl(t.base, { 'ai-pause': 0 }), { waitUntil: 'load' });
  await running(page);
  await page.click('#cover');
  await page.keyboard.press('x');  // the first start's welcome, if shown (the question ignores x)
  await page.keyboard.press('c');
  // Keys given while it catches up are dropped (the player sees the cover).
  await page.waitForFunction(() => /^Restoring/.test(document.getElementById('words').textContent), { timeout: 30000 });
  await page.focus('#canvas');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
  const during = await page.evaluate(() => ({ restoring: !document.getElementById('cover').hidden,
                                              waiting: Module._dw_keys_waiting() }));
  if (during.restoring) t.report(during.waiting === 0, 'keys given during a resume are dropped', JSON.stringify(during));
  const back = await page.waitForFunction(() => document.getElementById('cover').hidden &&
                                          window.seen.some((w) => /^Restoring/.test(w)), { timeout: 120000 })
    .then(() => true, () => false);
  const seen = await page.evaluate(() => window.seen.filter((w) => /^Restoring/.test(w)));
  const percents = seen.map((w) => Number(/(\d+) %$/.exec(w)[1]));
  const rising = percents.every((p, i) => i === 0 || p >= percents[i - 1]);
  t.report(back && percents.length >= 3 && rising && percents[percents.length - 1] >= 90,
           'a long resume shows "Restoring the game... N %" as it goes, then the game',
           `${percents.length} steps: ${percents.slice(0, 3).join(', ')} ... ${percents.slice(-2).join(', ')}`);
  const wanted = keyLines(journal).map((l) => l.split(' ').slice(1).join(' '));
  const going = await until(async () => {
    const j = await storedJournals(page);
    return j.length === 1 && keyLines(j[0]).length > wanted.length + 5 && j[0];
  }, 20000);
  const have = going ? keyLines(going).map((l) => l.split(' ').slice(1).join(' ')) : [];
  t.report(!!going && have.slice(0, wanted.length).join('\n') === wanted.join('\n'),
           'the resumed game goes on, every key of the journal kept',
           `${wanted.length} keys, then ${have.length - wanted.length} more; ` +
           `longest task ${(await page.evaluate(() => window.longest)).toFixed(0)} ms`);
  t.report(page.errors.length === 0, 'long resume: no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

// The game plays on when storage fails: the page's line says why.
async function storageRefused(t) {
  const cases = [
    { name: 'a 2,000-byte quota', line: /Saving is off: the browser refused storage \(its storage quota/,
      before: async (page) => {
        const cdp = await page.createCDPSession();
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: t.base, quotaSize: 2000 });
      } },
    { name: 'IndexedDB refused', line: /Saving is off: the browser refused storage \(it is blocked/,
      before: (page) => page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission.', 'SecurityError'); };
      }) },
    { name: 'storage cleared mid-game', line: /Saving is off: the browser's storage for this site was cleared/,
      after: async (page) => {
        const cdp = await page.createCDPSession();
        await cdp.send('Storage.clearDataForOrigin', { origin: t.base, storageTypes: 'indexeddb' });
      } },
    // Private windows as other browsers show them (Chromium's own shows
    // nothing a page can tell): a database that opens in a state allowing no
    // writes, no service workers, no room in localStorage. In the last two
    // storage works, and the game is stored all the same.
    { name: 'a private window refusing IndexedDB',
      line: /Saving is off: the browser refused storage \(this looks like a private window, which keeps none\)/,
      before: (page) => page.evaluateOnNewDocument(() => {
        IDBFactory.prototype.open = function () {
          const request = {};
          setTimeout(() => {
            request.error = new DOMException('A mutation operation was attempted on a database that did not allow mutations.',
                                             'InvalidStateError');
            if (request.onerror) request.onerror();
          });
          return request;
        };
      }) },
    { name: 'a private window without service workers', stored: true,
      line: /Saving is off: this looks like a private window \(the browser runs no service worker here\), whose storage/,
      before: (page) => page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; }) },
    { name: 'a private window without local storage', stored: true,
      line: /Saving is off: this looks like a private window \(the browser keeps nothing in its local storage\)/,
      before: (page) => page.evaluateOnNewDocument(() => {
        Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
      }) },
  ];
  for (const c of cases) {
    const page = await newPage(t);
    if (c.before) await c.before(page);
    await page.goto(pageUrl(t.base, { seed: 7 }), { waitUntil: 'load' });
    await running(page);
    await page.click('#cover');
    if (c.after) {
      await page.keyboard.press('x');
      await sleep(300);
      await c.after(page);
    }
    const keys = ['x', 'a', 'a', 'b', 'Q'];
    let moved = 0;
    for (const k of keys) {
      const before = await t.canvasDigest(page);
      await page.keyboard.press(k, k === 'Q' ? { text: 'Q' } : undefined);
      if (await t.waitForChange(page, before, 3000)) ++moved;
    }
    const line = await until(() => notice(page).then((n) => c.line.test(n) && n), 5000);
    t.report(!!line, `${c.name}: the page says saving is off, and why`, String(line || await notice(page)));
    t.report(moved >= 4, `${c.name}: the game plays on`, `${moved} of ${keys.length} keys changed the picture`);
    const bar = await page.evaluate(() => {
      const a = document.getElementById('bar').getBoundingClientRect(), b = document.getElementById('canvas').getBoundingClientRect();
      return a.top >= b.bottom - 0.5 || a.bottom <= b.top + 0.5;
    });
    t.report(bar, `${c.name}: the line does not cover the picture`);
    if (c.stored) {
      const journals = await until(async () => {
        const j = await storedJournals(page);
        return j.length === 1 && keyLines(j[0]).length >= 4 && j;
      }, 5000);
      t.report(!!journals, `${c.name}: the game is stored all the same`,
               JSON.stringify((await storedJournals(page)).map((j) => keyLines(j).length)));
    }
    await page.browserContext().close();
  }
}

// The step just before a reload (0, 100, 400 ms later) or a killed renderer
// is in the stored journal; a page left at once for another of the game's
// addresses starts there.
async function reloadsKeepTheKey(t) {
  for (const wait of [0, 100, 400, 'crash']) {
    const page = await newPage(t);
    const context = page.browserContext();
    await page.goto(pageUrl(t.base, { seed: 7 }, 'xaabc12Q'), { waitUntil: 'load' });
    await page.waitForFunction(() => Module.dwTicks > 20, { timeout: 30000 });
    await page.click('#cover');
    await page.keyboard.press('ArrowDown');
    let reader = page;
    if (wait === 'crash') {
      await sleep(100);
      const cdp = await page.createCDPSession();
      const crashed = new Promise((resolve) => { page.once('error', resolve); setTimeout(resolve, 5000); });
      cdp.send('Page.crash').catch(() => {});  // answered never: the renderer is gone
      await crashed;
      reader = await newPage(t, context);
      await reader.goto(pageUrl(t.base, {}), { waitUntil: 'load' });
    } else {
      if (wait) await sleep(wait);
      await page.goto(pageUrl(t.base, {}), { waitUntil: 'load' });  // the same page, without the key script
    }
    await running(reader);
    const journals = await storedJournals(reader);
    const keys = journals.length ? keyLines(journals[journals.length - 1]) : [];
    const what = wait === 'crash' ? 'a killed renderer' : `a reload ${wait} ms after a key`;
    t.report(keys.length >= 9 && / <Down>$/.test(keys[8]), `${what} keeps the key`,
             `${keys.length} keys, last ${keys[keys.length - 1]}`);
    await context.close();
  }
  // First visit, another address at once: the page must start, not hang.
  const page = await newPage(t);
  await page.goto(pageUrl(t.base, { seed: 3 }), { waitUntil: 'load' });
  await page.goto(pageUrl(t.base, { seed: 4 }), { waitUntil: 'load' });
  const started = await page.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 15000 })
    .then(() => true, () => false);
  t.report(started, 'a page left at once for another address of the game starts there');
  await page.goBack({ waitUntil: 'load' }).catch(() => {});
  const back = await page.waitForFunction(() => window.Module && Module.calledRun &&
                                          document.getElementById('words').textContent !== 'Loading\u2026',
                                          { timeout: 15000 }).then(() => true, () => false);
  t.report(back, 'going back to it, the first page runs again');
  await page.browserContext().close();
}

// The back/forward cache (a server whose pages the browser may keep there):
// a page kept in it holds neither the lock nor the database, so another tab
// plays at once; brought back it starts again when that tab played, and
// otherwise goes on where it was and stores its keys.
async function backForwardCache(t) {
  const server = await listen({ '/': t.pageDir }, { cacheable: true });
  const game = (query, keys) => pageUrl(server.base, { 'no-offline': '', ...query }, keys);
  const leave = async (page) => {
    await page.evaluate(() => { window.kept = true; });
    await page.goto(`${server.base}/sw.js`, { waitUntil: 'load' });  // another page of the site
  };
  const cached = (page) => page.evaluate(() => window.kept === true);
  // Another tab while the first page is in the cache.
  const a = await newPage(t);
  const context = a.browserContext();
  await a.goto(game({ seed: 7 }, 'xaabc12Q'), { waitUntil: 'load' });
  await a.waitForFunction(() => Module.dwTicks > 20, { timeout: 30000 });
  await leave(a);
  const b = await newPage(t, context);
  await b.goto(game({ seed: 3 }, '<wait 1>'), { waitUntil: 'load' });
  const plays = await b.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 15000 })
    .then(() => true, () => false);
  t.report(plays, 'a page in the back/forward cache holds no storage: another tab plays at once',
           plays ? '' : String(await coverWords(b)));
  await b.close();
  await a.goBack({ waitUntil: 'load' });
  const again = await a.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 15000 })
    .then(() => true, () => false);
  // Shown from the cache, it reloaded itself (a page evicted from the cache
  // would be a fresh back_forward load instead).
  const how = await a.evaluate(() => performance.getEntriesByType('navigation')[0].type);
  t.report(again && !(await cached(a)) && how === 'reload', 'brought back after another tab played, it starts again',
           `navigation: ${how}`);
  await context.close();
  // Alone: brought back, it goes on.
  const c = await newPage(t);
  await c.goto(game({ seed: 7 }, 'xaabc12Q'), { waitUntil: 'load' });
  await c.waitForFunction(() => Module.dwTicks > 20, { timeout: 30000 });
  await c.click('#cover');
  await leave(c);
  await c.goBack({ waitUntil: 'load' });
  const kept = await cached(c);
  await c.evaluate(() => {  // the cover, if shown, then the keyboard to the game
    const cover = document.getElementById('cover');
    if (!cover.hidden) cover.click();
    document.getElementById('canvas').focus();
  });
  await c.keyboard.press('ArrowDown');
  const keys = await until(async () => {
    const j = await storedJournals(c);
    const k = j.length === 1 ? keyLines(j[0]) : [];
    return k.length >= 9 && k;
  }, 5000);
  t.report(kept && !!keys && / <Down>$/.test(keys[keys.length - 1]),
           'brought back from the back/forward cache, the game goes on and stores its keys',
           `from the cache: ${kept}, ${keys ? keys.length + ' keys, last ' + keys[keys.length - 1] : 'no key stored'}`);
  t.report(c.errors.length === 0, 'back/forward cache: no errors on the page', c.errors.join('; '));
  await c.browserContext().close();
  server.close();
}

// What a page cannot do is said at once, before any screen of the game.
async function refusedAtOnce(t) {
  const cases = [[{ host: 5000 }, /cannot play over the network/], [{ join: 'a:5000' }, /cannot play over the network/],
                 [{ dorples: 'exec:./bot' }, /exec:\.\/bot: the web page cannot run outside programs/],
                 [{ headless: '' }, /always shows the game/]];
  for (const [query, why] of cases) {
    const page = await newPage(t);
    await page.goto(pageUrl(t.base, query), { waitUntil: 'load' });
    const shown = await page.waitForFunction(() => !document.getElementById('text').hidden, { timeout: 15000 })
      .then(() => true, () => false);
    const words = await page.evaluate(() => document.getElementById('text').textContent);
    const keyWait = await page.evaluate(() => Module.dwFirstKeyWait);
    t.report(shown && why.test(words) && !keyWait, `?${Object.keys(query)[0]} is refused at once, in one line`,
             JSON.stringify(words.slice(0, 90)));
    await page.browserContext().close();
  }
}

// The pages a broken copy of the site shows, and the page without JavaScript.
async function failurePages(t) {
  const files = fs.readdirSync(t.pageDir);
  const broken = (name, change) => {
    const dir = path.join(t.work, name);
    fs.mkdirSync(dir);
    for (const f of files) fs.copyFileSync(path.join(t.pageDir, f), path.join(dir, f));
    change(dir, (ext) => path.join(dir, files.find((f) => f.startsWith('dorplewander.') && f.endsWith(ext))));
    return dir;
  };
  const sites = {
    '/no-program/': [broken('no-program', (d, f) => fs.unlinkSync(f('.js'))), /The program \(dorplewander\.js\) could not be downloaded/],
    '/no-data/': [broken('no-data', (d, f) => fs.unlinkSync(f('.data'))), /The game data \(dorplewander\.data\) could not be downloaded/],
    '/no-wasm/': [broken('no-wasm', (d, f) => fs.unlinkSync(f('.wasm'))), /The program \(dorplewander\.wasm\) could not be downloaded/],
    '/bad-wasm/': [broken('bad-wasm', (d, f) => fs.truncateSync(f('.wasm'), 5000)), /The program could not be started/],
  };
  const roots = {};
  for (const [prefix, [dir]] of Object.entries(sites)) roots[prefix] = dir;
  const server = await listen(roots);
  for (const [prefix, [, why]] of Object.entries(sites)) {
    const page = await newPage(t);
    await page.goto(`${server.base}${prefix}index.html?seed=7`, { waitUntil: 'load' });
    const shown = await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: 15000 })
      .then(() => true, () => false);
    const words = await page.evaluate(() => document.getElementById('failure').innerText);
    t.report(shown && why.test(words) && /Load the page again/.test(words),
             `${prefix.slice(1, -1)}: a page in plain words with a reload button`, JSON.stringify(words.slice(0, 120)));
    await page.browserContext().close();
  }
  server.close();
  const page = await newPage(t);
  await page.setJavaScriptEnabled(false);
  await page.goto(pageUrl(t.base, { seed: 7 }), { waitUntil: 'load' });
  const words = await page.evaluate(() => document.body.innerText);
  t.report(/needs JavaScript/.test(words), 'without JavaScript the page says it needs it', JSON.stringify(words.slice(0, 80)));
  await page.browserContext().close();
}

// On a slow network the cover's bar fills as the program's files come (the
// WebAssembly and the game data, from a server sending 300 KB a second),
// then the game starts.
async function downloadBar(t) {
  const server = await listen({ '/': t.pageDir }, { rate: 300 * 1024, latency: 50 });
  const page = await newPage(t);
  await page.evaluateOnNewDocument(() => {
    window.bar = [];
    const look = () => {
      const p = document.getElementById('progress');
      const started = window.Module && window.Module.dwFirstKeyWait;
      if (p && !p.hidden && !started) {
        const w = parseFloat(p.firstChild.style.width) || 0;
        if (w !== window.bar[window.bar.length - 1]) window.bar.push(w);
      }
      if (!started) setTimeout(look, 20);
    };
    setTimeout(look, 0);
  });
  await page.goto(pageUrl(server.base, { seed: 7, 'no-offline': '' }), { waitUntil: 'load' });
  await running(page);
  const bar = await page.evaluate(() => window.bar);
  server.close();
  const between = bar.filter((w) => w > 0 && w < 100);
  const rising = bar.every((w, i) => i === 0 || w >= bar[i - 1]);
  t.report(between.length >= 3 && rising && bar[bar.length - 1] > 95,
           'a slow download fills the bar as the files come, then the game starts',
           `${bar.length} widths: ${bar.slice(0, 4).map(Math.round).join(', ')} ... ${bar.slice(-2).map(Math.round).join(', ')} %`);
  await page.browserContext().close();
}

function overlaps(a, b) {
  return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
}

// At each window size and ratio the whole picture is in the window, every
// button too, and none covers the picture; touch layouts put the controls
// beside or under it.
async function layouts(t) {
  const plain = [[1280, 720, 1.5], [1280, 720, 1], [1920, 1080, 1], [1366, 768, 1], [800, 600, 1],
                 [1024, 768, 2], [2560, 1080, 1], [720, 1280, 1], [400, 300, 1], [1440, 900, 2]];
  const touch = [[390, 844, 3], [844, 390, 3], [768, 1024, 2], [1024, 768, 2], [360, 640, 2], [640, 360, 2],
                 [412, 915, 2.6], [915, 412, 2.6]];
  const check = async (sizes, query, what) => {
    const page = await newPage(t);
    await page.goto(pageUrl(t.base, { seed: 7, ...query }, 'x'), { waitUntil: 'load' });
    await running(page);
    const bad = [];
    for (const [width, height, deviceScaleFactor] of sizes) {
      await page.setViewport({ width, height, deviceScaleFactor });
      await sleep(150);
      const r = await page.evaluate(() => {
        const box = (e) => JSON.parse(JSON.stringify(e.getBoundingClientRect()));
        const buttons = [...document.querySelectorAll('#bar button, #pad button, #keys button')]
          .filter((b) => b.offsetParent !== null && !b.classList.contains('blank')).map(box);
        return { canvas: box(document.getElementById('canvas')), buttons, layout: document.getElementById('stage').dataset.layout,
                 w: innerWidth, h: innerHeight };
      });
      const c = r.canvas;
      const within = (b) => b.left >= -0.5 && b.top >= -0.5 && b.right <= r.w + 0.5 && b.bottom <= r.h + 0.5;
      const inside = within(c) && c.width > 100;
      const covered = r.buttons.filter((b) => overlaps(b, c)).length;
      const outside = r.buttons.filter((b) => !within(b)).length;
      if (!inside || covered || outside || r.layout === 'over')
        bad.push(`${width}x${height}@${deviceScaleFactor}: ${r.layout}, picture ${Math.round(c.left)},${Math.round(c.top)} ` +
                 `${Math.round(c.width)}x${Math.round(c.height)}, ${covered} buttons over it, ${outside} outside the window`);
    }
    t.report(bad.length === 0, `${what}: at ${sizes.length} window sizes the whole picture and every button show, none over the picture`,
             bad.join('; '));
    await page.browserContext().close();
  };
  await check(plain, {}, 'the page');
  await check(touch, { touch: '' }, 'touch');
}

// The browser keeps its function keys (but F11, the page's full screen);
// the game keeps its own; Esc then Tab leaves the game for the buttons.
async function browserKeys(t) {
  const page = await newPage(t);
  await page.goto(pageUrl(t.base, { seed: 7 }), { waitUntil: 'load' });
  await running(page);
  await page.click('#cover');
  await page.evaluate(() => {
    window.kept = {};
    addEventListener('keydown', (e) => { window.kept[e.key] = e.defaultPrevented; });
  });
  for (const key of ['F1', 'F3', 'F6', 'F7', 'F10', 'F12', 'ArrowDown', 'x']) await page.keyboard.press(key);
  await sleep(200);
  const kept = await page.evaluate(() => window.kept);
  const browsers = ['F1', 'F3', 'F6', 'F7', 'F10', 'F12'].filter((k) => kept[k] !== false);
  t.report(browsers.length === 0 && kept.ArrowDown === true && kept.x === true,
           'function keys reach the browser, the game keeps its own', JSON.stringify(kept));
  await page.keyboard.press('Escape');
  await page.keyboard.press('Tab');
  await sleep(100);
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.tagName + '#' + document.activeElement.id);
  t.report(/^BUTTON#/.test(focused), 'Esc then Tab moves the keyboard to the page\'s buttons', focused);
  await page.browserContext().close();
}

// The published folder: the page, the service worker, the manifest, the
// icon and the program's three files, their names holding their hashes;
// the service worker keeps each of them.
async function publishedFolder(t) {
  const files = fs.readdirSync(t.pageDir).sort();
  const patterns = [/^index\.html$/, /^sw\.js$/, /^manifest\.[0-9a-f]{12}\.webmanifest$/, /^icon\.[0-9a-f]{12}\.png$/,
                    /^dorplewander\.[0-9a-f]{12}\.js$/, /^dorplewander\.[0-9a-f]{12}\.wasm$/, /^dorplewander\.[0-9a-f]{12}\.data$/];
  const unmatched = files.filter((f) => !patterns.some((p) => p.test(f)));
  const each = patterns.every((p) => files.filter((f) => p.test(f)).length === 1);
  t.report(unmatched.length === 0 && each && files.length === patterns.length,
           'the published folder holds only the page\'s files', files.join(' '));
  const sw = fs.readFileSync(path.join(t.pageDir, 'sw.js'), 'utf8');
  const listed = files.filter((f) => f !== 'sw.js').every((f) => sw.includes(`"./${f}"`));
  t.report(listed, 'the service worker keeps every file of the folder');
  const page = await newPage(t);
  await page.goto(pageUrl(t.base, { seed: 7 }), { waitUntil: 'load' });
  await running(page);
  const offline = await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const icon = await fetch(document.querySelector('link[rel=icon]').href);
    return { manifest: manifest.name, version: manifest.version, icon: icon.ok && icon.headers.get('content-type') };
  });
  // The one version number is the project's (CMakeLists.txt).
  const cmake = fs.readFileSync(path.join(__dirname, '..', '..', 'CMakeLists.txt'), 'utf8');
  const version = (cmake.match(/^project\([^)]* VERSION ([0-9.]+)/m) || [])[1];
  t.report(offline.manifest === 'Dorplewander' && offline.version === version && offline.icon === 'image/png',
           'the page names its manifest (with the version) and icon, and the service worker runs',
           JSON.stringify(offline));
  await page.browserContext().close();
}

// Once visited, the game starts without the network: the service worker
// has every file. The site's own server is stopped before the second visit.
async function offlineStart(t) {
  const server = await listen({ '/': t.pageDir });
  const page = await newPage(t);
  await page.goto(`${server.base}/index.html?seed=7`, { waitUntil: 'load' });
  await running(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  const gone = await fetch(`${server.base}/sw.js`).then(() => false, () => true);
  await page.goto(`${server.base}/index.html?seed=8`, { waitUntil: 'load' }).catch(() => {});
  const started = await page.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 30000 })
    .then(() => true, () => false);
  const seed = await page.evaluate(() => location.search);
  t.report(gone && started && seed === '?seed=8', 'offline: once visited, the game starts without the network',
           `server gone: ${gone}, started: ${started}, ${seed}`);
  await page.browserContext().close();
}

// The start menu (?menu) read by the mouse: a click on Two players, the
// wheel up twice over the Dorples' points, a click on Begin: the journal's
// header names the game so chosen. The page has no network line: the
// lines are 11 rows apart from row 56.
async function menuMouse(t) {
  const page = await newPage(t);
  await page.goto(pageUrl(t.base, { menu: '', seed: 5 }, '<state /m.json>'), { waitUntil: 'load' });
  const state = JSON.parse(await t.pageState(page, '/m.json'));
  t.report(state.phase === 'menu' && state.page === 'first', 'mouse: ?menu shows the start menu', JSON.stringify(state).slice(0, 120));
  await page.click('#cover');
  await until(() => page.evaluate(() => document.getElementById('cover').hidden));
  const rect = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('canvas').getBoundingClientRect())));
  const at = (x, y) => [rect.x + (x + 0.5) * rect.width / 360, rect.y + (y + 0.5) * rect.height / 200];
  const line = (i) => at(60, 61 + 11 * i);
  await page.mouse.move(...line(1));
  await sleep(100);
  await page.mouse.click(...line(1));  // Two players at this keyboard
  await sleep(300);
  await page.mouse.move(...line(0));   // the Dorples' points
  await sleep(100);
  for (let i = 0; i < 2; ++i) {
    await page.mouse.wheel({ deltaY: -100 });
    await sleep(150);
  }
  await page.mouse.click(...line(5));  // Begin the game
  const journal = await until(async () => {
    const j = await storedJournals(page);
    return j.length === 1 && /\nplayers /.test(j[0]) && j[0];
  }, 15000);
  const header = journal ? journal.split('\n').filter((l) => /^(seed|points|players) /.test(l)).join(', ') : 'no journal';
  t.report(header === 'seed 5, points 37 36, players human human',
           'mouse: a click, the wheel and a click on the menu begin the game they chose', header);
  t.report(page.errors.length === 0, 'mouse: no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

async function run(t) {
  await publishedFolder(t);
  await offlineStart(t);
  await touchPlaysToTheEnd(t);
  await tapsAndSwipes(t);
  await gamepad(t);
  await twoTabs(t);
  await twoTabsWithoutLocks(t);
  await settingsReachTheOtherTab(t);
  await titleOnlyIsNotOffered(t);
  await formerSaves(t);
  await longResume(t);
  await storageRefused(t);
  await reloadsKeepTheKey(t);
  await backForwardCache(t);
  await failurePages(t);
  await downloadBar(t);
  await refusedAtOnce(t);
  await layouts(t);
  await browserKeys(t);
  await menuMouse(t);
}

module.exports = { run, publishedFolder, offlineStart, touchPlaysToTheEnd, tapsAndSwipes, gamepad, twoTabs, twoTabsWithoutLocks, settingsReachTheOtherTab, titleOnlyIsNotOffered, formerSaves, longResume, storageRefused, reloadsKeepTheKey, backForwardCache, failurePages, downloadBar, refusedAtOnce, layouts, browserKeys, menuMouse };
