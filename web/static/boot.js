// Starts the app and, where the page is served securely, the service worker
// that keeps the bundle for offline starts and offers a new build.
(function () {
  var root = document.documentElement;
  // Inside another page's frame a tap could be steered by that page.
  if (window.top !== window.self) {
    var app = document.getElementById('app');
    if (app) app.textContent = 'Tilewise 不能在其他網頁的框架內執行，請直接開啟。';
    root.setAttribute('data-framed', '1');
    return;
  }
  // The app's settings: the wasm the page's first script (early.js) began
  // to compile is instantiated from there. Where that script did not run
  // (a policy that refused it, no streaming compilation), the app's script
  // fetches and compiles the wasm itself; where the early compile failed,
  // the wasm is fetched again here and compiled whole.
  function settings() {
    var early = window.tilewiseEarly && window.tilewiseEarly.wasm;
    if (!early) return {};
    window.tilewiseEarly.wasm = null;
    return {
      instantiateWasm: function (imports, receive) {
        early.then(function (compiled) {
          return WebAssembly.instantiate(compiled, imports).then(function (instance) {
            return { instance: instance, module: compiled };
          });
        }, function (err) {
          console.warn('Tilewise: compiling the app early failed:', err);
          return fetch('tilewise.wasm', { credentials: 'same-origin' }).then(function (response) {
            if (!response.ok) throw new Error('tilewise.wasm: ' + response.status);
            return response.arrayBuffer();
          }).then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
        }).then(function (result) {
          receive(result.instance, result.module);
        }, function (err) {
          console.error('Tilewise: the app could not be loaded:', err);
        });
        // The exports come later, through receive.
        return {};
      }
    };
  }

  function start() {
    createTilewise(settings()).then(function (module) {
      root.setAttribute('data-wasm-memory', String(module.HEAP8.length));
      root.setAttribute('data-ready', '1');
    });
  }
  // Both scripts run as soon as they are here (async: neither waits for the
  // rest of the page, nor for a frame of the empty page between them), in
  // either order. The app starts once its script has run and the styles are
  // in, which it measures text and the safe areas by (a deferred script
  // waited for them).
  // A file that failed before this script ran has said so already: the
  // page's load, which waits for this script, comes after it either way.
  function once(el, ready, go) {
    if (!el || ready()) { go(); return; }
    var gone = false;
    var step = function () { if (!gone) { gone = true; go(); } };
    el.addEventListener('load', step);
    el.addEventListener('error', step);
    addEventListener('load', step);
  }
  once(document.getElementById('tilewise-script'), function () { return typeof createTilewise === 'function'; }, function () {
    var styles = document.querySelector('link[rel="stylesheet"]');
    once(styles, function () { return !!styles.sheet; }, start);
  });
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;

  // Between hands: no alert or dialog open.
  function betweenHands() {
    return !document.querySelector('.modal [role="alertdialog"], .modal [role="dialog"]');
  }

  // Every hand confirmed so far is in IndexedDB (or none was ever asked to be).
  function saved() {
    var sync = root.getAttribute('data-sync');
    return sync === null || (sync === 'done' && root.getAttribute('data-synced') === root.getAttribute('data-sync-requested'));
  }

  // A tab that waits for the store, or has none, loses nothing by a reload.
  function holdsStore() {
    var store = root.getAttribute('data-store');
    return store !== null && store !== 'locking' && store !== 'elsewhere';
  }

  function whenever(ready, act) {
    if (ready()) { act(); return; }
    var watcher = new MutationObserver(check);
    function check() {
      if (!ready()) return;
      watcher.disconnect();
      document.removeEventListener('visibilitychange', check);
      act();
    }
    watcher.observe(document.body, { childList: true, subtree: true });
    watcher.observe(root, { attributes: true, attributeFilter: ['data-sync', 'data-synced', 'data-sync-failures', 'data-store'] });
    document.addEventListener('visibilitychange', check);
  }

  // The newest hand is saved before the page may reload: the save under way
  // or one more try, and its answer either way (a save that fails may be
  // tried again at once, so a failure counts even if a try follows it).
  function whenSaved(act, failed) {
    if (saved()) { act(); return; }
    var failures = root.getAttribute('data-sync-failures');
    dispatchEvent(new Event('tilewise-save-now'));
    whenever(function () {
      return saved() || root.getAttribute('data-sync-failures') !== failures;
    }, function () {
      if (saved()) act(); else failed();
    });
  }

  function offer(worker) {
    var el = document.getElementById('update');
    if (!el || !el.hidden) return;
    el.textContent = '';
    var said = document.createElement('span');
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'notice-action';
    button.textContent = '有新版本，重新載入？';
    button.addEventListener('click', function () {
      button.disabled = true;
      said.textContent = '';
      whenever(betweenHands, function () {
        whenSaved(function () { worker.postMessage('take-over'); }, function () {
          // Reloading now would lose the hand: the player is told, and may
          // ask again once the store saves.
          said.textContent = '最新的紀錄未能儲存，重新載入會遺失它，所以暫不更新。';
          button.disabled = false;
        });
      });
    });
    el.appendChild(said);
    el.appendChild(button);
    el.hidden = false;
    root.setAttribute('data-update', 'offered');
  }

  // The new build controls every tab at once. The tab in use reloads when
  // no hand is open and the newest one is saved; a tab nobody looks at
  // reloads once it is looked at, and meanwhile leaves the store to the tab
  // in use (lock.js).
  var reloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    if (reloading) return;
    reloading = true;
    dispatchEvent(new Event('tilewise-new-build'));
    whenever(function () {
      return document.visibilityState === 'visible' && (!holdsStore() || (betweenHands() && saved()));
    }, function () { location.reload(); });
  });
  // Old builds' files are kept while a page of theirs is open; this page's
  // start may be the moment the last of them went.
  if (navigator.serviceWorker.controller) navigator.serviceWorker.controller.postMessage('sweep');
  navigator.serviceWorker.register('sw.js').then(function (registration) {
    if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
    registration.addEventListener('updatefound', function () {
      var worker = registration.installing;
      if (!worker) return;
      worker.addEventListener('statechange', function () {
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
      });
    });
  }).catch(function () {});
})();
