// Keeps the screen on while C++ has the idle timer disabled
// (tw_wake_lock). The browser drops the lock whenever the page is hidden;
// it is asked for again when the page shows, if C++ still wants it.
mergeInto(LibraryManager.library, {
  $TWWake__deps: ['tw_idle_timer_disabled'],
  $TWWake: {
    lock: null,
    listening: false,

    want: function (wanted) {
      TWWake.listen();
      if (!wanted) {
        if (TWWake.lock) TWWake.lock.release().catch(function () {});
        TWWake.lock = null;
        return;
      }
      if (TWWake.lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
      navigator.wakeLock.request('screen').then(function (lock) {
        TWWake.lock = lock;
        document.documentElement.setAttribute('data-wake-lock', 'held');
        lock.addEventListener('release', function () {
          if (TWWake.lock === lock) TWWake.lock = null;
          document.documentElement.setAttribute('data-wake-lock', 'released');
        });
      }).catch(function () {
        document.documentElement.setAttribute('data-wake-lock', 'refused');
      });
    },

    listen: function () {
      if (TWWake.listening) return;
      TWWake.listening = true;
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'visible' && _tw_idle_timer_disabled()) TWWake.want(true);
      });
    }
  },

  tw_wake_lock__deps: ['$TWWake'],
  tw_wake_lock: function (wanted) { TWWake.want(!!wanted); }
});
