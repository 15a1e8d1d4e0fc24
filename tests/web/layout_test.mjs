// The page follows its viewport: a phone turned mid-round is laid out again for the new shape
// (turned: the pay table on the left, DEAL at the right thumb), never stretched, with the round
// still in play and every tap landing where it is drawn.
//   node --test tests/web/layout_test.mjs      (after scripts/web --build-only)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { dump, launch, object, openPage, servePage, sleep, tap, waitForGame, waitForObject } from './browser.mjs';
import { kPopup, kTable, kTile } from './round.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const out = path.join(root, 'build/web-test');
fs.mkdirSync(out, { recursive: true });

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

async function until(what, probe, timeout = 60000) {
  for (const end = Date.now() + timeout; ; await sleep(100)) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
  }
}

// The canvas's pixels and the game's picture inside it, as the page's camera fits it.
async function fitted(page) {
  return page.evaluate(() => ({
    canvas: [Module.canvas.width, Module.canvas.height],
    css: [Module.canvas.clientWidth, Module.canvas.clientHeight],
    ratio: window.devicePixelRatio,
  }));
}

test('turning the phone mid-round fits the whole game into the new viewport and keeps the round', async () => {
  const { page, log } = await openPage(chrome.browser, served.url, { width: 390, height: 844, ratio: 3 });
  try {
    await page.goto(served.url);
    await waitForGame(page);
    await sleep(1000);
    await tap(page, kTile);
    await waitForObject(page, `${kTable}/DealButton`);
    for (const end = Date.now() + 4000; Date.now() < end; await sleep(100)) {
      const offered = await object(page, `${kPopup}/Cancel`);
      if (offered?.active) {
        await tap(page, `${kPopup}/Cancel`);
        break;
      }
    }
    await until('the popup to close', async () => !(await object(page, `${kPopup}/Cancel`)));
    await page.evaluate(() => Module.ccall('cw_seed', null, ['number'], [8]));
    await tap(page, `${kTable}/DealButton`);
    const dealText = async () => (await dump(page, `${kTable}/DealButton/DealText`)).text;
    await until('DRAW', async () => (await dealText()) === 'DRAW');
    const cards = async () => JSON.stringify((await dump(page, `${kTable}/Cards0 Panel`)).children
      .map((c) => c.children.map((k) => k.sprite).filter(Boolean)));
    const dealt = await cards();
    const placed = async (p) => (await dump(page, p)).position.slice(0, 2);
    const upright = { deal: await placed(`${kTable}/DealButton`), pays: await placed(`${kTable}/Table`) };

    for (const [width, height] of [[844, 390], [390, 844], [600, 600]]) {
      await page.setViewport({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      // The canvas follows the viewport at the device's density.
      const f = await until(`the canvas at ${width}x${height}`, async () => {
        const now = await fitted(page);
        return now.canvas[0] === width * 3 && now.canvas[1] === height * 3 ? now : null;
      });
      assert.deepEqual(f.css, [width, height]);
      await sleep(300);
      await page.screenshot({ path: path.join(out, `turned-${width}x${height}.png`) });
      // The game is fitted, not stretched: the table keeps its aspect and fits the full height
      // or width, centred.
      const view = await dump(page, 'GameView');
      const perUnit = Math.min(width / view.size[0], height / view.size[1]);
      assert.ok(Math.abs(view.size[0] * perUnit - width) < 1 || Math.abs(view.size[1] * perUnit - height) < 1);
      const deal = await object(page, `${kTable}/DealButton`);
      assert.ok(deal.x > 0 && deal.x < width && deal.y > 0 && deal.y < height, JSON.stringify(deal));
      assert.ok(Math.abs(deal.x - width / 2) < view.size[0] * perUnit / 2);
      // Turned, the game is laid out turned: wider than tall, the pay table in the left half and
      // DEAL at the right thumb; upright again, everything is back where it was.
      const turned = width > height;
      assert.equal(view.size[0] > view.size[1], turned);
      const pays = await object(page, `${kTable}/Table`);
      if (turned) {
        assert.ok(pays.x < width / 2, JSON.stringify(pays));
        assert.ok(deal.x > width * 0.75 && deal.y > height * 0.75, JSON.stringify(deal));
        assert.notDeepEqual(await placed(`${kTable}/DealButton`), upright.deal);
      } else if (width === 390) {
        assert.deepEqual(await placed(`${kTable}/DealButton`), upright.deal);
        assert.deepEqual(await placed(`${kTable}/Table`), upright.pays);
      }
      // Still the same round, waiting for the draw.
      assert.equal(await dealText(), 'DRAW');
      assert.equal(await cards(), dealt);
    }
    // A tap lands where the card is drawn: holding the first card shows HELD on it.
    const held = `${kTable}/Cards0 Panel/Card1`;
    await tap(page, held);
    await until('the card held', async () => JSON.stringify(await dump(page, held)).includes('"activeInHierarchy":true,"position"')
      && JSON.stringify(await dump(page, held)).toLowerCase().includes('held'));
    await tap(page, `${kTable}/DealButton`);
    await until('the round to end', async () => (await dealText()) === 'DEAL', 30000);
    assert.ok(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
  } catch (error) {
    console.log(log.filter((l) => !l.includes('GL Driver')).join('\n'));
    throw error;
  } finally {
    await page.close();
  }
});

// On a very small viewport the game is drawn smaller than a finger: a tap just beside a button
// still reaches it.
test('on a very small viewport a tap just beside a small button reaches it', async () => {
  const { page, log } = await openPage(chrome.browser, served.url, { width: 270, height: 480, ratio: 2 });
  try {
    await page.goto(served.url);
    await waitForGame(page);
    await sleep(1000);
    const option = 'MainView/BG/Safe Box/Option';
    const at = await waitForObject(page, option);
    const drawn = (await dump(page, option)).size[1] * (await measureScale(page));
    assert.ok(drawn < 40, `OPTIONS is drawn ${drawn} CSS px tall`);
    // Below the drawn button, within a finger's 44 px around its centre.
    const below = at.y + drawn / 2 + 4;
    assert.ok(below - at.y < 22);
    await page.touchscreen.tap(at.x, below);
    const popup = 'MainView/Options/Popup';
    await until('the options', async () => (await object(page, popup))?.active);
    assert.ok(!log.some((l) => l.startsWith('pageerror')), log.join('\n'));
  } finally {
    await page.close();
  }
});

// CSS pixels per layout unit: the camera fits the lobby's root into the canvas.
async function measureScale(page) {
  const root = await dump(page, 'MainView');
  const css = await page.evaluate(() => [Module.canvas.clientWidth, Module.canvas.clientHeight]);
  return Math.min(css[0] / root.size[0], css[1] / root.size[1]);
}
