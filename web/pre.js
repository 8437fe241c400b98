// The store's life in the page. Before main runs: take the one lock on the
// store, mount the documents directory on IndexedDB and load it. After that,
// persist it whenever the C++ side says the store was written.
//
// Never lose the store: an instance that could not load what IndexedDB holds
// never writes it back (an empty directory synced over the real one would
// erase it), and a second instance opens nothing at all.
(function () {
  var root = document.documentElement;
  var lockName = 'tilewise-store';
  var loaded = false;
  var started = false;
  var askedToKeep = false;
  var sync = { running: false, again: false, requested: 0 };

  var notices = {
    elsewhere: 'Tilewise 已在另一個分頁或視窗中開啟。請先關閉那邊，再重新載入本頁。',
    unreadable: '無法讀取裝置上已儲存的紀錄。為免覆蓋舊紀錄，這次的變更不會儲存。',
    unsaved: '最近的變更未能儲存，下次記錄時會再試。'
  };

  function notice(kind) {
    var el = document.getElementById('notice');
    if (!el) return;
    el.textContent = kind ? notices[kind] : '';
    el.hidden = !kind;
    el.dataset.kind = kind || '';
  }

  function setStore(state) { root.setAttribute('data-store', state); }
  function setSync(state) { root.setAttribute('data-sync', state); }

  // The page keeps the lock until it goes away; the browser frees it then.
  function takeLock(done) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(lockName, { mode: 'exclusive', ifAvailable: true }, function (lock) {
        done(!!lock);
        return lock ? new Promise(function () {}) : undefined;
      }).catch(function () { done(false); });
      return;
    }
    askOthers(done);
  }

  // Without Web Locks (a page served over plain http to a phone on the LAN)
  // the instances ask each other over a channel instead.
  function askOthers(done) {
    if (typeof BroadcastChannel !== 'function') { done(true); return; }
    var channel = new BroadcastChannel(lockName);
    var answered = false;
    channel.onmessage = function (e) { if (e.data === 'here') answered = true; };
    channel.postMessage('anyone?');
    setTimeout(function () {
      if (answered) { channel.close(); done(false); return; }
      channel.onmessage = function (e) { if (e.data === 'anyone?') channel.postMessage('here'); };
      done(true);
    }, 250);
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('tilewise-store');
    setStore('locking');
    takeLock(function (held) {
      if (!held) {
        // main never runs: the run dependency stays.
        setStore('elsewhere');
        notice('elsewhere');
        return;
      }
      setStore('loading');
      FS.mkdir('/documents');
      FS.mount(IDBFS, {}, '/documents');
      FS.syncfs(true, function (err) {
        loaded = !err;
        setStore(loaded ? 'loaded' : 'unreadable');
        if (!loaded) {
          console.warn('Tilewise: loading the store failed:', err);
          notice('unreadable');
        }
        removeRunDependency('tilewise-store');
      });
    });
  });

  // The DOM renderer must be in place before main builds the first view.
  Module.onRuntimeInitialized = function () { _tw_install_dom_renderer(); };
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () { started = true; });

  function runSync() {
    sync.running = true;
    sync.again = false;
    var covers = sync.requested;
    FS.syncfs(false, function (err) {
      sync.running = false;
      if (err) console.warn('Tilewise: saving the store failed:', err);
      else root.setAttribute('data-synced', String(covers));
      if (sync.again) { runSync(); return; }
      setSync(err ? 'failed' : 'done');
      notice(err ? 'unsaved' : (loaded ? null : 'unreadable'));
    });
  }

  // One sync at a time; requests made meanwhile are merged into the next.
  // A failed sync is retried by the next write.
  Module.tilewisePersist = function () {
    if (!loaded) { setSync('failed'); return; }
    sync.requested += 1;
    root.setAttribute('data-sync-requested', String(sync.requested));
    setSync('pending');
    if (sync.running) sync.again = true;
    else runSync();
    keepStore();
  };

  // Asked after the first write a player made, so that the browser does
  // not evict the store; the load's own writes do not count.
  function keepStore() {
    if (!started || askedToKeep) return;
    askedToKeep = true;
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then(function (kept) {
        root.setAttribute('data-storage-kept', kept ? 'yes' : 'no');
      }).catch(function () {});
  }
})();
