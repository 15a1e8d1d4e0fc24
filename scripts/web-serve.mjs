// Serves a folder as a static site: the page of the game (scripts/web) or its tests.
//   node scripts/web-serve.mjs --root build/web [--host 127.0.0.1] [--port 8080] [--https]
// Answers are the Brotli copy beside the file (NAME.br, made by scripts/web-compress.mjs) for a
// browser that takes Brotli, else gzip-compressed when it accepts that; the page and its service
// worker are never cached by the browser, so a new build is seen at the next visit. A folder asked for
// without its trailing slash is redirected to it, so relative addresses in its page resolve.
// --https serves over TLS with a self-signed certificate made with openssl for this machine's
// names and addresses (kept in the web cache and made again when they change); the certificate
// itself is offered at /cardwright-certificate.pem, to be trusted on a phone.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { isCurrentCopy } from './web-compress.mjs';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.json': 'application/json',
};

// The compression the server answers with, which the page's size budget is counted at.
export const kGzipLevel = 6;

export const kCertificatePath = '/cardwright-certificate.pem';

// The names and addresses a phone on the network may use for this machine.
function machineNames() {
  const names = new Set(['localhost', os.hostname()]);
  const addresses = new Set(['127.0.0.1', '::1']);
  for (const list of Object.values(os.networkInterfaces())) {
    for (const a of list || []) addresses.add(a.address.replace(/%.*$/, ''));
  }
  return [...[...names].map((n) => `DNS:${n}`), ...[...addresses].sort().map((a) => `IP:${a}`)];
}

// A self-signed certificate for this machine in `dir` (made with openssl when missing, expiring
// within a day, or for other names), as { key, cert, file }. It is its own authority
// (CA:TRUE), which is what a phone installs as a trusted certificate.
export function localCertificate(dir) {
  const keyFile = path.join(dir, 'key.pem');
  const certFile = path.join(dir, 'certificate.pem');
  const namesFile = path.join(dir, 'names.txt');
  const names = machineNames().join(',');
  const current = () => {
    try {
      if (fs.readFileSync(namesFile, 'utf8') !== names) return false;
      execFileSync('openssl', ['x509', '-checkend', '86400', '-noout', '-in', certFile], { stdio: 'ignore' });
      return fs.existsSync(keyFile);
    } catch {
      return false;
    }
  };
  if (!current()) {
    fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
    execFileSync('openssl', [
      'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-sha256', '-days', '365',
      '-keyout', keyFile, '-out', certFile, '-subj', `/CN=Cardwright on ${os.hostname()}`,
      '-addext', `subjectAltName=${names}`,
      '-addext', 'basicConstraints=critical,CA:TRUE',
      '-addext', 'keyUsage=critical,digitalSignature,keyEncipherment,keyCertSign',
      '-addext', 'extendedKeyUsage=serverAuth',
    ], { stdio: 'ignore' });
    fs.chmodSync(keyFile, 0o600);
    fs.writeFileSync(namesFile, names);
  }
  return { key: fs.readFileSync(keyFile), cert: fs.readFileSync(certFile), file: certFile };
}

export function serve({ root, host = '127.0.0.1', port = 8080, quiet = false, tls = null }) {
  const base = path.resolve(root);
  const zipped = new Map();  // path -> { mtime, body }
  const handle = (req, res) => {
    let url;
    let name;
    try {
      url = new URL(req.url, 'http://x');
      name = decodeURIComponent(url.pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (tls && name === kCertificatePath) {
      res.writeHead(200, { 'Content-Type': 'application/x-x509-ca-cert' }).end(tls.cert);
      return;
    }
    const asked = name;
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(base, path.normalize(name));
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (!error && stat.isDirectory() && !asked.endsWith('/')) {
        res.writeHead(301, { Location: `${url.pathname}/${url.search}` }).end();
        return;
      }
      if (error || !stat.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': /(index\.html|sw\.js)$/.test(file) ? 'no-cache' : 'public, max-age=60',
      };
      const accepted = req.headers['accept-encoding'] || '';
      // A Brotli copy made with the build (scripts/web-compress.mjs), when it is as new as the file.
      const copy = `${file}.br`;
      if (/\bbr\b/.test(accepted) && !file.endsWith('.br')) {
        const packed = fs.statSync(copy, { throwIfNoEntry: false });
        if (packed && packed.isFile() && isCurrentCopy(packed, stat)) {
          headers['Content-Encoding'] = 'br';
          headers['Content-Length'] = packed.size;
          headers['Vary'] = 'Accept-Encoding';
          res.writeHead(200, headers);
          if (req.method === 'HEAD') return res.end();
          fs.createReadStream(copy).pipe(res);
          return;
        }
      }
      const gzip = /\bgzip\b/.test(accepted);
      if (!gzip) {
        headers['Content-Length'] = stat.size;
        res.writeHead(200, headers);
        if (req.method === 'HEAD') return res.end();
        fs.createReadStream(file).pipe(res);
        return;
      }
      let cached = zipped.get(file);
      if (!cached || cached.mtime !== stat.mtimeMs) {
        cached = { mtime: stat.mtimeMs, body: zlib.gzipSync(fs.readFileSync(file), { level: kGzipLevel }) };
        zipped.set(file, cached);
      }
      headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = cached.body.length;
      headers['Vary'] = 'Accept-Encoding';
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : cached.body);
    });
  };
  const server = tls ? https.createServer({ key: tls.key, cert: tls.cert }, handle)
                     : http.createServer(handle);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const address = server.address();
      if (!quiet) {
        const shown = host === '0.0.0.0' ? 'this machine\'s address' : address.address;
        console.log(`Serving ${root} at ${tls ? 'https' : 'http'}://${shown}:${address.port}/`);
        if (tls) {
          console.log(`The certificate (${tls.file}) is at ${kCertificatePath}; see the README to trust it on a phone.`);
        }
      }
      resolve(server);
    });
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const cache = process.env.CARDWRIGHT_WEB_CACHE ||
    path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache'), 'cardwright-web');
  let tls = null;
  try {
    if (args.includes('--https')) tls = localCertificate(path.join(cache, 'tls'));
  } catch (error) {
    console.error(`web-serve: cannot make the certificate with openssl: ${error.message}`);
    process.exit(1);
  }
  serve({ root: option('--root', 'build/web'), host: option('--host', '127.0.0.1'),
          port: Number(option('--port', tls ? '8443' : '8080')), tls }).catch((error) => {
    console.error(`web-serve: ${error.message}`);
    process.exit(1);
  });
}
