// Touch controls for phones and tablets. They press the keyboard's keys: each
// press is a key event sent to the page, the same path a real key takes, so
// the game (and a recorded game) cannot tell them apart.
//
// Shown where the device has a coarse pointer or once a finger touches the
// page, hidden again when a real key or gamepad is used. On the title there
// is a button per skill; in a game a stick (turn, thrust) on one side and
// fire, bomb, warp, next ship and pause on the other. Every finger is followed
// by its own identifier: several at once, a finger sliding off a button lets
// it go, a cancelled touch lets every key go. The controls sit in the stage's
// padding, beside the picture in landscape and below it in portrait, so they
// never cover it (the host fits the picture into what is left).
var VortrelTouch = (function () {
  var body = document.body;
  var stage = document.getElementById('stage');
  var layer = document.getElementById('touch');
  var stick = layer.querySelector('.stick');
  var knob = layer.querySelector('.knob');
  var shown = false;
  var askedFullScreen = false;
  var counts = {};      // key code -> fingers holding it
  var fingers = {};     // touch identifier -> { button, keys (for the stick) }
  var stickGeometry = { x: 0, y: 0, radius: 1 };
  var delays = [];      // { type, ms } from a touch event to its key event, for the figures

  // ---- Keys ------------------------------------------------------------------
  // The key a keyboard gives with the code: the letter keys act by what they
  // print (P pauses on every layout), the others by their place.
  function keyOf(code) {
    if (/^Key[A-Z]$/.test(code)) return code.slice(3).toLowerCase();
    return code === 'Space' ? ' ' : code;
  }
  function sendKey(type, code) {
    window.dispatchEvent(new KeyboardEvent(type, { code: code, key: keyOf(code), bubbles: true, cancelable: true }));
  }
  function press(code, event) {
    counts[code] = (counts[code] || 0) + 1;
    if (counts[code] === 1) {
      var before = performance.now();
      sendKey('keydown', code);
      if (event) {
        // From the touch to its key event, and what sending the key took of it.
        delays.push({ type: event.type, ms: performance.now() - event.timeStamp, send: performance.now() - before });
        if (delays.length > 1000) delays.shift();
      }
    }
  }
  function release(code) {
    if (!counts[code]) return;
    if (--counts[code] === 0) sendKey('keyup', code);
  }
  function releaseAll() {
    Object.keys(counts).forEach(function (code) {
      if (counts[code] > 0) sendKey('keyup', code);
    });
    counts = {};
    fingers = {};
    layer.querySelectorAll('.key.down').forEach(function (b) { b.classList.remove('down'); });
    knob.style.left = knob.style.top = '';
  }

  // ---- Fingers ---------------------------------------------------------------
  function buttonAt(x, y) {
    var element = document.elementFromPoint(x, y);
    var button = element && element.closest ? element.closest('#touch .key') : null;
    return button && button.offsetParent ? button : null;
  }
  function holdButton(finger, button, event) {
    if (finger.button === button) return;
    if (finger.button) {
      release(finger.button.dataset.key);
      if (!counts[finger.button.dataset.key]) finger.button.classList.remove('down');
    }
    finger.button = button;
    if (button) {
      press(button.dataset.key, event);
      button.classList.add('down');
    }
  }
  // Eight directions: a finger off the centre by more than a quarter of the
  // radius presses the arrows of its sector (diagonals press two).
  function stickKeys(x, y) {
    var dx = x - stickGeometry.x, dy = y - stickGeometry.y;
    var distance = Math.hypot(dx, dy), radius = stickGeometry.radius;
    var reach = Math.min(distance, radius) / (distance || 1);
    knob.style.left = 50 + (50 * dx * reach) / radius + '%';
    knob.style.top = 50 + (50 * dy * reach) / radius + '%';
    var keys = [];
    if (distance < radius * 0.25) return keys;
    var sine = Math.sin(Math.PI / 8) * distance;
    if (Math.abs(dx) > sine) keys.push(dx > 0 ? 'ArrowRight' : 'ArrowLeft');
    if (Math.abs(dy) > sine) keys.push(dy < 0 ? 'ArrowUp' : 'ArrowDown');
    return keys;
  }
  function moveStick(finger, x, y, event) {
    var keys = stickKeys(x, y);
    finger.keys.forEach(function (code) { if (keys.indexOf(code) < 0) release(code); });
    keys.forEach(function (code) { if (finger.keys.indexOf(code) < 0) press(code, event); });
    finger.keys = keys;
  }
  function endFinger(id) {
    var finger = fingers[id];
    if (!finger) return;
    delete fingers[id];
    if (finger.keys) {
      finger.keys.forEach(release);
      knob.style.left = knob.style.top = '';
    } else {
      holdButton(finger, null);
    }
  }

  layer.addEventListener('touchstart', function (event) {
    if (event.cancelable) event.preventDefault();  // no mouse events, scrolling or zooming after it
    for (var i = 0; i < event.changedTouches.length; i++) {
      var touch = event.changedTouches[i];
      if (touch.target === stick || touch.target === knob) {
        var finger = { keys: [] };
        fingers[touch.identifier] = finger;
        moveStick(finger, touch.clientX, touch.clientY, event);
      } else {
        var button = buttonAt(touch.clientX, touch.clientY);
        if (!button) continue;
        fingers[touch.identifier] = { button: null };
        holdButton(fingers[touch.identifier], button, event);
      }
    }
  }, { passive: false });
  // Where the browser goes on to send mouse events after a touch, the focus
  // stays where it is (a canvas that loses it tells the game the player left).
  layer.addEventListener('mousedown', function (event) { event.preventDefault(); });
  window.addEventListener('touchmove', function (event) {
    for (var i = 0; i < event.changedTouches.length; i++) {
      var touch = event.changedTouches[i];
      var finger = fingers[touch.identifier];
      if (!finger) continue;
      if (event.cancelable) event.preventDefault();
      if (finger.keys) moveStick(finger, touch.clientX, touch.clientY, event);
      else holdButton(finger, buttonAt(touch.clientX, touch.clientY), event);
    }
  }, { passive: false });
  window.addEventListener('touchend', function (event) {
    for (var i = 0; i < event.changedTouches.length; i++) endFinger(event.changedTouches[i].identifier);
  });
  // A system gesture or a notification took the touch: nothing stays held.
  window.addEventListener('touchcancel', releaseAll);

  // ---- Shown or hidden ---------------------------------------------------------
  var touchPad = {
    id: 'Touch screen', connected: true, mapping: '', axes: [0, 0], buttons: [],
    // The game's rumble, where the browser can vibrate (strength cannot be set).
    vibrate: function (strength, ms) {
      if (shown && navigator.vibrate) navigator.vibrate(strength > 0 ? Math.round(ms) : 0);
    },
  };
  function show(on) {
    if (on === shown) return;
    if (!on) releaseAll();
    shown = on;
    body.classList.toggle('touch', on);
    if (on && Module.VortrelHost) Module.VortrelHost.touchPad = touchPad;
    refit();
  }
  // Full screen, and landscape where the screen can be locked, on the first
  // tap (browsers allow both only in answer to the player).
  function fullScreenOnce() {
    if (askedFullScreen || !shown || document.fullscreenElement || !stage.requestFullscreen) return;
    askedFullScreen = true;
    stage.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(function () {});
  }
  window.addEventListener('touchstart', function (event) { if (event.isTrusted) show(true); }, true);
  window.addEventListener('touchend', fullScreenOnce, true);
  window.addEventListener('keydown', function (event) { if (event.isTrusted) show(false); }, true);
  var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;

  // ---- Layout (CSS pixels) -----------------------------------------------------------
  function place(element, left, top, width, height) {
    element.style.left = Math.round(left) + 'px';
    element.style.top = Math.round(top) + 'px';
    element.style.width = Math.round(width) + 'px';
    element.style.height = Math.round(height) + 'px';
  }
  function layout() {
    if (!shown) {
      stage.style.padding = '';
      return;
    }
    var W = stage.clientWidth, H = stage.clientHeight;
    var key = function (code) { return layer.querySelector('[data-key="' + code + '"]'); };
    var skills = ['F2', 'F3', 'F4', 'F5'].map(key);
    var fire = key('ControlLeft'), bomb = key('Tab'), warp = key('Insert'), ship = key('Space'), pause = key('KeyP');
    var gap = 10, d, b;
    if (W >= H) {
      // Landscape: a column each side; where the screen could show 640 pixels
      // across between narrower columns, the columns leave exactly that.
      var c = Math.max(128, Math.min(200, Math.round(W * 0.2)));
      if (W - 2 * c < 640 && W - 2 * 128 >= 640) c = Math.floor((W - 640) / 2);
      stage.style.padding = '0 ' + c + 'px';
      b = Math.min(76, Math.floor((c - 3 * gap) / 2));
      d = Math.min(c - 2 * gap, 180, H * 0.5);
      stickGeometry = { x: c / 2, y: H - gap - d / 2, radius: d / 2 };
      var right = W - c;
      place(fire, right + c - gap - b, H - gap - b, b, b);
      place(bomb, right + c - 2 * gap - 2 * b, H - gap - b, b, b);
      place(ship, right + c - gap - b, H - 2 * gap - 2 * b, b, b);
      place(warp, right + c - 2 * gap - 2 * b, H - 2 * gap - 2 * b, b, b);
      place(pause, right + gap, gap, c - 2 * gap, 48);
      var h = Math.min(64, (H - 3 * gap) / 2);
      skills.forEach(function (button, i) {
        place(button, (i < 2 ? 0 : right) + gap, H / 2 - h - gap / 2 + (i % 2) * (h + gap), c - 2 * gap, h);
      });
    } else {
      // Portrait: the picture across the top at 4:3, the controls below.
      var top = Math.max(0, Math.min(H - 200, Math.round((W * 3) / 4)));
      var band = H - top;
      stage.style.padding = '0 0 ' + band + 'px 0';
      b = Math.min(76, Math.floor((W * 0.45 - 3 * gap) / 2));
      d = Math.min(W * 0.42, band - 48 - 3 * gap, 180);
      stickGeometry = { x: 2 * gap + d / 2, y: H - 2 * gap - d / 2, radius: d / 2 };
      place(fire, W - gap - b, H - 2 * gap - b, b, b);
      place(bomb, W - 2 * gap - 2 * b, H - 2 * gap - b, b, b);
      place(ship, W - gap - b, H - 3 * gap - 2 * b, b, b);
      place(warp, W - 2 * gap - 2 * b, H - 3 * gap - 2 * b, b, b);
      place(pause, W / 2 - 48, top + gap, 96, 48);
      var w = Math.min(180, (W - 3 * gap) / 2), sh = Math.min(64, (band - 3 * gap) / 2);
      skills.forEach(function (button, i) {
        place(button, W / 2 - w - gap / 2 + (i % 2) * (w + gap), top + band / 2 - sh - gap / 2 + (i >> 1) * (sh + gap),
              w, sh);
      });
    }
    place(stick, stickGeometry.x - d / 2, stickGeometry.y - d / 2, d, d);
  }
  function refit() {
    layout();
    if (Module.VortrelHost) Module.VortrelHost.fit();
  }

  // The stage's size settles after a rotation or a change of full screen
  // in more than one step: lay out at each.
  if (window.ResizeObserver) new ResizeObserver(function () { if (shown) refit(); }).observe(stage, { box: 'border-box' });

  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () { if (shown) Module.VortrelHost.touchPad = touchPad; });
  if (coarse) show(true);

  return {
    layout: layout,
    shown: function () { return shown; },
    // The game's screen: 0 the title, 1 a game. Keys held for one are let go.
    phase: function (phase) {
      releaseAll();
      layer.classList.toggle('title', phase === 0);
      layer.classList.toggle('play', phase === 1);
    },
    // A real pad in use hides the touch controls.
    padRead: function (pad) {
      if (!shown) return;
      var used = pad.buttons.some(function (b) { return b && b.pressed; }) ||
                 pad.axes.some(function (a) { return Math.abs(a) > 0.5; });
      if (used) show(false);
    },
    delays: delays,
    heldKeys: function () { return Object.keys(counts).filter(function (c) { return counts[c] > 0; }); },
  };
})();
