// The store's life in the page. Before main runs: take the one lock on the
// store, rebuild its files from the pages kept in IndexedDB and put them in
// the app's in-memory files (MemoryFiles.cpp). After each event that wrote, C++ hands over
// exactly the pages that whole write groups changed (StorePages.cpp); they go
// to IndexedDB in one transaction with the file's size and a generation
// number. A save counts only once that transaction completed, so a write cut
// off midway leaves the previous generation whole. A save that does not end
// within its deadline is given up, reported and tried again; a save that
// finds IndexedDB no longer holding what this page saved last (storage
// cleared or the database deleted under the page) writes the whole file.
//
// Never lose the store: an instance that could not load what IndexedDB holds
// never writes it back, a damaged store is never overwritten, and a second
// instance opens nothing until the first goes away.
mergeInto(LibraryManager.library, {
  $TWStore__deps: ['$TWFiles', '$TWNotice', '$TWLock', '$TWAfterPaint'],
  $TWStore__postset: 'TWStore.install();',
  $TWStore: {
    lockName: 'tilewise-store',
    dbName: 'tilewise-pages',
    // What the toolchain's file system kept before this store existed.
    legacyName: '/documents',
    legacyStore: 'FILE_DATA',
    directory: '/documents',
    openTimeout: 5000,
    db: null,
    // 'loaded': saves go to IndexedDB; 'memory', 'unreadable', 'damaged':
    // the session runs in memory only.
    state: 'locking',
    started: false,
    askedToKeep: false,
    generation: 0,
    // Per path: { pages: Map(page -> bytes), size }. Pages not yet saved;
    // a failed save puts its pages back under any newer ones.
    pending: {},
    // Per path: the size the newest saved generation has.
    sizes: {},
    // Per path: the generation of the head this page read or saved last.
    heads: {},
    // The newest generation any save has used, saved or not.
    issued: 0,
    // A save that has not ended by then is given up and tried again; the
    // deadline doubles with each one given up in a row, so that a slow
    // device's large save still gets to end.
    deadline: 4000,
    stalls: 0,
    attempt: 0,
    failures: 0,
    running: false,
    requested: 0,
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
      addEventListener('pagehide', function () { TWStore.leaving = true; TWStore.saveNow(); });
      // The page's update offer (boot.js) asks for one more try before it
      // reloads over a save that failed.
      addEventListener('tilewise-save-now', function () { TWStore.retry(); });
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') TWStore.saveNow();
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
    setSync: function (state) { document.documentElement.setAttribute('data-sync', state); },

    load: function () {
      TWStore.setStore('locking');
      TWLock.take(function () {
        TWStore.setStore('loading');
        TWNotice.clear('elsewhere');
        var later = TWStore.whenRuntimeUp;
        TWStore.open(function (err, db) {
          if (err) { later(function () { TWStore.runInMemory(err); }); return; }
          TWStore.db = db;
          TWStore.readAll(db, function (err, files) {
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
      TWStore.pending = {};
      TWStore.setStore('elsewhere');
      location.reload();
    },

    // 'missing': no IndexedDB here; 'hanging': the open never answered;
    // 'unreadable': it answered with an error.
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

    open: function (done) {
      var factory;
      try { factory = window.indexedDB; } catch (e) { factory = null; }
      if (!factory) { done('missing'); return; }
      var answered = false;
      var timer = setTimeout(function () { finish('hanging'); }, TWStore.openTimeout);
      function finish(err, db) {
        if (answered) { if (db) db.close(); return; }
        answered = true;
        clearTimeout(timer);
        done(err, db);
      }
      function opened(db) {
        // The browser may close the connection (storage cleared, disk
        // trouble); the next save opens a new one.
        db.onclose = function () { TWStore.lost(db, true); };
        db.onversionchange = function () { db.close(); TWStore.lost(db, false); };
        finish(null, db);
      }
      // The page's first script (early.js) may have opened it already.
      var early = window.tilewiseEarly && window.tilewiseEarly.open;
      if (early) {
        early(function (err, db) { if (err) finish(err); else opened(db); });
        return;
      }
      var req;
      try { req = factory.open(TWStore.dbName, 1); } catch (e) { finish('unreadable'); return; }
      req.onupgradeneeded = function () {
        var db = req.result;
        if (!db.objectStoreNames.contains('pages')) db.createObjectStore('pages');
        if (!db.objectStoreNames.contains('heads')) db.createObjectStore('heads');
        if (!db.objectStoreNames.contains('aside')) db.createObjectStore('aside', { autoIncrement: true });
      };
      req.onsuccess = function () { opened(req.result); };
      req.onerror = function (e) { e.preventDefault(); finish('unreadable'); };
      req.onblocked = function () {};
    },

    // Every file's newest complete generation, as { path, bytes, generation }.
    readAll: function (db, done) {
      function found(err, requests) {
        if (err) { done(err); return; }
        done(null, TWStore.newestFiles(requests));
      }
      // The page's first script may have started this read on this
      // connection once the lock was held.
      var early = window.tilewiseEarly && window.tilewiseEarly.read;
      if (early && early.db === db) { early.take(found); return; }
      var tx;
      try { tx = db.transaction(['pages', 'heads'], 'readonly'); } catch (e) { done(e); return; }
      // Whole stores at once: far fewer round trips than a cursor.
      var heads = tx.objectStore('heads'), pages = tx.objectStore('pages');
      var requests = { headKeys: heads.getAllKeys(), headValues: heads.getAll(),
        pageKeys: pages.getAllKeys(), pageValues: pages.getAll() };
      tx.oncomplete = function () { found(null, requests); };
      tx.onabort = function () { found(tx.error || new Error('read aborted')); };
    },

    newestFiles: function (requests) {
      var heads = {}, pages = [];
      requests.headKeys.result.forEach(function (key, i) { heads[key] = requests.headValues.result[i]; });
      requests.pageKeys.result.forEach(function (key, i) { pages.push([key, requests.pageValues.result[i]]); });
      return Object.keys(heads).map(function (path) {
        var head = heads[path];
        var bytes = new Uint8Array(head.size);
        pages.forEach(function (entry) {
          var key = entry[0], value = entry[1];
          if (key[0] !== path || value.generation > head.generation) return;
          var at = key[1] * head.pageSize;
          if (at >= head.size) return;
          var data = new Uint8Array(value.data);
          bytes.set(data.subarray(0, Math.min(data.length, head.size - at)), at);
        });
        TWStore.generation = Math.max(TWStore.generation, head.generation);
        TWStore.issued = TWStore.generation;
        TWStore.sizes[path] = head.size;
        TWStore.heads[path] = head.generation;
        return { path: path, bytes: bytes };
      });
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

    // A store file that SQLite could not use: not a database, or shorter
    // than its own header says.
    looksDamaged: function (bytes) {
      if (bytes.length === 0) return false;
      var magic = 'SQLite format 3';
      if (bytes.length < 100) return true;
      for (var i = 0; i < magic.length; ++i)
        if (bytes[i] !== magic.charCodeAt(i)) return true;
      if (bytes[15] !== 0) return true;
      var pageSize = (bytes[16] << 8) | bytes[17];
      if (pageSize === 1) pageSize = 65536;
      if (pageSize < 512 || (pageSize & (pageSize - 1))) return true;
      if (bytes.length % pageSize) return true;
      var count = ((bytes[28] << 24) | (bytes[29] << 16) | (bytes[30] << 8) | bytes[31]) >>> 0;
      var counted = bytes[24] === bytes[92] && bytes[25] === bytes[93] && bytes[26] === bytes[94] && bytes[27] === bytes[95];
      return counted && count * pageSize > bytes.length;
    },

    start: function (files, migrated) {
      TWStore.mountEmpty();
      var damaged = null;
      files.forEach(function (file) {
        if (TWStore.looksDamaged(file.bytes)) { damaged = file; return; }
        TWFiles.write(file.path, file.bytes);
        // Pages read from the old file system are saved into this store
        // with the first save, which starts at once.
        if (migrated) {
          TWStore.queue(file.path, file.bytes, file.bytes.length);
          TWStore.requested += 1;
          document.documentElement.setAttribute('data-sync-requested', String(TWStore.requested));
        }
      });
      if (damaged) {
        TWStore.damaged(damaged.bytes);
      } else {
        TWStore.setStore(migrated && files.length ? 'migrated' : 'loaded');
        if (migrated && files.length) TWStore.save();
      }
      removeRunDependency('tilewise-store');
    },

    // Keeps the damaged file as it is and lets the player take it away or set
    // it aside; this session runs in memory meanwhile.
    damaged: function (bytes) {
      if (TWStore.state === 'damaged') return;
      TWStore.damagedBytes = bytes;
      TWStore.pending = {};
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
      var db = TWStore.db;
      var bytes = TWStore.damagedBytes;
      if (!db || !bytes) return;
      var tx;
      try { tx = db.transaction(['pages', 'heads', 'aside'], 'readwrite'); } catch (e) { return; }
      tx.objectStore('aside').add({ path: TWStore.directory + '/mahjong.db', time: Date.now(), bytes: bytes.slice().buffer });
      tx.objectStore('pages').clear();
      tx.objectStore('heads').clear();
      tx.oncomplete = function () { location.reload(); };
      tx.onabort = function () { TWNotice.failed('store', TWStore.reason(tx.error)); };
    },

    queue: function (path, source, size) {
      var entry = TWStore.pending[path] || (TWStore.pending[path] = { pages: new Map(), size: size });
      entry.size = size;
      for (var page = 0; page * 4096 < size; ++page)
        entry.pages.set(page, source.slice(page * 4096, page * 4096 + 4096));
    },

    // Called by C++ with pages it lends for the call only.
    takePages: function (path, pagesPtr, count, bytesPtr, pageSize, size) {
      if (TWStore.state !== 'loaded' && TWStore.state !== 'migrated') {
        TWStore.setSync('failed');
        TWStore.noteFailure();
        return;
      }
      var entry = TWStore.pending[path] || (TWStore.pending[path] = { pages: new Map(), size: size });
      entry.size = size;
      entry.pageSize = pageSize;
      for (var i = 0; i < count; ++i) {
        var page = HEAPU32[(pagesPtr >> 2) + i];
        var from = bytesPtr + i * pageSize;
        entry.pages.set(page, HEAPU8.slice(from, from + pageSize));
      }
      TWStore.requested += 1;
      document.documentElement.setAttribute('data-sync-requested', String(TWStore.requested));
      TWStore.setSync('pending');
      TWStore.saveSoon();
      TWStore.keepStore();
    },

    // The pages are already copied out and the hand is whole in SQLite's
    // file: the IndexedDB write waits until the frame the tap changed has
    // been painted, unless the page is going away.
    leaving: false,
    soon: null,
    saveSoon: function () {
      if (TWStore.leaving || document.visibilityState === 'hidden') { TWStore.saveNow(); return; }
      if (TWStore.soon !== null) return;
      var go = function () { if (TWStore.soon !== null) TWStore.saveNow(); };
      // Frames stop in a page that is not drawn: the timer saves anyway.
      TWStore.soon = setTimeout(go, 100);
      TWAfterPaint(go);
    },
    saveNow: function () {
      if (TWStore.soon !== null) { clearTimeout(TWStore.soon); TWStore.soon = null; }
      TWStore.save();
    },

    // One save at a time; pages given meanwhile go with the next one.
    save: function () {
      if (TWStore.running) return;
      if (!Object.keys(TWStore.pending).length) return;
      TWStore.setSync('pending');
      TWStore.running = true;
      TWStore.write(false);
    },

    write: function (reopened) {
      if (!TWStore.db) {
        if (reopened) { TWStore.failed(null, 'closed'); return; }
        TWStore.open(function (err, db) {
          if (err) { TWStore.failed(null, 'closed'); return; }
          TWStore.db = db;
          TWStore.write(true);
        });
        return;
      }
      var batch = TWStore.pending;
      TWStore.pending = {};
      var covers = TWStore.requested;
      var generation = TWStore.issued = Math.max(TWStore.issued, TWStore.generation) + 1;
      var tx;
      try {
        tx = TWStore.db.transaction(['pages', 'heads'], 'readwrite');
      } catch (e) {
        TWStore.restore(batch);
        if (e && e.name === 'InvalidStateError' && !reopened) {
          // The connection is gone: a new one, and every pending page again.
          TWStore.db = null;
          TWStore.write(false);
          return;
        }
        TWStore.failed(batch, TWStore.reason(e), true);
        return;
      }
      // Callbacks of a save given up at its deadline change nothing.
      var attempt = ++TWStore.attempt;
      var current = function () { return TWStore.attempt === attempt; };
      var firstError = null;
      function noteError(e) { if (!firstError) firstError = e.target.error; }
      var written = {};
      try {
        var pages = tx.objectStore('pages'), heads = tx.objectStore('heads');
        Object.keys(batch).forEach(function (path) {
          // Pages alone are written only over the generation this page saved
          // last; anything else (nothing, after storage was cleared) gets the
          // whole file.
          var stored = heads.get(path);
          stored.onerror = noteError;
          stored.onsuccess = function () {
            var head = stored.result;
            var known = TWStore.heads[path];
            var whole = !head || known === undefined || head.generation !== known;
            try {
              written[path] = TWStore.putFile(pages, heads, path, batch[path], generation, whole, noteError);
            } catch (e) {
              firstError = firstError || e;
              try { tx.abort(); } catch (ignored) {}
            }
          };
        });
      } catch (e) {
        firstError = firstError || e;
        try { tx.abort(); } catch (ignored) {}
      }
      var limit = TWStore.deadline * Math.pow(2, Math.min(TWStore.stalls, 4));
      var timer = setTimeout(function () {
        if (!current()) return;
        TWStore.attempt += 1;
        TWStore.stalls += 1;
        try { tx.abort(); } catch (ignored) {}
        TWStore.failed(batch, 'stalled');
        // Whatever kept this one from ending, the next try starts at once;
        // one that still ends later is ordered before it by IndexedDB.
        TWStore.save();
      }, limit);
      tx.oncomplete = function () {
        clearTimeout(timer);
        if (!current()) return;
        TWStore.generation = generation;
        Object.keys(written).forEach(function (path) {
          TWStore.sizes[path] = written[path];
          TWStore.heads[path] = generation;
        });
        TWStore.running = false;
        TWStore.stalls = 0;
        TWStore.reopens = 0;
        document.documentElement.setAttribute('data-synced', String(covers));
        if (Object.keys(TWStore.pending).length) { TWStore.running = true; TWStore.write(false); return; }
        TWStore.setSync('done');
        TWNotice.recovered('store');
      };
      tx.onabort = function () {
        clearTimeout(timer);
        if (!current()) return;
        TWStore.failed(batch, TWStore.reason(firstError || tx.error));
      };
    },

    // One file's part of a save: its changed pages, or every page it has
    // now; then its head. Returns the size written.
    putFile: function (pages, heads, path, entry, generation, whole, noteError) {
      var pageSize = entry.pageSize || 4096;
      var size = entry.size;
      var changed = entry.pages;
      if (whole) {
        var bytes = null;
        try { bytes = TWFiles.read(path); } catch (e) {}
        if (bytes) {
          size = bytes.length;
          changed = new Map();
          for (var page = 0; page * pageSize < size; ++page)
            changed.set(page, bytes.slice(page * pageSize, (page + 1) * pageSize));
        }
      }
      changed.forEach(function (data, page) {
        pages.put({ generation: generation, data: data.buffer }, [path, page]).onerror = noteError;
      });
      // Pages past the end are dropped when the file got shorter.
      var known = TWStore.sizes[path];
      if (whole || known === undefined || size < known) {
        var beyond = Math.ceil(size / pageSize);
        pages.delete(IDBKeyRange.bound([path, beyond], [path, Infinity])).onerror = noteError;
      }
      heads.put({ generation: generation, size: size, pageSize: pageSize }, path).onerror = noteError;
      return size;
    },

    // The connection is gone: the next save opens a new one and finds out
    // whether IndexedDB still holds the store; if not, it writes it whole.
    // One the browser closed (storage cleared, disk trouble) is followed by
    // that save at once, before the player reloads. One given up for another
    // page that deletes the database cannot save before the deletion: the
    // player is told that the store is not on the device until the next save.
    lost: function (db, closedByBrowser) {
      if (TWStore.db !== db) return;
      TWStore.db = null;
      if (TWStore.leaving || (TWStore.state !== 'loaded' && TWStore.state !== 'migrated')) return;
      Object.keys(TWStore.heads).forEach(function (path) {
        if (!TWStore.pending[path])
          TWStore.pending[path] = { pages: new Map(), size: TWStore.sizes[path] };
      });
      if (closedByBrowser) { TWStore.saveNow(); return; }
      if (TWStore.running) return;
      TWStore.setSync('failed');
      TWStore.noteFailure();
      TWNotice.failed('store', 'deleted');
    },

    // Asked for by the update offer: the pages still unsaved go now; with
    // nothing that could be saved the answer is the failure it already had.
    retry: function () {
      if (TWStore.running) return;
      if (Object.keys(TWStore.pending).length) { TWStore.saveNow(); return; }
      if (document.documentElement.getAttribute('data-sync') === 'failed') TWStore.noteFailure();
    },

    noteFailure: function () {
      TWStore.failures += 1;
      document.documentElement.setAttribute('data-sync-failures', String(TWStore.failures));
    },

    // Pages of a failed save go back under any the player made since.
    restore: function (batch) {
      Object.keys(batch).forEach(function (path) {
        var newer = TWStore.pending[path];
        if (!newer) { TWStore.pending[path] = batch[path]; return; }
        batch[path].pages.forEach(function (data, page) {
          if (!newer.pages.has(page)) newer.pages.set(page, data);
        });
      });
    },

    failed: function (batch, reason, restored) {
      if (batch && !restored) TWStore.restore(batch);
      TWStore.running = false;
      console.warn('Tilewise: saving the store failed:', reason);
      TWStore.setSync('failed');
      TWStore.noteFailure();
      TWNotice.failed('store', reason);
      if (reason === 'closed') TWStore.reopenLater();
    },

    // A connection that could not be opened again (storage being cleared
    // just then, say) is tried again by itself, less often each time.
    reopens: 0,
    reopenTimer: null,
    reopenLater: function () {
      if (TWStore.reopenTimer !== null || TWStore.leaving) return;
      var wait = Math.min(60000, 1000 * Math.pow(2, TWStore.reopens));
      TWStore.reopens += 1;
      TWStore.reopenTimer = setTimeout(function () {
        TWStore.reopenTimer = null;
        TWStore.save();
      }, wait);
    },

    // What a player is told of a failed save.
    reason: function (error) {
      var name = error && error.name;
      if (name === 'QuotaExceededError') return 'full';
      if (name === 'InvalidStateError' || name === 'closed') return 'closed';
      return 'blocked';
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

  // One owner of the store. With Web Locks, a refused tab queues a request
  // and takes over when the owner's page goes. Without them (plain http on
  // the LAN), tabs speak over a channel opened as the script starts: every
  // tab answers at once, an owner with "owned", a tab not yet owner with its
  // claim; between two claims the earlier start wins, then the smaller random
  // id. A tab whose claim went unanswered for a while owns the store; should
  // an owner busy starting answer only later, the later of the two gives way
  // before it saved anything of its own and starts again. An owner that goes
  // says so, and the waiting tabs claim again.
  //
  // When a new build takes over, every tab reloads and the owner's lock is
  // free for a moment: a waiting tab the player is not looking at then stands
  // aside (it stops waiting, and reloads once it is looked at), so that the
  // tab in use keeps the store.
  $TWLock__postset: 'TWLock.listen();',
  $TWLock: {
    name: 'tilewise-store',
    wait: 500,
    me: null,
    owner: false,
    asking: false,
    refusedOnce: false,
    channel: null,
    onGranted: null,
    onRefused: null,
    onGaveWay: null,
    timer: null,
    held: false,
    aside: false,
    waiting: null,

    webLocks: function () { return !!(navigator.locks && navigator.locks.request); },

    standAside: function () {
      if (TWLock.held || TWLock.owner || TWLock.aside) return;
      TWLock.aside = true;
      TWLock.asking = false;
      clearTimeout(TWLock.timer);
      if (TWLock.waiting) TWLock.waiting.abort();
    },

    take: function (granted, refused, gaveWay) {
      TWLock.listen();
      addEventListener('tilewise-new-build', function () {
        if (document.visibilityState === 'hidden') TWLock.standAside();
      });
      var owned = function () { TWLock.held = true; granted(); };
      if (TWLock.webLocks()) {
        var request = function (options) {
          var waited = options.mode === 'exclusive' && !options.ifAvailable && typeof AbortController === 'function';
          if (waited) { TWLock.waiting = new AbortController(); options.signal = TWLock.waiting.signal; }
          navigator.locks.request(TWLock.name, options, function (lock) {
            if (!lock) { refused(); request({ mode: 'exclusive' }); return undefined; }
            // Granted as the stand-aside came: given back at once.
            if (TWLock.aside) return undefined;
            owned();
            return new Promise(function () {});
          }).catch(function () { if (!TWLock.aside) refused(); });
        };
        // The page's first script (early.js) may have asked already.
        var early = window.tilewiseEarly && window.tilewiseEarly.lock;
        if (early) {
          window.tilewiseEarly.lock = null;
          early.then(function (answer) {
            if (answer === 'granted') { owned(); return; }
            refused();
            if (answer === 'refused') request({ mode: 'exclusive' });
          });
          return;
        }
        request({ mode: 'exclusive', ifAvailable: true });
        return;
      }
      if (!TWLock.channel) { owned(); return; }
      TWLock.onGranted = granted;
      TWLock.onRefused = refused;
      TWLock.onGaveWay = gaveWay;
      TWLock.ask();
    },

    earlier: function (a, b) { return a.start < b.start || (a.start === b.start && a.id < b.id); },

    post: function (kind) {
      TWLock.channel.postMessage({ kind: kind, start: TWLock.me.start, id: TWLock.me.id });
    },

    // Also called by the store's first request, which may come before this
    // object's own setup.
    listen: function () {
      if (TWLock.channel || TWLock.webLocks() || typeof BroadcastChannel !== 'function') return;
      var origin = (typeof performance !== 'undefined' && performance.timeOrigin) || Date.now();
      TWLock.me = { start: origin, id: Math.random() };
      var channel = TWLock.channel = new BroadcastChannel(TWLock.name);
      channel.onmessage = function (e) {
        var m = e.data || {};
        if (m.kind === 'claim') {
          if (TWLock.owner) TWLock.post('owned');
          else if (TWLock.earlier(TWLock.me, m)) { if (!TWLock.refusedOnce || TWLock.asking) TWLock.post('claim'); }
          else if (TWLock.asking) TWLock.lose();
        } else if (m.kind === 'owned') {
          if (TWLock.asking) TWLock.lose();
          else if (TWLock.owner && TWLock.earlier(m, TWLock.me)) TWLock.giveWay();
        } else if (m.kind === 'released') {
          if (!TWLock.owner && !TWLock.asking && !TWLock.aside && TWLock.onGranted) TWLock.ask();
        }
      };
      // A page that goes stops answering before it says so.
      addEventListener('pagehide', function () {
        var owned = TWLock.owner;
        TWLock.owner = false;
        TWLock.asking = false;
        clearTimeout(TWLock.timer);
        if (owned) TWLock.post('released');
        channel.close();
      });
    },

    ask: function () {
      TWLock.asking = true;
      TWLock.post('claim');
      clearTimeout(TWLock.timer);
      TWLock.timer = setTimeout(function () {
        if (!TWLock.asking) return;
        TWLock.asking = false;
        TWLock.owner = true;
        TWLock.onGranted();
      }, TWLock.wait);
    },

    lose: function () {
      TWLock.asking = false;
      clearTimeout(TWLock.timer);
      if (!TWLock.refusedOnce) { TWLock.refusedOnce = true; TWLock.onRefused(); }
    },

    giveWay: function () {
      TWLock.owner = false;
      TWLock.onGaveWay();
    }
  },

  // The one line of notices at the top of the page. Each kind stays until
  // what it reports is over; a later kind replaces an earlier one.
  $TWNotice: {
    kind: null,
    texts: {
      elsewhere: 'Tilewise 已在另一個分頁或視窗中開啟。關閉那邊後，本頁會自動接手。',
      unreadable: '無法讀取裝置上已儲存的紀錄。為免覆蓋舊紀錄，這次的變更不會儲存。',
      memory: '此瀏覽器不讓 Tilewise 在裝置上保存紀錄，這次的紀錄只保留到關閉本頁為止。',
      damaged: '裝置上的紀錄檔已損壞，無法開啟。它不會被覆蓋：可以下載它，或把它另外保留並開始新的紀錄。',
      unsaved: '紀錄未能儲存到裝置：',
      rolledBack: '剛才的變更未能記錄，畫面顯示的是裝置上已有的紀錄。',
      newVersion: '有新版本，重新載入？'
    },
    reasons: {
      stalled: '瀏覽器沒有在時限內完成儲存，正在重試。',
      deleted: '裝置上的紀錄被另一個頁面刪除了。下次記錄時會把整份紀錄再存一次。',
      full: '裝置的儲存空間已滿。下次記錄時會再試。',
      blocked: '瀏覽器封鎖了儲存空間。下次記錄時會再試。',
      closed: '瀏覽器關閉了儲存空間。下次記錄時會再試。'
    },

    show: function (kind, reason, actions) {
      var el = document.getElementById('notice');
      if (!el) return;
      TWNotice.kind = kind;
      el.textContent = TWNotice.texts[kind] + (reason ? TWNotice.reasons[reason] || '' : '');
      (actions || []).forEach(function (action) {
        var button = document.createElement('button');
        button.type = 'button';
        button.className = 'notice-action';
        button.textContent = action.label;
        button.addEventListener('click', action.act);
        el.appendChild(button);
      });
      el.hidden = false;
      el.dataset.kind = kind;
      el.dataset.reason = reason || '';
    },

    // A failed save of the store or of the preferences: the notice stays
    // until every source that failed has saved again.
    failing: {},
    failed: function (source, reason) {
      TWNotice.failing[source] = reason;
      TWNotice.show('unsaved', reason);
    },
    recovered: function (source) {
      if (!(source in TWNotice.failing)) return;
      delete TWNotice.failing[source];
      var left = Object.keys(TWNotice.failing);
      if (left.length) TWNotice.show('unsaved', TWNotice.failing[left[0]]);
      else TWNotice.clear('unsaved');
    },

    // A change the app could not record: shown over a failed save, never over
    // what keeps the store from being used; once a later change was
    // recorded, a failed save still failing shows again.
    rolledBack: function (on) {
      var kind = TWNotice.kind;
      if (on) {
        if (kind === null || kind === 'unsaved' || kind === 'rolledBack') TWNotice.show('rolledBack');
        return;
      }
      if (kind !== 'rolledBack') return;
      var left = Object.keys(TWNotice.failing);
      if (left.length) TWNotice.show('unsaved', TWNotice.failing[left[0]]);
      else TWNotice.clear('rolledBack');
    },

    // Clears the notice only if it still reports `kind`.
    clear: function (kind) {
      var el = document.getElementById('notice');
      if (!el || TWNotice.kind !== kind) return;
      TWNotice.kind = null;
      el.textContent = '';
      el.hidden = true;
      el.dataset.kind = '';
      el.dataset.reason = '';
    }
  },

  tw_store_write_pages__deps: ['$TWStore', '$TWLock'],
  tw_store_write_pages: function (path, pathLength, pages, count, bytes, pageSize, size) {
    TWStore.takePages(UTF8ToString(path, pathLength), pages, count, bytes, pageSize, size);
  },

  tw_store_rolled_back__deps: ['$TWNotice'],
  tw_store_rolled_back: function (rolledBack) { TWNotice.rolledBack(!!rolledBack); },

  // SQLite found the store damaged after the load: the file stays as stored.
  tw_store_damaged__deps: ['$TWStore', '$TWFiles'],
  tw_store_damaged: function () {
    var bytes = null;
    try { bytes = TWFiles.read(TWStore.directory + '/mahjong.db'); } catch (e) {}
    TWStore.damaged(bytes || new Uint8Array(0));
  }
});
