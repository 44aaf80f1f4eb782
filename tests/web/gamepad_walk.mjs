// The web build on a gamepad alone, in a real headless Chromium: a stand-in
// pad (navigator.getGamepads answered by the page itself, with a standard
// mapping and a lettered family's id) is the only input from the page's start
// prompt to the end. The highlight goes down to the third skill, a shoulder
// steps the display mode, A starts the game, Start pauses and plays on,
// the fire scores, every ship is lost (Y brings the next) and the score
// becomes the best in the page's saved files, A leaves the game-over screen,
// Back opens the controls screen and X closes it, Back held quits, and a pad
// button at the page's prompt loads the game again. What the game shows is
// read back from the canvas and compared with the generated artwork.
//
// node tests/web/gamepad_walk.mjs SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER
import { mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

import { serve } from '../../scripts/web_serve.mjs';

const [site, modules, out] = process.argv.slice(2);
if (!site || !modules || !out) {
  console.error('usage: node tests/web/gamepad_walk.mjs SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER');
  process.exit(2);
}
mkdirSync(out, { recursive: true });
const puppeteer = createRequire(join(resolve(modules), 'x.js'))('puppeteer-core');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// Runs in the page before its own scripts: the pad the Gamepad API reports.
function installPad() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
  window.__pad = { id: 'Xbox 360 Controller (STANDARD GAMEPAD Vendor: 045e Product: 028e)', connected: true,
                   mapping: 'standard', index: 0, axes: [0, 0, 0, 0], buttons };
  navigator.getGamepads = () => [window.__pad];
}

// Runs in the page: the canvas compared with the generated pictures.
function installProbe() {
  const FS = Module.FS;
  function bmp(name) {
    const b = FS.readFile('/play/' + name);
    const v = new DataView(b.buffer, b.byteOffset, b.length);
    const offset = v.getUint32(10, true), header = v.getUint32(14, true);
    const w = v.getInt32(18, true), rawH = v.getInt32(22, true), h = Math.abs(rawH);
    const palette = b.subarray(14 + header, 14 + header + 1024);
    return {
      w, h,
      at: (x, y) => b[offset + (rawH > 0 ? h - 1 - y : y) * w + x],
      rgb: (i) => (palette[4 * i + 2] << 16) | (palette[4 * i + 1] << 8) | palette[4 * i],
    };
  }
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d');
  function grab() {
    const d = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const w = canvas.width, h = canvas.height;
    return { w, h, at: (x, y) => { const i = 4 * (y * w + x); return (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]; } };
  }
  const ship = bmp('corvane.bmp');  // its palette is the game's
  const pictures = {};
  const picture = (name) => pictures[name] || (pictures[name] = bmp(name));
  // The share of a picture's pixels (its nonzero ones when `transparent`)
  // shown unchanged with its corner at (x0, y0).
  function shown(f, p, x0, y0, transparent) {
    let all = 0, same = 0;
    for (let y = 0; y < p.h; y++)
      for (let x = 0; x < p.w; x++) {
        const i = p.at(x, y);
        if (transparent && !i) continue;
        all++;
        if (f.at(x0 + x, y0 + y) === ship.rgb(i)) same++;
      }
    return all ? same / all : 0;
  }
  function centred(name, transparent) {
    const f = grab(), p = picture(name);
    return shown(f, p, (f.w >> 1) - (p.w >> 1), (f.h >> 1) - (p.h >> 1), transparent);
  }
  window.__probe = {
    size: () => [canvas.width, canvas.height],
    title: () => centred('title.bmp', false),
    about: () => centred('about.bmp', false),
    dead: () => centred('dead.bmp', true),
    // The rank picture under the best score (centred across, its top 15 below the middle).
    rank: (name) => {
      const f = grab(), p = picture(name);
      return shown(f, p, (f.w >> 1) - (p.w >> 1), (f.h >> 1) + 15, true);
    },
    // The skill row of the title whose frame's top edge is drawn over the
    // picture (the rows of the title picture: 46 apart from 185), or -1.
    highlight: () => {
      const f = grab(), t = picture('title.bmp');
      const x0 = (f.w - t.w) >> 1, y0 = (f.h - t.h) >> 1;
      let best = -1, most = 0;
      for (let row = 0; row < 4; row++) {
        const y = 185 + 46 * row + 1;
        let changed = 0;
        for (let x = 40; x < 350; x++) if (f.at(x0 + x, y0 + y) !== ship.rgb(t.at(x, y))) changed++;
        if (changed > most) { most = changed; best = row; }
      }
      return most > 250 ? best : -1;
    },
    // The spare ships drawn in the head-up display: one 16-pixel symbol
    // (any frame of its animation) each, centred 16 apart leftwards from 16
    // left of the right edge, 56 down. Rocks are drawn after them and may
    // hide one for a moment.
    lives: () => {
      const f = grab(), p = picture('shield.bmp');
      let count = 0;
      for (; count < 4; count++) {
        let best = 0;
        for (let frame = 0; frame < 10; frame++) {
          let all = 0, same = 0;
          for (let y = 0; y < 16; y++)
            for (let x = 0; x < 16; x++) {
              const i = p.at(16 * frame + x, y);
              if (!i) continue;
              all++;
              if (f.at(f.w - 24 - 16 * count + x, 48 + y) === ship.rgb(i)) same++;
            }
          best = Math.max(best, all ? same / all : 0);
        }
        if (best < 0.85) break;
      }
      return count;
    },
    // The score the head-up display shows: 16 x 24 digits, the last at
    // width - 20, each earlier one 20 further left, 22 down; -1 when no digit
    // is there (as with no points yet).
    score: () => {
      const f = grab(), p = picture('numbers.bmp');
      let value = 0, scale = 1, k = 0;
      for (; k < 9; k++) {
        let digit = -1;
        for (let d = 0; d < 10 && digit < 0; d++) {
          let all = 0, same = 0;
          for (let y = 0; y < 24; y++)
            for (let x = 0; x < 16; x++) {
              const i = p.at(16 * d + x, y);
              if (!i) continue;
              all++;
              if (f.at(f.w - 20 - 20 * k + x, 22 + y) === ship.rgb(i)) same++;
            }
          if (all && same === all) digit = d;
        }
        if (digit < 0) break;
        value += digit * scale;
        scale *= 10;
      }
      return k ? value : -1;
    },
    // The ship, any facing, at the centre (it never leaves it).
    ship: () => {
      const f = grab();
      let best = 0;
      for (let k = 0; k < 40; k++) {
        const left = (k % 10) * 36, top = Math.floor(k / 10) * 36;
        let opaque = 0, same = 0;
        for (let dy = 0; dy < 35; dy++)
          for (let dx = 0; dx < 35; dx++) {
            const index = ship.at(left + Math.floor((dx * 36) / 35), top + Math.floor((dy * 36) / 35));
            if (!index) continue;
            opaque++;
            if (f.at((f.w >> 1) - 18 + dx, (f.h >> 1) - 18 + dy) === ship.rgb(index)) same++;
          }
        best = Math.max(best, opaque ? same / opaque : 0);
      }
      return best;
    },
  };
}

const { server, url } = await serve(site);
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--window-size=1280,1004'],
  protocolTimeout: 30000,
});
const watchdog = setTimeout(() => {
  console.log('FAIL the gamepad walk did not finish within 150 s');
  process.exit(1);
}, 150000);

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 984 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.evaluateOnNewDocument(installPad);
  const probe = (name, ...args) => page.evaluate((n, a) => window.__probe[n](...a), name, args);
  const button = (b, down) => page.evaluate((i, d) => { window.__pad.buttons[i].pressed = d; window.__pad.buttons[i].value = d ? 1 : 0; }, b, down);
  const axis = (a, value) => page.evaluate((i, v) => { window.__pad.axes[i] = v; }, a, value);
  const tap = async (b, ms = 150) => { await button(b, true); await sleep(ms); await button(b, false); await sleep(250); };
  const until = async (what, ms) => {
    const end = Date.now() + ms;
    do {
      if (await what()) return true;
      await sleep(50);
    } while (Date.now() < end);
    return false;
  };
  const A = 0, B = 1, X = 2, Y = 3, LB = 4, RB = 5, BACK = 8, START = 9, DOWN = 13;

  // ---- The page's prompt, then the title ------------------------------------
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
  check('the prompt names the gamepad', await page.evaluate(
    () => document.getElementById('message').textContent.includes('gamepad button')));
  await tap(A);
  const started = await until(() => page.evaluate(() => Module.VortrelHost.started), 3000);
  check('a pad button at the prompt starts the game', started);
  // A real pad's press may not count as the player's go-ahead for sound in
  // every browser; what this one says is reported, not judged.
  console.log('     sound after a pad start: ' +
              await page.evaluate(() => (Module.VortrelHost.audioContext || { state: 'none' }).state));
  await page.waitForFunction('Module.VortrelHost.presentTimes.length > 10', { timeout: 10000 });
  await page.evaluate(installProbe);
  await sleep(300);
  // The button that started the game was seen up before the title read the pad.
  check('the title shows, with no highlight before the pad is used on it',
        (await probe('title')) > 0.999 && (await probe('highlight')) === -1);
  await tap(DOWN);
  const first = await until(async () => (await probe('highlight')) === 0, 2000);
  await tap(DOWN);
  await axis(1, 1);  // the stick down
  await sleep(150);
  await axis(1, 0);
  const third = await until(async () => (await probe('highlight')) === 2, 2000);
  await page.screenshot({ path: join(out, 'pad_1_title_highlight.png') });
  check('the d-pad shows the highlight, then it and the stick move it down to the third skill', first && third);
  await tap(RB);
  const stepped = await until(async () => (await probe('size')).join() === '800,600', 3000);
  check('the right shoulder steps to the next display mode', stepped, JSON.stringify(await probe('size')));
  check('the highlight follows the title into the new mode', await until(async () => (await probe('highlight')) === 2, 2000));
  await page.screenshot({ path: join(out, 'pad_2_title_800x600.png') });

  // ---- A game: pause, every ship lost, the game-over screen ---------------
  await tap(A);
  const playing = await until(async () => (await probe('ship')) > 0.8, 3000);
  check('A starts the highlighted skill', playing);
  const presents = () => page.evaluate(() => Module.VortrelHost.presentTimes.length);
  await sleep(500);
  await tap(START);
  await sleep(300);
  const pausedFrames = [await presents(), (await sleep(600), await presents())];
  await page.screenshot({ path: join(out, 'pad_3_paused.png') });
  await tap(START);
  await sleep(300);
  const playFrames = [await presents(), (await sleep(600), await presents())];
  check('Start pauses the game and plays on', pausedFrames[1] - pausedFrames[0] < 5 && playFrames[1] - playFrames[0] > 10,
        `${pausedFrames[1] - pausedFrames[0]} frames in 600 ms paused, ${playFrames[1] - playFrames[0]} playing`);

  // Full thrust straight on, firing ahead until the score shows points, then
  // no more (no level cleared, no ship granted): across the field the ship
  // meets rocks fast (a slow drift while shooting scored less often). Shots
  // come in bursts the energy recharges between: a
  // ship low on it is lost to any rock. A ship is lost when a spare-ship symbol
  // goes; Y, held until the ship is drawn again, brings the next.
  const scoreAtStart = await probe('score');
  // A rock passing over the symbols hides one for a moment: the most of a few looks.
  const livesAtStart = Math.max(await probe('lives'), await probe('lives'), await probe('lives'));
  let points = -1, livesSeen = livesAtStart, nextShips = 0, over = false, scoreMs = -1;
  const flight = Date.now();
  await axis(1, -1);
  while (Date.now() - flight < (points > 0 ? scoreMs + 45000 : 45000)) {
    if ((await probe('dead')) > 0.95) { over = true; break; }
    const shown = await probe('lives');
    // A lost ship takes its symbol and is no longer drawn; a rock passing
    // over the symbols or the ship hides only one of them, and only briefly.
    if (shown < livesSeen && (await probe('ship')) < 0.5 && (await probe('lives')) < livesSeen &&
        (await probe('ship')) < 0.5) {
      livesSeen = shown;
      await sleep(300);
      await button(Y, true);
      const next = await until(async () => (await probe('ship')) > 0.8 || (await probe('lives')) < livesSeen, 3000);
      await button(Y, false);
      if (!next) break;
      nextShips++;
    } else if (points <= 0) {
      // Bursts of 1.5 s (a shot each 8 frames) with 1 s between.
      await button(A, (Date.now() - flight) % 2500 < 1500);
      points = await probe('score');
      if (points > 0) {
        scoreMs = Date.now() - flight;
        await button(A, false);
      }
    } else {
      await sleep(50);
    }
  }
  check('firing scores: the display shows points', scoreAtStart <= 0 && points > 0,
        `${scoreAtStart} at the start, ${points} after ${scoreMs} ms`);
  const flightMs = Date.now() - flight;
  await axis(0, 0);
  await axis(1, 0);
  await sleep(300);
  await page.screenshot({ path: join(out, 'pad_4_game_over.png') });  await axis(0, 0);
  await axis(1, 0);
  await sleep(300);
  await page.screenshot({ path: join(out, 'pad_4_game_over.png') });
  const hunter = await probe('rank', 'hunter.bmp');
  check('every ship is lost, Y bringing the next: the game-over screen, with the third skill\'s rank',
        over && livesAtStart === 2 && nextShips >= 1 && nextShips <= 2 && hunter > 0.95,
        `${livesAtStart} spare ships, ${nextShips} times Y, game over after ${flightMs} ms, rank ${(100 * hunter).toFixed(1)} %`);
  // The scores file the page keeps in IndexedDB (copied to /save).
  const scoresIn = (path) => page.evaluate((p) => {
    try { return new TextDecoder().decode(Module.FS.readFile(p)).trim().split(/\s+/).map(Number); } catch (e) { return null; }
  }, path);
  const best = await scoresIn('/play/hscores.dat');
  check('the game\'s score is the new best of the third skill', best && best.length === 4 && best[0] === 0 &&
        best[1] === 0 && best[2] >= points && best[3] === 0, JSON.stringify(best));
  const kept = await until(async () => JSON.stringify(await scoresIn('/save/hscores.dat')) === JSON.stringify(best), 5000);
  check('the new best goes to the page\'s saved files', kept, JSON.stringify(await scoresIn('/save/hscores.dat')));
  await tap(A);
  const titleAgain = await until(async () => (await probe('highlight')) === 2, 3000);
  check('A leaves the game-over screen for the title, the highlight where it was', titleAgain);

  // ---- The controls screen, then Back held --------------------------------
  await tap(BACK);
  const about = await until(async () => (await probe('about')) > 0.999, 3000);
  await page.screenshot({ path: join(out, 'pad_5_controls.png') });
  await tap(X);
  const back = await until(async () => (await probe('highlight')) === 2, 3000);
  check('a short Back opens the controls screen, any button returns to the title', about && back);

  await button(BACK, true);
  const held = Date.now();
  const ended = await until(() => page.evaluate(
    () => document.getElementById('message').textContent.includes('play again')), 5000);
  const heldMs = Date.now() - held;
  await button(BACK, false);
  check('Back held a second quits; the game ends without an error', ended && heldMs >= 1000 && heldMs < 3000,
        `${heldMs} ms`);
  await sleep(200);
  const loadedBefore = await page.evaluate(() => window.vortrelLoadedAt);
  await tap(B);
  const reloaded = await until(() => page.evaluate(
    (before) => window.vortrelLoadedAt && window.vortrelLoadedAt !== before, loadedBefore).catch(() => false), 15000);
  check('a pad button at the prompt loads a new game', reloaded);
  const again = reloaded && await until(async () => JSON.stringify(await scoresIn('/play/hscores.dat').catch(() => null)) ===
                                                    JSON.stringify(best), 5000);
  check('the new game reads the best back from IndexedDB', again);
  check('the page reports no errors', errors.length === 0, errors.join(' | '));
} catch (e) {
  check('the gamepad walk ran to its end', false, e.stack || String(e));
} finally {
  clearTimeout(watchdog);
  await browser.close();
  server.close();
}
console.log(`web gamepad: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
