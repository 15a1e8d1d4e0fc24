// Screenshots of the lobby, the options and a table on the four profiles (portrait phones, a
// tablet and a phone in landscape), and what each offers a finger: the smallest touch targets
// and texts in CSS pixels, against 44 x 44 and 11.
//   node bench/web/page_screens.mjs [--out DIR]     (after scripts/web --build-only)
import fs from 'node:fs';
import path from 'node:path';

import { launch, object, openPage, servePage, sleep, tap, waitForGame, waitForObject } from '../../tests/web/browser.mjs';
import { kPopup, kTable, kTile } from '../../tests/web/round.mjs';
import { kProfiles, measure } from '../../tests/web/viewports.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const outArg = process.argv.indexOf('--out');
const out = outArg > 0 ? process.argv[outArg + 1] : path.join(root, 'build/web-test/screens');
fs.mkdirSync(out, { recursive: true });

function summary(where, m) {
  const small = m.targets.filter((t) => t.w < 44 || t.h < 44);
  const tiny = m.texts.filter((t) => t.px < 11);
  const least = (list, key) => list.reduce((a, b) => (a === null || b[key] < a[key] ? b : a), null);
  const t = least(m.targets.map((x) => ({ ...x, side: Math.min(x.w, x.h) })), 'side');
  const x = least(m.texts, 'px');
  console.log(`  ${where}: ${m.targets.length} targets, ${small.length} under 44x44` +
              (t ? ` (smallest ${t.w.toFixed(0)}x${t.h.toFixed(0)} ${t.path.split('/').slice(-2).join('/')})` : '') +
              `; ${m.texts.length} texts, ${tiny.length} under 11 px` +
              (x ? ` (smallest ${x.px.toFixed(1)} px "${x.text.slice(0, 24)}")` : ''));
}

const served = await servePage(path.join(root, 'build/web'));
const chrome = await launch();
try {
  // The loading screen halfway, on a slow network: its bar and share in the game's colours.
  {
    const { page } = await openPage(chrome.browser, served.url, kProfiles[0]);
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions',
                       { offline: false, latency: 150, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024 });
    await page.goto(served.url, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => (window.cwLoadedShare || 0) >= 40, { timeout: 60000 });
    await page.screenshot({ path: path.join(out, 'loading.png') });
    console.log(`loading screen at ${await page.evaluate(() => window.cwLoadedShare)} %`);
    await page.close();
  }
  for (const profile of kProfiles) {
    console.log(`${profile.name} (DPR ${profile.ratio})`);
    const tag = `${profile.width}x${profile.height}`;
    const { page } = await openPage(chrome.browser, served.url, profile);
    try {
      await page.goto(served.url);
      await waitForGame(page);
      await sleep(1500);
      await page.screenshot({ path: path.join(out, `${tag}-lobby.png`) });
      summary('lobby', await measure(page, 'MainView'));
      await tap(page, 'MainView/BG/Safe Box/Option');
      await sleep(800);
      await page.screenshot({ path: path.join(out, `${tag}-options.png`) });
      summary('options', await measure(page, 'MainView'));
      await page.goto(served.url);
      await waitForGame(page);
      await sleep(1000);
      await tap(page, kTile);
      await waitForObject(page, `${kTable}/DealButton`);
      await sleep(2500);
      if ((await object(page, `${kPopup}/Cancel`))?.active) await tap(page, `${kPopup}/Cancel`);
      await sleep(500);
      await tap(page, `${kTable}/DealButton`);
      await sleep(2500);
      await page.screenshot({ path: path.join(out, `${tag}-table.png`) });
      summary('table', await measure(page, 'GameView'));
    } catch (error) {
      console.log(`  stopped: ${error.message}`);
    } finally {
      await page.close();
    }
  }
} finally {
  await chrome.close();
  await served.close();
}
console.log(`screenshots in ${out}`);
