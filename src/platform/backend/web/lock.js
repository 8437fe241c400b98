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
mergeInto(LibraryManager.library, {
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
  }
});
