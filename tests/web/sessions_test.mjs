// The same scripted sessions on both builds: each session of sessions.mjs is played in the page
// (taps and drags by touch) and by the desktop's headless driver, from the same clock and seeds,
// and every dump and hint they print must agree (texts, what is shown, positions). The page
// must not ask for a thread on the way.
//   node --test tests/web/sessions_test.mjs     (after scripts/web --build-only and a dev build)
//   CARDWRIGHT_SESSIONS=word plays only the sessions whose name holds the word.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';
import { promisify } from 'node:util';

import { launch, openPage, servePage, status, waitForGame } from './browser.mjs';
import { compareDumps, desktopBinary, runInPage } from './script.mjs';
import { sessions } from './sessions.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const shots = path.join(root, 'build/web-test/sessions');
fs.mkdirSync(shots, { recursive: true });
const kClock = '2026-12-24T20:30:00Z';
const run = promisify(execFile);

async function onDesktop(script, env) {
  const dir = fs.mkdtempSync(path.join(root, 'build/web-test/desktop-'));
  try {
    const child = run(desktopBinary, [
      '--headless', '--script', '-', '--clock', kClock,
      '--data-dir', path.join(dir, 'data'), '--cache-dir', path.join(dir, 'cache'),
    ], { maxBuffer: 256 << 20, env: { ...process.env, TZ: 'UTC', SDL_VIDEODRIVER: 'dummy', ...env } });
    child.child.stdin.end(script);
    const { stdout } = await child;
    return stdout.split('\n').filter((l) => l);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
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

const only = process.env.CARDWRIGHT_SESSIONS;
for (const session of sessions.filter((s) => !only || s.name.includes(only))) {
  test(`the page plays as the desktop: ${session.name}`, async () => {
    const script = session.script.join('\n') + '\n';
    const env = session.env || {};
    const desktop = onDesktop(script, env);
    const { page, log } = await openPage(chrome.browser, served.url);
    try {
      const params = new URLSearchParams({ script: '1', clock: kClock, ...env });
      await page.goto(`${served.url}?${params}`);
      await waitForGame(page);
      const { printed } = await runInPage(page, script);
      const slug = session.name.replace(/[^a-z0-9]+/gi, '-').toLowerCase();
      await page.screenshot({ path: path.join(shots, `${slug}.png`) });
      for (const text of session.shows || []) {
        assert.ok(printed.some((line) => line.includes(text)), `the page never showed ${text}`);
      }
      const expected = await desktop;
      assert.ok(expected.length > 0, 'the desktop printed its dumps');
      assert.equal(printed.length, expected.length, 'as many dumps as on the desktop');
      const differences = [];
      const slight = [];
      for (let i = 0; i < expected.length; ++i) {
        const a = JSON.parse(expected[i]);
        const b = JSON.parse(printed[i]);
        if (typeof a === 'object' && ('name' in a || Array.isArray(a))) {
          differences.push(...compareDumps(a, b, `output ${i + 1}`, slight));
        } else {
          try {
            assert.deepEqual(b, a);
          } catch {
            differences.push(`output ${i + 1}: ${printed[i]} in the page, ${expected[i]} on the desktop`);
          }
        }
      }
      if (slight.length) console.log(`fitted text sizes one apart: ${[...new Set(slight.map((d) => d.replace(/^output \d+/, '')))].join('; ')}`);
      assert.deepEqual(differences, [], differences.slice(0, 20).join('\n'));
      const s = await status(page);
      assert.equal(s.threadsRefused, 0, 'no thread asked for in the page');
      assert.ok(!log.some((l) => l.startsWith('pageerror') || l.includes('Aborted')), log.join('\n'));
    } catch (error) {
      console.log(log.filter((l) => !l.includes('GL Driver')).slice(-30).join('\n'));
      throw error;
    } finally {
      await page.close();
    }
  });
}
