// The page's figures in this machine's headless Chromium, against their budgets:
//   the transfer of a first visit, gzip-compressed (at most 4 MB), file by file;
//   the time from navigation to the first lobby frame (under 2 s), and the same on an emulated
//   4G network with the CPU slowed 4x, as DevTools throttles them (under 3 s);
//   the frame intervals over a 50-hand round at speed 4 (p99 under 20 ms);
//   the peak of the program's WebAssembly heap (under 128 MB).
//   node bench/web/page_bench.mjs [--loads N] [--page DIR] [--before DIR]
//   (after scripts/web --build-only); --before DIR: an older build of the page, whose throttled
//   loads are run in turn with this one's, so both meet the same load of the machine.
import path from 'node:path';

import {
  dump, launch, openPage, servePage, sleep, tap, waitForGame, waitForObject,
} from '../../tests/web/browser.mjs';
import { kPopup, kTable, kTile } from '../../tests/web/round.mjs';
import { kPageBudgetBytes, mb, pageTransfer } from '../../tests/web/page_size.mjs';
import { throttle } from './throttle.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const pageArg = process.argv.indexOf('--page');
const page_dir = pageArg > 0 ? path.resolve(process.argv[pageArg + 1]) : path.join(root, 'build/web');
const loadsArg = process.argv.indexOf('--loads');
const loads = loadsArg > 0 ? Number(process.argv[loadsArg + 1]) : 5;
const beforeArg = process.argv.indexOf('--before');
const before_dir = beforeArg > 0 ? path.resolve(process.argv[beforeArg + 1]) : null;

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const rows = [];
const report = (name, value, budget, ok) => rows.push({ name, value, budget, ok });

// One cold load in a fresh context (nothing cached), optionally throttled through the DevTools
// protocol: the milliseconds from navigation to the first frame the game ran, and to the first
// picture on the canvas (the lobby with its art; a build that does not say gives the first frame).
async function coldLoad(browser, url, throttled) {
  const { page } = await openPage(browser, url);
  try {
    if (throttled) await throttle(page);
    await page.goto(url);
    await waitForGame(page, 180000);
    await page.waitForFunction(() => Module.cwFirstShown !== undefined || Module.cwFirstFrame < performance.now() - 5000,
                               { timeout: 60000 });
    return await page.evaluate(() => ({ frame: Module.cwFirstFrame, shown: Module.cwFirstShown ?? Module.cwFirstFrame }));
  } finally {
    await page.close();
  }
}

const served = await servePage(page_dir);
const servedBefore = before_dir ? await servePage(before_dir) : null;
const listed = (times) => times.map((t) => t.toFixed(0)).join(', ');
const sorted = (loaded, key) => loaded.map((l) => l[key]).sort((a, b) => a - b);
const chrome = await launch();
try {
  const size = pageTransfer(page_dir);
  report('transfer, gzip-compressed', `${mb(size.sent)} MB (${mb(size.raw)} MB uncompressed)`,
         `at most ${mb(kPageBudgetBytes)} MB`, size.sent <= kPageBudgetBytes);
  report('transfer to a browser that takes Brotli', `${mb(size.brotli)} MB`, '-', true);
  for (const f of size.files.slice(0, 10)) {
    report(`  ${f.name}`, `${(f.sent / 1024).toFixed(0)} KB gzip, ${(f.brotli / 1024).toFixed(0)} KB Brotli (${(f.raw / 1024).toFixed(0)} KB)`, '-', true);
  }

  // Cold loads, each in a fresh context: navigation to the first frame with the lobby drawn.
  const fast = [];
  for (let i = 0; i < loads; ++i) fast.push(await coldLoad(chrome.browser, served.url, false));
  const fastShown = sorted(fast, 'shown');
  const median = quantile(fastShown, 0.5);
  report('navigation to the first lobby picture',
         `median ${median.toFixed(0)} ms of ${loads} cold loads (${listed(fastShown)}); first frame run: median ${quantile(sorted(fast, 'frame'), 0.5).toFixed(0)} ms`,
         'under 2000 ms', median < 2000);
  const throttled = [];
  const throttledBefore = [];
  for (let i = 0; i < Math.max(3, loads); ++i) {
    if (servedBefore) throttledBefore.push(await coldLoad(chrome.browser, servedBefore.url, true));
    throttled.push(await coldLoad(chrome.browser, served.url, true));
  }
  const shown = sorted(throttled, 'shown');
  const throttledMedian = quantile(shown, 0.5);
  report('the same on emulated 4G (9 Mbit/s, 165 ms) with the CPU slowed 4x',
         `median ${throttledMedian.toFixed(0)} ms of ${throttled.length} cold loads (${listed(shown)}); first frame run: ${listed(sorted(throttled, 'frame'))}`,
         'under 3000 ms', throttledMedian < 3000);
  if (servedBefore) {
    const old = sorted(throttledBefore, 'shown');
    report(`  the build in ${path.relative(root, before_dir) || before_dir}, loaded in turn with it`,
           `median ${quantile(old, 0.5).toFixed(0)} ms (${listed(old)}); first frame run: ${listed(sorted(throttledBefore, 'frame'))}`,
           '-', true);
  }

  {
    const { page } = await openPage(chrome.browser, served.url);
    await page.goto(served.url);
    await waitForGame(page);
    const browserTransfer = await page.evaluate(() => performance.getEntriesByType('navigation')
      .concat(performance.getEntriesByType('resource'))
      .reduce((sum, e) => sum + (e.transferSize || 0), 0));
    report('transfer as the browser counted it', `${mb(browserTransfer)} MB`, '-', true);
    await page.close();
  }

  // A 50-hand round at speed 4 (the default), timed by the browser's own frames.
  const { page } = await openPage(chrome.browser, served.url);
  await page.goto(served.url);
  await waitForGame(page);
  await sleep(1000);
  await tap(page, kTile);
  await waitForObject(page, `${kTable}/DealButton`);
  await sleep(2500);
  if ((await dump(page, `${kPopup}/Cancel`)) !== null) await tap(page, `${kPopup}/Cancel`);
  await sleep(500);
  await tap(page, `${kTable}/HandButton`);
  await tap(page, `${kPopup}/Hand5`);
  await sleep(500);
  const dealText = async () => (await dump(page, `${kTable}/DealButton/DealText`)).text;
  await page.evaluate(() => {
    window.cwFrames = [];
    const tick = (t) => { window.cwFrames.push(t); window.cwFrameLoop = requestAnimationFrame(tick); };
    window.cwFrameLoop = requestAnimationFrame(tick);
  });
  await page.evaluate(() => Module.ccall('cw_frame_costs', 'string', [], []));
  await page.evaluate(() => Module.ccall('cw_seed', null, ['number'], [11]));
  await tap(page, `${kTable}/DealButton`);
  for (const end = Date.now() + 20000; (await dealText()) !== 'DRAW' && Date.now() < end;) await sleep(50);
  await tap(page, `${kTable}/DealButton`);
  await sleep(300);
  for (const end = Date.now() + 30000; (await dealText()) !== 'DEAL' && Date.now() < end;) await sleep(50);
  await sleep(1500);  // the results and the count-up
  const frames = await page.evaluate(() => { cancelAnimationFrame(window.cwFrameLoop); return window.cwFrames; });
  const intervals = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const p99 = quantile(intervals, 0.99);
  report('frame intervals, 50-hand round at speed 4',
         `p50 ${quantile(intervals, 0.5).toFixed(1)} ms, p99 ${p99.toFixed(1)} ms, max ${intervals[intervals.length - 1].toFixed(1)} ms over ${intervals.length} frames`,
         'p99 under 20 ms', p99 < 20);
  const costs = JSON.parse(await page.evaluate(() => Module.ccall('cw_frame_costs', 'string', [], [])))
    .sort((a, b) => a - b);
  report('the program\'s own time per frame, same round',
         `p50 ${quantile(costs, 0.5).toFixed(1)} ms, p99 ${quantile(costs, 0.99).toFixed(1)} ms over ${costs.length} frames`,
         '-', true);
  const heap = await page.evaluate(() => Module.HEAP8.buffer.byteLength);
  report('WebAssembly heap peak (it only grows)', `${mb(heap)} MB`, 'under 128 MB', heap < 128 * 1024 * 1024);
  await page.close();
} finally {
  await chrome.close();
  await served.close();
  await servedBefore?.close();
}

for (const r of rows) {
  console.log(`${r.ok ? 'ok  ' : 'OVER'} ${r.name}: ${r.value} (budget: ${r.budget})`);
}
