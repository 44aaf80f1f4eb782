// What the web tests read in the page: pictures from the canvas, compared with
// the generated artwork. installProbe is passed to page.evaluate, so it runs
// in the page and uses nothing from here.
// Runs inside the page: reads the canvas and the generated artwork (from the
// game's own folder in the module's file system) and measures pictures.
export function installProbe() {
  const FS = Module.FS;
  function bmp(name) {
    const b = FS.readFile('/play/' + name);
    const v = new DataView(b.buffer, b.byteOffset, b.length);
    const offset = v.getUint32(10, true), header = v.getUint32(14, true);
    const w = v.getInt32(18, true), rawH = v.getInt32(22, true), h = Math.abs(rawH);
    const palette = b.subarray(14 + header, 14 + header + 1024);  // B, G, R, reserved
    return {
      w, h,
      at: (x, y) => b[offset + (rawH > 0 ? h - 1 - y : y) * w + x],
      rgb: (i) => (palette[4 * i + 2] << 16) | (palette[4 * i + 1] << 8) | palette[4 * i],
    };
  }
  const ship = bmp('corvane.bmp');  // its palette is the game's
  const rgbOf = (i) => ship.rgb(i);
  const canvas = document.getElementById('canvas');
  const context = canvas.getContext('2d');
  function grab() {
    const d = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const w = canvas.width, h = canvas.height;
    return { w, h, at: (x, y) => { const i = 4 * (y * w + x); return (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]; } };
  }
  function colourSet(indices) { return new Set(indices.map(rgbOf)); }
  function count(f, colours, x0, y0, x1, y1) {
    let n = 0;
    for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (colours.has(f.at(x, y))) n++;
    return n;
  }
  // How well facing `k` of the ship sheet (36 x 36 cells, 10 a row), drawn
  // 35 x 35 with its centre at (cx, cy), matches the picture: the share of
  // its opaque pixels found there.
  function shipScore(f, k, cx, cy) {
    const left = (k % 10) * 36, top = Math.floor(k / 10) * 36;
    let opaque = 0, same = 0;
    for (let dy = 0; dy < 35; dy++)
      for (let dx = 0; dx < 35; dx++) {
        const index = ship.at(left + Math.floor((dx * 36) / 35), top + Math.floor((dy * 36) / 35));
        if (!index) continue;
        opaque++;
        if (f.at(cx - 18 + dx, cy - 18 + dy) === rgbOf(index)) same++;
      }
    return opaque ? same / opaque : 0;
  }
  const white = colourSet([255]);
  // Colours of the rocks' artwork (the ship, which shares some, sits apart
  // at the centre), less the stars' and the bullets'.
  const rockColours = new Set();
  for (const name of ['rocka.bmp', 'rockb.bmp', 'rockc.bmp']) {
    const sheet = bmp(name);
    for (let y = 0; y < sheet.h; y++) for (let x = 0; x < sheet.w; x++) if (sheet.at(x, y)) rockColours.add(rgbOf(sheet.at(x, y)));
  }
  for (let i = 207; i <= 219; i++) rockColours.delete(rgbOf(i));
  rockColours.delete(rgbOf(255));
  // The share of the opaque pixels of a w x h cell of a sheet (its left edge
  // at column `left`) shown unchanged with its corner at (x0, y0).
  function cellScore(f, sheet, left, w, h, x0, y0) {
    let opaque = 0, same = 0;
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++) {
        const index = sheet.at(left + x, y);
        if (!index) continue;
        opaque++;
        if (f.at(x0 + x, y0 + y) === rgbOf(index)) same++;
      }
    return opaque ? same / opaque : 0;
  }
  const digits = bmp('numbers.bmp');  // ten cells of 16 x 24, shown from row 22
  const digitScore = (f, d, x0) => cellScore(f, digits, 16 * d, 16, 24, x0, 22);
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
        if (f.at(x0 + x, y0 + y) === rgbOf(i)) same++;
      }
    return all ? same / all : 0;
  }
  function centred(name, transparent) {
    const f = grab(), p = picture(name);
    return shown(f, p, (f.w >> 1) - (p.w >> 1), (f.h >> 1) - (p.h >> 1), transparent);
  }
  window.__probe = {
    // The share of the controls screen's picture, and of the game-over
    // picture's ink, shown unchanged (centred).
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
        for (let x = 40; x < 350; x++) if (f.at(x0 + x, y0 + y) !== rgbOf(t.at(x, y))) changed++;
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
        for (let frame = 0; frame < 10; frame++)
          best = Math.max(best, cellScore(f, p, 16 * frame, 16, 16, f.w - 24 - 16 * count, 48));
        if (best < 0.85) break;
      }
      return count;
    },
    size: () => [canvas.width, canvas.height, canvas.getBoundingClientRect().width,
                 canvas.getBoundingClientRect().height, getComputedStyle(canvas).imageRendering],
    // The share of the title picture's pixels shown unchanged (centred).
    title: () => {
      const f = grab(), t = bmp('title.bmp');
      const x0 = (f.w - t.w) >> 1, y0 = (f.h - t.h) >> 1;
      let same = 0;
      for (let y = 0; y < t.h; y++) for (let x = 0; x < t.w; x++) if (f.at(x0 + x, y0 + y) === rgbOf(t.at(x, y))) same++;
      return same / (t.w * t.h);
    },
    // The best facing and where the ship is, searched a few pixels around the centre.
    ship: () => {
      const f = grab();
      let best = { score: -1 };
      for (let k = 0; k < 40; k++) {
        const score = shipScore(f, k, f.w >> 1, f.h >> 1);
        if (score > best.score) best = { facing: k, score };
      }
      let place = { score: -1 };
      for (let dy = -6; dy <= 6; dy++)
        for (let dx = -6; dx <= 6; dx++) {
          const score = shipScore(f, best.facing, (f.w >> 1) + dx, (f.h >> 1) + dy);
          if (score > place.score) place = { dx, dy, score };
        }
      return { facing: best.facing, score: best.score, dx: place.dx, dy: place.dy };
    },
    // HUD: the energy bar's full colour at the top (standard and colour-blind-safe),
    // the radar's white frame.
    hud: () => {
      const f = grab();
      let frameRun = 0, run = 0;
      for (let x = 0; x < f.w; x++) {
        run = white.has(f.at(x, f.h - 10)) ? run + 1 : 0;
        frameRun = Math.max(frameRun, run);
      }
      return { energy: count(f, colourSet([184]), 0, 0, f.w, 40), radarFrame: frameRun,
               safeEnergy: count(f, colourSet([166]), 0, 0, f.w, 40) };
    },
    // Rocks on the radar (big, medium, small) and the centre of the nearest
    // one, in field pixels from the ship (ten to a radar pixel).
    radar: () => {
      const f = grab();
      const classes = [colourSet([46]), colourSet([169]), colourSet([134])];
      const counts = [0, 0, 0];
      const sx = f.w - 110, sy = f.h - 110;
      let nearest = null;
      for (let y = f.h - 210; y < f.h - 10; y++)
        for (let x = f.w - 210; x < f.w - 10; x++) {
          const c = f.at(x, y);
          for (let k = 0; k < 3; k++) {
            if (!classes[k].has(c)) continue;
            counts[k]++;
            // A rock's position is its top-left corner: aim at its centre.
            const half = [32, 16, 8][k];
            const dx = (x - sx) * 10 + half, dy = (y - sy) * 10 + half, d = Math.hypot(dx, dy);
            if (!nearest || d < nearest.d) nearest = { dx, dy, d };
          }
        }
      return { counts, nearest };
    },
    // The nearest rock on the screen (a pixel of rock colour with more
    // around it), from the ship in pixels; null when none is in sight.
    sighted: () => {
      const f = grab();
      let nearest = null;
      for (let y = 70; y < f.h; y += 2)
        for (let x = 0; x < f.w; x += 2) {
          if (x > f.w - 215 && y > f.h - 215) continue;  // the radar
          const dx = x - f.w / 2, dy = y - f.h / 2, d = Math.hypot(dx, dy);
          if (d < 24 || (nearest && d >= nearest.d) || !rockColours.has(f.at(x, y))) continue;
          let around = 0;
          for (let v = -3; v <= 3; v++) for (let u = -3; u <= 3; u++) {
            const X = x + u, Y = y + v;
            if (X >= 0 && Y >= 0 && X < f.w && Y < f.h && rockColours.has(f.at(X, Y))) around++;
          }
          if (around >= 12) nearest = { dx, dy, d };
        }
      return nearest;
    },
    // The score as the HUD shows it, read digit by digit from the right;
    // -1 when no digit is there.
    score: () => {
      const f = grab();
      let text = '';
      for (let k = 0; k < 9; k++) {
        let best = { score: 0 };
        for (let d = 0; d < 10; d++) {
          const score = digitScore(f, d, f.w - 20 - 20 * k);
          if (score > best.score) best = { d, score };
        }
        if (best.score < 0.9) break;
        text = best.d + text;
      }
      return text ? parseInt(text, 10) : -1;
    },
    bullets: () => {
      const f = grab();
      return count(f, colourSet([207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219]), 0, 0, f.w, f.h);
    },
    // Where the stars are, away from the HUD and the ship.
    stars: () => {
      const f = grab(), at = [];
      for (let y = 40; y < f.h - 220; y++)
        for (let x = 0; x < f.w; x++) {
          if (Math.abs(x - f.w / 2) < 40 && Math.abs(y - f.h / 2) < 40) continue;
          if (white.has(f.at(x, y))) at.push(y * f.w + x);
        }
      return at.join(',');
    },
  };
}
