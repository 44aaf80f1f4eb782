// The settings file of the web build, kept by the browser: a rebinding, the
// assists and the colour-blind-safe radar written into it (as a player's
// earlier visit would have) are there after a reload, and the game plays by
// them: Z toggles fire on and off, W warps, the frames are 40 ms apart at a
// pace of 75, the energy bar takes the safe colour, the title names the
// pace's best scores, and their file (hscores-75.dat) is kept as hscores.dat
// is.
//
// node tests/web/web_settings_test.mjs SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER
import { join } from 'node:path';

import { serve } from '../../scripts/web_serve.mjs';
import { checklist, launchChromium, sleep, testArguments, watchdog } from './harness.mjs';
import { installProbe } from './probe.mjs';

const { site, modules, out } = testArguments('web_settings_test.mjs');
const { check, finish } = checklist('web settings');

const { server, url } = await serve(site);
const browser = await launchChromium(modules, ['--window-size=1280,1004']);
const timer = watchdog('web settings test', 90);

const settingsText = 'fire = Z\nwarp = W\nfire_toggle = on\npace = 75\nradar = safe\npad_fire = RB\n';
const paceScores = '5\r\n6\r\n7\r\n8\r\n';

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 984 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const probe = (name) => page.evaluate((n) => window.__probe[n](), name);
  const hold = async (key, ms) => { await page.keyboard.down(key); await sleep(ms); await page.keyboard.up(key); };
  const startPage = async () => {
    await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
    await page.mouse.click(640, 480);
    await page.waitForFunction('Module.VortrelHost.presentTimes.length > 10', { timeout: 10000 });
    await page.evaluate(installProbe);
  };
  const readText = (path) => page.evaluate((p) => {
    try { return Module.FS.readFile(p, { encoding: 'utf8' }); } catch (e) { return ''; }
  }, path);

  // ---- An earlier visit leaves the settings and a slower pace's best scores ----
  await page.goto(url, { waitUntil: 'load' });
  await startPage();
  const writtenAt = await page.evaluate((text, scores) => {
    try { Module.FS.mkdir('/play/config/vortrel'); } catch (e) {}  // a first visit has no settings yet
    Module.FS.writeFile('/play/config/vortrel/settings', text);
    Module.FS.writeFile('/play/hscores-75.dat', scores);
    return performance.now();
  }, settingsText, paceScores);
  await page.waitForFunction((t) => Module.VortrelHost.savedAt > t && !Module.VortrelHost.syncing,
                             { timeout: 5000 }, writtenAt);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
  // The game writes the file again when something of its own changes (the
  // window state here): each line stays.
  const kept = (await readText('/play/config/vortrel/settings')).split('\n');
  const lost = settingsText.trim().split('\n').filter((line) => !kept.includes(line));
  check('the settings file survives a reload, every line of it', lost.length === 0, `lost: ${JSON.stringify(lost)}`);
  check("the slower pace's best scores survive a reload", (await readText('/play/hscores-75.dat')) === paceScores);

  // ---- The game plays by them ---------------------------------------------------
  await startPage();
  await sleep(500);
  await page.screenshot({ path: join(out, 'settings_1_title.png') });
  const title = await probe('title');
  check('the title names the pace and its best scores (a line over its bottom)', title > 0.97 && title < 0.999,
        `${(100 * title).toFixed(2)} % of the title's pixels unchanged`);
  await hold('F2', 100);
  await sleep(1000);
  const hud = await probe('hud');
  check('the energy bar takes the colour-blind-safe colour', hud.safeEnergy > 100 && hud.energy === 0,
        JSON.stringify(hud));

  // Bullets' colours at a few looks, the most of them (stars and sparks share some).
  const bulletsSeen = async () => {
    let most = 0;
    for (let i = 0; i < 4; i++, await sleep(60)) most = Math.max(most, await probe('bullets'));
    return most;
  };
  const beforeCtrl = await bulletsSeen();
  await page.keyboard.down('ControlLeft');
  const fromCtrl = await bulletsSeen();
  await page.keyboard.up('ControlLeft');

  const paceStart = await page.evaluate(() => performance.now());
  await sleep(2000);
  const intervals = await page.evaluate((t0) => {
    const t = Module.VortrelHost.clockWaitTimes.filter((x) => x >= t0);
    return t.slice(1).map((x, i) => x - t[i]);
  }, paceStart);
  const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
  check('the frames are 40 ms apart at a pace of 75', intervals.length > 35 && mean > 39 && mean < 42,
        `${intervals.length} frames, mean ${mean.toFixed(2)} ms`);

  // Energy full since the start: a warp may be taken.
  const beforeWarp = (await probe('hud')).safeEnergy;
  await hold('KeyW', 80);
  await sleep(300);
  const afterWarp = (await probe('hud')).safeEnergy;
  await page.screenshot({ path: join(out, 'settings_3_warped.png') });
  check('W warps (the energy is spent)', beforeWarp > 100 && afterWarp < beforeWarp / 4,
        `safe-coloured energy pixels ${beforeWarp} -> ${afterWarp}`);

  await sleep(800);  // some energy back for the shots
  const before = await probe('bullets');  // what else has the bullets' colours
  await hold('KeyZ', 80);  // one press: fire is held from now on
  await sleep(1200);
  const toggledOn = await probe('bullets');
  await page.screenshot({ path: join(out, 'settings_2_fire_toggled.png') });
  await hold('KeyZ', 80);  // the next press stops it
  await sleep(2500);       // the last shots fade
  const toggledOff = await probe('bullets');
  check('Left Ctrl no longer fires; one press of Z keeps firing, the next stops it',
        fromCtrl <= beforeCtrl + 4 && toggledOn > before + 8 && toggledOff <= before + 4,
        `bullet pixels: ${beforeCtrl} before Left Ctrl, ${fromCtrl} with it held; ${before} before Z, ` +
        `${toggledOn} a second after, ${toggledOff} after Z again`);

  check('no errors on the page', errors.length === 0, errors.join(' | '));
} catch (e) {
  check('the test ran to its end', false, e.stack || String(e));
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
finish();
