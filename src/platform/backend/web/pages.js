// The store's pages in IndexedDB. After each event that wrote, C++ hands
// over exactly the pages that whole write groups changed (StorePages.cpp);
// they go to IndexedDB in one transaction with the file's size and a
// generation number. A save counts only once that transaction completed, so
// a write cut off midway leaves the previous generation whole. A save that
// does not end within its deadline is given up, reported and tried again; a
// save that finds IndexedDB no longer holding what this page saved last
// (storage cleared or the database deleted under the page) writes the whole
// file.
mergeInto(LibraryManager.library, {
  $TWPages__deps: ['$TWStore', '$TWFiles', '$TWNotice', '$TWAfterPaint'],
  $TWPages: {
    openTimeout: 5000,
    db: null,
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

    setSync: function (state) { document.documentElement.setAttribute('data-sync', state); },

    // The page's first script (early.js) may have opened the database
    // already; otherwise it is opened here, the same way (pages-db.js).
    // 'missing': no IndexedDB here; 'hanging': the open never answered;
    // 'unreadable': it answered with an error.
    open: function (done) {
      var factory;
      try { factory = window.indexedDB; } catch (e) { factory = null; }
      if (!factory) { done('missing'); return; }
      var answered = false;
      var timer = setTimeout(function () { finish('hanging'); }, TWPages.openTimeout);
      function finish(err, db) {
        if (answered) { if (db) db.close(); return; }
        answered = true;
        clearTimeout(timer);
        done(err, db);
      }
      function opened(err, db) {
        if (err) { finish(err); return; }
        // The browser may close the connection (storage cleared, disk
        // trouble); the next save opens a new one.
        db.onclose = function () { TWPages.lost(db, true); };
        db.onversionchange = function () { db.close(); TWPages.lost(db, false); };
        finish(null, db);
      }
      var early = window.tilewiseEarly && window.tilewiseEarly.open;
      if (early) early(opened);
      else TWPagesDb.open(factory, opened);
    },

    // Every file's newest complete generation, as { path, bytes }.
    readAll: function (db, done) {
      function found(err, requests) {
        if (err) { done(err); return; }
        done(null, TWPages.newestFiles(requests));
      }
      // The page's first script may have started this read on this
      // connection once the lock was held.
      var early = window.tilewiseEarly && window.tilewiseEarly.read;
      if (early && early.db === db) { early.take(found); return; }
      TWPagesDb.read(db, found);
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
        TWPages.generation = Math.max(TWPages.generation, head.generation);
        TWPages.issued = TWPages.generation;
        TWPages.sizes[path] = head.size;
        TWPages.heads[path] = head.generation;
        return { path: path, bytes: bytes };
      });
    },

    queue: function (path, source, size) {
      var entry = TWPages.pending[path] || (TWPages.pending[path] = { pages: new Map(), size: size });
      entry.size = size;
      for (var page = 0; page * 4096 < size; ++page)
        entry.pages.set(page, source.slice(page * 4096, page * 4096 + 4096));
    },

    // Called by C++ with pages it lends for the call only.
    takePages: function (path, pagesPtr, count, bytesPtr, pageSize, size) {
      if (!TWStore.saves()) {
        TWPages.setSync('failed');
        TWPages.noteFailure();
        return;
      }
      var entry = TWPages.pending[path] || (TWPages.pending[path] = { pages: new Map(), size: size });
      entry.size = size;
      entry.pageSize = pageSize;
      for (var i = 0; i < count; ++i) {
        var page = HEAPU32[(pagesPtr >> 2) + i];
        var from = bytesPtr + i * pageSize;
        entry.pages.set(page, HEAPU8.slice(from, from + pageSize));
      }
      TWPages.requested += 1;
      document.documentElement.setAttribute('data-sync-requested', String(TWPages.requested));
      TWPages.setSync('pending');
      TWPages.saveSoon();
      TWStore.keepStore();
    },

    // The pages are already copied out and the hand is whole in SQLite's
    // file: the IndexedDB write waits until the frame the tap changed has
    // been painted, unless the page is going away.
    leaving: false,
    soon: null,
    saveSoon: function () {
      if (TWPages.leaving || document.visibilityState === 'hidden') { TWPages.saveNow(); return; }
      if (TWPages.soon !== null) return;
      var go = function () { if (TWPages.soon !== null) TWPages.saveNow(); };
      // Frames stop in a page that is not drawn: the timer saves anyway.
      TWPages.soon = setTimeout(go, 100);
      TWAfterPaint(go);
    },
    saveNow: function () {
      if (TWPages.soon !== null) { clearTimeout(TWPages.soon); TWPages.soon = null; }
      TWPages.save();
    },

    // One save at a time; pages given meanwhile go with the next one.
    save: function () {
      if (TWPages.running) return;
      if (!Object.keys(TWPages.pending).length) return;
      TWPages.setSync('pending');
      TWPages.running = true;
      TWPages.write(false);
    },

    write: function (reopened) {
      if (!TWPages.db) {
        if (reopened) { TWPages.failed(null, 'closed'); return; }
        TWPages.open(function (err, db) {
          if (err) { TWPages.failed(null, 'closed'); return; }
          TWPages.db = db;
          TWPages.write(true);
        });
        return;
      }
      var batch = TWPages.pending;
      TWPages.pending = {};
      var covers = TWPages.requested;
      var generation = TWPages.issued = Math.max(TWPages.issued, TWPages.generation) + 1;
      var tx;
      try {
        tx = TWPages.db.transaction(['pages', 'heads'], 'readwrite');
      } catch (e) {
        TWPages.restore(batch);
        if (e && e.name === 'InvalidStateError' && !reopened) {
          // The connection is gone: a new one, and every pending page again.
          TWPages.db = null;
          TWPages.write(false);
          return;
        }
        TWPages.failed(batch, TWPages.reason(e), true);
        return;
      }
      // Callbacks of a save given up at its deadline change nothing.
      var attempt = ++TWPages.attempt;
      var current = function () { return TWPages.attempt === attempt; };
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
            var known = TWPages.heads[path];
            var whole = !head || known === undefined || head.generation !== known;
            try {
              written[path] = TWPages.putFile(pages, heads, path, batch[path], generation, whole, noteError);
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
      var limit = TWPages.deadline * Math.pow(2, Math.min(TWPages.stalls, 4));
      var timer = setTimeout(function () {
        if (!current()) return;
        TWPages.attempt += 1;
        TWPages.stalls += 1;
        try { tx.abort(); } catch (ignored) {}
        TWPages.failed(batch, 'stalled');
        // Whatever kept this one from ending, the next try starts at once;
        // one that still ends later is ordered before it by IndexedDB.
        TWPages.save();
      }, limit);
      tx.oncomplete = function () {
        clearTimeout(timer);
        if (!current()) return;
        TWPages.generation = generation;
        Object.keys(written).forEach(function (path) {
          TWPages.sizes[path] = written[path];
          TWPages.heads[path] = generation;
        });
        TWPages.running = false;
        TWPages.stalls = 0;
        TWPages.reopens = 0;
        document.documentElement.setAttribute('data-synced', String(covers));
        if (Object.keys(TWPages.pending).length) { TWPages.running = true; TWPages.write(false); return; }
        TWPages.setSync('done');
        TWNotice.recovered('store');
      };
      tx.onabort = function () {
        clearTimeout(timer);
        if (!current()) return;
        TWPages.failed(batch, TWPages.reason(firstError || tx.error));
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
      var known = TWPages.sizes[path];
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
      if (TWPages.db !== db) return;
      TWPages.db = null;
      if (TWPages.leaving || !TWStore.saves()) return;
      Object.keys(TWPages.heads).forEach(function (path) {
        if (!TWPages.pending[path])
          TWPages.pending[path] = { pages: new Map(), size: TWPages.sizes[path] };
      });
      if (closedByBrowser) { TWPages.saveNow(); return; }
      if (TWPages.running) return;
      TWPages.setSync('failed');
      TWPages.noteFailure();
      TWNotice.failed('store', 'deleted');
    },

    // Asked for by the update offer: the pages still unsaved go now; with
    // nothing that could be saved the answer is the failure it already had.
    retry: function () {
      if (TWPages.running) return;
      if (Object.keys(TWPages.pending).length) { TWPages.saveNow(); return; }
      if (document.documentElement.getAttribute('data-sync') === 'failed') TWPages.noteFailure();
    },

    noteFailure: function () {
      TWPages.failures += 1;
      document.documentElement.setAttribute('data-sync-failures', String(TWPages.failures));
    },

    // Pages of a failed save go back under any the player made since.
    restore: function (batch) {
      Object.keys(batch).forEach(function (path) {
        var newer = TWPages.pending[path];
        if (!newer) { TWPages.pending[path] = batch[path]; return; }
        batch[path].pages.forEach(function (data, page) {
          if (!newer.pages.has(page)) newer.pages.set(page, data);
        });
      });
    },

    failed: function (batch, reason, restored) {
      if (batch && !restored) TWPages.restore(batch);
      TWPages.running = false;
      console.warn('Tilewise: saving the store failed:', reason);
      TWPages.setSync('failed');
      TWPages.noteFailure();
      TWNotice.failed('store', reason);
      if (reason === 'closed') TWPages.reopenLater();
    },

    // A connection that could not be opened again (storage being cleared
    // just then, say) is tried again by itself, less often each time.
    reopens: 0,
    reopenTimer: null,
    reopenLater: function () {
      if (TWPages.reopenTimer !== null || TWPages.leaving) return;
      var wait = Math.min(60000, 1000 * Math.pow(2, TWPages.reopens));
      TWPages.reopens += 1;
      TWPages.reopenTimer = setTimeout(function () {
        TWPages.reopenTimer = null;
        TWPages.save();
      }, wait);
    },

    // What a player is told of a failed save.
    reason: function (error) {
      var name = error && error.name;
      if (name === 'QuotaExceededError') return 'full';
      if (name === 'InvalidStateError' || name === 'closed') return 'closed';
      return 'blocked';
    }
  }
});
