// Alerts and action sheets: one layer each over the app, the newest on top.
// A choice is sent to C++ by button index; C++ dismisses the layer.
mergeInto(LibraryManager.library, {
  $TWModals__deps: ['$TWDom', 'tw_choose_modal_button', 'tw_tap_modal_button', 'tw_modal_dismissal_ended',
                    'tw_modal_fully_shown'],
  $TWModals: {
    // How long a dismissed layer fades; C++ takes no input until it has gone.
    fade: 300,
    // How long a new layer is up before a touch may answer it: a second tap
    // of the one that opened it lands before the alert could be read.
    reading: 300,
    // Between the alert's buttons and a button of the screen below.
    clearance: 8,
    layers: null,
    app: null,

    start: function (app) {
      TWModals.layers = new Map();
      TWModals.app = app;
      window.addEventListener('resize', function () {
        requestAnimationFrame(function () { TWModals.layers.forEach(TWModals.place); });
      });
    },

    open: function () { return TWModals.layers.size > 0; },

    show: function (m) {
      var layer = document.createElement('div');
      layer.className = 'modal ' + m.kind;
      var box = TWDom.part(layer, 'div', 'box');
      box.setAttribute('role', m.kind === 'alert' ? 'alertdialog' : 'dialog');
      box.setAttribute('aria-modal', 'true');
      var title = TWDom.part(box, 'h2', 'mt');
      title.id = 'modal-title-' + m.modal;
      title.textContent = m.title;
      if (m.title) box.setAttribute('aria-labelledby', title.id);
      else box.setAttribute('aria-label', m.kind === 'alert' ? '提示' : '選單');
      if (m.message !== undefined) {
        var msg = TWDom.part(box, 'p', 'mm');
        msg.id = 'modal-message-' + m.modal;
        msg.textContent = m.message;
        box.setAttribute('aria-describedby', msg.id);
      }
      var buttons = TWDom.part(box, 'div', 'mbs n' + m.buttons.length);
      m.buttons.forEach(function (t, i) {
        var b = TWDom.part(buttons, 'button', 'mb');
        b.type = 'button';
        b.textContent = t;
        b.dataset.index = i;
        if (i === m.cancel) b.classList.add('cancel');
        if (i === m.destructive) b.classList.add('destructive');
      });
      // The default button: the first that is not the cancel button.
      var first = buttons.querySelector('.mb:not(.cancel)') || buttons.querySelector('.mb');
      layer.twCancel = m.cancel;
      layer.twDefault = first ? Number(first.dataset.index) : -1;
      TWModals.layers.set(m.modal, layer);
      TWModals.app.appendChild(layer);
      if (m.kind === 'alert') TWModals.place(layer);
      TWModals.ready(m.modal, layer);
      // Focus after the frame: the alert is painted first, then the keyboard
      // and the screen reader move into it.
      requestAnimationFrame(function () {
        setTimeout(function () { if (first && first.isConnected) first.focus({ preventScroll: true }); }, 0);
      });
    },

    // Once the layer has faded in and been up for the reading time, C++ lets
    // a touch that begins on it answer it. The mark is for tests to wait on.
    ready: function (id, layer) {
      setTimeout(function () {
        var running = layer.getAnimations ? layer.getAnimations() : [];
        Promise.all(running.map(function (a) { return a.finished.catch(function () {}); })).then(function () {
          requestAnimationFrame(function () {
            if (TWModals.layers.get(id) !== layer) return;
            _tw_modal_fully_shown(id);
            layer.dataset.ready = '';
          });
        });
      }, TWModals.reading);
    },

    // An alert's buttons are kept off the screen's buttons where the screen
    // has room (the box moves up or down, as little as it can, or, where no
    // height is clear, as on a phone on its side, to the left or right), so
    // that a finger tapping a button twice does not land on them.
    place: function (layer) {
      var box = layer.querySelector('.box'), row = layer.querySelector('.mbs');
      if (!box || !row || layer.classList.contains('sheet')) return;
      box.style.transform = '';
      var area = layer.getBoundingClientRect(), b = box.getBoundingClientRect(), r = row.getBoundingClientRect();
      var gap = TWModals.clearance, margin = 12;
      var below = Array.prototype.filter.call(TWModals.app.querySelectorAll('.window .button, .window .pad'), function (el) {
        return !el.closest('[data-covered]');
      }).map(function (el) { return el.getBoundingClientRect(); }).filter(function (o) {
        return o.width > 0 && o.height > 0;
      });
      var clear = function (dx, dy) {
        if (b.top + dy < area.top + margin || b.bottom + dy > area.bottom - margin) return false;
        if (b.left + dx < area.left + margin || b.right + dx > area.right - margin) return false;
        // Side by side they need the gap only once the box moved sideways.
        var side = dx ? gap : 0;
        return below.every(function (o) {
          return o.right + side <= r.left + dx || r.right + dx + side <= o.left ||
            o.bottom + gap <= r.top + dy || r.bottom + dy + gap <= o.top;
        });
      };
      var best = null;
      var nearest = function (moves) {
        moves.forEach(function (m) {
          if (clear(m[0], m[1]) && (best === null || Math.abs(m[0]) + Math.abs(m[1]) < Math.abs(best[0]) + Math.abs(best[1])))
            best = m;
        });
      };
      nearest([[0, 0]]);
      if (best === null) nearest(below.map(function (o) { return [0, o.top - gap - r.bottom]; })
        .concat(below.map(function (o) { return [0, o.bottom + gap - r.top]; })));
      if (best === null) nearest(below.map(function (o) { return [o.left - gap - r.right, 0]; })
        .concat(below.map(function (o) { return [o.right + gap - r.left, 0]; })));
      if (best && (best[0] || best[1])) box.style.transform = 'translate(' + best[0] + 'px, ' + best[1] + 'px)';
    },

    // The layer stays over the app while it fades, so touches meant for its
    // buttons land on it rather than on what lies below.
    hide: function (id) {
      var layer = TWModals.layers.get(id);
      TWModals.layers.delete(id);
      if (!layer) { setTimeout(_tw_modal_dismissal_ended, 0); return; }
      layer.classList.add('leaving');
      var box = layer.querySelector('.box');
      box.removeAttribute('role');
      box.removeAttribute('aria-modal');
      box.setAttribute('aria-hidden', 'true');
      setTimeout(function () { layer.remove(); _tw_modal_dismissal_ended(); }, TWModals.fade);
    },

    // Only the modal C++ answers to (its newest) takes input; the layers
    // under it are marked covered and made inert. The top layer covers the
    // app against touches and its dialog is aria-modal for screen readers;
    // the keyboard is kept inside by keepFocus. Making the whole window
    // inert instead would restyle every view on each alert.
    cover: function (top) {
      TWModals.layers.forEach(function (layer, id) {
        var covered = id !== top;
        if (layer.inert !== covered) layer.inert = covered;
        TWDom.attr(layer, 'data-covered', covered ? '' : null);
      });
    },

    top: function () {
      return Array.from(TWModals.layers.values()).filter(function (l) { return !l.inert; }).pop();
    },

    keepFocus: function (e) {
      var layer = TWModals.top();
      if (!layer) return;
      var buttons = Array.prototype.slice.call(layer.querySelectorAll('.mb'));
      var at = buttons.indexOf(document.activeElement);
      e.preventDefault();
      var next = at < 0 ? 0 : (at + (e.shiftKey ? buttons.length - 1 : 1)) % buttons.length;
      if (buttons[next]) buttons[next].focus();
    },

    // Enter answers with the focused button, or the default one when the
    // focus is elsewhere.
    enter: function (e) {
      var layer = TWModals.top();
      // A held key repeats: its first press may have opened the alert.
      if (!layer || e.isComposing) return;
      e.preventDefault();
      if (e.repeat) return;
      var focused = document.activeElement && document.activeElement.closest && document.activeElement.closest('.mb');
      var index = focused && layer.contains(focused) ? Number(focused.dataset.index) : layer.twDefault;
      if (index >= 0) _tw_choose_modal_button(index);
    },

    escape: function () {
      var layer = TWModals.top();
      if (layer && layer.twCancel >= 0) _tw_choose_modal_button(layer.twCancel);
    },

    // A click with no count comes from a key (or a script), not a finger.
    click: function (button, e) {
      var index = Number(button.dataset.index);
      if (e.detail === 0) _tw_choose_modal_button(index);
      else _tw_tap_modal_button(index);
    }
  }
});
