// The web side of the preferences (foundation/web/DefaultsStorage.cpp).
// Each preference is its own localStorage item "tilewise.<key>" holding the
// JSON of its value; the two sides exchange one JSON object of all of them.
//
// Item by item: an item that cannot be read (no JSON, text that is not
// well-formed Unicode, a value of a kind the app has no use for) costs only
// itself and is never handed on, so it can neither spoil the others nor be
// deleted by a save that never read it. A save writes only the items that
// changed and deletes only items it read that the app has since removed. A
// storage that throws or is full reads as empty or fails the save, and the
// failure is shown like a failed store save.
mergeInto(LibraryManager.library, {
  $TWPreferences__deps: ['$TWNotice'],
  $TWPreferences: {
    prefix: 'tilewise.',
    collected: null,
    // The items handed to C++ at the last collect, as their stored text.
    read: {},

    wellFormed: function (text) {
      return !/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/.test(text);
    },

    usable: function (value) {
      return typeof value === 'string' || typeof value === 'boolean' ||
        (typeof value === 'number' && Number.isSafeInteger(value));
    },

    collect: function () {
      var all = {};
      var read = {};
      var names = [];
      try {
        for (var i = 0; i < localStorage.length; ++i) names.push(localStorage.key(i));
      } catch (e) {
        names = [];
      }
      names.forEach(function (name) {
        if (name === null || name.indexOf(TWPreferences.prefix) !== 0) return;
        var key = name.substring(TWPreferences.prefix.length);
        if (!TWPreferences.wellFormed(key)) return;
        try {
          var text = localStorage.getItem(name);
          if (text === null || !TWPreferences.wellFormed(text)) return;
          var value = JSON.parse(text);
          if (!TWPreferences.usable(value)) return;
          if (typeof value === 'string' && !TWPreferences.wellFormed(value)) return;
          all[key] = value;
          read[key] = text;
        } catch (e) {
        }
      });
      TWPreferences.read = read;
      return JSON.stringify(all);
    },

    store: function (text) {
      var all;
      try { all = JSON.parse(text); } catch (e) { return 0; }
      var failure = null;
      function attempt(action) {
        try { action(); } catch (e) { failure = failure || e; }
      }
      var read = TWPreferences.read;
      Object.keys(read).forEach(function (key) {
        if (Object.prototype.hasOwnProperty.call(all, key)) return;
        attempt(function () { localStorage.removeItem(TWPreferences.prefix + key); delete read[key]; });
      });
      Object.keys(all).forEach(function (key) {
        var json = JSON.stringify(all[key]);
        if (read[key] === json) return;
        attempt(function () {
          localStorage.setItem(TWPreferences.prefix + key, json);
          read[key] = json;
        });
      });
      if (failure) {
        console.warn('Tilewise: saving the preferences failed:', failure);
        TWNotice.failed('preferences', failure.name === 'QuotaExceededError' ? 'full' : 'blocked');
        return 0;
      }
      TWNotice.recovered('preferences');
      return 1;
    }
  },

  // The byte length of what storage holds, as UTF-8 without a terminator.
  tw_preferences_collect__deps: ['$TWPreferences'],
  tw_preferences_collect: function () {
    TWPreferences.collected = TWPreferences.collect();
    return lengthBytesUTF8(TWPreferences.collected);
  },

  // Copies the collected text into a buffer of `size` bytes, the
  // terminator included.
  tw_preferences_take__deps: ['$TWPreferences'],
  tw_preferences_take: function (buffer, size) {
    var text = TWPreferences.collected || '{}';
    TWPreferences.collected = null;
    stringToUTF8(text, buffer, size);
  },

  tw_preferences_store__deps: ['$TWPreferences'],
  tw_preferences_store: function (text, length) {
    return TWPreferences.store(UTF8ToString(text, length));
  }
});
