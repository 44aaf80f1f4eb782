// The web build played in a real headless Chromium: the page loads, the title
// is shown whole and sharp, F2 starts a game with the ship centred and the
// HUD drawn, held keys turn, thrust and fire, a shot is heard, a rock is shot
// apart, the best score survives a reload, and the game frames keep their 30 ms pace
// with a picture at every animation frame (smooth motion);
// then a gamepad plays, focus and visibility reach the game.
// Pictures are read back from the canvas and compared with the generated
// artwork; screenshots go to the output folder for a person to look at.
//
// node tests/web/web_test.mjs SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER
import { join } from 'node:path';

import { serve } from '../../scripts/web_serve.mjs';
import { checklist, launchChromium, sleep, testArguments, watchdog } from './harness.mjs';
import { installProbe } from './probe.mjs';

const { site, modules, out } = testArguments('web_test.mjs');
const { check, finish } = checklist('web');

const { server, url } = await serve(site);
const browser = await launchChromium(modules, ['--window-size=1280,1004']);
const timer = watchdog('web test', 90);

try {
  const page = await browser.newPage();
  // 2 x 640 by 2 x 480, with the line of controls below.
  await page.setViewport({ width: 1280, height: 984 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (process.env.VORTREL_WEB_TRACE) page.on('console', (m) => console.log('page:', m.text()));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const probe = (name) => page.evaluate((n) => window.__probe[n](), name);
  const hold = async (key, ms) => { await page.keyboard.down(key); await sleep(ms); await page.keyboard.up(key); };
  const startPage = async () => {
    await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
    const loadMs = await page.evaluate('window.vortrelLoadedAt');
    await page.mouse.click(640, 480);
    await page.waitForFunction('Module.VortrelHost.presentTimes.length > 10', { timeout: 10000 });
    await page.evaluate(installProbe);
    return loadMs;
  };

  // ---- Load and title -------------------------------------------------------
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
  await page.screenshot({ path: join(out, 'web_0_loaded.png') });
  check('the page waits for a click or key', await page.evaluate(
    () => document.getElementById('message').textContent.includes('Click') && !Module.VortrelHost.started));
  const loadMs = await startPage();
  await sleep(500);
  await page.screenshot({ path: join(out, 'web_1_title.png') });
  const size = await probe('size');
  check('the picture is the desktop mode, scaled by a whole factor and sharp',
        size[0] === 640 && size[1] === 480 && size[2] === 1280 && size[3] === 960 && size[4] === 'pixelated',
        JSON.stringify(size));
  const title = await probe('title');
  check('the title is shown whole', title > 0.999, `${(100 * title).toFixed(2)} % of its pixels`);

  // ---- A game ---------------------------------------------------------------
  await hold('F2', 100);
  await sleep(700);
  await page.screenshot({ path: join(out, 'web_2_game.png') });
  const ship = await probe('ship');
  check('F2 starts a game with the ship centred, facing up',
        ship.score > 0.8 && ship.facing === 0 && ship.dx === 0 && ship.dy === 0, JSON.stringify(ship));
  const hud = await probe('hud');
  const startScore = await probe('score');
  check('the HUD is drawn (full energy bar, radar frame, no score yet)',
        hud.energy > 300 && hud.radarFrame >= 200 && startScore === -1, JSON.stringify({ ...hud, score: startScore }));

  await hold('ArrowRight', 300);
  await sleep(100);
  const right = await probe('ship');
  await hold('ArrowLeft', 150);
  await sleep(100);
  const left = await probe('ship');
  const turned = (right.facing - ship.facing + 40) % 40, back = (right.facing - left.facing + 40) % 40;
  check('a held Right turns clockwise, a held Left back', turned >= 6 && turned <= 14 && back >= 2 && back <= 8,
        `facing ${ship.facing} -> ${right.facing} -> ${left.facing}`);

  const still = [await probe('stars'), (await sleep(200), await probe('stars'))];
  await hold('ArrowUp', 300);
  await sleep(100);
  const moving = [await probe('stars'), (await sleep(200), await probe('stars'))];
  // The share of stars still in place 200 ms later (a drifting rock may
  // cover a few of them).
  const kept = ([a, b]) => {
    const later = new Set(b.split(','));
    const before = a.split(',').filter((p) => p !== '');
    return before.length ? before.filter((p) => later.has(p)).length / before.length : 0;
  };
  check('the field stands still until a held Up thrusts the ship through it',
        kept(still) > 0.9 && kept(moving) < 0.5,
        `${(100 * kept(still)).toFixed(0)} % of the stars kept their place, then ${(100 * kept(moving)).toFixed(0)} %`);
  await hold('ArrowDown', 300);  // thrust back to slow down again

  // Silence first, then a shot: the mixer's blocks as the page played them.
  // The field is random: a rock breaking or striking the ship may sound
  // first, so the silence is waited for (up to a few seconds).
  await sleep(400);
  let quiet = 1;
  for (let tries = 0; tries < 10 && quiet >= 0.01; tries++) {
    await page.evaluate(() => { Module.VortrelHost.peak = 0; });
    await sleep(300);
    quiet = await page.evaluate(() => Module.VortrelHost.peak);
  }
  await page.keyboard.down('ControlLeft');
  await sleep(120);
  const bullets = await probe('bullets');
  await page.keyboard.up('ControlLeft');
  await sleep(300);
  const loud = await page.evaluate(() => Module.VortrelHost.peak);
  check('a held Left Ctrl fires', bullets > 0, `${bullets} bullet pixels`);
  check('the shot is heard', quiet < 0.01 && loud > 0.05, `peak ${quiet.toFixed(3)} before, ${loud.toFixed(3)} after`);

  // ---- Pace: three seconds of play without reading the canvas --------------
  // The game frames keep their 30 ms (the frame clock waits once a frame);
  // in smooth motion, the page's default, a picture comes at every animation
  // frame of the page.
  const paceStart = await page.evaluate(() => {
    window.__animationFrames = [];
    const note = (t) => { window.__animationFrames.push(t); window.__animationLoop = requestAnimationFrame(note); };
    window.__animationLoop = requestAnimationFrame(note);
    return performance.now();
  });
  await page.keyboard.down('ControlLeft');
  await sleep(3000);
  await page.keyboard.up('ControlLeft');
  const paced = await page.evaluate((t0) => {
    cancelAnimationFrame(window.__animationLoop);
    const gaps = (list) => {
      const t = list.filter((x) => x >= t0);
      return t.slice(1).map((x, i) => x - t[i]);
    };
    return {
      frames: gaps(Module.VortrelHost.clockWaitTimes), presents: gaps(Module.VortrelHost.presentTimes),
      animationFrames: window.__animationFrames.length - 1,
    };
  }, paceStart);
  const intervals = paced.frames.sort((a, b) => a - b);
  const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
  const p99 = intervals[Math.min(intervals.length - 1, Math.floor(intervals.length * 0.99))];
  check('the frames keep the 30 ms pace', intervals.length > 80 && mean > 29 && mean < 32 && p99 < 60,
        `${intervals.length} frames, mean ${mean.toFixed(2)} ms, 99th percentile ${p99.toFixed(2)} ms`);
  const pictures = paced.presents.sort((a, b) => a - b);
  const pictureMean = pictures.reduce((a, b) => a + b, 0) / pictures.length;
  const pictureP99 = pictures[Math.min(pictures.length - 1, Math.floor(pictures.length * 0.99))];
  check('a picture at every animation frame (smooth motion)',
        Math.abs(pictures.length - paced.animationFrames) <= Math.max(3, 0.05 * paced.animationFrames),
        `${pictures.length} pictures, ${paced.animationFrames} animation frames, mean ${pictureMean.toFixed(2)} ms, ` +
        `99th percentile ${pictureP99.toFixed(2)} ms`);

  // ---- Shoot a rock apart: steer at the nearest in sight, else by the radar ---
  // Fire all along (the energy sets the rate), turn towards the target,
  // close in to shooting range and bomb it; a lost ship is replaced with Space.
  let score = 0, bombedAt = 0;
  const deadline = Date.now() + 30000;
  await page.keyboard.down('ControlLeft');
  while (Date.now() < deadline) {
    const [radar, sighted, me] = [await probe('radar'), await probe('sighted'), await probe('ship')];
    score = Math.max(score, await probe('score'));
    const aim = sighted || radar.nearest;
    if (score > 0 || !aim) break;
    if (me.score < 0.5) {
      await hold('Space', 60);
      await sleep(200);
      continue;
    }
    const target = Math.round((Math.atan2(aim.dx, -aim.dy) / (2 * Math.PI)) * 40 + 40) % 40;
    const turn = ((target - me.facing + 60) % 40) - 20;
    if (process.env.VORTREL_WEB_TRACE) console.log(JSON.stringify({ radar, sighted, me, target, turn, score }));
    if (turn !== 0) await hold(turn > 0 ? 'ArrowRight' : 'ArrowLeft', Math.abs(turn) * 30 - 10);
    else if (!sighted || aim.d > 140) await hold('ArrowUp', 60);  // shots fade out after some 150 pixels
    else if (aim.d < 80) await hold('ArrowDown', 60);
    else if (Date.now() - bombedAt > 1500) {
      bombedAt = Date.now();
      await hold('Tab', 60);
    } else await sleep(60);
  }
  await page.keyboard.up('ControlLeft');
  await page.screenshot({ path: join(out, 'web_3_rock_broken.png') });
  check('a rock is shot apart (the score rises)', score > 0, `score ${score}`);
  // The page left mid-game: its pagehide writes what the game earned so far.
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  const keptOnLeaving = await page.evaluate(() => {
    try { return new TextDecoder().decode(Module.FS.readFile('/save/hscores.dat')); } catch (e) { return ''; }
  });
  check('leaving the page mid-game keeps the score earned', parseInt(keptOnLeaving, 10) >= score,
        JSON.stringify(keptOnLeaving));

  // ---- The best score survives a reload -----------------------------------------
  // The volume down a step: the settings file under the config home changes.
  await hold('Minus', 100);
  await sleep(200);
  await hold('Escape', 100);
  await page.waitForFunction('Module.VortrelHost.exitStatus === 0', { timeout: 5000 });
  await page.screenshot({ path: join(out, 'web_4_ended.png') });
  const endedAt = await page.evaluate(() => performance.now());
  await page.waitForFunction((t) => Module.VortrelHost.savedAt > t && !Module.VortrelHost.syncing,
                             { timeout: 5000 }, endedAt);
  const readScores = () => page.evaluate(() => {
    try { return new TextDecoder().decode(Module.FS.readFile('/play/hscores.dat')); } catch (e) { return ''; }
  });
  const saved = await readScores();
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
  const restored = await readScores();
  const settings = await page.evaluate(() => {
    try { return Module.FS.readFile('/play/config/vortrel/settings', { encoding: 'utf8' }); } catch (e) { return ''; }
  });
  const volume = /volume\s*=?\s*(\d+)/.exec(settings);
  check('the settings file (volume turned down from 10) survives a reload', volume && Number(volume[1]) === 9,
        JSON.stringify(settings));
  const best = parseInt(saved, 10);
  check('the best score survives a reload', best >= score && best > 0 && restored === saved,
        `${JSON.stringify(saved)} -> ${JSON.stringify(restored)}`);
  // ---- A gamepad (the Gamepad API, standing in for a plugged-in pad) ------------
  await page.evaluate(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.__pad = { id: 'Test pad', connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [window.__pad];
  });
  await startPage();
  check('the game starts again after the reload', (await probe('title')) > 0.999);
  // F8 asks for 1024 x 768: that fits the page only once, so it is shown at one to one.
  await hold('F8', 100);
  await sleep(800);
  const bigger = await probe('size');
  await page.screenshot({ path: join(out, 'web_5_1024x768.png') });
  await hold('F6', 100);
  await sleep(800);
  const smaller = await probe('size');
  check('a display mode key changes the picture and its scale',
        bigger.slice(0, 4).join() === '1024,768,1024,768' && smaller.slice(0, 4).join() === '640,480,1280,960',
        `${JSON.stringify(bigger)} then ${JSON.stringify(smaller)}`);
  await hold('F2', 100);
  await sleep(700);
  const padStart = await probe('ship');
  const withPad = async (change, ms) => {
    await page.evaluate(change, true);
    await sleep(ms);
    await page.evaluate(change, false);
    await sleep(100);
  };
  await withPad((on) => { window.__pad.axes[0] = on ? 1 : 0; }, 300);
  const padRight = await probe('ship');
  await withPad((on) => { window.__pad.buttons[14].pressed = on; }, 150);  // d-pad left
  const padLeft = await probe('ship');
  const padTurned = (padRight.facing - padStart.facing + 40) % 40;
  const padBack = (padRight.facing - padLeft.facing + 40) % 40;
  await page.evaluate(() => { window.__pad.buttons[0].pressed = true; });
  await sleep(120);
  const padBullets = await probe('bullets');
  await page.evaluate(() => { window.__pad.buttons[0].pressed = false; });
  check('the pad turns with its stick and d-pad and fires with A',
        padTurned >= 6 && padTurned <= 14 && padBack >= 2 && padBack <= 8 && padBullets > 0,
        `facing ${padStart.facing} -> ${padRight.facing} -> ${padLeft.facing}, ${padBullets} bullet pixels`);

  // ---- F12: the picture as a download -------------------------------------------
  await page.evaluate(() => {
    window.__downloads = [];
    HTMLAnchorElement.prototype.click = function () {
      const link = this;
      fetch(link.href).then((r) => r.arrayBuffer()).then((b) => {
        const bytes = new Uint8Array(b);
        const view = new DataView(b);
        const canvas = Module.VortrelHost.canvasElement();
        window.__downloads.push({ name: link.download, size: bytes.length, png: bytes[1] === 0x50 && bytes[2] === 0x4e,
                                  sized: view.getUint32(16) === canvas.width && view.getUint32(20) === canvas.height });
      });
    };
  });
  await hold('F12', 100);
  await sleep(500);
  const downloads = await page.evaluate(() => window.__downloads);
  check('F12 offers the picture as a PNG download', downloads.length === 1 &&
        /^vortrel-\d{4}-\d\d-\d\d-\d{6}\.png$/.test(downloads[0].name) && downloads[0].png && downloads[0].sized &&
        downloads[0].size > 1000,
        JSON.stringify(downloads));

  // ---- Focus and visibility ---------------------------------------------------
  // Leaving the page lets go of every key and pauses the game; P plays on.
  await page.keyboard.down('ArrowRight');
  await sleep(100);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await sleep(100);
  const blurred = [await probe('ship'), (await sleep(300), await probe('ship'))];
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await page.keyboard.up('ArrowRight');
  await sleep(200);
  await page.screenshot({ path: join(out, 'web_6_paused.png') });
  await hold('ArrowLeft', 150);
  const paused = await probe('ship');
  await hold('KeyP', 100);
  await sleep(100);
  await hold('ArrowLeft', 150);
  await sleep(100);
  const refocused = await probe('ship');
  check('without focus the keys are let go and the game pauses; P plays on',
        blurred[0].facing === blurred[1].facing && paused.facing === blurred[1].facing &&
        refocused.facing !== paused.facing,
        `facing ${blurred[0].facing} -> ${blurred[1].facing} -> ${paused.facing} -> ${refocused.facing}`);
  const presents = () => page.evaluate(() => Module.VortrelHost.presentTimes.length);
  const setHidden = (hidden) => page.evaluate((h) => {
    if (h) Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    else delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await sleep(200);
  const hiddenFrames = [await presents(), (await sleep(600), await presents())];
  await setHidden(false);
  await sleep(200);
  await hold('KeyP', 100);  // back from away, the game waits in its pause
  const resumed = await presents();
  await sleep(600);
  const shownFrames = await presents();
  check('a hidden page holds the game, shown again and played on it goes on',
        hiddenFrames[1] === hiddenFrames[0] && shownFrames - resumed > 10,
        `${hiddenFrames[1] - hiddenFrames[0]} frames while hidden, ${shownFrames - resumed} in 600 ms after P`);

  // ---- A narrow screen (412 x 915) ------------------------------------------------
  // The line of controls wraps and keeps its button on the page; after Esc
  // one key plays again.
  await page.setViewport({ width: 412, height: 915 });
  await sleep(300);
  await page.screenshot({ path: join(out, 'web_7_narrow.png') });
  const line = await page.evaluate(() => {
    const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    return { keys: box('keys'), full: box('full'), bar: box('controls'), width: innerWidth, height: innerHeight,
             canvas: box('canvas') };
  });
  const inside = (b) => b[0] >= 0 && b[1] >= 0 && b[2] <= line.width && b[3] <= line.height;
  check('at 412 x 915 the line of controls wraps, whole, the Full screen button on the page, below the picture',
        inside(line.keys) && inside(line.full) && line.bar[3] - line.bar[1] > 30 && line.canvas[3] <= line.bar[1],
        JSON.stringify(line));
  await hold('Escape', 100);
  await page.waitForFunction('Module.VortrelHost.exitStatus === 0', { timeout: 5000 });
  await page.keyboard.press('KeyA');
  await page.waitForNavigation({ waitUntil: 'load', timeout: 10000 });
  await page.waitForFunction('Module.VortrelHost.started && Module.VortrelHost.presentTimes.length > 10', { timeout: 15000 });
  await page.evaluate(installProbe);
  await sleep(300);
  const againTitle = await probe('title');
  await page.screenshot({ path: join(out, 'web_8_again.png') });
  await hold('F2', 100);
  await sleep(700);
  const againShip = await probe('ship');
  const sound = await page.evaluate(() => Module.VortrelHost.audioContext && Module.VortrelHost.audioContext.state);
  check('after Esc one key plays again: the title, then F2 starts a game',
        againTitle > 0.999 && againShip.score > 0.8 && againShip.dx === 0 && againShip.dy === 0,
        `title ${(100 * againTitle).toFixed(2)} %, ship ${JSON.stringify(againShip)}, sound ${sound}`);

  check('the page reports no errors', errors.length === 0, errors.join(' | '));
  console.log(`web: load ${loadMs.toFixed(0)} ms to the start prompt; frames: mean ${mean.toFixed(2)} ms, ` +
              `99th percentile ${p99.toFixed(2)} ms over ${intervals.length}; pictures: mean ` +
              `${pictureMean.toFixed(2)} ms, 99th percentile ${pictureP99.toFixed(2)} ms over ${pictures.length}`);
} catch (e) {
  check('the web test ran to its end', false, e.stack || String(e));
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
finish();
