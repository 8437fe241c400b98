// The first thing the page runs: it asks for the store's lock and opens the
// store's IndexedDB database while the app's script and wasm are still on
// their way, since both answer slowly early in a page's life. The store
// (store.js) takes the two answers over; it reads the pages only once it
// holds the lock, so a read never misses the last save of a tab that owned
// the store before.
(function () {
  // Inside another page's frame the app does not start (boot.js).
  if (window.top !== window.self) return;
  var early = window.tilewiseEarly = {};
  if (navigator.locks && navigator.locks.request) {
    early.lock = new Promise(function (answer) {
      navigator.locks.request('tilewise-store', { mode: 'exclusive', ifAvailable: true }, function (lock) {
        answer(lock ? 'granted' : 'refused');
        // Held for the page's life.
        return lock ? new Promise(function () {}) : undefined;
      }).catch(function () { answer('failed'); });
    });
  }
  var factory;
  try { factory = window.indexedDB; } catch (e) { factory = null; }
  if (!factory) return;
  // The store calls early.open(done) once; done(err, db) comes when the
  // open answered, and never if it never does.
  var answer = null, waiting = null;
  function settle(err, db) {
    answer = [err, db];
    if (waiting) waiting(err, db);
  }
  early.open = function (done) {
    early.open = null;
    if (answer) done(answer[0], answer[1]);
    else waiting = done;
  };
  var req;
  try { req = factory.open('tilewise-pages', 1); } catch (e) { settle('unreadable'); return; }
  // The stores the store's own open creates.
  req.onupgradeneeded = function () {
    var db = req.result;
    if (!db.objectStoreNames.contains('pages')) db.createObjectStore('pages');
    if (!db.objectStoreNames.contains('heads')) db.createObjectStore('heads');
    if (!db.objectStoreNames.contains('aside')) db.createObjectStore('aside', { autoIncrement: true });
  };
  req.onsuccess = function () {
    var db = req.result;
    // Until the store takes the connection over, it gives way to a deletion
    // or an upgrade elsewhere, and the store opens a new one.
    db.onversionchange = function () {
      db.close();
      if (early.open) early.open = null;
    };
    settle(null, db);
  };
  req.onerror = function (e) { e.preventDefault(); settle('unreadable'); };
})();
