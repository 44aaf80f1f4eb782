// The web build as an installed app in headless Chromium: the manifest has
// what an install needs and the service worker controls the page after one
// visit; a later visit takes nothing from the network but the worker's
// check; with the server stopped a reload plays the title and starts a game;
// a new build served replaces the cached one on the next visit, whole. Prints
// the bytes the server sent for a first and a later visit.
//
// node tests/web/web_offline_test.mjs SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { makeWorker } from '../../platform/web/make_worker.mjs';
import { serve } from '../../scripts/web_serve.mjs';
import { checklist, launchChromium, sleep, testArguments, watchdog } from './harness.mjs';
import { installProbe } from './probe.mjs';

const { site, modules, out } = testArguments('web_offline_test.mjs');
const { check, finish } = checklist('offline');

// Two builds: the one built, and a copy made "newer" by a changed page and game.js.
const folder = mkdtempSync(join(tmpdir(), 'vortrel-offline-'));
const first = join(folder, 'first'), second = join(folder, 'second');
cpSync(site, first, { recursive: true });
cpSync(site, second, { recursive: true });
writeFileSync(join(second, 'index.html'),
              readFileSync(join(second, 'index.html'), 'utf8').replace('</body>', '<!-- second build --></body>'));
writeFileSync(join(second, 'game.js'), readFileSync(join(second, 'game.js'), 'utf8') + '\n// second build\n');
const firstVersion = /kVersion = '(\w+)'/.exec(readFileSync(join(first, 'sw.js'), 'utf8'))[1];
const secondVersion = makeWorker(second);

let { server, stats, url } = await serve(first);
const port = server.address().port;
const stop = () => new Promise((r) => { server.closeAllConnections(); server.close(r); });
const browser = await launchChromium(modules);
const timer = watchdog('offline test', 90);

// The server's count once it has been quiet for half a second.
async function settled() {
  let last = -1;
  while (stats.requests !== last) {
    last = stats.requests;
    await sleep(500);
  }
  return { bytes: stats.bytes, requests: stats.requests, notModified: stats.notModified, paths: stats.paths.slice() };
}
const reset = () => { stats.requests = stats.bytes = stats.notModified = 0; stats.paths.length = 0; };

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 984 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const probe = (name) => page.evaluate((n) => window.__probe[n](), name);
  const playTitleThenGame = async (name) => {
    await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
    await page.mouse.click(640, 480);
    await page.waitForFunction('Module.VortrelHost.presentTimes.length > 10', { timeout: 10000 });
    await page.evaluate(installProbe);
    await sleep(300);
    const title = await probe('title');
    await page.keyboard.down('F2');
    await sleep(100);
    await page.keyboard.up('F2');
    await sleep(700);
    const ship = await probe('ship');
    check(`${name}: the title plays and F2 starts a game`, title > 0.999 && ship.score > 0.8 && ship.dx === 0 && ship.dy === 0,
          `title ${(100 * title).toFixed(2)} %, ship ${JSON.stringify(ship)}`);
  };
  const cacheState = () => page.evaluate(async () => {
    const names = await caches.keys();
    const entries = {};
    for (const name of names) entries[name] = (await (await caches.open(name)).keys()).length;
    return { names, entries, controlled: !!navigator.serviceWorker.controller };
  });

  // ---- First visit ----------------------------------------------------------------
  reset();
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
  await page.waitForFunction('navigator.serviceWorker.controller !== null', { timeout: 15000 });
  const firstVisit = await settled();
  const cached = await cacheState();
  check('after one visit the service worker controls the page and holds the build under its version',
        cached.controlled && cached.names.join() === `vortrel-${firstVersion}` && cached.entries[`vortrel-${firstVersion}`] === 9,
        JSON.stringify(cached));

  // ---- The manifest -----------------------------------------------------------------
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  const fields = manifest.data ? JSON.parse(manifest.data) : {};
  const icons = await page.evaluate(async (list) => Promise.all((list || []).map(async (icon) => {
    const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
    return { sizes: icon.sizes, type: icon.type, real: `${bitmap.width}x${bitmap.height}` };
  })), fields.icons);
  const installErrors = await cdp.send('Page.getInstallabilityErrors').then((r) => r.installabilityErrors, (e) => [String(e)]);
  check('the manifest has what an install needs (name, start, full screen, landscape, colours, 192 and 512 pixel icons)',
        manifest.errors.length === 0 && fields.name === 'Vortrel' && fields.short_name && fields.start_url &&
        fields.display === 'fullscreen' && fields.orientation === 'landscape' && fields.background_color &&
        fields.theme_color && icons.some((i) => i.sizes === '192x192' && i.real === '192x192') &&
        icons.some((i) => i.sizes === '512x512' && i.real === '512x512') && installErrors.length === 0,
        JSON.stringify({ errors: manifest.errors, icons, installErrors }));

  // ---- A later visit: nothing but the worker's own check from the network ----------
  reset();
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
  const laterVisit = await settled();
  const bodies = laterVisit.requests - laterVisit.notModified;
  check('a later visit loads every file from the cache (the worker checked, unchanged)', bodies === 0,
        `${laterVisit.requests} requests (${laterVisit.paths.join(', ')}), ${laterVisit.bytes} bytes`);

  // ---- Offline: the server stopped ------------------------------------------------------
  await stop();
  await page.setOfflineMode(true);
  await page.reload({ waitUntil: 'load' });
  await playTitleThenGame('offline');
  await page.screenshot({ path: join(out, 'offline_1_game.png') });

  // ---- A new build on the server: the next visit moves to it, whole --------------------
  await page.setOfflineMode(false);
  ({ server, stats } = await serve(second, port));
  reset();
  await page.goto(url, { waitUntil: 'load' });
  // The old build's page finds the new one, which takes over and reloads it.
  const deadline = Date.now() + 20000;
  let moved = null;
  while (Date.now() < deadline && !moved) {
    await sleep(250);
    moved = await page.evaluate(() => document.documentElement.outerHTML.includes('second build') && window.vortrelLoadedAt ?
      caches.keys() : null).catch(() => null);
  }
  const pageGame = await page.evaluate(async () => (await (await fetch('game.js')).text()).includes('second build')).catch(() => false);
  const newCache = await cacheState();
  check('a new build served replaces the cached one on the next visit (page and game.js of the new build, the old cache gone)',
        moved && pageGame && newCache.controlled && newCache.names.join() === `vortrel-${secondVersion}` &&
        newCache.entries[`vortrel-${secondVersion}`] === 9 && secondVersion !== firstVersion,
        JSON.stringify({ moved, pageGame, ...newCache, firstVersion, secondVersion }));
  await playTitleThenGame('the new build');
  check('the pages report no errors', errors.length === 0, errors.join(' | '));

  console.log(`offline: first visit ${(firstVisit.bytes / 1024).toFixed(0)} KiB sent by the server (gzip) in ` +
              `${firstVisit.requests} requests (${firstVisit.notModified} not modified); later visit ` +
              `${laterVisit.bytes} bytes in ${laterVisit.requests} requests (${laterVisit.notModified} not modified)`);
} catch (e) {
  check('the offline test ran to its end', false, e.stack || String(e));
} finally {
  clearTimeout(timer);
  await browser.close();
  await stop();
  rmSync(folder, { recursive: true, force: true });
}
finish();
