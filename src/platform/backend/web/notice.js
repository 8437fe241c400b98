// The one line of notices at the top of the page. Each kind stays until
// what it reports is over; a later kind replaces an earlier one.
mergeInto(LibraryManager.library, {
  $TWNotice: {
    kind: null,
    texts: {
      elsewhere: 'Tilewise 已在另一個分頁或視窗中開啟。關閉那邊後，本頁會自動接手。',
      unreadable: '無法讀取裝置上已儲存的紀錄。為免覆蓋舊紀錄，這次的變更不會儲存。',
      memory: '此瀏覽器不讓 Tilewise 在裝置上保存紀錄，這次的紀錄只保留到關閉本頁為止。',
      damaged: '裝置上的紀錄檔已損壞，無法開啟。它不會被覆蓋：可以下載它，或把它另外保留並開始新的紀錄。',
      unsaved: '紀錄未能儲存到裝置：',
      rolledBack: '剛才的變更未能記錄，畫面顯示的是裝置上已有的紀錄。',
      newVersion: '有新版本，重新載入？'
    },
    reasons: {
      stalled: '瀏覽器沒有在時限內完成儲存，正在重試。',
      deleted: '裝置上的紀錄被另一個頁面刪除了。下次記錄時會把整份紀錄再存一次。',
      full: '裝置的儲存空間已滿。下次記錄時會再試。',
      blocked: '瀏覽器封鎖了儲存空間。下次記錄時會再試。',
      closed: '瀏覽器關閉了儲存空間。下次記錄時會再試。'
    },

    show: function (kind, reason, actions) {
      var el = document.getElementById('notice');
      if (!el) return;
      TWNotice.kind = kind;
      el.textContent = TWNotice.texts[kind] + (reason ? TWNotice.reasons[reason] || '' : '');
      (actions || []).forEach(function (action) {
        var button = document.createElement('button');
        button.type = 'button';
        button.className = 'notice-action';
        button.textContent = action.label;
        button.addEventListener('click', action.act);
        el.appendChild(button);
      });
      el.hidden = false;
      el.dataset.kind = kind;
      el.dataset.reason = reason || '';
    },

    // A failed save of the store or of the preferences: the notice stays
    // until every source that failed has saved again.
    failing: {},
    failed: function (source, reason) {
      TWNotice.failing[source] = reason;
      TWNotice.show('unsaved', reason);
    },
    recovered: function (source) {
      if (!(source in TWNotice.failing)) return;
      delete TWNotice.failing[source];
      var left = Object.keys(TWNotice.failing);
      if (left.length) TWNotice.show('unsaved', TWNotice.failing[left[0]]);
      else TWNotice.clear('unsaved');
    },

    // A change the app could not record: shown over a failed save, never over
    // what keeps the store from being used; once a later change was
    // recorded, a failed save still failing shows again.
    rolledBack: function (on) {
      var kind = TWNotice.kind;
      if (on) {
        if (kind === null || kind === 'unsaved' || kind === 'rolledBack') TWNotice.show('rolledBack');
        return;
      }
      if (kind !== 'rolledBack') return;
      var left = Object.keys(TWNotice.failing);
      if (left.length) TWNotice.show('unsaved', TWNotice.failing[left[0]]);
      else TWNotice.clear('rolledBack');
    },

    // Clears the notice only if it still reports `kind`.
    clear: function (kind) {
      var el = document.getElementById('notice');
      if (!el || TWNotice.kind !== kind) return;
      TWNotice.kind = null;
      el.textContent = '';
      el.hidden = true;
      el.dataset.kind = '';
      el.dataset.reason = '';
    }
  },

  tw_store_rolled_back__deps: ['$TWNotice'],
  tw_store_rolled_back: function (rolledBack) { TWNotice.rolledBack(!!rolledBack); }
});
