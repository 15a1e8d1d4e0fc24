// The tab dies at random moments of play (the whole browser killed with SIGKILL) and comes back:
// every round whose result was on screen a second before the kill is paid, and nothing more than
// the rounds on screen by the kill. Each result's coins reach IndexedDB within a second.
//   node --test tests/web/kill_test.mjs      (after scripts/web --build-only)
//   CARDWRIGHT_KILLS=N sets the number of kills (8 by default).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { launch, object, servePage, sleep, status, waitForGame, waitForObject } from './browser.mjs';
import { kPopup, kTable, kTile } from './round.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const kills = Number(process.env.CARDWRIGHT_KILLS || 8);
const kReady = 0;
const kDrawing = -2;

// "CASH: $1,234.56" in coins.
function coins(label) {
  const m = /\$([\d,]+)\.(\d\d)/.exec(label || '');
  assert.ok(m, `no money in ${JSON.stringify(label)}`);
  return Number(m[1].replace(/,/g, '')) * 100 + Number(m[2]);
}
async function labelText(page, objectPath) {
  const found = JSON.parse(await page.evaluate(
    (p) => Module.ccall('cw_dump', 'string', ['string'], [p]), objectPath));
  return found && typeof found.text === 'string' ? found.text : null;
}
async function until(what, probe, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// The page in the browser's own profile (not a private context), so its IndexedDB is on disk.
async function openKept(browser, url) {
  const page = await browser.newPage();
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  await page.setViewport({ width: 320, height: 568, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  // No ads: an interstitial would cover the table between rounds.
  await page.goto(`${url}?CARDWRIGHT_ADS_FILL=0`, { waitUntil: 'load' });
  await waitForGame(page);
  return { page, log };
}

// The start-up is done once the lobby shows with the cash it read.
async function cashAtStart(page) {
  await waitForObject(page, kTile);
  const s = await until('the start-up', async () => {
    const st = await status(page);
    return st.frames > 10 ? st : null;
  });
  const shown = coins(await labelText(page, 'MainView/BG/Safe Box/Cash'));
  assert.equal(shown, s.cash, 'the lobby shows the cash the game holds');
  return shown;
}

// Plays rounds by touch until killed at `killAt` (a Date.now() time); what was seen on the way.
async function playUntilKilled(browser, page, killAt) {
  const events = [];
  const latencies = [];
  let deal = null;
  let last = null;
  let pending = [];  // results whose durability is still awaited
  for (;;) {
    const now = Date.now();
    if (now >= killAt) {
      const pid = browser.process().pid;
      // The browser and every process it started, at once, as the system kills a tab.
      try { process.kill(-pid, 'SIGKILL'); } catch { process.kill(pid, 'SIGKILL'); }
      return { events, latencies, killedAt: Date.now(), lastState: last };
    }
    const s = await status(page);
    const t = Date.now();
    if (last && last.state !== kReady && s.state === kReady && s.unsettled === 0) {
      events.push({ cash: s.cash, t, written: s.written });
      pending.push({ t, written: s.written });
    }
    pending = pending.filter((p) => {
      if (s.durable < p.written) return true;
      latencies.push(t - p.t);
      return false;
    });
    last = { ...s, t };
    if (s.state === kReady || s.state === 1) {
      deal = deal || await object(page, `${kTable}/DealButton`);
      if (deal && deal.active) await page.touchscreen.tap(deal.x, deal.y);
    }
    await sleep(15 + Math.random() * 20);
  }
}

let served;
let profile;
test.before(async () => {
  served = await servePage(path.join(root, 'build/web'));
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cardwright-kill-'));
});
test.after(async () => {
  await served?.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test(`${kills} kills at random moments of play lose no coins and make none`, { timeout: 30 * 60000 }, async () => {
  const report = { kills: 0, rounds: 0, paidInFull: 0, settledUnseen: 0, lost: 0, made: 0, slowestMs: 0 };
  let expected = null;  // what the next start must show: { floor, allowed, unseenFrom }
  for (let cycle = 0; cycle <= kills; ++cycle) {
    const chrome = await launch({ profile });
    let page;
    let log = [];
    try {
      ({ page, log } = await openKept(chrome.browser, served.url));
      const back = await cashAtStart(page);
      if (expected) {
        let verdict;
        if (back === expected.floor || expected.allowed.includes(back)) {
          verdict = 'paid';
          ++report.paidInFull;
        } else if (expected.unseenFrom !== null && back >= expected.unseenFrom &&
                   (back - expected.unseenFrom) % expected.denom === 0) {
          // A draw was on its way at the kill: its round settled in the last frames.
          verdict = 'settled unseen';
          ++report.settledUnseen;
        } else if (back < expected.floor) {
          verdict = 'lost';
          ++report.lost;
        } else {
          verdict = 'made';
          ++report.made;
        }
        console.log(`kill ${cycle}: ${expected.rounds} rounds, killed ${expected.sinceLast} ms after the last ` +
                    `result (state ${expected.state}); back with ${back}, expected ${expected.floor}` +
                    `${expected.allowed.length ? ` or ${expected.allowed.join(', ')}` : ''}: ${verdict}`);
        assert.ok(verdict === 'paid' || verdict === 'settled unseen',
                  `kill ${cycle}: ${verdict}: ${back} against ${JSON.stringify(expected)}`);
      }
      if (cycle === kills) break;
      // Whatever the start-up wrote is in IndexedDB before play starts.
      await until('the start-up\'s writes', async () => {
        const s = await status(page);
        return !s.syncing && s.durable === s.written ? s : null;
      });
      await sleep(1000);
      const tile = await waitForObject(page, kTile);
      await page.touchscreen.tap(tile.x, tile.y);
      await waitForObject(page, `${kTable}/DealButton`);
      // The bonus that is due is left for later.
      for (const end = Date.now() + 2500; Date.now() < end; await sleep(100)) {
        const cancel = await object(page, `${kPopup}/Cancel`);
        if (cancel && cancel.active) {
          await page.touchscreen.tap(cancel.x, cancel.y);
          break;
        }
      }
      const start = await status(page);
      const startedAt = Date.now();
      const { events, latencies, killedAt, lastState } =
        await playUntilKilled(chrome.browser, page, startedAt + 500 + Math.random() * 9000);
      ++report.kills;
      report.rounds += events.length;
      for (const ms of latencies) report.slowestMs = Math.max(report.slowestMs, ms);
      for (const ms of latencies) assert.ok(ms < 1000, `a result took ${ms} ms to reach IndexedDB`);
      const before = [{ cash: start.cash + start.unsettled, t: startedAt }, ...events];
      const old = before.filter((e) => e.t <= killedAt - 1000);
      const floor = (old.length ? old[old.length - 1] : before[0]).cash;
      const recent = before.filter((e) => e.t > killedAt - 1000).map((e) => e.cash);
      const denom = 1;
      expected = {
        floor, allowed: recent, rounds: events.length,
        sinceLast: killedAt - before[before.length - 1].t,
        state: lastState ? lastState.state : null,
        unseenFrom: lastState && lastState.state === kDrawing ? lastState.cash : null, denom,
      };
    } catch (error) {
      console.log(log.filter((l) => !l.includes('GL Driver')).join('\n'));
      throw error;
    } finally {
      await chrome.close();
    }
  }
  console.log(`kill test: ${JSON.stringify(report)}`);
  assert.equal(report.lost + report.made, 0);
});
