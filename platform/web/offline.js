// The page as an app that installs and plays offline. Once the game is
// loaded (so the browser's cache holds every file) the page registers the
// service worker (sw.js), which keeps one build's files under a cache named
// by that build's content and serves the page from it.
//
// A newer build found when the page is opened installs beside the old one;
// before the game has started the page moves to it at once (the worker
// takes over and the page reloads), otherwise at the next start (the
// "play again" reload). A page is always served by one worker, from one
// build's cache: never old and new files mixed.
var VortrelOffline = (function () {
  var workers = navigator.serviceWorker;
  var hadController = !!(workers && workers.controller);
  var waiting = null;    // a new build's worker, installed and waiting
  var moving = false;    // the page reloads when the new worker takes over

  function started() { return Module.VortrelHost && Module.VortrelHost.started; }
  function moveTo(worker) {
    moving = true;
    worker.postMessage('take-over');
  }
  function watch(registration) {
    function consider(worker) {
      if (!worker) return;
      function check() {
        if (worker.state !== 'installed' || !workers.controller) return;
        waiting = worker;
        if (!started()) moveTo(worker);
      }
      worker.addEventListener('statechange', check);
      check();
    }
    consider(registration.waiting);
    consider(registration.installing);
    registration.addEventListener('updatefound', function () { consider(registration.installing); });
  }
  if (workers) {
    workers.addEventListener('controllerchange', function () {
      // The first worker of a first visit takes over a page it already matches.
      if (hadController && (moving || !started())) location.reload();
      hadController = true;
    });
  }
  return {
    loaded: function () {
      if (!workers) return;
      workers.register('sw.js').then(watch).catch(function (e) {
        console.warn('Vortrel: no offline copy: ' + e);
      });
    },
    // Reloads the page, on the new build where one waits.
    reload: function () {
      if (waiting && workers.controller) moveTo(waiting);
      else location.reload();
    },
  };
})();
