// Shared by the page's test and benchmark: the page served on the loopback address, and Debian's
// Chromium started headless through puppeteer-core.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../../scripts/web-serve.mjs';

export const chromium = process.env.CARDWRIGHT_CHROMIUM || '/usr/bin/chromium';

// Starts the browser with a fresh profile; `close` removes the profile too. With `profile` given,
// that folder is used and kept (a browser started again on it finds the page's storage).
export async function launch({ extraArgs = [], profile: kept = null } = {}) {
  const profile = kept || fs.mkdtempSync(path.join(os.tmpdir(), 'cardwright-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
    // As on a phone: sound starts only after a touch.
    '--autoplay-policy=user-gesture-required',
    // WebGL on the software rasteriser when there is no GPU.
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
    ...extraArgs,
  ];
  // The sandbox cannot start as root; anyone else keeps it.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, args, ignoreDefaultArgs: ['--headless=new'],
    protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    if (!kept) fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Serves build/web on a free loopback port.
export async function servePage(root = 'build/web') {
  const server = await serve({ root, host: '127.0.0.1', port: 0, quiet: true });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { server, url, close: () => new Promise((r) => server.close(r)) };
}

// A phone-sized page (a 4-inch phone at twice the density: 640 x 1136 device pixels, the layout's
// reference) with touch, its console kept for the report.
// Each page has a browser context of its own, so its storage starts empty.
export async function openPage(browser, url, { width = 320, height = 568, ratio = 2 } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const closePage = page.close.bind(page);
  page.close = async () => {
    await closePage().catch(() => {});
    await context.close().catch(() => {});
  };
  const log = [];
  page.on('console', (m) => log.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => log.push(`pageerror: ${e.message}`));
  await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  return { page, log, goto: (search = '') => page.goto(url + search, { waitUntil: 'load' }) };
}

export async function waitForGame(page, timeout = 60000) {
  await page.waitForFunction(() => window.cwStarted === true || window.cwFailed, { timeout });
  const failed = await page.evaluate(() => window.cwFailed || null);
  if (failed) throw new Error(`the page says: ${failed}`);
}

// The automation interface of the page (see app/web/main.cpp).
export async function object(page, objectPath) {
  return JSON.parse(await page.evaluate((p) => Module.ccall('cw_object', 'string', ['string'], [p]),
                                        objectPath));
}
export async function dump(page, objectPath) {
  return JSON.parse(await page.evaluate((p) => Module.ccall('cw_dump', 'string', ['string'], [p]),
                                        objectPath));
}
export async function status(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('cw_status', 'string', [], [])));
}

// Waits until an object exists and is active, and gives its place on the page.
export async function waitForObject(page, objectPath, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const found = await object(page, objectPath);
    if (found && found.active) return found;
    if (Date.now() > end) throw new Error(`no active object ${objectPath}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// A finger's tap on an object: touch start and end at its centre, once the screen shows (the
// page takes no touch while it waits for art still being downloaded).
export async function tap(page, objectPath) {
  const at = await waitForObject(page, objectPath);
  await page.waitForFunction(() => !window.cwWaitingForArt, { timeout: 60000 });
  await page.touchscreen.tap(at.x, at.y);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
