// The page's side of the app's own files (PageFiles.cpp). The store's
// files go in before main runs and come out again when SQLite found them
// damaged; the images of the built-in resources come out to be drawn; a
// chosen backup goes in. Lines the app
// writes to its standard streams reach the console, after the frame.
mergeInto(LibraryManager.library, {
  $TWFiles__deps: ['tw_files_take', 'tw_files_give_back', 'tw_files_write', 'tw_files_read', 'tw_files_make_directory'],
  // The app's memory serves only once its constructors have run; what the
  // page gives earlier (the store, before main) goes in just before main.
  $TWFiles__postset: 'addOnPreMain(TWFiles.flush);',
  $TWFiles: {
    queued: [],
    flush: function () {
      var queued = TWFiles.queued;
      TWFiles.queued = [];
      queued.forEach(function (step) { step(); });
    },
    whenReady: function (step) {
      if (runtimeInitialized) step();
      else TWFiles.queued.push(step);
    },

    withPath: function (path, act) {
      var size = lengthBytesUTF8(path) + 1;
      var at = _tw_files_take(size);
      stringToUTF8(path, at, size);
      try { return act(at); } finally { _tw_files_give_back(at); }
    },

    // Throws when the file cannot be written.
    write: function (path, bytes) {
      if (!runtimeInitialized) { TWFiles.whenReady(function () { TWFiles.write(path, bytes); }); return; }
      var written = TWFiles.withPath(path, function (name) {
        var at = _tw_files_take(bytes.length);
        HEAPU8.set(bytes, at);
        var ok = _tw_files_write(name, at, bytes.length);
        _tw_files_give_back(at);
        return ok;
      });
      if (!written) throw new Error('cannot write ' + path);
    },

    // A copy of the file's bytes; throws when there is no such file.
    read: function (path) {
      return TWFiles.withPath(path, function (name) {
        var sizeAt = _tw_files_take(4);
        var at = _tw_files_read(name, sizeAt);
        var size = HEAP32[sizeAt >> 2];
        _tw_files_give_back(sizeAt);
        if (!at) throw new Error('no file ' + path);
        return HEAPU8.slice(at, at + size);
      });
    },

    mkdir: function (path) {
      TWFiles.whenReady(function () { TWFiles.withPath(path, _tw_files_make_directory); });
    }
  },

  // A line reaches the console once the frame being prepared has been
  // painted: a confirmed hand writes one, and a console that a debugger
  // listens to makes the tap wait for it. A page that is not drawn has no
  // frames: the timer writes the lines anyway.
  $TWConsole__deps: ['$TWAfterPaint'],
  $TWConsole: {
    lines: [],
    timer: null,
    add: function (fd, line) {
      TWConsole.lines.push([fd, line]);
      if (document.visibilityState === 'hidden') { TWConsole.flush(); return; }
      if (TWConsole.timer !== null) return;
      TWConsole.timer = setTimeout(TWConsole.flush, 100);
      TWAfterPaint(TWConsole.flush);
    },
    flush: function () {
      clearTimeout(TWConsole.timer);
      TWConsole.timer = null;
      var lines = TWConsole.lines;
      TWConsole.lines = [];
      lines.forEach(function (l) { (l[0] === 1 ? out : err)(l[1]); });
    }
  },

  tw_console__deps: ['$TWConsole'],
  tw_console: function (fd, text, length) {
    TWConsole.add(fd, UTF8ToString(text, length));
  }
});
