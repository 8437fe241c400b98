// Keeps the bundle so that Tilewise starts offline. Every file is served
// from the cache; each start fetches the set again in the background and
// replaces it only when every file arrived, so a page never mixes the
// script of one build with the WebAssembly of another.
var CACHE = 'tilewise-bundle';
var FILES = ['./', 'index.html', 'styles.css', 'boot.js', 'tilewise.js', 'tilewise.wasm', 'tilewise.data',
             'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];

function fetchAll() {
  return Promise.all(FILES.map(function (f) {
    return fetch(f, { cache: 'no-cache' }).then(function (r) {
      if (!r.ok) throw new Error(f + ': ' + r.status);
      return [f, r];
    });
  }));
}

function store(responses) {
  return caches.open(CACHE).then(function (cache) {
    return Promise.all(responses.map(function (pair) { return cache.put(pair[0], pair[1]); }));
  });
}

self.addEventListener('install', function (e) {
  e.waitUntil(fetchAll().then(store).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  var navigation = req.mode === 'navigate';
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigation ? './' : req, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(req);
    });
  }));
  if (navigation) e.waitUntil(fetchAll().then(store).catch(function () {}));
});
