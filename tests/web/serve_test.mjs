// The page's server (scripts/web-serve.mjs): a folder without its slash is redirected to it, files
// are sent compressed, nothing outside the root is reached, and --https serves over TLS with a
// certificate made on the spot that names this machine.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import https from 'node:https';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';
import zlib from 'node:zlib';

import { precompress } from '../../scripts/web-compress.mjs';
import { kCertificatePath, localCertificate, serve } from '../../scripts/web-serve.mjs';

function site() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'cardwright-site-'));
  fs.mkdirSync(path.join(root, 'cardwright'));
  fs.writeFileSync(path.join(root, 'index.html'), 'top');
  fs.writeFileSync(path.join(root, 'cardwright', 'index.html'), 'game page');
  return root;
}

// One request; the answer's status, headers and body (not decompressed).
function get(url, { ca, headers = {} } = {}) {
  const client = url.startsWith('https:') ? https : http;
  return new Promise((resolve, reject) => {
    client.get(url, { ca, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('a folder asked for without its slash is redirected to it, with the query kept', async () => {
  const root = site();
  const server = await serve({ root, port: 0, quiet: true });
  const base = `http://127.0.0.1:${server.address().port}`;
  try {
    const cases = [
      ['/cardwright', 301, '/cardwright/'],
      ['/cardwright?CARDWRIGHT_ADS_FILL=0', 301, '/cardwright/?CARDWRIGHT_ADS_FILL=0'],
      ['/cardwright/', 200, 'game page'],
      ['/', 200, 'top'],
      ['/cardwright/index.html', 200, 'game page'],
      ['/missing', 404, null],
      ['/cardwright/index.html/', 404, null],
      // Climbing out of the root stays inside it.
      ['/%2e%2e/%2e%2e/index.html', 200, 'top'],
    ];
    for (const [asked, status, expected] of cases) {
      const answer = await get(base + asked);
      assert.equal(answer.status, status, asked);
      if (status === 301) assert.equal(answer.headers.location, expected, asked);
      if (status === 200) assert.equal(answer.body.toString(), expected, asked);
    }
    const zipped = await get(`${base}/cardwright/`, { headers: { 'Accept-Encoding': 'gzip' } });
    assert.equal(zipped.headers['content-encoding'], 'gzip');
  } finally {
    await new Promise((r) => server.close(r));
    fs.rmSync(root, { recursive: true, force: true });
  }
});

// The Brotli copies made with the build go to a browser that takes Brotli, as a static host
// sends them; one older than its file is not sent, and a browser without Brotli gets gzip.
test('a Brotli copy is sent in place of its file to a browser that takes it, when it is as new', async () => {
  const root = site();
  const program = Buffer.from('wasm '.repeat(4000));
  fs.writeFileSync(path.join(root, 'cardwright', 'game.wasm'), program);
  fs.writeFileSync(path.join(root, 'cardwright', 'noise.data'), Buffer.from([1, 2, 3]));
  await precompress(root);
  assert.ok(fs.existsSync(path.join(root, 'cardwright', 'game.wasm.br')));
  assert.ok(!fs.existsSync(path.join(root, 'cardwright', 'noise.data.br')), 'a copy no smaller is not kept');
  const server = await serve({ root, port: 0, quiet: true });
  const base = `http://127.0.0.1:${server.address().port}/cardwright`;
  try {
    const cases = [
      ['game.wasm', 'gzip, deflate, br', 'br'],
      ['game.wasm', 'gzip', 'gzip'],
      ['game.wasm', '', undefined],
      ['noise.data', 'br, gzip', 'gzip'],
    ];
    for (const [name, accepted, encoding] of cases) {
      const answer = await get(`${base}/${name}`, { headers: { 'Accept-Encoding': accepted } });
      assert.equal(answer.status, 200, name);
      assert.equal(answer.headers['content-encoding'], encoding, `${name} for "${accepted}"`);
      assert.equal(answer.headers['content-type'], name.endsWith('.wasm') ? 'application/wasm' : 'application/octet-stream');
      const body = encoding === 'br' ? zlib.brotliDecompressSync(answer.body)
        : encoding === 'gzip' ? zlib.gunzipSync(answer.body) : answer.body;
      assert.deepEqual(body, fs.readFileSync(path.join(root, 'cardwright', name)), name);
    }
    // A rebuilt file whose copy is not yet made again: the file itself, gzipped.
    fs.writeFileSync(path.join(root, 'cardwright', 'game.wasm'), Buffer.from('new '.repeat(10)));
    const before = new Date(Date.now() - 60000);
    fs.utimesSync(path.join(root, 'cardwright', 'game.wasm.br'), before, before);
    const stale = await get(`${base}/game.wasm`, { headers: { 'Accept-Encoding': 'br, gzip' } });
    assert.equal(stale.headers['content-encoding'], 'gzip');
    assert.equal(zlib.gunzipSync(stale.body).toString(), 'new '.repeat(10));
    await precompress(root);
    const fresh = await get(`${base}/game.wasm`, { headers: { 'Accept-Encoding': 'br' } });
    assert.equal(zlib.brotliDecompressSync(fresh.body).toString(), 'new '.repeat(10));
  } finally {
    await new Promise((r) => server.close(r));
    fs.rmSync(root, { recursive: true, force: true });
  }
});

test('--https serves over TLS with a certificate for this machine, kept until the names change', async () => {
  const root = site();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cardwright-tls-'));
  try {
    const tls = localCertificate(dir);
    assert.equal(localCertificate(dir).cert.toString(), tls.cert.toString(), 'made once, then kept');
    assert.equal(fs.statSync(path.join(dir, 'key.pem')).mode & 0o077, 0, 'the key is private');
    const server = await serve({ root, port: 0, quiet: true, tls });
    const base = `https://127.0.0.1:${server.address().port}`;
    try {
      // Trusted by its own certificate, as a phone that installed it: the name must match.
      for (const host of ['127.0.0.1', 'localhost']) {
        const answer = await get(`https://${host}:${server.address().port}/cardwright/`, { ca: tls.cert });
        assert.equal(answer.status, 200, host);
        assert.equal(answer.body.toString(), 'game page');
      }
      const redirect = await get(`${base}/cardwright`, { ca: tls.cert });
      assert.equal(redirect.status, 301);
      const offered = await get(base + kCertificatePath, { ca: tls.cert });
      assert.equal(offered.body.toString(), tls.cert.toString());
      // Without trusting it, a client refuses the connection.
      await assert.rejects(get(`${base}/cardwright/`));
    } finally {
      await new Promise((r) => server.close(r));
    }
    fs.writeFileSync(path.join(dir, 'names.txt'), 'DNS:another-machine');
    assert.notEqual(localCertificate(dir).cert.toString(), tls.cert.toString(), 'made again for new names');
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
