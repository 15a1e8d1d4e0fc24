// The page's assembly (cmake/web_page.cmake): every file the game needs is in the service
// worker's list, and the offline cache is named after the build's contents, so a new build
// replaces it and an unchanged one keeps it.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');

function assemble(work, wasmBytes) {
  const bin = path.join(work, 'bin');
  const assets = path.join(work, 'assets');
  const out = path.join(work, 'out');
  fs.mkdirSync(bin, { recursive: true });
  fs.mkdirSync(path.join(assets, 'Icons'), { recursive: true });
  fs.writeFileSync(path.join(bin, 'cardwright.js'), 'js');
  fs.writeFileSync(path.join(bin, 'cardwright.wasm'), wasmBytes);
  fs.writeFileSync(path.join(bin, 'cardwright.data'), 'data');
  fs.writeFileSync(path.join(bin, 'cardwright-lobby.js'), 'lobby');
  fs.writeFileSync(path.join(bin, 'cardwright-lobby.data'), 'lobby data');
  fs.writeFileSync(path.join(bin, 'cardwright-more.js'), 'more');
  fs.writeFileSync(path.join(bin, 'cardwright-more.data'), 'more data');
  for (const size of [192, 512]) fs.writeFileSync(path.join(assets, 'Icons', `icon-${size}.png`), `png${size}`);
  execFileSync('cmake', [`-DOUT=${out}`, `-DBIN=${bin}`, `-DPAGE=${path.join(root, 'src/backends/web/page')}`,
                         `-DASSETS=${assets}`, '-P', path.join(root, 'cmake/web_page.cmake')]);
  const sw = fs.readFileSync(path.join(out, 'sw.js'), 'utf8');
  const index = fs.readFileSync(path.join(out, 'index.html'), 'utf8');
  return { out, sw, index, cache: /const CACHE = '([^']+)'/.exec(sw)?.[1] };
}

test('the service worker lists every file of the page, and each of them is there', () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cardwright-page-'));
  try {
    const { out, sw, index } = assemble(work, 'wasm-1');
    assert.doesNotMatch(sw, /@[A-Z_]+@/, 'every placeholder filled');
    assert.doesNotMatch(index, /@[A-Z_]+@/, 'every placeholder of the page filled');
    // The loading bar counts against the sizes of the files as built.
    const sizes = JSON.parse(/var sizes = (\{[^}]*\});/.exec(index)[1]);
    assert.deepEqual(sizes, { 'cardwright.js': 2, 'cardwright.wasm': 6, 'cardwright.data': 4,
                              'cardwright-lobby.js': 5, 'cardwright-lobby.data': 10,
                              'cardwright-more.js': 4, 'cardwright-more.data': 9 });
    const listed = [...sw.matchAll(/'\.\/([^']*)'/g)].map((m) => m[1]);
    for (const file of ['', 'index.html', 'manifest.webmanifest', 'cardwright.js', 'cardwright.wasm',
                        'cardwright.data', 'cardwright-lobby.js', 'cardwright-lobby.data',
                        'cardwright-more.js', 'cardwright-more.data',
                        'icons/icon-192.png', 'icons/icon-512.png']) {
      assert.ok(listed.includes(file), `${file || './'} is not cached`);
      if (file) assert.ok(fs.existsSync(path.join(out, file)), `${file} is not in the page`);
    }
    const manifest = JSON.parse(fs.readFileSync(path.join(out, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    for (const icon of manifest.icons) assert.ok(listed.includes(icon.src), `${icon.src} not cached`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});

test('a new build names a new cache; the same build keeps its name', () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'cardwright-page-'));
  try {
    const first = assemble(work, 'wasm-1').cache;
    const again = assemble(work, 'wasm-1').cache;
    const changed = assemble(work, 'wasm-2').cache;
    assert.match(first, /^cardwright-[0-9a-f]{16}$/);
    assert.equal(again, first);
    assert.notEqual(changed, first);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
