// The web side of the preferences (foundation/web/DefaultsStorage.cpp).
// Each preference is its own localStorage item "tilewise.<key>" holding the
// JSON of its value. C++ hands over one JSON object of all of them to store,
// and takes them back as typed records (DefaultsStorage::decodeRecords):
// text, booleans and integers, a number with a fraction cut to its integer
// part; other values, and numbers past what a 64-bit integer holds, are left
// out.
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

    collect: function () {
      var records = '';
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
          if (typeof value === 'string' && !TWPreferences.wellFormed(value)) return;
          var record = TWPreferences.record(key, value);
          if (!record) return;
          records += record;
          read[key] = text;
        } catch (e) {
        }
      });
      TWPreferences.read = read;
      return records;
    },

    counted: function (text) { return lengthBytesUTF8(text) + ':' + text; },

    record: function (key, value) {
      var kind = null, text = null;
      if (typeof value === 'string') { kind = 's'; text = value; }
      else if (typeof value === 'boolean') { kind = 'b'; text = value ? '1' : '0'; }
      else if (typeof value === 'number' && isFinite(value)) { kind = 'i'; text = TWPreferences.integer(value); }
      return text === null ? '' : kind + TWPreferences.counted(key) + TWPreferences.counted(text);
    },

    // As the number's own JSON reads: digits alone are an integer, kept
    // when a 64-bit integer holds it; anything else is a fraction, cut to
    // its integer part up to 9e18.
    integer: function (value) {
      var json = JSON.stringify(value);
      if (/^-?[0-9]+$/.test(json)) {
        var exact = BigInt(json);
        return exact >= BigInt('-9223372036854775808') && exact <= BigInt('9223372036854775807') ? json : null;
      }
      return Math.abs(value) <= 9e18 ? BigInt(Math.trunc(value)).toString() : null;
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
    var text = TWPreferences.collected || '';
    TWPreferences.collected = null;
    stringToUTF8(text, buffer, size);
  },

  tw_preferences_store__deps: ['$TWPreferences'],
  tw_preferences_store: function (text, length) {
    return TWPreferences.store(UTF8ToString(text, length));
  }
});
