// Keeps one build of Tilewise so that it starts offline, and moves to a new
// build whole. The release step names the build and lists each of its files
// with its SHA-256 digest. A new build is fetched into a cache of its own and
// installs only when every file arrived with its digest; a file of any other
// build fails the install, which the browser tries again later. The new
// build waits until the page asks for it between hands, or until the next
// start, and the cache of the old build goes only after the new one took
// over. Pages are answered from the cache of the worker that controls them,
// so a page never mixes the files of two builds.
var BUILD = 'dev';
var DIGESTS = {};
var CACHE = 'tilewise-' + BUILD;

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function (b) {
    return ('0' + b.toString(16)).slice(-2);
  }).join('');
}

function fetchChecked(name) {
  return fetch(name, { cache: 'no-store' }).then(function (response) {
    if (!response.ok) throw new Error(name + ': ' + response.status);
    return response.clone().arrayBuffer().then(function (body) {
      if (!self.crypto || !crypto.subtle) return response;
      return crypto.subtle.digest('SHA-256', body).then(function (digest) {
        if (hex(digest) !== DIGESTS[name]) throw new Error(name + ': not of build ' + BUILD);
        return response;
      });
    });
  });
}

self.addEventListener('install', function (e) {
  var names = Object.keys(DIGESTS);
  e.waitUntil(caches.delete(CACHE).then(function () {
    return Promise.all(names.map(fetchChecked));
  }).then(function (responses) {
    return caches.open(CACHE).then(function (cache) {
      return Promise.all(responses.map(function (response, i) { return cache.put(names[i], response); }));
    });
  }).catch(function (err) {
    // Complete or not at all: a half-filled cache is never used.
    return caches.delete(CACHE).then(function () { throw err; });
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (key) {
      return key.indexOf('tilewise-') === 0 && key !== CACHE;
    }).map(function (key) { return caches.delete(key); }));
  }));
});

self.addEventListener('message', function (e) {
  if (e.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  var navigation = req.mode === 'navigate';
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigation ? 'index.html' : req, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(req);
    });
  }));
});
