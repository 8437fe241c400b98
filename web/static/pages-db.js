// The store's IndexedDB database of pages, opened and read one way by the
// page's first script (early.js) and by the store (store.js), which uses
// them when that script did not run or its connection was lost. Written
// into the page before early.js, and into the app's script.
var TWPagesDb = {
  name: 'tilewise-pages',

  // done(err, db), err 'unreadable' when the browser answered with an error.
  open: function (factory, done) {
    var req;
    try { req = factory.open(TWPagesDb.name, 1); } catch (e) { done('unreadable'); return; }
    req.onupgradeneeded = function () {
      var db = req.result;
      if (!db.objectStoreNames.contains('pages')) db.createObjectStore('pages');
      if (!db.objectStoreNames.contains('heads')) db.createObjectStore('heads');
      if (!db.objectStoreNames.contains('aside')) db.createObjectStore('aside', { autoIncrement: true });
    };
    req.onsuccess = function () { done(null, req.result); };
    req.onerror = function (e) { e.preventDefault(); done('unreadable'); };
  },

  // done(err, requests): every head and page, whole stores at once (far
  // fewer round trips than a cursor).
  read: function (db, done) {
    var tx;
    try { tx = db.transaction(['pages', 'heads'], 'readonly'); } catch (e) { done(e); return; }
    var heads = tx.objectStore('heads'), pages = tx.objectStore('pages');
    var requests = { headKeys: heads.getAllKeys(), headValues: heads.getAll(),
      pageKeys: pages.getAllKeys(), pageValues: pages.getAll() };
    tx.oncomplete = function () { done(null, requests); };
    tx.onabort = function () { done(tx.error || new Error('read aborted')); };
  }
};
