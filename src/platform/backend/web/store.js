// The store's life in the page. Before main runs: take the one lock on the
// store (lock.js), rebuild its files from the pages kept in IndexedDB and put
// them in the app's in-memory files (MemoryFiles.cpp); from then on the pages
// each event changed go to IndexedDB (pages.js).
//
// Never lose the store: an instance that could not load what IndexedDB holds
// never writes it back, a damaged store is never overwritten, and a second
// instance opens nothing until the first goes away.
mergeInto(LibraryManager.library, {
  $TWStore__deps: ['$TWPages', '$TWFiles', '$TWNotice', '$TWLock', 'tw_text_buffer', 'tw_check_header'],
  $TWStore__postset: 'TWStore.install();',
  $TWStore: {
    // What the toolchain's file system kept before this store existed.
    legacyName: '/documents',
    legacyStore: 'FILE_DATA',
    directory: '/documents',
    // 'loaded': saves go to IndexedDB; 'memory', 'unreadable', 'damaged':
    // the session runs in memory only.
    state: 'locking',
    started: false,
    askedToKeep: false,
    damagedBytes: null,

    // The lock, the IndexedDB open and the read (once the lock is held)
    // start with the page's first script (early.js), while the app's script
    // and wasm are still fetched and compiled; what they found goes into the
    // file system once the runtime runs, and main waits for it.
    install: function () {
      TWStore.load();
      addOnPreRun(function () {
        addRunDependency('tilewise-store');
        TWStore.runtimeUp = true;
        var step = TWStore.found;
        TWStore.found = null;
        if (step) step();
      });
      addOnPostRun(function () { TWStore.started = true; });
      addEventListener('pagehide', function () { TWPages.leaving = true; TWPages.saveNow(); });
      // The page's update offer (boot.js) asks for one more try before it
      // reloads over a save that failed.
      addEventListener('tilewise-save-now', function () { TWPages.retry(); });
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') TWPages.saveNow();
      });
    },

    runtimeUp: false,
    found: null,
    whenRuntimeUp: function (step) {
      if (TWStore.runtimeUp) step();
      else TWStore.found = step;
    },

    setStore: function (state) {
      TWStore.state = state;
      document.documentElement.setAttribute('data-store', state);
    },
    // Whether this session's changes go to IndexedDB.
    saves: function () { return TWStore.state === 'loaded' || TWStore.state === 'migrated'; },

    load: function () {
      TWStore.setStore('locking');
      TWLock.take(function () {
        TWStore.setStore('loading');
        TWNotice.clear('elsewhere');
        var later = TWStore.whenRuntimeUp;
        TWPages.open(function (err, db) {
          if (err) { later(function () { TWStore.runInMemory(err); }); return; }
          TWPages.db = db;
          TWPages.readAll(db, function (err, files) {
            if (err) { later(function () { TWStore.runInMemory('unreadable', err); }); return; }
            if (files.length) { later(function () { TWStore.start(files, false); }); return; }
            TWStore.readLegacy(function (legacy) { later(function () { TWStore.start(legacy, true); }); });
          });
        });
      }, function () {
        // Refused: main waits until the owner goes away.
        TWStore.setStore('elsewhere');
        TWNotice.show('elsewhere');
      }, TWStore.giveWay);
    },

    // Another tab owned the store first: save nothing, and start again so as
    // to wait for it like any refused tab.
    giveWay: function () {
      TWPages.pending = {};
      TWStore.setStore('elsewhere');
      location.reload();
    },

    // The open or the read failed (kinds as TWPages.open says); nothing is
    // ever saved over what IndexedDB may still hold.
    runInMemory: function (kind, err) {
      if (err) console.warn('Tilewise: loading the store failed:', err);
      var reason = kind === 'unreadable' ? 'unreadable' : 'memory';
      TWStore.setStore(kind === 'unreadable' ? 'unreadable' : 'memory');
      TWNotice.show(reason);
      TWStore.mountEmpty();
      removeRunDependency('tilewise-store');
    },

    mountEmpty: function () {
      TWFiles.mkdir(TWStore.directory);
    },

    // The store the toolchain's IndexedDB file system kept, read once when
    // this store is still empty; nothing is created if it is not there.
    readLegacy: function (done) {
      var req;
      try { req = indexedDB.open(TWStore.legacyName); } catch (e) { done([]); return; }
      var fresh = false;
      req.onupgradeneeded = function () { fresh = true; req.transaction.abort(); };
      req.onerror = function (e) { e.preventDefault(); done([]); };
      req.onsuccess = function () {
        var db = req.result;
        if (fresh || !db.objectStoreNames.contains(TWStore.legacyStore)) { db.close(); done([]); return; }
        var files = [];
        var tx = db.transaction([TWStore.legacyStore], 'readonly');
        var cursor = tx.objectStore(TWStore.legacyStore).openCursor();
        cursor.onsuccess = function () {
          var c = cursor.result;
          if (!c) return;
          var value = c.value;
          if (value && value.contents && typeof c.key === 'string' &&
              c.key.indexOf(TWStore.directory + '/') === 0)
            files.push({ path: c.key, bytes: new Uint8Array(value.contents) });
          c.continue();
        };
        tx.oncomplete = function () { db.close(); done(files); };
        tx.onabort = function () { db.close(); done([]); };
      };
    },

    // A store file SQLite could not use, or that this app's SQLite did not
    // write, by the header check the backups get (FileHeader.h); an empty
    // one is a store not yet written.
    looksDamaged: function (bytes) {
      var got = Math.min(bytes.length, 100);
      HEAPU8.set(bytes.subarray(0, got), _tw_text_buffer(got));
      return _tw_check_header(bytes.length) > 1;
    },

    // Main waits no longer for the store; what it found is checked and put
    // in the app's files once the app's constructors ran (the header check
    // is the app's own), just before main.
    start: function (files, migrated) {
      TWFiles.whenReady(function () { TWStore.adopt(files, migrated); });
      removeRunDependency('tilewise-store');
    },

    adopt: function (files, migrated) {
      TWStore.mountEmpty();
      var damaged = null;
      files.forEach(function (file) {
        if (TWStore.looksDamaged(file.bytes)) { damaged = file; return; }
        TWFiles.write(file.path, file.bytes);
        // Pages read from the old file system are saved into this store
        // with the first save, which starts at once.
        if (migrated) {
          TWPages.queue(file.path, file.bytes, file.bytes.length);
          TWPages.requested += 1;
          document.documentElement.setAttribute('data-sync-requested', String(TWPages.requested));
        }
      });
      if (damaged) {
        TWStore.damaged(damaged.bytes);
      } else {
        TWStore.setStore(migrated && files.length ? 'migrated' : 'loaded');
        if (migrated && files.length) TWPages.save();
      }
    },

    // Keeps the damaged file as it is and lets the player take it away or set
    // it aside; this session runs in memory meanwhile.
    damaged: function (bytes) {
      if (TWStore.state === 'damaged') return;
      TWStore.damagedBytes = bytes;
      TWPages.pending = {};
      TWStore.setStore('damaged');
      TWNotice.show('damaged', null, [
        { label: '下載損壞的檔案', act: TWStore.downloadDamaged },
        { label: '保留舊檔並開始新紀錄', act: TWStore.setAside }
      ]);
    },

    downloadDamaged: function () {
      var bytes = TWStore.damagedBytes;
      if (!bytes) return;
      var url = URL.createObjectURL(new Blob([bytes], { type: 'application/vnd.sqlite3' }));
      var a = document.createElement('a');
      a.href = url;
      a.download = 'mahjong-damaged.db';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    },

    // The damaged file moves to the 'aside' store whole, in the same
    // transaction that empties the store, so it is never lost; then the page
    // starts again on a new store.
    setAside: function () {
      var db = TWPages.db;
      var bytes = TWStore.damagedBytes;
      if (!db || !bytes) return;
      var tx;
      try { tx = db.transaction(['pages', 'heads', 'aside'], 'readwrite'); } catch (e) { return; }
      tx.objectStore('aside').add({ path: TWStore.directory + '/mahjong.db', time: Date.now(), bytes: bytes.slice().buffer });
      tx.objectStore('pages').clear();
      tx.objectStore('heads').clear();
      tx.oncomplete = function () { location.reload(); };
      tx.onabort = function () { TWNotice.failed('store', TWPages.reason(tx.error)); };
    },

    // Asked after the first write a player made, so that the browser does
    // not evict the store; the load's own writes do not count.
    keepStore: function () {
      if (!TWStore.started || TWStore.askedToKeep) return;
      TWStore.askedToKeep = true;
      if (navigator.storage && navigator.storage.persist)
        navigator.storage.persist().then(function (kept) {
          document.documentElement.setAttribute('data-storage-kept', kept ? 'yes' : 'no');
        }).catch(function () {});
    }
  },

  tw_store_write_pages__deps: ['$TWStore', '$TWPages'],
  tw_store_write_pages: function (path, pathLength, pages, count, bytes, pageSize, size) {
    TWPages.takePages(UTF8ToString(path, pathLength), pages, count, bytes, pageSize, size);
  },

  // SQLite found the store damaged after the load: the file stays as stored.
  tw_store_damaged__deps: ['$TWStore', '$TWFiles'],
  tw_store_damaged: function () {
    var bytes = null;
    try { bytes = TWFiles.read(TWStore.directory + '/mahjong.db'); } catch (e) {}
    TWStore.damaged(bytes || new Uint8Array(0));
  }
});
