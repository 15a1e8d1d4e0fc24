// One script of the desktop headless driver's language, played in the page and on the desktop.
// In the page (opened with ?script) every command but a tap, a drag and a screenshot goes to the
// page's own driver (cw_script); taps and drags are the browser's touches at the objects'
// places, each touch followed by one frame, as the desktop driver presses and releases.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const desktopBinary = path.join(root, 'build/dev/cardwright');

function lines(script) {
  return script.split('\n').map((l, i) => ({ number: i + 1, line: l.trim() }))
    .filter(({ line }) => line && !line.startsWith('#'));
}

async function pageScript(page, line) {
  return page.evaluate((l) => Module.ccall('cw_script', 'string', ['string'], [l]), line);
}
async function pageObject(page, objectPath) {
  return JSON.parse(await page.evaluate(
    (p) => Module.ccall('cw_object', 'string', ['string'], [p]), objectPath));
}

// The place of an active object, or the desktop driver's words for why not.
async function place(page, objectPath) {
  const found = await pageObject(page, objectPath);
  if (!found) throw new Error(`no object at path "${objectPath}"`);
  if (!found.active) throw new Error(`object "${objectPath}" is not active`);
  return found;
}

// The paths of a drag: " > " between them, or words joined until they name an object.
async function dragPaths(page, rest) {
  if (rest.includes(' > ')) return rest.split(' > ').map((p) => p.trim());
  const parts = [];
  let current = '';
  for (const word of rest.split(/\s+/)) {
    current = current ? `${current} ${word}` : word;
    if (await pageObject(page, current)) {
      parts.push(current);
      current = '';
    }
  }
  if (current) parts.push(current);
  return parts;
}

async function frame(page) {
  const answer = await pageScript(page, 'frames 1');
  if (!answer.startsWith('OK')) throw new Error(answer);
}

// Plays `script` in the page; returns what it printed, one entry a printed line, and the
// touches it made. Throws "script line N: ..." at the first error, as the desktop driver stops.
export async function runInPage(page, script, { screenshots = null } = {}) {
  const printed = [];
  let touches = 0;
  for (const { number, line } of lines(script)) {
    const space = line.indexOf(' ');
    const command = space < 0 ? line : line.slice(0, space);
    const rest = space < 0 ? '' : line.slice(space + 1).trim();
    try {
      if (command === 'tap') {
        const at = await place(page, rest);
        await page.touchscreen.touchStart(at.x, at.y);
        await frame(page);
        await page.touchscreen.touchEnd();
        await frame(page);
        ++touches;
      } else if (command === 'drag') {
        const paths = await dragPaths(page, rest);
        if (paths.length < 2) throw new Error('drag needs at least two paths');
        const points = [];
        for (const p of paths) points.push(await place(page, p));
        await page.touchscreen.touchStart(points[0].x, points[0].y);
        await frame(page);
        for (let i = 1; i < points.length; ++i) {
          for (let k = 1; k <= 4; ++k) {
            const t = k / 4;
            await page.touchscreen.touchMove(points[i - 1].x + (points[i].x - points[i - 1].x) * t,
                                             points[i - 1].y + (points[i].y - points[i - 1].y) * t);
            await frame(page);
          }
        }
        await page.touchscreen.touchEnd();
        await frame(page);
        ++touches;
      } else if (command === 'screenshot') {
        if (screenshots) await page.screenshot({ path: path.join(screenshots, path.basename(rest)) });
      } else if (command === 'quit' && !rest) {
        break;
      } else {
        const answer = await pageScript(page, line);
        if (!answer.startsWith('OK\n')) throw new Error(answer.replace(/^ERROR /, ''));
        for (const out of answer.slice(3).split('\n')) if (out) printed.push(out);
      }
    } catch (e) {
      throw new Error(`script line ${number}: ${e.message}`);
    }
  }
  return { printed, touches };
}

// Plays `script` with the desktop's headless driver on a fresh data folder, the clock starting
// at `clock`; what it printed, one entry a line. Screenshots are left out.
export function runOnDesktop(script, { clock, env = {} } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cardwright-desktop-'));
  try {
    const text = lines(script).map(({ line }) => line)
      .filter((l) => !l.startsWith('screenshot ')).join('\n') + '\n';
    const out = execFileSync(desktopBinary, [
      '--headless', '--script', '-', '--clock', clock,
      '--data-dir', path.join(dir, 'data'), '--cache-dir', path.join(dir, 'cache'),
    ], {
      input: text, encoding: 'utf8', maxBuffer: 256 << 20,
      env: { ...process.env, TZ: 'UTC', SDL_VIDEODRIVER: 'dummy', ...env },
    });
    return out.split('\n').filter((l) => l);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// What two dumps must agree on: names, what is shown, texts, positions and sizes (to a hundredth
// of a unit), toggles and whether buttons take a press. Which pictures have finished decoding is
// left out: both builds decode them ahead of need, at their own pace. A text fitted to its box
// may come out one size apart, since the browser's FreeType measures a little differently; such
// a difference goes to `slight` (reported, not failed), any larger one fails.
export function compareDumps(desktop, page, where = '', slight = []) {
  const differences = [];
  const near = (a, b) => Math.abs(a - b) <= 0.01;
  const walk = (a, b, at) => {
    if (differences.length > 20) return;
    if (!a || !b || a.name !== b.name) {
      differences.push(`${at}: ${a && a.name} on the desktop, ${b && b.name} in the page`);
      return;
    }
    const here = `${at}/${a.name}`;
    for (const key of ['activeInHierarchy', 'text', 'fontSize', 'isOn', 'interactable', 'sprite']) {
      if (a[key] === b[key]) continue;
      const difference = `${here} ${key}: ${JSON.stringify(a[key])} vs ${JSON.stringify(b[key])}`;
      const fitted = key === 'fontSize' && typeof a[key] === 'number' && Math.abs(a[key] - b[key]) <= 1;
      (fitted ? slight : differences).push(difference);
    }
    for (const key of ['position', 'size', 'scale']) {
      const va = a[key] || [];
      const vb = b[key] || [];
      if (va.length !== vb.length || va.some((v, i) => !near(v, vb[i]))) {
        differences.push(`${here} ${key}: ${JSON.stringify(va)} vs ${JSON.stringify(vb)}`);
      }
    }
    const ca = a.children || [];
    const cb = b.children || [];
    if (ca.length !== cb.length) {
      differences.push(`${here}: ${ca.length} children on the desktop, ${cb.length} in the page`);
    }
    for (let i = 0; i < Math.min(ca.length, cb.length); ++i) walk(ca[i], cb[i], here);
  };
  const roots = (d) => (Array.isArray(d) ? d : [d]);
  const ra = roots(desktop);
  const rb = roots(page);
  if (ra.length !== rb.length) differences.push(`${where}: ${ra.length} roots vs ${rb.length}`);
  for (let i = 0; i < Math.min(ra.length, rb.length); ++i) walk(ra[i], rb[i], where);
  return differences;
}
