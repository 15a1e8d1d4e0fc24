// The tab dies at random moments of play (the whole browser killed with SIGKILL) and comes back:
// with the cash the screen showed in the last second before the kill (or a second before it),
// never another, and, killed at the holds or after a draw, at the same table with the cards the
// screen showed. Each change of the coins reaches IndexedDB within a second.
//   node --test tests/web/kill_test.mjs      (after scripts/web --build-only)
//   CARDWRIGHT_KILLS=N sets the number of kills (6 by default).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { launch, object, servePage, sleep, status, waitForGame, waitForObject } from './browser.mjs';
import { kPopup, kTable, kTile } from './round.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const kills = Number(process.env.CARDWRIGHT_KILLS || 6);
const kReady = 0;
const kHolding = 1;
const kBack = 'Images/Cards/back';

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

// The first hand's five pictures as the table shows them, or null away from the table.
async function firstHand(page) {
  const panel = await page.evaluate(
    (p) => Module.ccall('cw_dump', 'string', ['string'], [p]), `${kTable}/Cards0 Panel`);
  const found = JSON.parse(panel);
  if (!found || !found.activeInHierarchy) return null;
  return found.children.filter((c) => /^Card[1-5]$/.test(c.name)).map((c) => c.sprite);
}

// The start-up is done once the lobby, or the table of a round brought back, shows the cash it
// read; the round's play-through is over by then.
async function cashAtStart(page) {
  const s = await until('the start-up', async () => {
    const st = await status(page);
    if (st.frames <= 10) return null;
    const lobby = await object(page, kTile);
    const deal = await object(page, `${kTable}/DealButton`);
    const atTable = Boolean(deal && deal.active);
    if (!(lobby && lobby.active) && !atTable) return null;
    // Waiting for DEAL, DRAW or the pick, the round brought back played through.
    return !st.replaying && [kReady, kHolding, 2].includes(st.state) ? { ...st, atTable } : null;
  });
  await sleep(500);
  const settled = await status(page);
  if (!s.atTable) {
    const shown = coins(await labelText(page, 'MainView/BG/Safe Box/Cash'));
    assert.equal(shown, settled.cash, 'the lobby shows the cash the game holds');
  }
  return { cash: settled.cash, state: settled.state, cards: s.atTable ? await firstHand(page) : null };
}

// Plays rounds by touch until killed at `killAt` (a Date.now() time). Every probe of the game's
// state comes after the tap it follows, so the last one is what the screen showed at the kill.
async function playUntilKilled(browser, page, killAt, restAtKill) {
  const probes = [];
  const latencies = [];
  let deal = null;
  let pending = [];  // changes of the coins whose durability is still awaited
  for (;;) {
    if (Date.now() >= killAt) {
      const pid = browser.process().pid;
      // The browser and every process it started, at once, as the system kills a tab.
      try { process.kill(-pid, 'SIGKILL'); } catch { process.kill(pid, 'SIGKILL'); }
      return { probes, latencies, killedAt: Date.now() };
    }
    const last = probes[probes.length - 1];
    // Half the kills find the table at rest (at the holds or the result), the others in play.
    const resting = restAtKill && Date.now() > killAt - 1500;
    if (!resting && last && (last.state === kReady || last.state === kHolding)) {
      deal = deal || await object(page, `${kTable}/DealButton`);
      if (deal && deal.active) await page.touchscreen.tap(deal.x, deal.y);
    }
    await sleep(15 + Math.random() * 20);
    const s = await status(page);
    const cards = await firstHand(page);
    const t = Date.now();
    if (last && s.cash !== last.cash) pending.push({ t, written: s.written });
    pending = pending.filter((p) => {
      if (s.durable < p.written) return true;
      latencies.push(t - p.t);
      return false;
    });
    probes.push({ ...s, cards, t });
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

test(`${kills} kills at random moments of play lose no coins, make none and undo nothing shown`, { timeout: 30 * 60000 }, async () => {
  const report = { kills: 0, probes: 0, cameBack: 0, tablesBack: 0, lost: 0, made: 0, slowestMs: 0 };
  let expected = null;  // what the next start must show
  for (let cycle = 0; cycle <= kills; ++cycle) {
    const chrome = await launch({ profile });
    let page;
    let log = [];
    try {
      ({ page, log } = await openKept(chrome.browser, served.url));
      const back = await cashAtStart(page);
      if (expected) {
        const cashOk = expected.allowed.includes(back.cash);
        if (cashOk) {
          ++report.cameBack;
        } else if (back.cash < Math.min(...expected.allowed)) {
          ++report.lost;
        } else {
          ++report.made;
        }
        console.log(`kill ${cycle}: ${expected.probes} probes, last in state ${expected.state}; back ` +
                    `${back.cards ? 'at the table' : 'in the lobby'} in state ` +
                    `${back.state} with ${back.cash}, allowed ${expected.allowed.join(', ')}`);
        assert.ok(cashOk, `kill ${cycle}: ${back.cash} against ${JSON.stringify(expected)}`);
        // A round resting at its holds or its result comes back at its table with those cards.
        if (expected.cards && [kReady, kHolding].includes(expected.state)) {
          if (expected.state === kHolding) {
            assert.ok(back.cards, `kill ${cycle}: killed at the holds, back in the lobby`);
          }
          if (back.cards) {
            ++report.tablesBack;
            expected.cards.forEach((sprite, i) => {
              if (sprite !== kBack) assert.equal(back.cards[i], sprite, `kill ${cycle}: card ${i + 1}`);
            });
          }
        }
      }
      if (cycle === kills) break;
      // Whatever the start-up wrote is in IndexedDB before play starts.
      await until('the start-up\'s writes', async () => {
        const s = await status(page);
        return !s.syncing && s.durable === s.written ? s : null;
      });
      if (!back.cards) {
        const tile = await waitForObject(page, kTile);
        await page.touchscreen.tap(tile.x, tile.y);
        await waitForObject(page, `${kTable}/DealButton`);
      }
      // The bonus that is due is left for later.
      for (const end = Date.now() + 2500; Date.now() < end; await sleep(100)) {
        const cancel = await object(page, `${kPopup}/Cancel`);
        if (cancel && cancel.active) {
          await page.touchscreen.tap(cancel.x, cancel.y);
          break;
        }
      }
      const startedAt = Date.now();
      const { probes, latencies, killedAt } =
        await playUntilKilled(chrome.browser, page, startedAt + 2000 + Math.random() * 5000, cycle % 2 === 1);
      ++report.kills;
      report.probes += probes.length;
      for (const ms of latencies) report.slowestMs = Math.max(report.slowestMs, ms);
      for (const ms of latencies) assert.ok(ms < 1000, `a change of the coins took ${ms} ms to reach IndexedDB`);
      const seen = [{ cash: back.cash, t: startedAt, state: back.state }, ...probes];
      const old = seen.filter((p) => p.t <= killedAt - 1000);
      const floor = (old.length ? old[old.length - 1] : seen[0]).cash;
      const recent = seen.filter((p) => p.t > killedAt - 1000).map((p) => p.cash);
      const last = seen[seen.length - 1];
      expected = {
        allowed: [...new Set([floor, ...recent])], probes: probes.length, state: last.state,
        cards: last.cards || null,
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
