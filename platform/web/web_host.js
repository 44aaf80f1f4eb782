// The browser's half of the web host, run inside the module before the game
// starts: the waits the game's loops yield through, the canvas, the sound
// node, the gamepad, and the files kept between visits.
//
// Files: the generated data is packed at /play, the game's folder (it reads
// its artwork there and writes hscores.dat beside it, hscores-75.dat and
// hscores-50.dat at a slower pace); HOME and XDG_CONFIG_HOME are /play/home
// and /play/config. /save is kept in the browser's IndexedDB and holds copies
// of the best scores' files and the config home,
// taken back into /play before the game starts and saved after every change
// (checked each second, and when the page is hidden or left). The game never
// writes into /save itself: its fsync there would wait on IndexedDB in the
// middle of the program, which can stall it.

var VortrelHost = {
  // ---- Waits ----------------------------------------------------------------
  // A message to ourselves comes back as soon as the browser has had its
  // turn, without the 4 ms floor of chained timers.
  channel: null,
  wakers: [],
  yieldOnce: function () {
    if (!VortrelHost.channel) {
      VortrelHost.channel = new MessageChannel();
      VortrelHost.channel.port1.onmessage = function () {
        var wake = VortrelHost.wakers.shift();
        if (wake) wake();
      };
    }
    return new Promise(function (resolve) {
      VortrelHost.wakers.push(resolve);
      VortrelHost.channel.port2.postMessage(0);
    });
  },
  // One timer, never early: whole milliseconds at least `ms` away (it may
  // fire a little late; the caller sleeps again if it woke too soon).
  sleep: function (ms) {
    return new Promise(function (resolve) { setTimeout(resolve, Math.max(1, Math.ceil(ms))); });
  },
  // The next animation frame; a hidden tab gets none, so a timer stands in.
  nextFrame: function () {
    return new Promise(function (resolve) {
      var done = false;
      var once = function () { if (!done) { done = true; resolve(); } };
      requestAnimationFrame(once);
      setTimeout(once, 100);
    });
  },

  // A still screen's wait: until an input event (a key, a pointer, a touch,
  // a change of size, focus or visibility) or `ms`, ending a turn after the
  // event so the game's own listeners have queued it. With a gamepad
  // connected (read by polling; it sends no events) the next animation frame.
  stillWait: function (ms) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) if (pads[i]) return VortrelHost.nextFrame();
    return new Promise(function (resolve) {
      var kinds = ['keydown', 'keyup', 'pointerdown', 'pointerup', 'touchstart', 'touchend', 'resize', 'focus',
                   'blur', 'visibilitychange', 'fullscreenchange'];
      var timer = 0;
      var done = false;
      var once = function () {
        if (done) return;
        done = true;
        clearTimeout(timer);
        kinds.forEach(function (kind) { window.removeEventListener(kind, once, true); });
        VortrelHost.yieldOnce().then(resolve);
      };
      kinds.forEach(function (kind) { window.addEventListener(kind, once, true); });
      timer = setTimeout(once, ms);
    });
  },

  // ---- Picture ----------------------------------------------------------------
  canvas: null,
  context: null,
  image: null,
  // Times of the last presents, changed or not (ms, performance.now()), for
  // the pace figures.
  presentTimes: [],
  pictures: 0,  // pictures put on the canvas (the times above also hold a still screen's refreshes)
  clockWaitTimes: [],  // when the game's frame clock waited: once per game frame (and pause pass)
  canvasElement: function () {
    if (!VortrelHost.canvas) {
      VortrelHost.canvas = Module.canvas || document.getElementById('canvas');
      VortrelHost.context = VortrelHost.canvas.getContext('2d', { alpha: false });
    }
    return VortrelHost.canvas;
  },
  // Device pixels to a pixel of the room. With touch controls, CSS pixels:
  // a phone's screen has three or so device pixels to one, and a mode made of
  // its device pixels would draw the ship a few millimetres long.
  pixelRatio: function () {
    if (Module['touchShown'] && Module['touchShown']()) return 1;
    return window.devicePixelRatio || 1;
  },
  // The room the picture has, in those pixels: the stage less its padding
  // (where the touch controls sit, see touch.js).
  room: function () {
    var ratio = VortrelHost.pixelRatio();
    var stage = document.getElementById('stage');
    // The page lays its controls out for the stage as it is now (a change of
    // full screen may not have reached them yet).
    if (Module['layOut']) Module['layOut']();
    if (!stage) return [Math.floor(window.innerWidth * ratio), Math.floor(window.innerHeight * ratio)];
    var style = getComputedStyle(stage);
    var width = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    var height = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
    return [Math.floor(width * ratio), Math.floor(height * ratio)];
  },
  // The room divided by the largest whole factor that leaves at least
  // 640 x 480 (and, as on the desktop, at most 1920 x 1200).
  desktopSize: function () {
    var room = VortrelHost.room();
    var factor = Math.max(1, Math.min(Math.floor(room[0] / 640), Math.floor(room[1] / 480)));
    while (room[0] / factor > 1920 || room[1] / factor > 1200) factor++;
    return [Math.max(640, Math.floor(room[0] / factor)), Math.max(480, Math.floor(room[1] / factor))];
  },
  // Shows the canvas at the largest whole multiple of its size that fits,
  // sharp, or shrunk smoothly to fit when even one pixel per pixel does not.
  fit: function () {
    var canvas = VortrelHost.canvasElement();
    var room = VortrelHost.room();
    var scale = Math.min(room[0] / canvas.width, room[1] / canvas.height);
    if (scale >= 1) scale = Math.floor(scale);
    var ratio = VortrelHost.pixelRatio();
    canvas.style.width = (canvas.width * scale) / ratio + 'px';
    canvas.style.height = (canvas.height * scale) / ratio + 'px';
    canvas.style.imageRendering = scale < 1 ? 'auto' : '';
  },
  present: function (pixels, width, height) {
    var canvas = VortrelHost.canvasElement();
    if (canvas.width !== width || canvas.height !== height || !VortrelHost.image) {
      canvas.width = width;
      canvas.height = height;
      VortrelHost.image = VortrelHost.context.createImageData(width, height);
      VortrelHost.fit();
    }
    VortrelHost.image.data.set(HEAPU8.subarray(pixels, pixels + width * height * 4));
    VortrelHost.context.putImageData(VortrelHost.image, 0, 0);
    ++VortrelHost.pictures;
    VortrelHost.presentedAgain();
  },
  // A refresh waited for on a page in sight: the canvas keeps its picture, a
  // frame all the same. A hidden page shows none.
  refreshShown: function () {
    if (!document.hidden) VortrelHost.presentedAgain();
  },
  // The picture shown again as it was: nothing to draw, but a frame all the same.
  presentedAgain: function () {
    var times = VortrelHost.presentTimes;
    times.push(performance.now());
    if (times.length > 4096) times.splice(0, 2048);
  },
  clockWaited: function () {
    var times = VortrelHost.clockWaitTimes;
    times.push(performance.now());
    if (times.length > 4096) times.splice(0, 2048);
  },
  // Offers a picture (width x height red, green, blue triples at `rgb` in
  // the module's memory) to the player as a PNG download called `name`, made
  // by the browser's encoder. 0 when the link was followed.
  downloadPNG: function (name, rgb, width, height) {
    if (width <= 0 || height <= 0) return 1;
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d');
    if (!context) return 1;
    var image = context.createImageData(width, height);
    for (var i = 0, n = width * height; i < n; i++) {
      image.data[4 * i] = HEAPU8[rgb + 3 * i];
      image.data[4 * i + 1] = HEAPU8[rgb + 3 * i + 1];
      image.data[4 * i + 2] = HEAPU8[rgb + 3 * i + 2];
      image.data[4 * i + 3] = 255;
    }
    context.putImageData(image, 0, 0);
    var text = atob(canvas.toDataURL('image/png').split(',')[1]);
    var bytes = new Uint8Array(text.length);
    for (var j = 0; j < text.length; j++) bytes[j] = text.charCodeAt(j);
    var link = document.createElement('a');
    link.download = name;
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    return 0;
  },
  // Full screen as the game's settings ask for it. Browsers allow it only
  // in answer to the player (a key or a click): a refused request leaves
  // the page as it is, and Alt+Enter or the button still work.
  setFullScreen: function (on) {
    var stage = document.getElementById('stage') || VortrelHost.canvasElement();
    if (on && !document.fullscreenElement && stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
    if (!on && document.fullscreenElement) document.exitFullscreen().catch(function () {});
  },
  isFullScreen: function () {
    return document.fullscreenElement ? 1 : 0;
  },
  hideCursor: function () {
    VortrelHost.canvasElement().style.cursor = 'none';
  },

  // ---- Sound ------------------------------------------------------------------
  // The page makes the context inside the player's first click or key
  // (browsers let sound start only then); audioStart adds the node that
  // pulls the mixer. peak is the loudest sample of the blocks since the
  // last reset, in 0..1, so a page or a test can tell sound from silence.
  audioContext: null,
  audioNode: null,
  peak: 0,
  unlockAudio: function () {
    try {
      if (!VortrelHost.audioContext) VortrelHost.audioContext = new AudioContext();
      VortrelHost.audioContext.resume();
    } catch (e) {
      VortrelHost.audioContext = null;
    }
  },
  audioStart: function () {
    VortrelHost.unlockAudio();
    var context = VortrelHost.audioContext;
    if (!context) return 0;
    // 1024 frames: about 21 ms at 48 kHz, shorter than the game's frame.
    var node = context.createScriptProcessor(1024, 0, 2);
    node.onaudioprocess = function (event) {
      var out = event.outputBuffer;
      var left = out.getChannelData(0), right = out.getChannelData(1);
      var frames = out.length;
      var block = _Web_Audio_Mix(frames) >> 1;
      if (!block) { left.fill(0); right.fill(0); return; }
      var peak = VortrelHost.peak;
      for (var i = 0; i < frames; i++) {
        var l = HEAP16[block + 2 * i] / 32768, r = HEAP16[block + 2 * i + 1] / 32768;
        left[i] = l;
        right[i] = r;
        peak = Math.max(peak, Math.abs(l), Math.abs(r));
      }
      VortrelHost.peak = peak;
    };
    node.connect(context.destination);
    VortrelHost.audioNode = node;
    return context.sampleRate;
  },

  // ---- Gamepad ----------------------------------------------------------------
  // A device with touch controls stands as a pad that never moves nor
  // presses anything (touch.js sets it): the game rumbles only a pad, and the
  // touch controls vibrate in its place. Their own presses are keys.
  touchPad: null,
  realPad: function () {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) if (pads[i] && pads[i].connected) return pads[i];
    return null;
  },
  pad: function () {
    return VortrelHost.realPad() || VortrelHost.touchPad;
  },
  // How the pad's face buttons are labelled, from the name the browser gives
  // it (which holds the maker's id): 2 shapes, 1 letters, 0 by position.
  padFamily: function (pad) {
    var id = pad.id.toLowerCase();
    if (/054c|playstation|dualshock|dualsense/.test(id)) return 2;
    if (/045e|xbox|xinput|057e|nintendo|switch/.test(id)) return 1;
    return 0;
  },
  // x, y, buttons A, B, X, Y, Start, Back, left and right shoulder, the
  // d-pad's bits (1 up, 2 down, 4 left, 8 right) and the family into twelve
  // 32-bit words at `state` (the standard mapping's button numbers).
  readPad: function (state) {
    var pad = VortrelHost.pad();
    if (!pad) return 0;
    if (pad !== VortrelHost.touchPad && Module['onPadRead']) Module['onPadRead'](pad);
    var down = function (i) { return pad.buttons[i] && pad.buttons[i].pressed ? 1 : 0; };
    var axis = function (i, negative, positive) {
      // A pushed d-pad wins over the stick, as on the desktop.
      if (down(negative) && !down(positive)) return -32768;
      if (down(positive) && !down(negative)) return 32767;
      var value = pad.axes.length > i ? pad.axes[i] : 0;
      return Math.max(-32768, Math.min(32767, Math.round(value * 32767)));
    };
    var words = state >> 2;
    HEAP32[words] = axis(0, 14, 15);
    HEAP32[words + 1] = axis(1, 12, 13);
    for (var b = 0; b < 4; b++) HEAP32[words + 2 + b] = down(b);
    HEAP32[words + 6] = down(9);  // Start
    HEAP32[words + 7] = down(8);  // Back (select, view)
    HEAP32[words + 8] = down(4);  // shoulders
    HEAP32[words + 9] = down(5);
    HEAP32[words + 10] = down(12) | down(13) << 1 | down(14) << 2 | down(15) << 3;
    HEAP32[words + 11] = VortrelHost.padFamily(pad);
    return 1;
  },
  // Both motors at strength (0..1) for `ms`; 0 stops. Pads without the
  // vibration actuator, and browsers without it, stay still.
  rumblePad: function (strength, ms) {
    var pad = VortrelHost.pad();
    if (pad === VortrelHost.touchPad && pad.vibrate) pad.vibrate(strength, ms);
    var actuator = pad && pad.vibrationActuator;
    if (!actuator) return;
    try {
      if (strength <= 0) {
        if (actuator.reset) actuator.reset();
      } else {
        actuator.playEffect('dual-rumble', { duration: ms, strongMagnitude: strength, weakMagnitude: strength });
      }
    } catch (e) {}
  },

  // ---- Files kept between visits ----------------------------------------------
  savedScores: {},  // by file name, the bytes of each best scores' file last copied to /save
  syncing: false,
  syncAgain: false,
  readFile: function (path) {
    try { return FS.readFile(path); } catch (e) { return null; }
  },
  sameBytes: function (a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  },
  // Copies the files under folder `from` into folder `to` where they differ
  // (folders made as needed); nothing is deleted.
  copyTree: function (from, to) {
    var names;
    try { names = FS.readdir(from); } catch (e) { return; }
    try { FS.mkdir(to); } catch (e) {}
    names.forEach(function (name) {
      if (name === '.' || name === '..') return;
      var source = from + '/' + name, target = to + '/' + name;
      var stat = FS.stat(source);
      if (FS.isDir(stat.mode)) return VortrelHost.copyTree(source, target);
      var bytes = VortrelHost.readFile(source);
      if (bytes && !VortrelHost.sameBytes(bytes, VortrelHost.readFile(target))) FS.writeFile(target, bytes);
    });
  },
  // Copies a changed hscores.dat and config home to /save and writes /save
  // to IndexedDB.
  save: function () {
    VortrelHost.scoreFiles('/play').forEach(function (name) {
      var scores = VortrelHost.readFile('/play/' + name);
      if (scores && !VortrelHost.sameBytes(scores, VortrelHost.savedScores[name])) {
        FS.writeFile('/save/' + name, scores);
        VortrelHost.savedScores[name] = scores;
      }
    });
    VortrelHost.copyTree('/play/config', '/save/config');
    if (VortrelHost.syncing) { VortrelHost.syncAgain = true; return; }
    VortrelHost.syncing = true;
    FS.syncfs(false, function (error) {
      if (error) console.warn('Vortrel: could not keep the saved files: ' + error);
      VortrelHost.syncing = false;
      VortrelHost.savedAt = performance.now();
      if (VortrelHost.syncAgain) { VortrelHost.syncAgain = false; VortrelHost.save(); }
    });
  },
  savedAt: 0,
  // The best scores' files in a folder: hscores.dat, and those of a slower
  // pace (hscores-75.dat, hscores-50.dat).
  scoreFiles: function (folder) {
    var names = [];
    try { names = FS.readdir(folder); } catch (e) {}
    return names.filter(function (name) { return /^hscores(-[0-9]+)?\.dat$/.test(name); });
  },
  // The page is left, perhaps mid-game: the game writes what it has earned
  // into its folder first, then that is saved as on every change.
  saveOnLeaving: function () {
    try { _Web_Page_Leaving(); } catch (e) { console.warn('Vortrel: could not keep the game: ' + e); }
    VortrelHost.save();
  },
  mountSave: function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('vortrel-save');
    FS.syncfs(true, function (error) {
      if (error) console.warn('Vortrel: no saved files: ' + error);
      ['/play/home', '/play/config'].forEach(function (path) {
        try { FS.mkdir(path); } catch (e) {}
      });
      VortrelHost.scoreFiles('/save').forEach(function (name) {
        var scores = VortrelHost.readFile('/save/' + name);
        if (scores) FS.writeFile('/play/' + name, scores);
        VortrelHost.savedScores[name] = scores;
      });
      VortrelHost.copyTree('/save/config', '/play/config');
      setInterval(VortrelHost.save, 1000);
      document.addEventListener('visibilitychange', function () {
        if (document.hidden) VortrelHost.save();
      });
      window.addEventListener('pagehide', VortrelHost.saveOnLeaving);
      removeRunDependency('vortrel-save');
    });
  },

  // ---- What the game shows -------------------------------------------------------
  // 0 on the title (its loop waits on the display's refresh), 1 in a game
  // (paced by the clock); the touch controls follow it. A game held while
  // the page is hidden also waits on the refresh: that is not the title.
  phase: -1,
  setPhase: function (phase) {
    if (phase === 0 && document.hidden) return;
    VortrelHost.phase = phase;
    if (Module['onPhase']) Module['onPhase'](phase);
  },

  // ---- Start ------------------------------------------------------------------
  // The game starts on the player's first click or key (see the page).
  start: function () {
    VortrelHost.unlockAudio();
    if (VortrelHost.awaitingStart && !VortrelHost.started) {
      VortrelHost.started = true;
      removeRunDependency('vortrel-start');
    }
  },
  started: false,
  awaitingStart: false,  // set once the start is held back for the player
};

Module['VortrelHost'] = VortrelHost;
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  try { FS.mkdir('/play'); } catch (e) {}
  FS.chdir('/play');
  // The environment is linked in only when the program reads it (getenv).
  if (typeof ENV !== 'undefined') {
    ENV['HOME'] = '/play/home';
    ENV['XDG_CONFIG_HOME'] = '/play/config';
  }
  VortrelHost.mountSave();
  addRunDependency('vortrel-start');
  VortrelHost.awaitingStart = true;
  // main returns to the browser at its first wait; its real end comes later,
  // when the last rewound wait returns. Then the program exits.
  var main = Module['_main'];
  Module['_main'] = function (argc, argv) {
    var status = main(argc, argv);
    if (Asyncify.currData) {
      Asyncify.whenDone().then(function (end) {
        try {
          exit(end);
        } catch (e) {
          if (!(e instanceof ExitStatus)) throw e;  // how exit ends the program's code
        }
      });
    }
    return status;
  };
});

// The game ended (Esc, or a fatal error): keep its scores and offer a new one.
Module['onExit'] = function (status) {
  VortrelHost.save();
  VortrelHost.exitStatus = status;
  if (Module['onGameEnded']) Module['onGameEnded'](status);
};
