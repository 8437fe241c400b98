// The store's life in the page. Before main runs: take the one lock on the
// store, mount the documents directory on IndexedDB and load it. After that,
// persist it whenever the C++ side says the store was written
// (tw_store_persist).
//
// Never lose the store: an instance that could not load what IndexedDB holds
// never writes it back (an empty directory synced over the real one would
// erase it), and a second instance opens nothing at all.
mergeInto(LibraryManager.library, {
  $TWStore__deps: ['$FS', '$IDBFS'],
  $TWStore__postset: 'TWStore.install();',
  $TWStore: {
    lockName: 'tilewise-store',
    loaded: false,
    started: false,
    askedToKeep: false,
    sync: { running: false, again: false, requested: 0 },

    notices: {
      elsewhere: 'Tilewise 已在另一個分頁或視窗中開啟。請先關閉那邊，再重新載入本頁。',
      unreadable: '無法讀取裝置上已儲存的紀錄。為免覆蓋舊紀錄，這次的變更不會儲存。',
      unsaved: '最近的變更未能儲存，下次記錄時會再試。'
    },

    install: function () {
      addOnPreRun(TWStore.load);
      addOnPostRun(function () { TWStore.started = true; });
    },

    notice: function (kind) {
      var el = document.getElementById('notice');
      if (!el) return;
      el.textContent = kind ? TWStore.notices[kind] : '';
      el.hidden = !kind;
      el.dataset.kind = kind || '';
    },

    setStore: function (state) { document.documentElement.setAttribute('data-store', state); },
    setSync: function (state) { document.documentElement.setAttribute('data-sync', state); },

    // The page keeps the lock until it goes away; the browser frees it then.
    takeLock: function (done) {
      if (navigator.locks && navigator.locks.request) {
        navigator.locks.request(TWStore.lockName, { mode: 'exclusive', ifAvailable: true }, function (lock) {
          done(!!lock);
          return lock ? new Promise(function () {}) : undefined;
        }).catch(function () { done(false); });
        return;
      }
      TWStore.askOthers(done);
    },

    // Without Web Locks (a page served over plain http to a phone on the LAN)
    // the instances ask each other over a channel instead.
    askOthers: function (done) {
      if (typeof BroadcastChannel !== 'function') { done(true); return; }
      var channel = new BroadcastChannel(TWStore.lockName);
      var answered = false;
      channel.onmessage = function (e) { if (e.data === 'here') answered = true; };
      channel.postMessage('anyone?');
      setTimeout(function () {
        if (answered) { channel.close(); done(false); return; }
        channel.onmessage = function (e) { if (e.data === 'anyone?') channel.postMessage('here'); };
        done(true);
      }, 250);
    },

    load: function () {
      addRunDependency('tilewise-store');
      TWStore.setStore('locking');
      TWStore.takeLock(function (held) {
        if (!held) {
          // main never runs: the run dependency stays.
          TWStore.setStore('elsewhere');
          TWStore.notice('elsewhere');
          return;
        }
        TWStore.setStore('loading');
        FS.mkdir('/documents');
        FS.mount(IDBFS, {}, '/documents');
        FS.syncfs(true, function (err) {
          TWStore.loaded = !err;
          TWStore.setStore(TWStore.loaded ? 'loaded' : 'unreadable');
          if (!TWStore.loaded) {
            console.warn('Tilewise: loading the store failed:', err);
            TWStore.notice('unreadable');
          }
          removeRunDependency('tilewise-store');
        });
      });
    },

    runSync: function () {
      var sync = TWStore.sync;
      sync.running = true;
      sync.again = false;
      var covers = sync.requested;
      FS.syncfs(false, function (err) {
        sync.running = false;
        if (err) console.warn('Tilewise: saving the store failed:', err);
        else document.documentElement.setAttribute('data-synced', String(covers));
        if (sync.again) { TWStore.runSync(); return; }
        TWStore.setSync(err ? 'failed' : 'done');
        TWStore.notice(err ? 'unsaved' : (TWStore.loaded ? null : 'unreadable'));
      });
    },

    // One sync at a time; requests made meanwhile are merged into the next.
    // A failed sync is retried by the next write.
    persist: function () {
      var sync = TWStore.sync;
      if (!TWStore.loaded) { TWStore.setSync('failed'); return; }
      sync.requested += 1;
      document.documentElement.setAttribute('data-sync-requested', String(sync.requested));
      TWStore.setSync('pending');
      if (sync.running) sync.again = true;
      else TWStore.runSync();
      TWStore.keepStore();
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

  tw_store_persist__deps: ['$TWStore'],
  tw_store_persist: function () { TWStore.persist(); }
});
