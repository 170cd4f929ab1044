// run.js: the web page's tests in the system's Chromium (puppeteer-core;
// no browser is downloaded). Serves the web build and the native build's
// screenshots from a local server, then:
//   - for a table of seeds and key scripts, the canvas at each <shot> equals,
//     pixel for pixel, the headless native game's <shot> of the same moment;
//   - keys given to the game do not scroll the page, and they reach the game;
//   - a hidden page lets no tick pass, and the game goes on when it is shown;
//   - the sound's AudioContext runs after the first click;
//   - a journalled game survives a reload and is continued; a finished one
//     is not offered again; settings are kept too;
//   - the Picture button downloads the picture, F11 and Alt+Enter toggle full
//     screen;
//   - and the page as an app (webapp.js): touch, two tabs, storage refused,
//     reloads, failure pages, the layout, the published folder.
// Usage: node run.js PAGE_DIR NATIVE_PROGRAM DATA_DIR [TEST...] (run.sh
// checks first); TEST names webapp.js's tests to run alone (twoTabs ...).
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { sleep, listen, launch, pageUrl, openGame } = require('./harness');
const webapp = require('./webapp');

const [pageDir, nativeProgram, dataDir, ...only] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dorple-web-'));

// The seeds and key scripts whose shots must match. Keys: x begins at the
// title, a b c 1 2 buy, Q ends the buying, T shows the tactical map.
// `query` is the page's, `args` the native game's same options.
const SHOT_CASES = [
  { name: 'title', query: { seed: 7 }, args: ['--seed', '7'], keys: '<shot title.png>' },
  {
    name: 'first moves',
    query: { seed: 7 },
    args: ['--seed', '7'],
    keys: '<shot title.png>x<shot buy.png>aabc12Q<wait 10><shot play.png>' +
          '<Right><wait 8><shot step.png>T<shot tactical.png><Esc><wait 5><shot back.png>',
  },
  {
    name: 'other points and seed',
    query: { seed: 4, dorples: 20, grumjugs: 50 },
    args: ['--seed', '4', '20', '50'],
    keys: 'x<shot buy.png>bb33Q<wait 4><shot play.png><Down><Down><wait 6><shot moved.png>',
  },
  {
    name: 'help and square pixels',
    query: { seed: 12, 'square-pixels': '' },
    args: ['--seed', '12', '--square-pixels'],
    keys: 'xQ<wait 2><F1><wait 1><shot help.png><Esc><wait 3><shot after.png>',
  },
  {
    name: 'the computer plays the Grumjugs',
    query: { seed: 7, ai: 'grumjugs', 'ai-pause': 0 },
    args: ['--seed', '7', '--ai', 'grumjugs', '--ai-pause', '0'],
    keys: 'x<shot buy.png>aabc12Q<wait 5><shot play.png>          <wait 30><shot grumjugs.png>' +
          '<wait 200><shot next-turn.png>',
  },
];

let passed = 0, failed = 0;
function report(ok, name, detail) {
  if (ok) ++passed; else ++failed;
  console.log(`${ok ? 'ok' : 'FAIL'} - ${name}${detail ? ': ' + detail : ''}`);
}

// Runs the headless native game in work/NAME with the options `args` and
// the key script `keys`; its shots and dumps land there.
function runNative(name, args, keys) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  execFileSync(nativeProgram, ['--headless', '--data', dataDir, '--keys', keys, ...args],
               { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, XDG_STATE_HOME: dir } });
  return dir;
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

// Waits for the page's shot NAME and reports whether it equals the native
// one in the served directory `nativeDir`.
async function shotMatches(page, name, nativeDir, what) {
  await page.waitForFunction((n) => window.Module && Module.dwShots[n], { timeout: 30000 }, name);
  const r = await compareShot(page, name, `${nativeDir}/${name}`);
  report(r.differ === 0, what, r.differ === 0 ? '' : JSON.stringify(r));
}

async function shotCase(browser, base, c, index) {
  runNative(`case${index}`, c.args, c.keys);
  const names = shotNames(c.keys);
  const page = await openGame(browser, pageUrl(base, c.query, c.keys));
  try {
    await page.waitForFunction((n) => window.Module && Module.dwShots &&
                               Object.keys(Module.dwShots).length >= n, { timeout: 30000 }, names.length);
  } catch (e) {
    report(false, `${c.name}: the page kept its shots`, `${page.errors.join('; ') || e.message}`);
    await page.browserContext().close();
    return;
  }
  for (const name of names) {
    const r = await compareShot(page, name, `${base}/native/case${index}/${name}`);
    const ok = r.differ === 0;
    report(ok, `${c.name}: ${name} equals the native shot`,
           ok ? '' : r.size ? `native shot is ${r.size}` : `${r.differ} pixels differ, first ${JSON.stringify(r.first)}`);
  }
  await page.browserContext().close();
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
// the page is made taller than the window, and x goes on from the first
// screen (a first visit's welcome).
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
  await page.browserContext().close();
}

// The sound: an AudioContext that runs after the first click and pulls the
// game's samples (the title tune). A key script (one frame's wait) skips the
// first visit's welcome, so the title waits for its key.
async function soundStartsOnTheFirstClick(browser, base) {
  const page = await openGame(browser, pageUrl(base, { seed: 7 }, '<wait 1>'));
  await page.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 30000 });
  report(await page.evaluate(() => !!Module.dwAudio), 'the page has an AudioContext');
  await page.click('#cover');
  let running = true;
  try {
    await page.waitForFunction(() => Module.dwAudio.state === 'running', { timeout: 5000, polling: 100 });
  } catch (e) {
    running = false;
  }
  report(running, 'the sound runs after the first click', await page.evaluate(() => Module.dwAudio.state));
  const blocks = await page.evaluate(() => Module.dwAudioBlocks || 0);
  await sleep(500);
  const later = await page.evaluate(() => Module.dwAudioBlocks || 0);
  report(later > blocks, 'the game\'s samples are pulled', `${later - blocks} blocks in 0.5 s`);
  report(page.errors.length === 0, 'no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

const ticks = (page) => page.evaluate(() => Module.dwTicks || 0);

// A hidden page lets no tick pass (the game sleeps); shown again it goes on
// and takes keys.
async function hiddenAndShown(browser, base) {
  const page = await openGame(browser, pageUrl(base, { seed: 7 }, 'xaabc12Q'));
  await page.waitForFunction(() => window.Module && Module.dwTicks > 20, { timeout: 30000 });
  await page.click('#cover');
  const other = await page.browserContext().newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: 5000, polling: 100 });
  const hidden0 = await ticks(page);
  await sleep(1000);
  const hidden1 = await ticks(page);
  report(hidden1 - hidden0 <= 1, 'a hidden page lets no tick pass', `${hidden1 - hidden0} ticks in 1 s`);
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, { timeout: 5000, polling: 100 });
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
  await page.browserContext().close();
}

// Settles: the canvas no longer changes for `still` ms; its digest.
async function settled(page, still = 700, timeout = 15000) {
  const end = Date.now() + timeout;
  let last = await canvasDigest(page), since = Date.now();
  while (Date.now() < end) {
    await sleep(50);
    const now = await canvasDigest(page);
    if (now !== last) { last = now; since = Date.now(); } else if (Date.now() - since >= still) return last;
  }
  return null;
}

// A game played to its end shows the farewell on the page; its journal is
// finished, so the page opened again shows the title, not the question.
async function finishedGameIsNotOffered(browser, base) {
  runNative('finished', ['--seed', '12'], '<shot title.png>');
  const page = await openGame(browser, pageUrl(base, { seed: 12, dorples: 0, grumjugs: 3 }, 'x1<Space>Qx'));
  await page.waitForFunction(() => !document.getElementById('text').hidden, { timeout: 30000 });
  const text = await page.evaluate(() => document.getElementById('text').textContent);
  report(text.startsWith('Thank you for playing Dorplewander!'), 'the ended game\'s farewell is on the page',
         JSON.stringify(text.slice(0, 60)));
  await sleep(1500);
  await page.goto(pageUrl(base, { seed: 12 }, '<shot title.png>'), { waitUntil: 'load' });
  await shotMatches(page, 'title.png', `${base}/native/finished`,
                    'opened again after a finished game, the page shows the title');
  report(page.errors.length === 0, 'no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

// The aids switched on with Tab stay on in the page opened again (the
// settings are kept in the browser's storage): its picture equals the native
// game's with --aids. N there declines the interrupted game first.
async function settingsSurviveAReload(browser, base) {
  const keys = 'xaabc12Q<wait 5><shot aids.png>';
  runNative('settings', ['--seed', '7', '--aids'], keys);
  const page = await openGame(browser, pageUrl(base, { seed: 7 }, 'xaabc12Q<Tab><wait 5><state /switched.json>'));
  await pageState(page, '/switched.json');
  await sleep(2500);  // the page writes its storage every second
  await page.goto(pageUrl(base, { seed: 7 }, 'n' + keys), { waitUntil: 'load' });
  await shotMatches(page, 'aids.png', `${base}/native/settings`,
                    'the aids switched on stay on in the page opened again');
  report(page.errors.length === 0, 'no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

// The Picture button downloads the picture as a PNG with the canvas's pixels; F11 and
// Alt+Enter toggle full screen.
async function screenshotAndFullScreen(browser, base) {
  const downloads = path.join(work, 'downloads');
  fs.mkdirSync(downloads);
  const page = await openGame(browser, pageUrl(base, { seed: 7 }, 'x<shot buy.png>'), downloads);
  await page.waitForFunction(() => window.Module && Module.dwShots['buy.png'], { timeout: 30000 });
  await page.click('#cover');
  await page.click('#shot');
  const file = path.join(downloads, 'dorplewander-001.png');
  for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await sleep(50);
  if (!fs.existsSync(file)) {
    report(false, 'the Picture button downloads dorplewander-001.png', `got ${fs.readdirSync(downloads).join(', ') || 'nothing'}`);
  } else {
    const r = await compareShot(page, 'buy.png', `${base}/native/downloads/dorplewander-001.png`);
    report(r.differ === 0, 'the Picture button downloads dorplewander-001.png, the picture as shown', JSON.stringify(r));
  }
  await page.keyboard.press('F11');
  await sleep(300);
  const full = await page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await sleep(300);
  const back = await page.evaluate(() => document.fullscreenElement === null);
  report(full === 'stage' && back, 'F11 shows the page full screen, Alt+Enter goes back',
         `full screen: ${full}, back: ${back}`);
  report(page.errors.length === 0, 'no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

// The game state dump a key script's <state FILE> wrote in the page's files.
async function pageState(page, file) {
  await page.waitForFunction((f) => window.Module && Module.FS && Module.FS.analyzePath(f).exists,
                             { timeout: 30000 }, file);
  return page.evaluate((f) => Module.FS.readFile(f, { encoding: 'utf8' }), file);
}

// A game played a while, the page reloaded (as a closed tab opened again):
// the page asks to continue the game, C continues it (at the title C would
// begin a new game), and its state is the state it was left in, which is the
// native game's after the same keys.
async function journalSurvivesAReload(browser, base) {
  const keys = 'xaabc12Q<Right><wait 5><Right><wait 60>';  // the moves done
  const dir = runNative('journal', ['--seed', '7'], keys + '<state native.json>');
  const native = fs.readFileSync(path.join(dir, 'native.json'), 'utf8');
  const page = await openGame(browser, pageUrl(base, { seed: 7 }, keys + '<state /left.json>'));
  const left = await pageState(page, '/left.json');
  report(left === native, 'the page\'s game state equals the native game\'s');
  await sleep(2500);  // the page writes its storage every second
  await page.goto(pageUrl(base, {}, 'c<wait 60><state /continued.json>'), { waitUntil: 'load' });
  const continued = await pageState(page, '/continued.json');
  report(continued === left, 'reloaded, the game is continued where it was left');
  report(page.errors.length === 0, 'no errors on the page', page.errors.join('; '));
  await page.browserContext().close();
}

async function main() {
  const server = await listen({ '/': pageDir, '/native/': work });
  const base = server.base;
  const browser = await launch(work);
  const t = { browser, base, pageDir, work, report, runNative, pageState, canvasDigest, waitForChange };
  try {
    for (const name of only) {
      if (typeof webapp[name] !== 'function') throw new Error(`no test ${name} in webapp.js`);
      await webapp[name](t);
    }
    if (!only.length) {
      for (let i = 0; i < SHOT_CASES.length; ++i) await shotCase(browser, base, SHOT_CASES[i], i);
      await keysStayWithTheGame(browser, base);
      await hiddenAndShown(browser, base);
      await soundStartsOnTheFirstClick(browser, base);
      await journalSurvivesAReload(browser, base);
      await finishedGameIsNotOffered(browser, base);
      await settingsSurviveAReload(browser, base);
      await screenshotAndFullScreen(browser, base);
      await webapp.run(t);
    }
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
