// The web build on a gamepad alone, in a real headless Chromium: a stand-in
// pad (navigator.getGamepads answered by the page itself, with a standard
// mapping and a lettered family's id) is the only input from the page's start
// prompt to the end. The highlight goes down to the third skill, a shoulder
// steps the display mode, A starts the game, Start pauses and plays on,
// the fire scores, every ship is lost (Y brings the next) and the score
// becomes the best in the page's saved files, A leaves the game-over screen,
// Back opens the controls screen and X closes it, Back held quits, and a pad
// button at the page's prompt loads the game again. What the game shows is
// read back from the canvas and compared with the generated artwork. The game
// is played on a fixed field (see installPad).
//
// node tests/web/gamepad_walk.mjs SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER
import { join } from 'node:path';

import { serve } from '../../scripts/web_serve.mjs';
import { checklist, launchChromium, sleep, testArguments, watchdog } from './harness.mjs';
import { installProbe } from './probe.mjs';

const { site, modules, out } = testArguments('gamepad_walk.mjs');
const { check, finish } = checklist('web gamepad');

// Runs in the page before its own scripts: the pad the Gamepad API reports,
// and the wall clock held at one second until the game shows its first
// picture. The game seeds its random numbers from that clock as it starts
// (time() reads Date.now), so the walked game has the same field every run:
// one where the flight scores and loses its ships quickly. The page's and the
// game's timing read performance.now.
function installPad(heldSecond) {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
  window.__pad = { id: 'Xbox 360 Controller (STANDARD GAMEPAD Vendor: 045e Product: 028e)', connected: true,
                   mapping: 'standard', index: 0, axes: [0, 0, 0, 0], buttons };
  navigator.getGamepads = () => [window.__pad];
  const now = Date.now;
  Date.now = () => (window.Module && Module.VortrelHost && Module.VortrelHost.presentTimes.length ? now()
                                                                                                : heldSecond * 1000);
}
// The walk's field (VORTREL_WALK_SEED tries another second): on it the first
// points come after 2 s of flight and the game over within 10 s, run after run.
const walkSecond = Number(process.env.VORTREL_WALK_SEED || 1767225606);

const { server, url } = await serve(site);
const browser = await launchChromium(modules, ['--window-size=1280,1004']);
const timer = watchdog('gamepad walk', 150);

try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 984 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.evaluateOnNewDocument(installPad, walkSecond);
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
  const stepped = await until(async () => (await probe('size')).slice(0, 2).join() === '800,600', 3000);
  check('the right shoulder steps to the next display mode', stepped, JSON.stringify((await probe('size')).slice(0, 2)));
  check('the highlight follows the title into the new mode', await until(async () => (await probe('highlight')) === 2, 2000));
  await page.screenshot({ path: join(out, 'pad_2_title_800x600.png') });

  // ---- A game: pause, every ship lost, the game-over screen ---------------
  await tap(A);
  const playing = await until(async () => (await probe('ship')).score > 0.8, 3000);
  check('A starts the highlighted skill', playing);
  const pictures = () => page.evaluate(() => Module.VortrelHost.pictures);
  await sleep(500);
  await tap(START);
  await sleep(300);
  const pausedFrames = [await pictures(), (await sleep(600), await pictures())];
  await page.screenshot({ path: join(out, 'pad_3_paused.png') });
  await tap(START);
  await sleep(300);
  const playFrames = [await pictures(), (await sleep(600), await pictures())];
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
    if (shown < livesSeen && (await probe('ship')).score < 0.5 && (await probe('lives')) < livesSeen &&
        (await probe('ship')).score < 0.5) {
      livesSeen = shown;
      await sleep(300);
      await button(Y, true);
      const next = await until(async () => (await probe('ship')).score > 0.8 || (await probe('lives')) < livesSeen, 3000);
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
  clearTimeout(timer);
  await browser.close();
  server.close();
}
finish();
