// startup.js: measures the web page in headless Chromium (docs/web.md): the
// time from the start of loading to the title screen waiting for its key
// (fresh storage, nothing cached), and the frame rate the game keeps while
// it plays. Prints the figures; asserts nothing.
// Usage: node startup.js PAGE_DIR [LOADS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { sleep, listen, launch, pageUrl, openGame } = require('./harness');

const [pageDir, loadsText] = process.argv.slice(2);
const loads = Number(loadsText || 10);

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'dorple-startup-'));
  const server = await listen({ '/': pageDir });
  const browser = await launch(work);
  try {
    const times = [];
    for (let i = 0; i < loads; ++i) {
      // A key script (one frame's wait) skips the first visit's welcome
      // screen, so the first wait for a key is the title's.
      const page = await openGame(browser, pageUrl(server.base, { seed: 7 }, '<wait 1>'));
      // performance.now() counts from the start of the page's navigation.
      await page.waitForFunction(() => window.Module && Module.dwFirstKeyWait, { timeout: 30000 });
      times.push(await page.evaluate(() => Module.dwFirstKeyWait));
      await page.browserContext().close();
    }
    times.sort((a, b) => a - b);
    const ms = (t) => `${t.toFixed(0)} ms`;
    console.log(`load to title, ${loads} loads: median ${ms(times[times.length >> 1])}, ` +
                `fastest ${ms(times[0])}, slowest ${ms(times[times.length - 1])}`);
    // The frame rate in play: ticks over 3 s once the game is on the map.
    const page = await openGame(browser, pageUrl(server.base, { seed: 7 }, 'xaabc12Q'));
    await page.waitForFunction(() => Module.dwTicks > 20, { timeout: 30000 });
    const t0 = await page.evaluate(() => [Module.dwTicks, performance.now()]);
    await sleep(3000);
    const t1 = await page.evaluate(() => [Module.dwTicks, performance.now()]);
    console.log(`frames per second in play: ${((t1[0] - t0[0]) * 1000 / (t1[1] - t0[1])).toFixed(1)}`);
    await page.browserContext().close();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main();
