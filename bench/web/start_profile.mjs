// Where the page's start goes: a sampled CPU profile of cold loads on the bench's emulated phone
// (Fast 4G, the CPU slowed 4x) from navigation to the first lobby picture, summed by function.
// Function names need a program linked with --profiling-funcs; without them the wasm's functions
// show as numbers.
//   node bench/web/start_profile.mjs [--page DIR] [--loads N] [--top N] [--unthrottled]
//                                    [--under NAME]... [--over NAME]...
//   --under NAME: also what the time under each function whose name contains NAME went to, two
//   calls deep; --over NAME: who called it, three calls up. --timeline: the first load's samples
//   in 100 ms steps, by the innermost function of the game's own under the page's script.
import path from 'node:path';

import { launch, openPage, servePage, waitForGame } from '../../tests/web/browser.mjs';
import { throttle } from './throttle.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const page_dir = path.resolve(arg('--page', path.join(root, 'build/web')));
const loads = Number(arg('--loads', 3));
const top = Number(arg('--top', 40));
const throttled = !process.argv.includes('--unthrottled');
const named = (option) => process.argv.flatMap((a, i) => (a === option ? [process.argv[i + 1]] : []));
const under = named('--under');
const over = named('--over');
const timeline = process.argv.includes('--timeline');

// Milliseconds per function over one profile: its own samples, and every sample it was on the
// stack for (once per sample however deep it recurses).
function summed(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const name = (n) => n.callFrame.functionName || `(${n.callFrame.url.split('/').pop() || 'program'})`;
  const self = new Map();
  const total = new Map();
  const below = new Map(under.map((u) => [u, new Map()]));
  const above = new Map(over.map((u) => [u, new Map()]));
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    const leaf = byId.get(id);
    const stack = [];
    for (let at = id; at !== undefined; at = parent.get(at)) stack.push(name(byId.get(at)));
    for (const u of under) {
      const outer = stack.findLastIndex((n) => n.includes(u));
      if (outer < 0) continue;
      const path = stack.slice(Math.max(0, outer - 2), outer).reverse().join('  >  ') || '(itself)';
      below.get(u).set(path, (below.get(u).get(path) || 0) + ms);
    }
    for (const u of over) {
      const inner = stack.findIndex((n) => n.includes(u));
      if (inner < 0) continue;
      const path = stack.slice(inner + 1, inner + 4).reverse().join('  >  ') || '(root)';
      above.get(u).set(path, (above.get(u).get(path) || 0) + ms);
    }
    self.set(name(leaf), (self.get(name(leaf)) || 0) + ms);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const n = name(byId.get(at));
      if (seen.has(n)) continue;
      seen.add(n);
      total.set(n, (total.get(n) || 0) + ms);
    }
  });
  // The steps of the load: per 100 ms, the time by what ran, named by the deepest frame whose
  // name is the game's (cw::) or else the outermost one.
  const steps = [];
  let clock = 0;
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    clock += (profile.timeDeltas[i] ?? 0) / 1000;
    const stack = [];
    for (let at = id; at !== undefined; at = parent.get(at)) stack.push(name(byId.get(at)));
    const game = stack.filter((n) => n.startsWith('cw::'));
    const what = (game.length ? game.slice(-3).reverse().map((n) => n.replaceAll('(anonymous namespace)::', '').replace(/\(.*$/, '')).join(' > ') : stack[stack.length - 2] || stack[0])
      .replaceAll('(anonymous namespace)::', '').replace(/\(.*$/, '');
    const step = Math.floor(clock / 100);
    while (steps.length <= step) steps.push(new Map());
    steps[step].set(what, (steps[step].get(what) || 0) + ms);
  });
  return { self, total, below, above, steps };
}

const add = (into, from) => { for (const [k, v] of from) into.set(k, (into.get(k) || 0) + v); };

const served = await servePage(page_dir);
const chrome = await launch();
const self = new Map();
const total = new Map();
const shown = [];
const belowAll = new Map(under.map((u) => [u, new Map()]));
const aboveAll = new Map(over.map((u) => [u, new Map()]));
try {
  for (let i = 0; i < loads; ++i) {
    const { page } = await openPage(chrome.browser, served.url);
    try {
      const session = throttled ? await throttle(page) : await page.createCDPSession();
      await session.send('Profiler.enable');
      await session.send('Profiler.setSamplingInterval', { interval: 200 });
      await session.send('Profiler.start');
      await page.goto(served.url);
      await waitForGame(page, 180000);
      await page.waitForFunction(() => Module.cwFirstShown !== undefined, { timeout: 60000 });
      const { profile } = await session.send('Profiler.stop');
      shown.push(await page.evaluate(() => Module.cwFirstShown));
      if (timeline && i === 0) {
        const marks = await page.evaluate(() => ({
          files: performance.getEntriesByType('resource').map((e) => [e.name.split('/').pop(), e.startTime, e.responseStart, e.responseEnd]),
          frame: Module.cwFirstFrame,
          shown: Module.cwFirstShown,
        }));
        for (const [file, start, first, end] of marks.files) {
          console.log(`${file.padEnd(24)} asked ${start.toFixed(0)}, first byte ${first.toFixed(0)}, in ${end.toFixed(0)} ms`);
        }
        console.log(`first frame run ${marks.frame.toFixed(0)} ms, first picture ${marks.shown.toFixed(0)} ms`);
      }
      const s = summed(profile);
      add(self, s.self);
      add(total, s.total);
      if (timeline && i === 0) {
        s.steps.forEach((m, step) => {
          const parts = [...m].sort((a, b) => b[1] - a[1]).slice(0, 4)
            .map(([k, v]) => `${v.toFixed(0)} ${k}`).join(' | ');
          console.log(`${String(step * 100).padStart(5)} ms: ${parts}`);
        });
      }
      for (const u of under) add(belowAll.get(u), s.below.get(u));
      for (const u of over) add(aboveAll.get(u), s.above.get(u));
    } finally {
      await page.close();
    }
  }
} finally {
  await chrome.close();
  await served.close();
}

const list = (m) => [...m].sort((a, b) => b[1] - a[1]).slice(0, top)
  .map(([k, v]) => `${(v / loads).toFixed(1).padStart(8)} ms  ${k}`).join('\n');
console.log(`first lobby picture: ${shown.map((t) => t.toFixed(0)).join(', ')} ms` +
            `${throttled ? ' (Fast 4G, CPU slowed 4x)' : ''}; per load:`);
console.log(`\non the stack (inclusive):\n${list(total)}`);
console.log(`\nown time:\n${list(self)}`);
for (const u of under) console.log(`\nunder ${u}:\n${list(belowAll.get(u))}`);
for (const u of over) console.log(`\nover ${u}:\n${list(aboveAll.get(u))}`);
