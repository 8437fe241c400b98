// The browser's history as the system Back: one entry per step C++ counts
// (each open alert or sheet, each screen laid over the counter), so Back
// closes the top one through tw_back and never leaves the page while one is
// open. C++ decides what Back does and how deep the stack is; this only keeps
// the entries in step with that depth.
mergeInto(LibraryManager.library, {
  $TWHistory__deps: ['tw_back', '$TWAfterPaint'],
  $TWHistory: {
    // The entry the page stands on (0 is the page's own) and the depth C++
    // last reported.
    at: 0,
    depth: 0,
    // Where a history.go of our own is heading; its popstate is no Back.
    heading: null,
    // While a Back is being answered the batches only report their depth.
    answering: false,
    started: false,

    start: function () {
      if (TWHistory.started) return;
      TWHistory.started = true;
      var state = history.state;
      TWHistory.at = state && typeof state.tw === 'number' ? state.tw : 0;
      if (!state || typeof state.tw !== 'number') history.replaceState({ tw: 0 }, '');
      window.addEventListener('popstate', TWHistory.popped);
    },

    // From every batch.
    report: function (depth) {
      TWHistory.start();
      TWHistory.depth = depth;
      if (!TWHistory.answering) TWHistory.sync();
    },

    sync: function () {
      if (TWHistory.heading !== null) return;
      var depth = TWHistory.depth;
      if (TWHistory.watcher && depth < TWHistory.watcher.twDepth) TWHistory.unwatch();
      if (TWHistory.at < depth) TWHistory.watchUnlessActive();
      while (TWHistory.at < depth) {
        TWHistory.at += 1;
        history.pushState({ tw: TWHistory.at }, '');
      }
      // Closed by its own button: drop the entries it held, so Forward
      // cannot bring back a screen that has gone.
      if (TWHistory.at > depth) TWHistory.dropAfterPaint();
    },

    // Going back through history delays the frame that shows the closed
    // screen; the entries can be dropped once it has painted. A push never
    // waits: the entry must be there before the player can press Back.
    dropping: false,
    dropAfterPaint: function () {
      if (TWHistory.dropping) return;
      TWHistory.dropping = true;
      TWAfterPaint(function () {
        TWHistory.dropping = false;
        if (TWHistory.heading !== null || TWHistory.at <= TWHistory.depth) return;
        TWHistory.heading = TWHistory.depth;
        history.go(TWHistory.depth - TWHistory.at);
      });
    },

    // Chrome's Back skips the entries a page pushed without a user gesture
    // (an alert that a finished file read or a share opens, say), and would
    // leave the page with the step still open. Such a step also takes the
    // platform's close request (Android's Back, Escape), where the browser
    // has one, which Back answers as a popstate would.
    watcher: null,
    watchUnlessActive: function () {
      if (TWHistory.watcher || typeof CloseWatcher !== 'function') return;
      if (!navigator.userActivation || navigator.userActivation.isActive) return;
      var watcher;
      try { watcher = new CloseWatcher(); } catch (e) { return; }
      watcher.twDepth = TWHistory.at + 1;
      watcher.onclose = function () {
        if (TWHistory.watcher !== watcher) return;
        TWHistory.watcher = null;
        if (TWHistory.depth > 0) _tw_back();
      };
      TWHistory.watcher = watcher;
    },
    unwatch: function () {
      var watcher = TWHistory.watcher;
      TWHistory.watcher = null;
      watcher.destroy();
    },

    // As its own return or cancel button would: the entries it held are
    // dropped once its frame has painted, as after a tap on that button.
    escape: function () {
      if (TWHistory.depth > 0) _tw_back();
    },

    popped: function (e) {
      var to = e.state && typeof e.state.tw === 'number' ? e.state.tw : 0;
      if (TWHistory.heading !== null && to === TWHistory.heading) {
        TWHistory.heading = null;
        TWHistory.at = to;
        TWHistory.sync();
        return;
      }
      TWHistory.heading = null;
      TWHistory.at = to;
      // Each entry left is one Back; one that C++ refuses (a sheet without
      // a cancel button) gets its entry back from sync.
      TWHistory.answering = true;
      try {
        for (var steps = TWHistory.depth - to; steps > 0; --steps) {
          if (!_tw_back()) break;
        }
      } finally {
        TWHistory.answering = false;
      }
      TWHistory.sync();
    }
  }
});
