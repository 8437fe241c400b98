// The player's input: taps, drags, keys and text become the C entries of
// WebEntries.cpp, which refuse what a player could not do. A gesture in
// progress is the only state kept here.
mergeInto(LibraryManager.library, {
  $TWInput__deps: ['$TWDom', '$TWWheels', '$TWTables', '$TWModals', '$TWHistory', 'tw_tap', 'tw_touch_began', 'tw_choose_segment',
                   'tw_toggle_switch', 'tw_tap_row', 'tw_tap_delete_confirmation', 'tw_type_text',
                   'tw_text_buffer', 'tw_press_return', 'tw_enter_background', 'tw_terminate'],
  $TWInput: {
    gesture: null,
    // The click that ends a drag of this element is not a tap.
    dragged: null,
    app: null,

    listen: function (app) {
      TWInput.app = app;
      app.addEventListener('click', TWInput.click);
      app.addEventListener('pointerdown', TWInput.down);
      app.addEventListener('pointermove', TWInput.move);
      // A finger may lift outside the app's column.
      window.addEventListener('pointerup', TWInput.up);
      window.addEventListener('pointercancel', TWInput.cancel);
      document.addEventListener('keydown', TWInput.key);
      app.addEventListener('wheel', function (e) {
        var w = e.target.closest && e.target.closest('.wheel');
        if (w) TWWheels.scroll(e, w);
      }, { passive: false });
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') _tw_enter_background();
      });
      window.addEventListener('pagehide', function () { _tw_terminate(); });
    },

    // The touch areas C++ gives beyond the drawn frames (TouchAreas::of):
    // an invisible pad under each, in its superview, standing for its view.
    padded: null,
    pads: function (list) {
      var seen = new Map();
      list.forEach(function (a) {
        var el = TWDom.els.get(a[0]);
        var box = el && el.parentElement;
        if (!box) return;
        var pad = el.twPad;
        if (!pad) {
          pad = el.twPad = document.createElement('div');
          pad.className = 'pad';
          pad.setAttribute('aria-hidden', 'true');
          pad.twFor = el;
        }
        // Lowest in the superview: whatever is drawn there catches its own touches.
        if (pad.parentElement !== box)
          box.insertBefore(pad, box.firstChild);
        // Every batch sends every area; most are as they were, and a style
        // written again still costs the tap a recalculation.
        var key = a[1] + ',' + a[2] + ',' + a[3] + ',' + a[4];
        if (pad.twArea !== key) {
          pad.twArea = key;
          var s = pad.style;
          s.left = a[1] + 'px'; s.top = a[2] + 'px'; s.width = a[3] + 'px'; s.height = a[4] + 'px';
        }
        seen.set(el, pad);
      });
      (TWInput.padded || new Map()).forEach(function (pad, el) {
        if (!seen.has(el)) { pad.remove(); el.twPad = null; }
      });
      TWInput.padded = seen;
    },

    // A tap on a pad is a tap on its view; beside a segmented control it
    // takes the nearest segment.
    tapPad: function (pad, e) {
      var el = pad.twFor, id = TWDom.vid(el);
      if (el.twKind === 'button') _tw_tap(id);
      else if (el.twKind === 'switch') _tw_toggle_switch(id);
      else if (el.twKind === 'field') el.focus();
      else if (el.twKind === 'segments') {
        var r = el.getBoundingClientRect(), n = el.querySelectorAll(':scope > .sg').length;
        if (!n || r.width <= 0) return;
        var i = Math.floor((e.clientX - r.left) / r.width * n);
        _tw_choose_segment(id, Math.max(0, Math.min(n - 1, i)));
      }
    },

    click: function (e) {
      if (TWDom.applying) return;
      var t = e.target, d = TWInput.dragged;
      TWInput.dragged = null;
      if (d && performance.now() < d.until && d.el.contains(t)) return;
      var modalButton = t.closest('.modal .mb');
      if (modalButton) { TWModals.click(modalButton, e); return; }
      var pad = t.closest('.pad');
      if (pad) { TWInput.tapPad(pad, e); return; }
      var del = t.closest('.del');
      if (del) {
        _tw_tap_delete_confirmation(TWDom.vid(del.closest('.table')), del.twPath[0], del.twPath[1]);
        return;
      }
      var seg = t.closest('.sg');
      if (seg) { _tw_choose_segment(TWDom.vid(seg.parentElement), Number(seg.dataset.seg)); return; }
      var v = t.closest('.v');
      while (v && !/^(button|switch|cell)$/.test(v.twKind)) v = v.parentElement && v.parentElement.closest('.v');
      if (!v) return;
      var id = TWDom.vid(v);
      if (v.twKind === 'button') _tw_tap(id);
      else if (v.twKind === 'switch') _tw_toggle_switch(id);
      else if (v.twPath) _tw_tap_row(TWDom.vid(v.closest('.table')), v.twPath[0], v.twPath[1]);
    },

    down: function (e) {
      _tw_touch_began();
      var t = e.target, pad = t.closest('.pad');
      var button = pad ? pad.twFor.closest('.button') : t.closest('.button');
      if (button && !button.disabled) TWInput.press(button);
      var w = t.closest('.wheel');
      if (w) { TWInput.gesture = TWWheels.down(e, w); return; }
      var cell = t.closest('.cell');
      if (cell) TWInput.gesture = TWTables.down(e, cell);
    },

    move: function (e) {
      var g = TWInput.gesture;
      if (!g || g.id !== e.pointerId) return;
      if (g.kind === 'wheel') TWWheels.move(e, g);
      else TWTables.move(e, g);
    },

    up: function (e) {
      TWInput.unpress();
      var g = TWInput.gesture;
      if (!g || g.id !== e.pointerId) return;
      TWInput.gesture = null;
      var dragged = g.kind === 'wheel' ? TWWheels.dragged(e, g) : g.swiped;
      if (dragged) TWInput.dragged = { el: g.kind === 'wheel' ? g.wheel : g.cell, until: performance.now() + 350 };
      if (g.kind === 'wheel') TWWheels.up(e, g);
    },

    cancel: function (e) {
      TWInput.unpress();
      var g = TWInput.gesture;
      TWInput.gesture = null;
      if (g && g.kind === 'wheel') TWWheels.cancel(g);
    },

    // The pressed look is put on in the next frame's callback, which that
    // frame draws as it would have drawn the class added at once. A tap
    // whose finger lifts before it (most taps) changes no style at all:
    // each of the browser's hit tests between the finger's events and the
    // click would otherwise lay the page out again, the pressed look on and
    // then off, all of it before the tap's own work begins.
    pressing: null,
    press: function (button) {
      TWInput.pressing = button;
      requestAnimationFrame(function () {
        if (TWInput.pressing === button && !button.disabled) button.classList.add('pressed');
      });
    },

    unpress: function () {
      TWInput.pressing = null;
      TWInput.app.querySelectorAll('.pressed').forEach(function (b) { b.classList.remove('pressed'); });
    },

    key: function (e) {
      var w = e.target.closest && e.target.closest('.wheel');
      if (w) { TWWheels.key(e, w); return; }
      if (TWModals.open()) {
        if (e.key === 'Tab') TWModals.keepFocus(e);
        // Handled here, so no close watcher answers the same key again.
        else if (e.key === 'Escape') { e.preventDefault(); TWModals.escape(); }
        else if (e.key === 'Enter') TWModals.enter(e);
        return;
      }
      // Escape is the keyboard's Back on a screen laid over the counter.
      if (e.key === 'Escape') { e.preventDefault(); TWHistory.escape(); return; }
      var cell = e.target.closest && e.target.closest('.cell');
      if (cell) TWTables.key(e, cell);
    },

    // The page's text goes to C++ whole, as the field shows it, except while
    // an input method is still composing a character.
    listenField: function (el) {
      el.addEventListener('compositionstart', function () { el.twComposing = true; });
      el.addEventListener('compositionend', function () { el.twComposing = false; TWInput.sendText(el); });
      el.addEventListener('input', function (e) { if (!e.isComposing && !el.twComposing) TWInput.sendText(el); });
      el.addEventListener('focus', function () { if (!TWDom.applying) _tw_tap(TWDom.vid(el)); });
      el.addEventListener('keydown', function (e) {
        if (e.key !== 'Enter' || e.isComposing || el.twComposing) return;
        e.preventDefault();
        _tw_press_return(TWDom.vid(el));
      });
    },

    // The text goes through C++'s buffer as UTF-8 with its byte length.
    sendText: function (el) {
      if (TWDom.applying) return;
      var text = el.value, length = lengthBytesUTF8(text);
      var buffer = _tw_text_buffer(length + 1);
      stringToUTF8(text, buffer, length + 1);
      _tw_type_text(TWDom.vid(el), buffer, length);
    }
  }
});
