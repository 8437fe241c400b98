// Keeps one build of Tilewise so that it starts offline, and moves to a new
// build whole. The release step names the build and lists each of its files
// with its SHA-256 digest. A new build is fetched into a cache of its own and
// installs only when every file arrived with its digest; a file of any other
// build fails the install, which the browser tries again later. The new
// build waits until the page asks for it between hands, or until the next
// start. Pages are answered from the cache of the worker that controls them,
// so a page never mixes the files of two builds; a page an older build
// started finds that build's files (their names carry their digests) in its
// cache, which stays until no page it started is open.
var BUILD = 'dev';
var DIGESTS = {};
var CACHE = 'tilewise-' + BUILD;
// Which pages each older build's cache is kept for: the ids of the pages
// that were open when a newer build took over.
var KEPT = 'tilewise-kept-for';
var KEPT_RECORD = 'kept-for.json';

function keptFor() {
  return caches.open(KEPT).then(function (cache) {
    return cache.match(KEPT_RECORD).then(function (found) { return found ? found.json() : {}; });
  }).catch(function () { return {}; });
}

function keepFor(record) {
  return caches.open(KEPT).then(function (cache) {
    return cache.put(KEPT_RECORD, new Response(JSON.stringify(record), { headers: { 'content-type': 'application/json' } }));
  });
}

function openPages() {
  return self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then(function (pages) {
    return pages.map(function (page) { return page.id; });
  });
}

// Deletes each older build's cache once none of the pages it was kept for
// is open.
function sweep() {
  return Promise.all([keptFor(), openPages()]).then(function (found) {
    var record = found[0], open = found[1];
    var gone = [];
    Object.keys(record).forEach(function (name) {
      record[name] = record[name].filter(function (id) { return open.indexOf(id) >= 0; });
      if (!record[name].length) { gone.push(name); delete record[name]; }
    });
    return keepFor(record).then(function () {
      return Promise.all(gone.map(function (name) { return caches.delete(name); }));
    });
  });
}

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

// Every page open now was started by an older build.
self.addEventListener('activate', function (e) {
  e.waitUntil(Promise.all([caches.keys(), keptFor(), openPages()]).then(function (found) {
    var keys = found[0], record = found[1], open = found[2];
    keys.forEach(function (key) {
      if (key.indexOf('tilewise-') !== 0 || key === CACHE || key === KEPT) return;
      record[key] = (record[key] || []).concat(open);
    });
    delete record[CACHE];
    return keepFor(record);
  }).then(sweep));
});

self.addEventListener('message', function (e) {
  if (e.data === 'take-over') self.skipWaiting();
  else if (e.data === 'sweep') e.waitUntil(sweep());
});

self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  var navigation = req.mode === 'navigate';
  var older = !navigation && /\.[0-9a-f]{12}\.\w+$/.test(new URL(req.url).pathname);
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigation ? 'index.html' : req, { ignoreSearch: true });
  }).then(function (hit) {
    return hit || (older ? caches.match(req, { ignoreSearch: true }) : null);
  }).then(function (hit) {
    return hit || fetch(req);
  }));
});
