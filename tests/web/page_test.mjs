// The page in Debian's headless Chromium: a new player's round by touch, the coins kept across a
// reload, the same picture as the desktop's, pause on hiding, the offline copy, and the page's
// answers to refused storage and a failed download.
//   node --test tests/web/page_test.mjs      (after scripts/web --build-only and a desktop build)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import {
  dump, launch, object, openPage, servePage, sleep, status, tap, waitForGame, waitForObject,
} from './browser.mjs';
import { desktopScript, laterBonusTime, kHandChoice, kHands, kHeld, kPopup, kSeed, kTable, kTile } from './round.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const out = path.join(root, 'build/web-test');
fs.mkdirSync(out, { recursive: true });

const textOf = (o) => (o && typeof o.text === 'string' ? o.text : null);
async function text(page, objectPath) {
  return textOf(await dump(page, objectPath));
}
// "CASH: $1,234.56" in coins.
function coins(label) {
  const m = /\$([\d,]+)\.(\d\d)/.exec(label || '');
  assert.ok(m, `no money in ${JSON.stringify(label)}`);
  return Number(m[1].replace(/,/g, '')) * 100 + Number(m[2]);
}
async function until(what, probe, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}
// A text that has stopped changing (the money counters count for a while).
async function settled(page, objectPath, quiet = 1200) {
  let last = await text(page, objectPath);
  let since = Date.now();
  for (const end = Date.now() + 20000; Date.now() < end; await sleep(100)) {
    const now = await text(page, objectPath);
    if (now !== last) {
      last = now;
      since = Date.now();
    } else if (Date.now() - since >= quiet) {
      return last;
    }
  }
  throw new Error(`${objectPath} never settled`);
}
// The bonus that came due while the page was open is offered at the table shortly after it
// opens (whether it is due yet depends on the wall clock); it is left for later.
async function declineBonusIfOffered(page) {
  const cancel = `${kPopup}/Cancel`;
  for (const end = Date.now() + 4000; Date.now() < end; await sleep(100)) {
    const offered = await object(page, cancel);
    if (offered && offered.active) {
      await tap(page, cancel);
      await until('the bonus popup to close', async () => !(await object(page, cancel)));
      return;
    }
  }
}

async function allDurable(page) {
  return until('the writes to reach IndexedDB', async () => {
    const s = await status(page);
    return !s.syncing && s.durable === s.written && s.written > 0 ? s : null;
  });
}
// Every title shown by a popup under a root.
function popupTitles(tree) {
  const titles = [];
  const walk = (o, inPopup) => {
    if (!o) return;
    const here = inPopup || o.name === 'Popup';
    if (here && o.name === 'Title' && typeof o.text === 'string' && o.activeInHierarchy) titles.push(o.text);
    for (const c of o.children || []) walk(c, here);
  };
  walk(tree, false);
  return titles;
}

// Compares two PNG files in the browser; returns the share of pixels that differ clearly and the
// mean difference per channel (0-255).
async function comparePictures(page, a, b) {
  const toUrl = (f) => `data:image/png;base64,${fs.readFileSync(f).toString('base64')}`;
  return page.evaluate(async (ua, ub) => {
    const load = (u) => new Promise((res, rej) => {
      const img = new Image();
      img.onload = () => res(img);
      img.onerror = rej;
      img.src = u;
    });
    const [ia, ib] = await Promise.all([load(ua), load(ub)]);
    if (ia.width !== ib.width || ia.height !== ib.height) {
      return { sizeA: [ia.width, ia.height], sizeB: [ib.width, ib.height] };
    }
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const pa = pixels(ia);
    const pb = pixels(ib);
    let differing = 0;
    let total = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(pa[i + k] - pb[i + k]);
        total += d;
        worst = Math.max(worst, d);
      }
      if (worst > 64) ++differing;
    }
    const n = pa.length / 4;
    return { differing: differing / n, mean: total / (n * 3) };
  }, toUrl(a), toUrl(b));
}

function desktopExecutable() {
  const candidates = [process.env.CARDWRIGHT_DESKTOP, path.join(root, 'build/dev/cardwright'),
                      path.join(root, 'build/release/cardwright')].filter(Boolean);
  return candidates.find((f) => fs.existsSync(f));
}

let served;
let chrome;
test.before(async () => {
  served = await servePage(path.join(root, 'build/web'));
  chrome = await launch();
});
test.after(async () => {
  await chrome?.close();
  await served?.close();
});

test('a new player plays 10 hands by touch, and the coins stay after a reload', async () => {
  const { page, log } = await openPage(chrome.browser, served.url);
  try {
    await page.goto(served.url);
    await waitForGame(page);
    // The lobby, with a new player's cash.
    await waitForObject(page, kTile);
    assert.equal(await text(page, 'MainView/BG/Safe Box/Cash'), 'CASH: $300.00');
    const loaded = await status(page);
    assert.equal(loaded.failed, false, 'the stores were read from IndexedDB');

    // A tile opens its table (a second after the lobby, as the desktop's script does: a table
    // opened before the banner has loaded is laid out for the banner's estimated height); the
    // bonus that is due is offered there, and left for later.
    await sleep(1000);
    await tap(page, kTile);
    await waitForObject(page, `${kTable}/DealButton`);
    await declineBonusIfOffered(page);
    const start = coins(await settled(page, `${kTable}/CashText`));
    assert.equal(start, 30000);

    await tap(page, `${kTable}/HandButton`);
    await tap(page, `${kPopup}/${kHandChoice}`);
    await until('10 hands', async () => (await text(page, `${kTable}/HandButton/HandText`)) === String(kHands)
      || (await dump(page, `${kTable}/HandButton`)).children.some((c) => JSON.stringify(c).includes(`"text":"${kHands}"`)));

    // Deal, two holds and the draw, all by touch.
    await page.evaluate((s) => Module.ccall('cw_seed', null, ['number'], [s]), kSeed);
    await tap(page, `${kTable}/DealButton`);
    await until('DRAW', async () => (await text(page, `${kTable}/DealButton/DealText`)) === 'DRAW');
    const afterDebit = coins(await settled(page, `${kTable}/CashText`, 600));
    assert.equal(afterDebit, start - kHands * 5 * 5, '10 hands of 5 credits at 5 coins');
    for (const card of kHeld) await tap(page, `${kTable}/Cards0 Panel/${card}`);
    await tap(page, `${kTable}/DealButton`);
    await until('the round to end', async () => (await text(page, `${kTable}/DealButton/DealText`)) === 'DEAL', 30000);
    const cash = coins(await settled(page, `${kTable}/CashText`));
    const win = Number((await settled(page, `${kTable}/Win/WinBG/WinText`)).replace(/,/g, ''));
    assert.ok(Number.isInteger(win) && win > 0, `the seeded round wins, not ${win}`);
    assert.equal(cash, afterDebit + win * 5, 'the cash shown is the cash after the debit plus the win');

    const shot = path.join(out, 'table-after-draw.png');
    await page.screenshot({ path: shot });

    // The same seeded round on the desktop's headless driver draws the same picture.
    const desktop = desktopExecutable();
    if (desktop) {
      const data = fs.mkdtempSync(path.join(os.tmpdir(), 'cardwright-desktop-'));
      const script = path.join(data, 'round.txt');
      const desktopShot = path.join(out, 'table-after-draw-desktop.png');
      fs.writeFileSync(script, desktopScript(desktopShot));
      execFileSync(desktop, ['prefs', '--data-dir', data, '--set', `BonusTime=${laterBonusTime()}`],
                   { stdio: 'pipe' });
      execFileSync(desktop, ['--headless', '--device', 'reference', '--data-dir', data,
                             '--cache-dir', path.join(data, 'cache'), '--script', script],
                   { stdio: 'pipe', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' } });
      fs.rmSync(data, { recursive: true, force: true });
      const diff = await comparePictures(page, shot, desktopShot);
      console.log(`picture against the desktop's: ${JSON.stringify(diff)}`);
      assert.ok(diff.differing !== undefined, `sizes differ: ${JSON.stringify(diff)}`);
      // The renderers filter and blend differently (WebGL against the software renderer); a
      // moved layout or one more message is far past these.
      assert.ok(diff.differing < 0.05 && diff.mean < 8, `pictures differ: ${JSON.stringify(diff)}`);
    } else {
      assert.fail('no desktop build to compare with (build/dev/cardwright or CARDWRIGHT_DESKTOP)');
    }

    // Everything written is in IndexedDB before the reload, and the coins are still there: the
    // page comes back at the table with the round it showed, as after a kill.
    await allDurable(page);
    await page.reload();
    await waitForGame(page);
    await waitForObject(page, `${kTable}/DealButton`);
    await until('the round brought back', async () => {
      const s = await status(page);
      return !s.replaying && s.state === 0;
    }, 30000);
    assert.equal(coins(await text(page, `${kTable}/CashText`)), cash);
  } catch (error) {
    console.log(log.filter((l) => !l.includes('GL Driver')).join('\n'));
    throw error;
  } finally {
    await page.close();
  }
});

test('hiding the page pauses the game and saves what the pause wrote; showing it resumes', async () => {
  const { page } = await openPage(chrome.browser, served.url);
  try {
    await page.goto(served.url);
    await waitForGame(page);
    const before = await allDurable(page);
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const paused = await status(page);
    assert.equal(paused.paused, true);
    // The pause reschedules the notifications in the data folder; that goes to IndexedDB too.
    assert.ok(paused.written > before.written, 'a sync was started at pause');
    const frames = paused.frames;
    await sleep(500);
    assert.equal((await status(page)).frames, frames, 'no frames run while hidden');
    await allDurable(page);
    await setHidden(false);
    const resumed = await status(page);
    assert.equal(resumed.paused, false);
    await until('frames again', async () => (await status(page)).frames > frames);
  } finally {
    await page.close();
  }
});

test('storage the browser refuses: the game plays on and says once that progress is not saved', async () => {
  const { page, log } = await openPage(chrome.browser, served.url);
  try {
    // As a private window that keeps no IndexedDB.
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
    });
    await page.goto(served.url);
    await waitForGame(page);
    await until('the alert', async () => popupTitles(await dump(page, 'MainView')).length > 0);
    assert.deepEqual(popupTitles(await dump(page, 'MainView')), ['PROGRESS NOT SAVED']);
    assert.equal((await status(page)).failed, true);
    await tap(page, 'MainView/BG#1/Popup/Ok');
    await until('the alert to close', async () => popupTitles(await dump(page, 'MainView')).length === 0);
    // Still playable, and not told again.
    await tap(page, kTile);
    await waitForObject(page, `${kTable}/DealButton`);
    await sleep(1500);
    const titles = [...popupTitles(await dump(page, 'MainView')), ...popupTitles(await dump(page, 'GameView'))];
    assert.ok(!titles.includes('PROGRESS NOT SAVED'), `told again: ${titles}`);
    assert.ok(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
  } finally {
    await page.close();
  }
});

test('a full quota: the first refused write brings the one alert, and the game goes on', async () => {
  const { page, log } = await openPage(chrome.browser, served.url);
  try {
    // IndexedDB refuses every write as a full origin does; reading still works.
    await page.evaluateOnNewDocument(() => {
      const refuse = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
      IDBObjectStore.prototype.put = refuse;
      IDBObjectStore.prototype.add = refuse;
    });
    await page.goto(served.url);
    await waitForGame(page);
    await until('the alert', async () => popupTitles(await dump(page, 'MainView')).includes('PROGRESS NOT SAVED'));
    assert.deepEqual(popupTitles(await dump(page, 'MainView')), ['PROGRESS NOT SAVED']);
    const s = await status(page);
    assert.equal(s.failed, true);
    assert.ok(s.durable < s.written, 'what was written is known not to be durable');
    await tap(page, 'MainView/BG#1/Popup/Ok');
    await tap(page, kTile);
    await waitForObject(page, `${kTable}/DealButton`);
    assert.ok(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
  } finally {
    await page.close();
  }
});

// The lobby starts before the rest of the art (the card faces, the other tiles) has come: a table
// opened before then keeps the lobby's picture up under the loading bar, takes no touch, and
// shows with its cards once they are in; nothing is read as missing.
test('a table opened before its art has come waits for it under the bar, then shows its cards', async () => {
  const { page, log } = await openPage(chrome.browser, served.url);
  let release = () => {};
  const held = new Promise((resolve) => { release = resolve; });
  try {
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (!request.url().endsWith('/cardwright-more.data')) return request.continue();
      held.then(() => request.continue());
    });
    await page.goto(served.url);
    await waitForGame(page);
    await page.waitForFunction(() => Module.cwFirstShown !== undefined, { timeout: 30000 });
    assert.equal(await page.$eval('#loading', (e) => getComputedStyle(e).display), 'none');
    await tap(page, kTile);
    await waitForObject(page, `${kTable}/DealButton`);
    await page.waitForFunction(() => window.cwWaitingForArt === true, { timeout: 20000 });
    const bar = await page.$eval('#loading', (e) => [getComputedStyle(e).display, e.textContent]);
    assert.notEqual(bar[0], 'none');
    assert.match(bar[1], /LOADING\.\.\. \d+%/);
    // A touch on a button not yet seen does nothing.
    const deal = await object(page, `${kTable}/DealButton`);
    await page.touchscreen.tap(deal.x, deal.y);
    await sleep(500);
    assert.equal(await text(page, `${kTable}/DealButton/DealText`), 'DEAL');
    assert.equal(await page.evaluate(() => window.cwWaitingForArt), true);

    release();
    await page.waitForFunction(() => window.cwWaitingForArt === false && window.cwLateArtArrived,
                               { timeout: 30000 });
    // The rest is asked for only once the lobby shows, so it never takes from the start.
    const asked = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter((e) => e.name.endsWith('/cardwright-more.data')).map((e) => e.startTime - Module.cwFirstShown));
    assert.equal(asked.length, 1);
    assert.ok(asked[0] >= 0, `the rest was asked for ${-asked[0]} ms before the lobby showed`);
    assert.equal(await page.$eval('#loading', (e) => getComputedStyle(e).display), 'none');
    const card = await dump(page, `${kTable}/Cards0 Panel/Card1`);
    assert.match(card.sprite, /Cards/);
    assert.equal(card.spriteFound, true);
    await until('the table drawn whole', async () => (await status(page)).picturesPending === 0);
    assert.ok(!log.some((l) => /cannot read|cannot load|pageerror/.test(l)), log.join('\n'));
  } finally {
    release();
    await page.close();
  }
});

test('the sound opens at the first touch: nothing before it, the ambient loop and the deal heard after', async () => {
  const { page, log } = await openPage(chrome.browser, served.url);
  try {
    await page.goto(served.url);
    await waitForGame(page);
    await page.waitForFunction(() => Module.cwFirstShown !== undefined, { timeout: 30000 });
    // The ambient loop is due half a second in; without a touch no device is opened for it.
    await sleep(1500);
    assert.equal(await page.evaluate(() => !!(Module.SDL2 && Module.SDL2.audioContext)), false);
    assert.equal((await status(page)).voices, 0);

    await tap(page, kTile);
    await until('the audio running', () => page.evaluate(
      () => !!(Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === 'running')));
    await until('the ambient loop playing', async () => (await status(page)).voices >= 1);
    // What the mixer plays reaches the browser's output: samples that are not silence.
    await page.evaluate(() => {
      window.cwLoudest = 0;
      Module.SDL2.audio.scriptProcessorNode.addEventListener('audioprocess', (e) => {
        const samples = e.outputBuffer.getChannelData(0);
        for (let i = 0; i < samples.length; ++i) window.cwLoudest = Math.max(window.cwLoudest, Math.abs(samples[i]));
      });
    });
    await until('a sound heard', () => page.evaluate(() => window.cwLoudest > 0.001), 10000);
    // The deal's sounds come on top of the loop (counted every frame: they are short).
    await waitForObject(page, `${kTable}/DealButton`);
    await declineBonusIfOffered(page);
    const before = (await status(page)).voices;
    await page.evaluate(() => {
      window.cwMostVoices = 0;
      const count = () => {
        const voices = JSON.parse(Module.ccall('cw_status', 'string', [], [])).voices;
        window.cwMostVoices = Math.max(window.cwMostVoices, voices);
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
    });
    await tap(page, `${kTable}/DealButton`);
    await until('the deal heard with the loop', () => page.evaluate((n) => window.cwMostVoices > n, before), 5000);
    assert.ok(!log.some((l) => /no audio device|pageerror/.test(l)), log.join('\n'));
  } finally {
    await page.close();
  }
});

for (const [what, answer] of [['missing', 404], ['failed', 'abort']]) {
  test(`a ${what} download of the program shows a message on the page, not a blank screen`, async () => {
    const { page } = await openPage(chrome.browser, served.url);
    try {
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (!request.url().endsWith('.wasm')) return request.continue();
        if (answer === 'abort') return request.abort('failed');
        return request.respond({ status: 404, contentType: 'text/plain', body: 'not found' });
      });
      await page.goto(served.url);
      await page.waitForFunction(() => window.cwFailed, { timeout: 30000 });
      const shown = await page.$eval('#message', (e) => [getComputedStyle(e).display, e.textContent]);
      assert.notEqual(shown[0], 'none');
      assert.match(shown[1], /COULD NOT BE LOADED/);
    } finally {
      await page.close();
    }
  });
}

test('after the first visit the game starts offline from the service worker\'s copy', async () => {
  const { page } = await openPage(chrome.browser, served.url);
  try {
    await page.goto(served.url);
    await waitForGame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('cardwright-')));
      return (await cache.keys()).map((r) => new URL(r.url).pathname);
    });
    for (const file of ['/', '/cardwright.js', '/cardwright.wasm', '/cardwright.data', '/cardwright-lobby.js',
                        '/cardwright-lobby.data', '/cardwright-more.js',
                        '/cardwright-more.data', '/manifest.webmanifest']) {
      assert.ok(cached.includes(file), `${file} not cached: ${cached}`);
    }
    await page.setOfflineMode(true);
    await page.reload();
    await waitForGame(page);
    await waitForObject(page, kTile);
  } finally {
    await page.close();
  }
});
