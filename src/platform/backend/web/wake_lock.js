// Keeps the screen on while C++ has the idle timer disabled
// (tw_wake_lock). The browser drops the lock whenever the page is hidden;
// it is asked for again when the page shows, if C++ still wants it. WebKit
// refuses a request made outside a user gesture, so a refused request is
// made again at the player's next tap, from inside that tap's event.
// data-wake-lock on <html> tells whether the lock is held.
mergeInto(LibraryManager.library, {
  $TWWake__deps: ['tw_idle_timer_disabled'],
  $TWWake: {
    lock: null,
    wanted: false,
    asking: false,
    listening: false,

    want: function (wanted) {
      TWWake.listen();
      TWWake.wanted = wanted;
      if (!wanted) {
        if (TWWake.lock) TWWake.lock.release().catch(function () {});
        TWWake.lock = null;
        return;
      }
      TWWake.ask();
    },

    ask: function () {
      if (TWWake.lock || TWWake.asking || !navigator.wakeLock || document.visibilityState !== 'visible') return;
      TWWake.asking = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        TWWake.asking = false;
        // Let go at once if the app stopped wanting it meanwhile.
        if (!TWWake.wanted) { lock.release().catch(function () {}); return; }
        TWWake.lock = lock;
        TWWake.show('held');
        lock.addEventListener('release', function () {
          if (TWWake.lock !== lock) return;
          TWWake.lock = null;
          TWWake.show('released');
        });
      }).catch(function () {
        TWWake.asking = false;
        TWWake.show('refused');
      });
    },

    show: function (state) {
      document.documentElement.setAttribute('data-wake-lock', state);
    },

    // A tap (or a key) counts as a user gesture when its event ends, so the
    // request is made from the event itself; it costs nothing while held.
    gesture: function () {
      if (TWWake.wanted && !TWWake.lock) TWWake.ask();
    },

    listen: function () {
      if (TWWake.listening) return;
      TWWake.listening = true;
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible' && _tw_idle_timer_disabled()) TWWake.want(true);
      });
      ['pointerup', 'touchend', 'click', 'keyup'].forEach(function (type) {
        window.addEventListener(type, TWWake.gesture, { capture: true, passive: true });
      });
    }
  },

  tw_wake_lock__deps: ['$TWWake'],
  tw_wake_lock: function (wanted) { TWWake.want(!!wanted); }
});
