// The first thing the page runs but for the store's database open and read
// (pages-db.js), written into the page by the release step
// (web/tools/release.py) so that it runs as the page is parsed: it starts
// fetching and compiling the app's wasm, asks for the store's lock and opens
// the store's IndexedDB database, since these answer slowly early in a
// page's life, and once it holds the lock it starts reading the pages, so
// that all of it is done or under way while the app's script is still on
// its way. The app's start (boot.js) takes the compiled wasm over, the store
// each of the store's answers (lock.js the lock, pages.js the open and the
// read). The pages are read only with the lock held, so a read never misses
// the last save of a tab that owned the store before.
(function () {
  // Inside another page's frame the app does not start (boot.js).
  if (window.top !== window.self) return;
  var early = window.tilewiseEarly = {};

  // Compiled as it arrives, from the build's own address, so the browser
  // keeps the compiled code for the next start. Without streaming
  // compilation the app's script fetches and compiles the wasm itself.
  if (window.WebAssembly && WebAssembly.compileStreaming && window.fetch) {
    try {
      early.wasm = WebAssembly.compileStreaming(fetch('tilewise.wasm', { credentials: 'same-origin' }));
      // A failure is boot.js's to handle, once the app's script is there.
      early.wasm.catch(function () {});
    } catch (e) {
      early.wasm = null;
    }
  }

  // An answer the store takes once, as take(done): done(err, value) comes
  // when the answer is there, and never if it never comes.
  function oneAnswer() {
    var answer = null, waiting = null;
    return {
      settle: function (err, value) { answer = [err, value]; if (waiting) waiting(err, value); },
      take: function (done) { if (answer) done(answer[0], answer[1]); else waiting = done; }
    };
  }

  var owned = false, db = null;
  function readWhenOwned() {
    if (!owned || !db) return;
    var read = oneAnswer();
    early.read = { db: db, take: function (done) { early.read = null; read.take(done); } };
    TWPagesDb.read(db, read.settle);
  }

  if (navigator.locks && navigator.locks.request) {
    early.lock = new Promise(function (answer) {
      navigator.locks.request('tilewise-store', { mode: 'exclusive', ifAvailable: true }, function (lock) {
        answer(lock ? 'granted' : 'refused');
        if (!lock) return undefined;
        owned = true;
        readWhenOwned();
        // Held for the page's life.
        return new Promise(function () {});
      }).catch(function () { answer('failed'); });
    });
  }

  var factory;
  try { factory = window.indexedDB; } catch (e) { factory = null; }
  // Without the open (a policy that refused its script) the store opens alone.
  if (!factory || !window.TWPagesDb) return;
  var opened = oneAnswer();
  early.open = function (done) { early.open = null; opened.take(done); };
  TWPagesDb.open(factory, function (err, connection) {
    if (err) { opened.settle(err); return; }
    // Until the store takes the connection over, it gives way to a deletion
    // or an upgrade elsewhere, and the store opens a new one, as it does
    // when the browser closes the connection first.
    connection.onversionchange = function () {
      connection.close();
      early.open = null;
      early.read = null;
    };
    connection.onclose = function () { early.open = null; early.read = null; };
    db = connection;
    readWhenOwned();
    opened.settle(null, connection);
  });
})();
