// The web side of the games kept: sharing a text. C++ decides what to share
// and what to tell the player; this only reaches the browser's services.
mergeInto(LibraryManager.library, {
  // 2: handed to the share sheet, 1: copied to the clipboard, 0: neither.
  tw_share_text: function (ptr, length) {
    var text = UTF8ToString(ptr, length);
    if (navigator.share) {
      navigator.share({ text: text }).catch(function () {});
      return 2;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function () {});
      return 1;
    }
    return 0;
  }
});
