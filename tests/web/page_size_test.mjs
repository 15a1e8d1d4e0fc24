// The page's download stays within its budget: a size is a build output, so the build fails when
// the page grows past it.
//   node --test tests/web/page_size_test.mjs      (after scripts/web --build-only)
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { kPageBudgetBytes, mb, pageTransfer } from './page_size.mjs';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const page = path.join(root, 'build/web');

test('a first visit downloads at most 4 MB, compressed as the server sends it', () => {
  assert.ok(fs.existsSync(path.join(page, 'index.html')), 'no page built in build/web');
  const transfer = pageTransfer(page);
  for (const f of transfer.files) {
    console.log(`${f.name}: ${(f.sent / 1024).toFixed(1)} KB sent gzipped, ${(f.brotli / 1024).toFixed(1)} KB as Brotli (${(f.raw / 1024).toFixed(1)} KB)`);
  }
  console.log(`the page: ${mb(transfer.sent)} MB sent gzipped, ${mb(transfer.brotli)} MB as Brotli (${mb(transfer.raw)} MB)`);
  assert.ok(!transfer.files.some((f) => f.name.endsWith('.br')), 'a Brotli copy counted as a file');
  for (const name of ['index.html', 'cardwright.js', 'cardwright.wasm', 'cardwright.data',
                      'cardwright-lobby.js', 'cardwright-lobby.data', 'cardwright-more.js',
                      'cardwright-more.data']) {
    assert.ok(transfer.files.some((f) => f.name === name), `${name} is missing from the page`);
  }
  assert.ok(transfer.sent <= kPageBudgetBytes,
            `the page sends ${mb(transfer.sent)} MB, over its ${mb(kPageBudgetBytes)} MB budget`);
});
