// The web side of the games kept: sharing a text, handing a file to the
// player, and picking one. C++ decides what to share, save or read and what
// to tell the player; this only reaches the browser's services.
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
  },

  // A share of the file where the browser shares files, else a download.
  // The bytes are lent for the call only.
  tw_save_file: function (data, length, name, nameLength, mime, mimeLength) {
    var bytes = HEAPU8.slice(data, data + length);
    var fileName = UTF8ToString(name, nameLength);
    var type = UTF8ToString(mime, mimeLength);
    var blob = new Blob([bytes], { type: type });
    if (typeof File === 'function' && navigator.canShare && navigator.share) {
      var file = new File([blob], fileName, { type: type });
      if (navigator.canShare({ files: [file] })) {
        navigator.share({ files: [file], title: fileName }).catch(function () {});
        return 1;
      }
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = fileName;
    link.rel = 'noopener';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    return 1;
  },

  // The file goes whole to /tmp/tilewise-chosen for tw_file_chosen; C++
  // checks it before anything else reads it.
  tw_choose_file__deps: ['$TWFiles', 'tw_file_chosen'],
  tw_choose_file: function () {
    var input = document.getElementById('tw-file');
    if (!input) {
      input = document.createElement('input');
      input.type = 'file';
      input.id = 'tw-file';
      input.hidden = true;
      input.setAttribute('aria-label', '選擇備份檔');
      document.body.appendChild(input);
      input.addEventListener('change', function () {
        var file = input.files && input.files[0];
        input.value = '';
        if (!file) return;
        file.arrayBuffer().then(function (buffer) {
          TWFiles.write('/tmp/tilewise-chosen', new Uint8Array(buffer));
          _tw_file_chosen();
        });
      });
    }
    input.click();
  }
});
