// Writes a Brotli copy beside each file of the page (NAME.br), as a static host serves them to
// browsers that take Brotli; scripts/web-serve.mjs sends it in place of the file when it is as
// new. A file Brotli does not make smaller gets no copy; copies already up to date are kept.
//   node scripts/web-compress.mjs DIR
import fs from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const brotli = promisify(zlib.brotliCompress);

// The highest setting: the copies are made once a build, and every visit downloads them.
export const kBrotliQuality = 11;

// Whether a copy is of its file's present version: made after the file was last written.
export function isCurrentCopy(copyStat, fileStat) {
  return copyStat.mtimeMs >= fileStat.mtimeMs;
}

function pageFiles(dir) {
  const files = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) files.push(...pageFiles(file));
    else if (!entry.name.endsWith('.br')) files.push(file);
  }
  return files;
}

// Each copy in the thread pool, so the largest file sets the time.
export async function precompress(dir) {
  await Promise.all(pageFiles(dir).map(async (file) => {
    const copy = `${file}.br`;
    const stat = fs.statSync(file);
    if (fs.existsSync(copy) && isCurrentCopy(fs.statSync(copy), stat)) return;
    fs.rmSync(copy, { force: true });
    const bytes = fs.readFileSync(file);
    const packed = await brotli(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: kBrotliQuality,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    });
    if (packed.length < bytes.length) fs.writeFileSync(copy, packed);
  }));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  if (process.argv.length !== 3) {
    console.error('usage: node scripts/web-compress.mjs DIR');
    process.exit(2);
  }
  await precompress(process.argv[2]);
}
