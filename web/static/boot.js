// Starts the app and, where the page is served securely, the service worker
// that keeps the bundle for offline starts.
createTilewise({}).then(function (module) {
  var root = document.documentElement;
  root.setAttribute('data-wasm-memory', String(module.HEAP8.length));
  root.setAttribute('data-ready', '1');
});
if ('serviceWorker' in navigator && window.isSecureContext)
  navigator.serviceWorker.register('sw.js').catch(function () {});
