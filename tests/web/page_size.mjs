// What a first visit to the page downloads: every file of the page, gzip-compressed as
// scripts/web-serve.mjs sends it (the budget's count), and as sent to a browser that takes Brotli.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { kGzipLevel } from '../../scripts/web-serve.mjs';

// The page's budget for a first visit, compressed.
export const kPageBudgetBytes = 4 * 1024 * 1024;

// Each file's size as built and as sent, largest sent first, with the totals.
export function pageTransfer(dir) {
  const files = [];
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) {
        walk(file);
        continue;
      }
      // A Brotli copy is sent in place of its file, not beside it.
      if (entry.name.endsWith('.br')) continue;
      const bytes = fs.readFileSync(file);
      const sent = zlib.gzipSync(bytes, { level: kGzipLevel }).length;
      const copy = `${file}.br`;
      files.push({ name: path.relative(dir, file), raw: bytes.length, sent,
                   brotli: fs.existsSync(copy) ? Math.min(sent, fs.statSync(copy).size) : sent });
    }
  };
  walk(dir);
  files.sort((a, b) => b.sent - a.sent);
  return {
    files,
    raw: files.reduce((sum, f) => sum + f.raw, 0),
    sent: files.reduce((sum, f) => sum + f.sent, 0),
    brotli: files.reduce((sum, f) => sum + f.brotli, 0),
  };
}

export const mb = (bytes) => (bytes / (1024 * 1024)).toFixed(2);
