// The web build played with fingers in headless Chromium, touch emulated
// through the DevTools protocol (several touch points at once): on a phone
// held upright, then turned sideways, and on a tablet. A skill button starts a
// game with the ship centred, the stick turns and thrusts, fire held by
// another finger shoots a rock apart, bomb and pause work, a cancelled touch
// lets every key go, and every layout keeps the controls off the picture.
// Screenshots go to the output folder for a person to look at.
//
// node tests/web/web_touch_test.mjs SITE_FOLDER NODE_MODULES_FOLDER OUTPUT_FOLDER
import { join } from 'node:path';

import { serve } from '../../scripts/web_serve.mjs';
import { checklist, launchChromium, sleep, testArguments, watchdog } from './harness.mjs';
import { installProbe } from './probe.mjs';

const { site, modules, out } = testArguments('web_touch_test.mjs');
const { check, finish } = checklist('touch');

const { server, url } = await serve(site);
const browser = await launchChromium(modules);
const timer = watchdog('touch test', 150);

// One page with its own fingers: `down` holds the points now on the screen
// (id -> {x, y}); each change sends the whole set, as the protocol wants it.
// The protocol lifts fingers only all at once, so a finger that must let go
// of a button while others stay slides off it (parks), and the stick goes
// back to its centre.
async function openPage(width, height, density = 1) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: density });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  if (process.env.VORTREL_WEB_TRACE) {
    page.on('console', (m) => console.log('page:', m.text()));
    await page.evaluateOnNewDocument(() => {
      for (const type of ['keydown', 'keyup', 'blur', 'focus', 'touchstart', 'touchend', 'touchcancel'])
        window.addEventListener(type, (e) => console.log(type, e.code || '', performance.now().toFixed(0)), true);
    });
  }
  const cdp = await page.createCDPSession();
  const down = new Map();
  const t = {
    page, errors,
    probe: (name) => page.evaluate((n) => window.__probe[n](), name),
    put: async (id, x, y) => {
      const added = !down.has(id);
      down.set(id, { x, y });
      const points = [...down].map(([i, p]) => ({ id: i, x: p.x, y: p.y }));
      await cdp.send('Input.dispatchTouchEvent', { type: added ? 'touchStart' : 'touchMove', touchPoints: points });
    },
    liftAll: async () => {
      down.clear();
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    },
    cancel: async () => {
      down.clear();
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
    },
    // The centre of a control, by its key or the stick.
    centre: (what) => page.evaluate((w) => {
      const e = w === 'stick' ? document.querySelector('#touch .stick') : document.querySelector(`#touch [data-key="${w}"]`);
      const r = e.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, r: r.width / 2 };
    }, what),
    // A finger (no other down) on a control for `ms`.
    tap: async (key, ms = 100) => {
      const c = await t.centre(key);
      await t.put(9, c.x, c.y);
      await sleep(ms);
      await t.liftAll();
    },
    // A finger that stays down: onto a control for `ms`, then slid off it to `park`.
    press: async (id, key, ms, park) => {
      const c = await t.centre(key);
      await t.put(id, c.x, c.y);
      await sleep(ms);
      await t.put(id, park.x, park.y);
    },
    // Finger 1 on the stick, pushed towards (dx, dy) (a share of its radius)
    // for `ms`, then back to the centre (still down).
    steer: async (dx, dy, ms) => {
      const c = await t.centre('stick');
      await t.put(1, c.x, c.y);
      await t.put(1, c.x + dx * c.r, c.y + dy * c.r);
      await sleep(ms);
      await t.put(1, c.x, c.y);
    },
    // The stick alone pushed for `ms`, then every finger lifted.
    push: async (dx, dy, ms) => {
      await t.steer(dx, dy, ms);
      await t.liftAll();
    },
  };
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('window.vortrelLoadedAt', { timeout: 15000 });
  return t;
}

// The start prompt passed with a tap; the title's skill buttons shown.
async function startByTap(t) {
  await t.put(5, 100, 100);
  await t.liftAll();
  await t.page.waitForFunction('Module.VortrelHost.phase === 0 && Module.VortrelHost.presentTimes.length > 10',
                               { timeout: 10000 });
  await t.page.evaluate(installProbe);
  await sleep(200);
}

// Every control shown is at least 48 CSS pixels each way and lies off the
// picture (so off its ship, radar, energy bar and score); the picture is
// whole on the screen.
async function layoutCheck(t, name) {
  const boxes = await t.page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
    const shown = [...document.querySelectorAll('#touch .key, #touch .stick')].filter((e) => e.offsetParent);
    return { canvas: box(document.getElementById('canvas')), controls: shown.map((e) => ({ name: e.dataset.key || 'stick', ...box(e) })),
             width: innerWidth, height: innerHeight };
  });
  const c = boxes.canvas;
  const over = boxes.controls.filter((b) => b.l < c.r - 0.5 && b.r > c.l + 0.5 && b.t < c.b - 0.5 && b.b > c.t + 0.5);
  const small = boxes.controls.filter((b) => b.r - b.l < 48 || b.b - b.t < 48);
  const off = boxes.controls.filter((b) => b.l < 0 || b.t < 0 || b.r > boxes.width || b.b > boxes.height);
  const whole = c.l >= -0.5 && c.t >= -0.5 && c.r <= boxes.width + 0.5 && c.b <= boxes.height + 0.5;
  check(`${name}: ${boxes.controls.length} controls on the screen, none over the picture, none under 48 px`,
        boxes.controls.length >= 4 && !over.length && !small.length && !off.length && whole,
        `picture ${Math.round(c.l)},${Math.round(c.t)}-${Math.round(c.r)},${Math.round(c.b)} in ${boxes.width}x${boxes.height}` +
        (over.length ? `; over it: ${over.map((b) => b.name)}` : '') + (small.length ? `; small: ${small.map((b) => b.name)}` : '') +
        (off.length ? `; off the screen: ${off.map((b) => b.name)}` : ''));
}

async function skillStarts(t, key, name) {
  await t.tap(key, 120);
  await sleep(700);
  const ship = await t.probe('ship');
  check(`${name}: a skill button starts a game with the ship centred, facing up`,
        ship.score > 0.8 && ship.facing === 0 && ship.dx === 0 && ship.dy === 0, JSON.stringify(ship));
}

// The stick right turns clockwise, left turns back.
async function stickTurns(t, name) {
  const start = await t.probe('ship');
  await t.push(0.9, 0, 300);
  await sleep(100);
  const right = await t.probe('ship');
  await t.push(-0.9, 0.1, 150);
  await sleep(100);
  const left = await t.probe('ship');
  const turned = (right.facing - start.facing + 40) % 40, back = (right.facing - left.facing + 40) % 40;
  check(`${name}: the stick turns the ship clockwise, then back`, turned >= 6 && turned <= 14 && back >= 2 && back <= 8,
        `facing ${start.facing} -> ${right.facing} -> ${left.facing}`);
}

// A rock may strike the ship at any time: the ship button brings the next one.
async function ensureShip(t) {
  for (let i = 0; i < 5 && (await t.probe('ship')).score < 0.5; i++) {
    await t.tap('Space', 100);
    await sleep(800);
  }
}
// A ship with its energy bar (nearly) full again, as a check of shots or a bomb needs.
async function ensureEnergy(t, full) {
  await ensureShip(t);
  for (let i = 0; i < 40 && (await t.probe('hud')).energy < full * 0.95; i++) await sleep(250);
}

// From a touch (or a key) to the first picture that shows the ship turned:
// the input's own delivery, the wait for the game's next frame and the frame
// itself; tries where the ship was not in sight or did not turn within
// 300 ms (a rock struck it) are left out. Touches first: a real key hides the
// touch controls.
async function measureReaction(t) {
  await t.page.evaluate(() => {
    const host = Module.VortrelHost, present = host.present;
    const r = window.__react = { armed: false, start: 0, facing: -1, result: null };
    const mark = (e) => { if (r.armed && !r.start && e.isTrusted) r.start = e.timeStamp; };
    window.addEventListener('touchstart', mark, true);
    window.addEventListener('keydown', mark, true);
    host.present = function () {
      present.apply(this, arguments);
      if (r.armed && r.start && window.__probe.ship().facing !== r.facing) {
        r.armed = false;
        r.result = performance.now() - r.start;
      }
    };
  });
  const reaction = async (press, release) => {
    const times = [];
    for (let i = 0; i < 8; i++) {
      const ship = await t.probe('ship');
      if (ship.score < 0.8) await ensureShip(t);
      await t.page.evaluate((f) => Object.assign(window.__react, { armed: true, start: 0, facing: f, result: null }), ship.facing);
      await press();
      await t.page.waitForFunction('window.__react.result !== null', { timeout: 300 }).catch(() => {});
      await release();
      const result = await t.page.evaluate(() => { window.__react.armed = false; return window.__react.result; });
      if (result !== null) times.push(result);
      await sleep(150 + 37 * (i % 3));  // land on different moments of the game's frame
    }
    return times.sort((a, b) => a - b);
  };
  const stick = await t.centre('stick');
  const byTouch = await reaction(() => t.put(1, stick.x + 0.9 * stick.r, stick.y), () => t.liftAll());
  const byKey = await reaction(() => t.page.keyboard.down('ArrowRight'), () => t.page.keyboard.up('ArrowRight'));
  return { byTouch, byKey };
}

const kept = ([a, b]) => {
  const later = new Set(b.split(','));
  const before = a.split(',').filter((p) => p !== '');
  return before.length ? before.filter((p) => later.has(p)).length / before.length : 0;
};

let latency = '';
let reactionFigures = '';
try {
  // ---- Phone, upright ---------------------------------------------------------
  const phone = await openPage(390, 844);
  const shownAtLoad = await phone.page.evaluate(() => [document.body.classList.contains('touch'),
                                                        document.getElementById('message').textContent]);
  check('a touch screen shows the touch controls and asks for a tap', shownAtLoad[0] && /^Tap/.test(shownAtLoad[1]),
        JSON.stringify(shownAtLoad));
  await startByTap(phone);
  const fullScreen = await phone.page.evaluate(() => !!document.fullscreenElement);
  check('the first tap asks for full screen', fullScreen);
  await phone.page.screenshot({ path: join(out, 'touch_1_phone_title.png') });
  await layoutCheck(phone, 'phone upright, title');
  await skillStarts(phone, 'F2', 'phone upright');
  const fullEnergy = (await phone.probe('hud')).energy;  // a new ship's
  await phone.page.screenshot({ path: join(out, 'touch_2_phone_game.png') });
  await layoutCheck(phone, 'phone upright, game');
  await stickTurns(phone, 'phone upright');


  const still = [await phone.probe('stars'), (await sleep(200), await phone.probe('stars'))];
  await phone.push(0, -0.9, 300);
  await sleep(100);
  const moving = [await phone.probe('stars'), (await sleep(200), await phone.probe('stars'))];
  check('the stick pushed up thrusts the ship through the field', kept(still) > 0.9 && kept(moving) < 0.5,
        `${(100 * kept(still)).toFixed(0)} % of the stars kept their place, then ${(100 * kept(moving)).toFixed(0)} %`);
  await phone.push(0, 0.9, 300);  // thrust back to slow down

  // Bomb: it takes energy from the full bar (and nothing else does while no key is held).
  await ensureEnergy(phone, fullEnergy);
  const energyBefore = (await phone.probe('hud')).energy;
  await phone.tap('Tab', 100);
  await sleep(150);
  const energyAfter = (await phone.probe('hud')).energy;
  check('the bomb button launches a bomb (it takes energy)', energyAfter < energyBefore * 0.95,
        `energy bar ${energyBefore} -> ${energyAfter} pixels`);

  // Fire held with one finger while another turns the ship.
  await ensureEnergy(phone, fullEnergy);
  const fire = await phone.centre('ControlLeft');
  const before = await phone.probe('ship');
  await phone.put(2, fire.x, fire.y);
  await phone.steer(0.9, 0, 200);
  const bullets = await phone.probe('bullets');
  await phone.liftAll();
  const after = await phone.probe('ship');
  check('fire held by one finger shoots while another turns the ship',
        bullets > 0 && after.facing !== before.facing, `${bullets} bullet pixels, facing ${before.facing} -> ${after.facing}`);

  // Shoot a rock apart: fire held all along by one finger, the stick steers
  // at the nearest rock in sight (else by the radar), a third finger bombs
  // when close and a fourth replaces a lost ship; each slides off its button
  // to a free spot between the stick and the buttons (which lets the button go).
  const park = await phone.page.evaluate(() => ({ x: innerWidth / 2, y: innerHeight - 30 }));
  let score = 0, bombedAt = 0;
  const deadline = Date.now() + 35000;
  await phone.put(2, fire.x, fire.y);
  while (Date.now() < deadline) {
    const [radar, sighted, me] = [await phone.probe('radar'), await phone.probe('sighted'), await phone.probe('ship')];
    score = Math.max(score, await phone.probe('score'));
    const aim = sighted || radar.nearest;
    if (score > 0 || !aim) break;
    if (me.score < 0.5) {
      await phone.press(4, 'Space', 60, park);
      await sleep(200);
      continue;
    }
    const target = Math.round((Math.atan2(aim.dx, -aim.dy) / (2 * Math.PI)) * 40 + 40) % 40;
    const turn = ((target - me.facing + 60) % 40) - 20;
    if (turn !== 0) await phone.steer(turn > 0 ? 0.9 : -0.9, 0, Math.abs(turn) * 30 - 10);
    else if (!sighted || aim.d > 140) await phone.steer(0, -0.9, 60);
    else if (aim.d < 80) await phone.steer(0, 0.9, 60);
    else if (Date.now() - bombedAt > 1500) {
      bombedAt = Date.now();
      await phone.press(3, 'Tab', 60, park);
    } else await sleep(60);
  }
  await sleep(100);  // the last move of a finger may wait for the next frame
  const heldInLoop = await phone.page.evaluate(() => VortrelTouch.heldKeys());
  await phone.liftAll();
  await phone.page.screenshot({ path: join(out, 'touch_3_phone_rock_broken.png') });
  check('fire held by a finger shoots a rock apart (the score rises); fingers slid off bomb and ship let them go',
        score > 0 && heldInLoop.join() === 'ControlLeft', `score ${score}, held at the end ${heldInLoop.join('+')}`);

  // Pause: the stick does nothing until pause is tapped again.
  await ensureShip(phone);
  await phone.tap('KeyP', 100);
  await sleep(300);
  await phone.page.screenshot({ path: join(out, 'touch_4_phone_paused.png') });
  const pausedAt = await phone.probe('ship');
  await phone.push(0.9, 0, 300);
  await sleep(100);
  const stillPaused = await phone.probe('ship');
  await phone.tap('KeyP', 100);
  await sleep(200);
  await phone.push(0.9, 0, 300);
  await sleep(100);
  const playing = await phone.probe('ship');
  check('the pause button holds the game and plays on', pausedAt.facing === stillPaused.facing &&
        playing.facing !== stillPaused.facing, `facing ${pausedAt.facing} -> ${stillPaused.facing} -> ${playing.facing}`);

  // A cancelled touch (a system gesture) lets go of every key at once: two
  // fingers, one turning the ship (no thrust: a ship flown into a rock would
  // spoil the energy check), one firing. A drifting rock can still take the
  // ship while the bar fills: that try says nothing of the touch, and a new
  // ship tries again (at most three times).
  const full = fullEnergy;
  let heldBefore = [], firing = 0, cancelled = [], cancelState = [], energyLater = 0, tries = 0;
  do {
    tries++;
    await ensureEnergy(phone, fullEnergy);
    const stick = await phone.centre('stick');
    await phone.put(1, stick.x, stick.y);
    await phone.put(1, stick.x + 0.9 * stick.r, stick.y);
    await phone.put(2, fire.x, fire.y);
    await sleep(300);
    heldBefore = await phone.page.evaluate(() => VortrelTouch.heldKeys());
    firing = await phone.probe('bullets');
    await phone.cancel();
    await sleep(100);
    cancelled = [await phone.probe('ship'), (await sleep(400), await phone.probe('ship'))];
    await sleep(1200);
    cancelState = await phone.page.evaluate(() => VortrelTouch.heldKeys());
    // Every shot takes energy: a held fire key keeps the bar from filling up,
    // while a released one lets it fill again (give it the time).
    energyLater = 0;
    for (let i = 0; i < 40 && energyLater < full; i++) {
      await sleep(250);
      energyLater = (await phone.probe('hud')).energy;
    }
  } while (energyLater < full && (await phone.probe('ship')).score < 0.5 && tries < 3);
  check('a cancelled touch lets go of every key (no more turning, thrust or fire)',
        heldBefore.join() === 'ArrowRight,ControlLeft' && firing > 0 && cancelState.length === 0 && cancelled[0].facing === cancelled[1].facing &&
        energyLater === full,
        `held ${heldBefore.join('+')} (${firing} bullet pixels) then ${cancelState.join('+') || 'none'}; facing ` +
        `${cancelled[0].facing} -> ${cancelled[1].facing}; energy bar back to ${energyLater} of ${full} pixels` +
        (tries > 1 ? ` (try ${tries}: a rock took the ship before)` : ''));

  // A swipe and a double tap beside the controls move and zoom nothing.
  for (const [x0, y0, x1, y1] of [[195, 700, 195, 350], [20, 400, 370, 420]]) {
    await phone.put(6, x0, y0);
    for (let k = 1; k <= 5; k++) await phone.put(6, x0 + ((x1 - x0) * k) / 5, y0 + ((y1 - y0) * k) / 5);
    await phone.liftAll();
  }
  for (let k = 0; k < 2; k++) {
    await phone.put(6, 195, 500);
    await phone.liftAll();
    await sleep(60);
  }
  await sleep(300);
  const view = await phone.page.evaluate(() => ({ x: scrollX, y: scrollY, scale: visualViewport.scale,
                                                  selected: String(getSelection()) }));
  check('swipes and a double tap neither scroll, zoom nor select', view.x === 0 && view.y === 0 && view.scale === 1 &&
        view.selected === '', JSON.stringify(view));

  // ---- The same phone turned sideways --------------------------------------------
  await phone.page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  await sleep(500);
  await phone.page.screenshot({ path: join(out, 'touch_5_phone_turned.png') });
  await layoutCheck(phone, 'phone turned sideways, game');
  await ensureShip(phone);
  await stickTurns(phone, 'phone turned sideways');

  // The same delay for real keys (from the event's time to the page's
  // handler), to set the touch controls' delay against.
  await phone.page.evaluate(() => {
    window.__keyDelays = [];
    window.addEventListener('keydown', (e) => { if (e.isTrusted) window.__keyDelays.push(performance.now() - e.timeStamp); }, true);
  });
  // A real key hides the controls and gives the picture the room; a touch brings them back.
  await phone.page.keyboard.press('KeyP');
  await sleep(300);
  const hidden = await phone.page.evaluate(() => [document.body.classList.contains('touch'), document.getElementById('stage').style.padding]);
  await phone.page.keyboard.press('KeyP');
  await phone.put(4, 5, 5);
  await phone.liftAll();
  await sleep(300);
  const again = await phone.page.evaluate(() => document.body.classList.contains('touch'));
  check('a key hides the touch controls, a touch shows them again', !hidden[0] && hidden[1] === '' && again,
        JSON.stringify({ hidden, again }));

  // Vibration where a pad would rumble, only while the controls are in use.
  const vibrations = await phone.page.evaluate(() => {
    const calls = [];
    navigator.vibrate = (ms) => { calls.push(ms); return true; };
    const host = Module.VortrelHost;
    const pad = host.pad();
    host.rumblePad(0.6, 250);
    return { pad: pad && pad.id, calls };
  });
  // The game reads its pad every frame once it has opened one: it opened
  // the touch screen, so its rumble (on a crash or a blast) comes through.
  const padReads = await phone.page.evaluate(async () => {
    const host = Module.VortrelHost, read = host.readPad;
    let touchReads = 0;
    host.readPad = (state) => { if (host.pad() === host.touchPad) touchReads++; return read(state); };
    await new Promise((r) => setTimeout(r, 500));
    host.readPad = read;
    return touchReads;
  });
  check('the game opens the touch screen as its pad, and its rumble vibrates the phone',
        vibrations.pad === 'Touch screen' && vibrations.calls.join() === '250' && padReads >= 10,
        `${JSON.stringify(vibrations)}, ${padReads} reads of the pad in 500 ms`);
  // A real pad in use hides the touch controls.
  const padHides = await phone.page.evaluate(async () => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    const pad = { id: 'Test pad', connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons };
    const real = navigator.getGamepads;
    navigator.getGamepads = () => [pad];
    await new Promise((r) => setTimeout(r, 200));
    const idle = document.body.classList.contains('touch');
    buttons[3].pressed = true;  // Y: nothing in a game, still a pad in use
    await new Promise((r) => setTimeout(r, 200));
    const used = document.body.classList.contains('touch');
    buttons[3].pressed = false;
    navigator.getGamepads = real;
    return { idle, used };
  });
  await phone.put(4, 5, 5);
  await phone.liftAll();
  check('a pad plugged in leaves the touch controls; one in use hides them', padHides.idle && !padHides.used,
        JSON.stringify(padHides));
  check('phone: the page reports no errors', phone.errors.length === 0, phone.errors.join(' | '));
  for (let i = 0; i < 10; i++) {
    await phone.page.keyboard.press('KeyQ');
    await sleep(40);
  }
  const keyDelays = await phone.page.evaluate(() => window.__keyDelays.slice());
  keyDelays.sort((a, b) => a - b);
  const delays = await phone.page.evaluate(() => VortrelTouch.delays.slice());
  const figures = (list) => {
    const ms = list.map((d) => d.ms).sort((a, b) => a - b);
    return ms.length ? `${ms.length}, median ${ms[ms.length >> 1].toFixed(1)} ms, largest ${ms[ms.length - 1].toFixed(1)} ms` : 'none';
  };
  const send = delays.map((d) => d.send).sort((a, b) => a - b);
  latency = `touch: sending a key ${send.length ? `median ${send[send.length >> 1].toFixed(2)} ms, largest ${send[send.length - 1].toFixed(2)} ms` : 'never'}; ` +
            `from the event to its key event: finger down ${figures(delays.filter((d) => d.type === 'touchstart'))}; ` +
                  `finger moved ${figures(delays.filter((d) => d.type === 'touchmove'))}; real keys to the page ` +
                  `${figures(keyDelays.map((ms) => ({ ms })))}`;
  await phone.page.close();

  // ---- Phone opened sideways, tablet both ways ------------------------------------
  const sideways = await openPage(844, 390);
  await startByTap(sideways);
  await sideways.page.screenshot({ path: join(out, 'touch_6_phone_sideways_title.png') });
  await layoutCheck(sideways, 'phone sideways, title');
  await skillStarts(sideways, 'F3', 'phone sideways');
  await layoutCheck(sideways, 'phone sideways, game');
  await sideways.page.screenshot({ path: join(out, 'touch_7_phone_sideways_game.png') });
  const { byTouch, byKey } = await measureReaction(sideways);
  const median = (list) => (list.length ? list[list.length >> 1] : NaN);
  // A figure, not a check of speed: the check only asks that each turned the ship.
  check('a finger on the stick and a key each turn the ship at once (8 tries each)', byTouch.length >= 6 && byKey.length >= 6,
        `${byTouch.length} and ${byKey.length} turned it within 300 ms`);
  reactionFigures = `touch: to the first picture of the ship turned: finger on the stick median ${median(byTouch).toFixed(1)} ms ` +
                    `(${byTouch.map((x) => x.toFixed(0)).join(' ')}), key median ${median(byKey).toFixed(1)} ms ` +
                    `(${byKey.map((x) => x.toFixed(0)).join(' ')})`;
  await sideways.page.close();

  // A phone's pixel density (three device pixels to a CSS pixel): a larger
  // desktop mode, laid out the same.
  const dense = await openPage(390, 844, 3);
  await startByTap(dense);
  await layoutCheck(dense, 'phone upright at 3 device pixels a CSS pixel, title');
  await skillStarts(dense, 'F5', 'phone upright at 3 device pixels a CSS pixel');
  const denseSize = await dense.probe('size');
  // The mode is chosen in CSS pixels (390 x 293 across the top): 640 x 480,
  // shrunk to the width.
  check('phone at 3 device pixels a CSS pixel: 640 x 480 shrunk to the screen\'s width, not a field of device pixels',
        denseSize[0] === 640 && denseSize[1] === 480 && Math.round(denseSize[2]) === 390 && denseSize[4] === 'auto',
        JSON.stringify(denseSize));
  await dense.page.screenshot({ path: join(out, 'touch_11_phone_dense_game.png') });
  await dense.page.close();

  const tablet = await openPage(1024, 768);
  await startByTap(tablet);
  await tablet.page.screenshot({ path: join(out, 'touch_8_tablet_title.png') });
  await layoutCheck(tablet, 'tablet, title');
  await skillStarts(tablet, 'F4', 'tablet');
  const size = await tablet.probe('size');
  await tablet.page.screenshot({ path: join(out, 'touch_9_tablet_game.png') });
  await layoutCheck(tablet, 'tablet, game');
  check('tablet: the picture is shown one to one beside the controls', size[2] === size[0] && size[3] === size[1],
        JSON.stringify(size));
  await stickTurns(tablet, 'tablet');
  await tablet.page.setViewport({ width: 768, height: 1024, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  await sleep(500);
  await tablet.page.screenshot({ path: join(out, 'touch_10_tablet_upright.png') });
  await layoutCheck(tablet, 'tablet upright, game');
  check('tablet: the page reports no errors', tablet.errors.length === 0, tablet.errors.join(' | '));
  await tablet.page.close();

  console.log(latency);
  console.log(reactionFigures);
} catch (e) {
  check('the touch test ran to its end', false, e.stack || String(e));
} finally {
  clearTimeout(timer);
  await browser.close();
  server.close();
}
finish();
