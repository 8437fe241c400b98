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
  createTilewise({}).then(function (module) {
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
