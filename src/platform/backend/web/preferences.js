// The web side of the preferences (foundation/web/DefaultsStorage.cpp).
// Each preference is its own localStorage item "tilewise.<key>" holding the
// JSON of its value. C++ hands over one JSON object of all of them to store,
// and takes them back as typed records (DefaultsStorage::decodeRecords):
// text, booleans and integers, a number with a fraction cut to its integer
// part; other values, and numbers past what a 64-bit integer holds, are left
// out. A storage that refuses access (private mode, quota) reads as empty and
// makes the save report failure.
mergeInto(LibraryManager.library, {
  // The text collected for C++ to take: C++ asks for its length first, so
  // that it can lend a buffer of that size.
  $TWPreferences: {
    collected: null,

    collect: function () {
      var records = '';
      try {
        for (var i = 0; i < localStorage.length; ++i) {
          var name = localStorage.key(i);
          if (name === null || name.indexOf('tilewise.') !== 0) continue;
          try {
            records += TWPreferences.record(name.substring(9), JSON.parse(localStorage.getItem(name)));
          } catch (e) {
          }
        }
      } catch (e) {
      }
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
      try {
        var all = JSON.parse(text);
        var stale = [];
        for (var i = 0; i < localStorage.length; ++i) {
          var name = localStorage.key(i);
          if (name !== null && name.indexOf('tilewise.') === 0 &&
              !Object.prototype.hasOwnProperty.call(all, name.substring(9)))
            stale.push(name);
        }
        stale.forEach(function (name) { localStorage.removeItem(name); });
        Object.keys(all).forEach(function (key) {
          localStorage.setItem('tilewise.' + key, JSON.stringify(all[key]));
        });
        return 1;
      } catch (e) {
        return 0;
      }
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
