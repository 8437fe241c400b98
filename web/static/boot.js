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

  createTilewise(settings()).then(function (module) {
    root.setAttribute('data-wasm-memory', String(module.HEAP8.length));
    root.setAttribute('data-ready', '1');
  });
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;

  // Between hands: no alert or dialog open, and no save under way.
  function betweenHands() {
    return !document.querySelector('.modal [role="alertdialog"], .modal [role="dialog"]') &&
      root.getAttribute('data-sync') !== 'pending';
  }

  function whenBetweenHands(act) {
    if (betweenHands()) { act(); return; }
    var watcher = new MutationObserver(function () {
      if (!betweenHands()) return;
      watcher.disconnect();
      act();
    });
    watcher.observe(document.body, { childList: true, subtree: true });
    watcher.observe(root, { attributes: true, attributeFilter: ['data-sync'] });
  }

  function offer(worker) {
    var el = document.getElementById('update');
    if (!el || !el.hidden) return;
    el.textContent = '';
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'notice-action';
    button.textContent = '有新版本，重新載入？';
    button.addEventListener('click', function () {
      button.disabled = true;
      whenBetweenHands(function () { worker.postMessage('take-over'); });
    });
    el.appendChild(button);
    el.hidden = false;
    root.setAttribute('data-update', 'offered');
  }

  var reloading = false;
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    if (reloading) return;
    reloading = true;
    location.reload();
  });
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
