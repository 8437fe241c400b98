// The JavaScript half of the DOM backend. C++ hands over one batch per event
// (DomRenderer::flush); this file turns it into elements and turns the
// player's touches back into the C entries of WebEntries.cpp. It holds
// element handles and the transient state of a gesture in progress, never a
// copy of what the views show: that is read from the batch, and the titles of
// picker rows are asked for as they scroll into sight.
mergeInto(LibraryManager.library, {
  $TW__deps: ['$FS'],
  $TW: {
    // Filled in start(): the library keeps plain data only.
    els: null,
    modals: null,
    urls: null,
    root: null,
    app: null,
    applying: false,
    started: false,
    pickerRow: 36,
    wakeLock: null,
    gesture: null,
    // The click that ends a drag of this element is not a tap.
    dragged: null,

    start: function () {
      if (TW.started) return;
      TW.started = true;
      TW.els = new Map();
      TW.modals = new Map();
      TW.urls = new Map();
      TW.app = document.getElementById('app');
      TW.listen();
    },

    apply: function (batch) {
      TW.start();
      TW.applying = true;
      try {
        var views = batch.views || [], events = batch.events || [];
        views.forEach(TW.update);
        events.forEach(function (e) {
          if ('detach' in e) TW.detach(e.detach);
          else if ('destroy' in e) TW.destroy(e.destroy);
        });
        var boxes = new Set();
        views.forEach(function (op) {
          var el = TW.els.get(op.id);
          if (op.kids && el) { TW.order(el, op.kids); boxes.add(el.twKids); }
          if (el && (op.f || 'h' in op) && el.parentElement) boxes.add(el.parentElement);
        });
        boxes.forEach(TW.cover);
        if ('root' in batch) TW.showRoot(batch.root);
        events.forEach(function (e) {
          if ('modal' in e) TW.showModal(e);
          else if ('unmodal' in e) TW.hideModal(e.unmodal);
          else if ('focus' in e) TW.focus(e.focus);
        });
      } finally {
        TW.applying = false;
      }
      if (!document.documentElement.hasAttribute('data-shown') && TW.root)
        document.documentElement.setAttribute('data-shown', String(performance.now()));
    },

    // ---- elements -------------------------------------------------------
    create: function (id, kind) {
      var tag = { button: 'button', field: 'input', 'switch': 'button' }[kind] || 'div';
      var el = document.createElement(tag);
      el.className = 'v ' + kind;
      el.dataset.vid = id;
      el.twKind = kind;
      el.twKids = el;
      if (tag === 'button') el.type = 'button';
      TW.build[kind] && TW.build[kind](el);
      TW.els.set(id, el);
      return el;
    },

    part: function (parent, tag, cls) {
      var e = document.createElement(tag);
      e.className = cls;
      parent.appendChild(e);
      return e;
    },

    build: {
      button: function (el) {
        el.twBgN = TW.part(el, 'span', 'bg bn');
        el.twBgP = TW.part(el, 'span', 'bg bp');
        el.twTN = TW.part(el, 'span', 't tn');
        el.twTP = TW.part(el, 'span', 't tp');
      },
      label: function (el) { el.twText = TW.part(el, 'span', 'lt'); },
      segments: function (el) { el.setAttribute('role', 'radiogroup'); },
      picker: function (el) { el.twWheels = []; },
      table: function (el) {
        el.twKids = TW.part(el, 'div', 'tc');
        el.twHeads = TW.part(el.twKids, 'div', 'heads');
        el.addEventListener('scroll', function () { TW.scrolled(el); }, { passive: true });
      },
      field: function (el) {
        el.type = 'text';
        el.autocomplete = 'off';
        el.twKids = null;
        TW.listenField(el);
      },
      'switch': function (el) {
        el.setAttribute('role', 'switch');
        TW.part(el, 'span', 'knob');
      },
      image: function (el) { el.twKids = el; }
    },

    update: function (op) {
      var el = TW.els.get(op.id) || TW.create(op.id, op.k);
      if (op.f) {
        var s = el.style;
        s.left = op.f[0] + 'px'; s.top = op.f[1] + 'px';
        s.width = op.f[2] + 'px'; s.height = op.f[3] + 'px';
      }
      if ('h' in op) el.hidden = op.h;
      if ('cls' in op) {
        TW.look(el, op);
        var draw = TW.draw[el.twKind];
        if (draw) draw(el, op);
      }
    },

    look: function (el, op) {
      el.dataset.class = op.cls;
      TW.attr(el, 'data-tag', op.tag ? String(op.tag) : null);
      TW.attr(el, 'data-outlet', op.out || null);
      el.style.backgroundColor = op.bg || '';
      el.style.opacity = op.a < 1 ? String(op.a) : '';
      el.classList.toggle('noui', !op.ui);
      if ('en' in op) {
        if (el.tagName === 'BUTTON' || el.tagName === 'INPUT') el.disabled = !op.en;
        else TW.attr(el, 'aria-disabled', op.en ? null : 'true');
      }
      TW.layers(el, op.ly || []);
    },

    attr: function (el, name, value) {
      if (value === null || value === undefined) el.removeAttribute(name);
      else if (el.getAttribute(name) !== value) el.setAttribute(name, value);
    },

    layers: function (el, layers) {
      if (!layers.length && !el.twLayers) return;
      if (!el.twLayers) {
        el.twLayers = document.createElement('div');
        el.twLayers.className = 'ly';
        el.insertBefore(el.twLayers, el.firstChild);
      }
      el.twLayers.replaceChildren();
      layers.forEach(function (l) {
        var d = TW.part(el.twLayers, 'div', 'gl');
        d.style.left = l.f[0] + 'px'; d.style.top = l.f[1] + 'px';
        d.style.width = l.f[2] + 'px'; d.style.height = l.f[3] + 'px';
        var angle = Math.atan2(l.e[0] - l.s[0], -(l.e[1] - l.s[1])) * 180 / Math.PI;
        if (l.c.length === 1) l.c = [l.c[0], l.c[0]];
        if (l.c.length) d.style.backgroundImage = 'linear-gradient(' + angle + 'deg, ' + l.c.join(', ') + ')';
      });
    },

    font: function (el, op) {
      el.style.fontSize = op.fs + 'px';
      el.style.fontWeight = op.b ? 'bold' : '';
    },

    // An image from the bundle's file system, as a data address: a blob
    // address costs a round trip to the browser for each image at start. A
    // stretchable one keeps its caps and stretches the pixel after them.
    image: function (target, img) {
      var s = target.style;
      if (!img) {
        s.borderImageSource = ''; s.backgroundImage = ''; s.borderWidth = '';
        return;
      }
      var url = 'url("' + TW.url(img.p) + '")';
      if (!img.l && !img.t) {
        s.borderImageSource = ''; s.borderWidth = '0';
        s.backgroundImage = url;
        return;
      }
      var right = img.l ? Math.max(0, img.w - img.l - 1) : 0;
      var bottom = img.t ? Math.max(0, img.h - img.t - 1) : 0;
      s.backgroundImage = '';
      s.borderStyle = 'solid';
      s.borderWidth = img.t + 'px ' + right + 'px ' + bottom + 'px ' + img.l + 'px';
      s.borderImageSource = url;
      s.borderImageSlice = img.t + ' ' + right + ' ' + bottom + ' ' + img.l + ' fill';
    },

    url: function (path) {
      var url = TW.urls.get(path);
      if (url) return url;
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { bytes = new Uint8Array(0); }
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      var type = /\.gif$/i.test(path) ? 'image/gif' : 'image/png';
      url = 'data:' + type + ';base64,' + btoa(text);
      TW.urls.set(path, url);
      return url;
    },

    draw: {
      button: function (el, op) {
        el.twTN.textContent = op.n.t;
        el.twTP.textContent = op.p.t;
        el.twTN.style.color = op.n.c;
        el.twTP.style.color = op.p.c;
        TW.image(el.twBgN, op.n.i);
        TW.image(el.twBgP, op.p.i);
        el.classList.toggle('hl', op.hl);
        TW.attr(el, 'aria-pressed', op.hl ? 'true' : null);
        TW.attr(el, 'aria-label', op.n.t ? null : (op.out || 'button ' + (op.tag || '')));
        TW.font(el, op);
      },
      label: function (el, op) {
        el.twText.textContent = op.t;
        el.style.color = op.c;
        el.style.justifyContent = { left: 'flex-start', center: 'center', right: 'flex-end' }[op.al];
        el.style.textAlign = op.al;
        el.classList.toggle('wrap', op.nl !== 1);
        TW.font(el, op);
      },
      segments: function (el, op) {
        var n = op.segs.length;
        while (el.twKids.querySelectorAll(':scope > .sg').length > n)
          el.removeChild(el.querySelector(':scope > .sg:last-of-type'));
        var segs = el.querySelectorAll(':scope > .sg');
        for (var i = segs.length; i < n; ++i) {
          var b = document.createElement('button');
          b.type = 'button';
          b.className = 'sg';
          b.setAttribute('role', 'radio');
          b.dataset.seg = i;
          el.appendChild(b);
        }
        segs = el.querySelectorAll(':scope > .sg');
        segs.forEach(function (b, i) {
          b.textContent = op.segs[i];
          b.style.width = (100 / n) + '%';
          b.style.left = (100 * i / n) + '%';
          b.setAttribute('aria-checked', i === op.sel ? 'true' : 'false');
          b.disabled = op.en === false;
        });
      },
      picker: function (el, op) {
        el.twRows = op.n;
        el.twSel = op.sel;
        while (el.twWheels.length > op.n.length) el.removeChild(el.twWheels.pop());
        while (el.twWheels.length < op.n.length) el.twWheels.push(TW.makeWheel(el, el.twWheels.length));
        el.twWheels.forEach(function (w, c) {
          w.style.width = (100 / op.n.length) + '%';
          w.style.left = (100 * c / op.n.length) + '%';
          TW.drawWheel(el, c, op.sel[c], true);
        });
      },
      table: function (el, op) {
        el.twKids.style.height = op.ch + 'px';
        el.twHeads.replaceChildren();
        op.hd.forEach(function (h) {
          var d = TW.part(el.twHeads, 'div', 'th');
          d.setAttribute('role', 'heading');
          d.setAttribute('aria-level', '2');
          d.style.top = h.y + 'px';
          d.textContent = h.t;
        });
        if (el.twDelete) { el.twDelete.remove(); el.twDelete = null; }
        if (op.ed) {
          var b = TW.part(el.twKids, 'button', 'del');
          b.type = 'button';
          b.textContent = op.ed.t;
          b.style.top = op.ed.y + 'px';
          b.style.height = op.rh + 'px';
          b.twPath = [op.ed.s, op.ed.r];
          el.twDelete = b;
        }
        el.twSel = op.sel;
        el.querySelectorAll('.cell').forEach(function (c) { TW.markCell(el, c); });
      },
      cell: function (el, op) {
        el.twPath = op.path;
        el.twSelectable = op.ss !== 0;
        var table = el.parentElement && el.parentElement.parentElement;
        if (table && table.twSel !== undefined) TW.markCell(table, el);
      },
      field: function (el, op) {
        if (document.activeElement !== el && !el.twComposing && el.value !== op.v) el.value = op.v;
        el.placeholder = op.ph;
        TW.attr(el, 'aria-label', op.ph || op.out || '文字');
        el.style.color = op.c;
        el.style.textAlign = op.al;
        el.dataset.border = op.bs;
        TW.font(el, op);
      },
      'switch': function (el, op) {
        el.setAttribute('aria-checked', op.on ? 'true' : 'false');
        TW.attr(el, 'aria-label', op.out || 'switch');
      },
      image: function (el, op) { TW.image(el, op.i); }
    },

    markCell: function (table, cell) {
      var sel = table.twSel, p = cell.twPath;
      cell.classList.toggle('selected', !!(sel && p && cell.twSelectable && sel[0] === p[0] && sel[1] === p[1]));
    },

    order: function (el, kids) {
      if (!el || !el.twKids) return;
      var box = el.twKids, keep = new Set();
      kids.forEach(function (id) {
        var kid = TW.els.get(id);
        if (!kid) return;
        keep.add(kid);
        box.appendChild(kid);
      });
      Array.prototype.slice.call(box.children).forEach(function (c) {
        if (c.dataset && c.dataset.vid && !keep.has(c)) c.remove();
      });
    },

    // A screen laid over others hides them from touch and from screen
    // readers alike: a view wholly under an opaque later sibling is inert.
    cover: function (box) {
      if (!box) return;
      var kids = Array.prototype.filter.call(box.children, function (c) { return c.dataset && c.dataset.vid; });
      var rects = kids.map(TW.rectOf);
      kids.forEach(function (kid, i) {
        var covered = false;
        for (var j = i + 1; j < kids.length && !covered; ++j)
          covered = !kids[j].hidden && TW.opaque(kids[j]) && TW.inside(rects[i], rects[j]);
        if (kid.inert !== covered) kid.inert = covered;
      });
    },

    rectOf: function (el) {
      var s = el.style;
      return [parseFloat(s.left) || 0, parseFloat(s.top) || 0, parseFloat(s.width) || 0, parseFloat(s.height) || 0];
    },

    inside: function (a, b) {
      return a[0] >= b[0] && a[1] >= b[1] && a[0] + a[2] <= b[0] + b[2] && a[1] + a[3] <= b[1] + b[3];
    },

    opaque: function (el) { return el.style.backgroundColor.indexOf('rgb(') === 0; },

    detach: function (id) {
      var el = TW.els.get(id);
      if (el) el.remove();
    },

    destroy: function (id) {
      var el = TW.els.get(id);
      if (!el) return;
      el.remove();
      TW.els.delete(id);
    },

    showRoot: function (id) {
      var el = TW.els.get(id);
      if (!el) return;
      if (TW.root && TW.root !== el) TW.root.remove();
      TW.root = el;
      el.classList.add('window');
      TW.app.insertBefore(el, TW.app.firstChild);
    },

    focus: function (id) {
      var el = id ? TW.els.get(id) : null;
      if (el && el.tagName === 'INPUT') {
        if (document.activeElement !== el) el.focus();
      } else if (document.activeElement && document.activeElement.tagName === 'INPUT') {
        document.activeElement.blur();
      }
    },

    // ---- picker -----------------------------------------------------------
    makeWheel: function (picker, c) {
      var w = TW.part(picker, 'div', 'wheel');
      w.setAttribute('role', 'spinbutton');
      w.tabIndex = 0;
      w.setAttribute('aria-label', '總分 ' + (c + 1));
      w.twComponent = c;
      w.twRowEls = [];
      TW.part(w, 'div', 'band');
      return w;
    },

    title: function (picker, c, row) {
      return UTF8ToString(_tw_picker_title(Number(picker.dataset.vid), c, row));
    },

    // pos: the row at the centre, fractional while a finger drags.
    drawWheel: function (picker, c, pos, settled) {
      var w = picker.twWheels[c], n = picker.twRows[c], rh = TW.pickerRow;
      var h = parseFloat(picker.style.height) || w.clientHeight || 216;
      var reach = Math.ceil(h / 2 / rh) + 1, centre = Math.round(pos);
      var first = Math.max(0, centre - reach), last = Math.min(n - 1, centre + reach);
      var count = Math.max(0, last - first + 1);
      while (w.twRowEls.length > count) w.removeChild(w.twRowEls.pop());
      while (w.twRowEls.length < count) w.twRowEls.push(TW.part(w, 'div', 'row'));
      for (var i = 0; i < count; ++i) {
        var r = first + i, e = w.twRowEls[i];
        if (e.twRow !== r) { e.twRow = r; e.textContent = TW.title(picker, c, r); }
        e.style.transform = 'translateY(' + (h / 2 - rh / 2 + (r - pos) * rh) + 'px)';
        e.classList.toggle('on', settled && r === centre);
      }
      if (settled) {
        var text = n > 0 ? TW.title(picker, c, centre) : '';
        var value = Number(text);
        TW.attr(w, 'aria-valuenow', text !== '' && !isNaN(value) ? String(value) : null);
        TW.attr(w, 'aria-valuetext', text);
        w.dataset.row = centre;
      }
    },

    settleWheel: function (picker, c, pos) {
      var n = picker.twRows[c];
      var row = Math.max(0, Math.min(n - 1, Math.round(pos)));
      if (row !== picker.twSel[c]) _tw_turn_wheel(Number(picker.dataset.vid), c, row);
      else TW.drawWheel(picker, c, row, true);
    },

    wheelDown: function (e, w) {
      var picker = w.parentElement;
      w.setPointerCapture && w.setPointerCapture(e.pointerId);
      TW.gesture = { kind: 'wheel', wheel: w, picker: picker, c: w.twComponent, y0: e.clientY,
                     base: picker.twSel[w.twComponent], pos: picker.twSel[w.twComponent], id: e.pointerId,
                     lastY: e.clientY, lastT: e.timeStamp, v: 0 };
    },

    wheelMove: function (e, g) {
      var dt = Math.max(1, e.timeStamp - g.lastT);
      g.v = 0.8 * ((e.clientY - g.lastY) / dt) + 0.2 * g.v;
      g.lastY = e.clientY; g.lastT = e.timeStamp;
      g.pos = g.base - (e.clientY - g.y0) / TW.pickerRow;
      TW.drawWheel(g.picker, g.c, g.pos, false);
    },

    wheelUp: function (e, g) {
      // A flick carries on for about a tenth of a second; a finger that
      // rested before it lifted stops where it is.
      var fling = e.timeStamp - g.lastT > 60 ? 0 : -g.v * 100 / TW.pickerRow;
      TW.settleWheel(g.picker, g.c, g.pos + fling);
    },

    wheelKey: function (e, w) {
      var step = { ArrowUp: -1, ArrowDown: 1, PageUp: -5, PageDown: 5 }[e.key];
      if (!step) return;
      e.preventDefault();
      var picker = w.parentElement;
      TW.settleWheel(picker, w.twComponent, picker.twSel[w.twComponent] + step);
    },

    wheelScroll: function (e, w) {
      e.preventDefault();
      var picker = w.parentElement, c = w.twComponent;
      var g = w.twScroll || (w.twScroll = { pos: picker.twSel[c] });
      g.pos += e.deltaY / TW.pickerRow;
      TW.drawWheel(picker, c, g.pos, false);
      clearTimeout(g.timer);
      g.timer = setTimeout(function () { w.twScroll = null; TW.settleWheel(picker, c, g.pos); }, 150);
    },

    // ---- table ------------------------------------------------------------
    scrolled: function (table) {
      if (table.twScrollPending) return;
      table.twScrollPending = true;
      requestAnimationFrame(function () {
        table.twScrollPending = false;
        _tw_table_scrolled(Number(table.dataset.vid));
      });
    },

    cellDown: function (e, cell) {
      TW.gesture = { kind: 'cell', cell: cell, table: cell.closest('.table'), x0: e.clientX, y0: e.clientY,
                     id: e.pointerId, swiped: false };
    },

    // A leftward drag along the row reveals its button, by finger or mouse.
    cellMove: function (e, g) {
      var dx = e.clientX - g.x0, dy = e.clientY - g.y0;
      if (g.swiped || dx > -30 || Math.abs(dy) > Math.abs(dx) / 2 || !g.cell.twPath) return;
      g.swiped = true;
      _tw_swipe_row(Number(g.table.dataset.vid), g.cell.twPath[0], g.cell.twPath[1]);
    },

    // ---- modal layers -----------------------------------------------------
    showModal: function (m) {
      var layer = document.createElement('div');
      layer.className = 'modal ' + m.kind;
      var box = TW.part(layer, 'div', 'box');
      box.setAttribute('role', m.kind === 'alert' ? 'alertdialog' : 'dialog');
      box.setAttribute('aria-modal', 'true');
      var title = TW.part(box, 'h2', 'mt');
      title.id = 'modal-title-' + m.modal;
      title.textContent = m.title;
      if (m.title) box.setAttribute('aria-labelledby', title.id);
      else box.setAttribute('aria-label', m.kind === 'alert' ? '提示' : '選單');
      if (m.message !== undefined) {
        var msg = TW.part(box, 'p', 'mm');
        msg.id = 'modal-message-' + m.modal;
        msg.textContent = m.message;
        box.setAttribute('aria-describedby', msg.id);
      }
      var buttons = TW.part(box, 'div', 'mbs n' + m.buttons.length);
      m.buttons.forEach(function (t, i) {
        var b = TW.part(buttons, 'button', 'mb');
        b.type = 'button';
        b.textContent = t;
        b.dataset.index = i;
        if (i === m.cancel) b.classList.add('cancel');
        if (i === m.destructive) b.classList.add('destructive');
      });
      layer.twCancel = m.cancel;
      TW.modals.set(m.modal, layer);
      TW.app.appendChild(layer);
      TW.inert();
      // Focus after the frame: the alert is painted first, then the keyboard
      // and the screen reader move into it.
      var first = buttons.querySelector('.mb:not(.cancel)') || buttons.querySelector('.mb');
      requestAnimationFrame(function () {
        setTimeout(function () { if (first && first.isConnected) first.focus({ preventScroll: true }); }, 0);
      });
    },

    hideModal: function (id) {
      var layer = TW.modals.get(id);
      if (layer) layer.remove();
      TW.modals.delete(id);
      TW.inert();
    },

    // The layer covers the app against touches and its dialog is aria-modal
    // for screen readers; the keyboard is kept inside by keepFocus. Making
    // the whole window inert instead would restyle every view on each alert.
    inert: function () {
      var layers = Array.from(TW.modals.values());
      layers.forEach(function (l, i) { l.inert = i < layers.length - 1; });
    },

    keepFocus: function (e) {
      var layer = Array.from(TW.modals.values()).pop();
      var buttons = Array.prototype.slice.call(layer.querySelectorAll('.mb'));
      var at = buttons.indexOf(document.activeElement);
      e.preventDefault();
      var next = at < 0 ? 0 : (at + (e.shiftKey ? buttons.length - 1 : 1)) % buttons.length;
      if (buttons[next]) buttons[next].focus();
    },

    // ---- input ------------------------------------------------------------
    listen: function () {
      var app = TW.app;
      app.addEventListener('click', TW.click);
      app.addEventListener('pointerdown', TW.down);
      app.addEventListener('pointermove', TW.move);
      // A finger may lift outside the app's column.
      window.addEventListener('pointerup', TW.up);
      window.addEventListener('pointercancel', TW.cancel);
      document.addEventListener('keydown', TW.key);
      app.addEventListener('wheel', function (e) {
        var w = e.target.closest && e.target.closest('.wheel');
        if (w) TW.wheelScroll(e, w);
      }, { passive: false });
      document.addEventListener('visibilitychange', function () {
        if (document.visibilityState === 'hidden') _tw_enter_background();
        else if (_tw_idle_timer_disabled()) TW.wake(true);
      });
      window.addEventListener('pagehide', function () { _tw_terminate(); });
    },

    click: function (e) {
      if (TW.applying) return;
      var t = e.target, d = TW.dragged;
      TW.dragged = null;
      if (d && performance.now() < d.until && d.el.contains(t)) return;
      var modalButton = t.closest('.modal .mb');
      if (modalButton) { _tw_choose_modal_button(Number(modalButton.dataset.index)); return; }
      var del = t.closest('.del');
      if (del) {
        _tw_tap_delete_confirmation(Number(del.closest('.table').dataset.vid), del.twPath[0], del.twPath[1]);
        return;
      }
      var seg = t.closest('.sg');
      if (seg) { _tw_choose_segment(Number(seg.parentElement.dataset.vid), Number(seg.dataset.seg)); return; }
      var v = t.closest('.v');
      while (v && !/^(button|switch|cell)$/.test(v.twKind)) v = v.parentElement && v.parentElement.closest('.v');
      if (!v) return;
      var id = Number(v.dataset.vid);
      if (v.twKind === 'button') _tw_tap(id);
      else if (v.twKind === 'switch') _tw_toggle_switch(id);
      else if (v.twPath) _tw_tap_row(Number(v.closest('.table').dataset.vid), v.twPath[0], v.twPath[1]);
    },

    down: function (e) {
      var t = e.target;
      var button = t.closest('.button');
      if (button && !button.disabled) button.classList.add('pressed');
      var w = t.closest('.wheel');
      if (w) { TW.wheelDown(e, w); return; }
      var cell = t.closest('.cell');
      if (cell) TW.cellDown(e, cell);
    },

    move: function (e) {
      var g = TW.gesture;
      if (!g || g.id !== e.pointerId) return;
      if (g.kind === 'wheel') TW.wheelMove(e, g);
      else TW.cellMove(e, g);
    },

    up: function (e) {
      TW.unpress();
      var g = TW.gesture;
      if (!g || g.id !== e.pointerId) return;
      TW.gesture = null;
      var dragged = g.kind === 'wheel' ? Math.abs(e.clientY - g.y0) > 4 : g.swiped;
      if (dragged) TW.dragged = { el: g.kind === 'wheel' ? g.wheel : g.cell, until: performance.now() + 350 };
      if (g.kind === 'wheel') TW.wheelUp(e, g);
    },

    cancel: function (e) {
      TW.unpress();
      var g = TW.gesture;
      TW.gesture = null;
      if (g && g.kind === 'wheel') TW.settleWheel(g.picker, g.c, g.base);
    },

    unpress: function () {
      TW.app.querySelectorAll('.pressed').forEach(function (b) { b.classList.remove('pressed'); });
    },

    key: function (e) {
      var w = e.target.closest && e.target.closest('.wheel');
      if (w) { TW.wheelKey(e, w); return; }
      if (e.key === 'Tab' && TW.modals.size) { TW.keepFocus(e); return; }
      if (e.key === 'Escape' && TW.modals.size) {
        var layer = Array.from(TW.modals.values()).pop();
        if (layer.twCancel >= 0) _tw_choose_modal_button(layer.twCancel);
      }
    },

    // The page's text goes to C++ whole, as the field shows it, except while
    // an input method is still composing a character.
    listenField: function (el) {
      el.addEventListener('compositionstart', function () { el.twComposing = true; });
      el.addEventListener('compositionend', function () { el.twComposing = false; TW.sendText(el); });
      el.addEventListener('input', function (e) { if (!e.isComposing && !el.twComposing) TW.sendText(el); });
      el.addEventListener('focus', function () { if (!TW.applying) _tw_tap(Number(el.dataset.vid)); });
      el.addEventListener('keydown', function (e) {
        if (e.key !== 'Enter' || e.isComposing || el.twComposing) return;
        e.preventDefault();
        _tw_press_return(Number(el.dataset.vid));
      });
    },

    sendText: function (el) {
      if (TW.applying) return;
      ccall('tw_type_text', 'number', ['number', 'string'], [Number(el.dataset.vid), el.value]);
    },

    // ---- services -----------------------------------------------------------
    wake: function (wanted) {
      TW.wakeWanted = wanted;
      if (!wanted) {
        if (TW.wakeLock) TW.wakeLock.release().catch(function () {});
        TW.wakeLock = null;
        return;
      }
      if (TW.wakeLock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
      navigator.wakeLock.request('screen').then(function (lock) {
        TW.wakeLock = lock;
        document.documentElement.setAttribute('data-wake-lock', 'held');
        lock.addEventListener('release', function () {
          if (TW.wakeLock === lock) TW.wakeLock = null;
          document.documentElement.setAttribute('data-wake-lock', 'released');
        });
      }).catch(function () {
        document.documentElement.setAttribute('data-wake-lock', 'refused');
      });
    }
  },

  tw_dom_apply__deps: ['$TW'],
  tw_dom_apply: function (batch, length) {
    TW.apply(JSON.parse(UTF8ToString(batch, length)));
  },

  tw_dom_scroll_top__deps: ['$TW'],
  tw_dom_scroll_top: function (id) {
    TW.start();
    var el = TW.els.get(id);
    return el ? el.scrollTop : 0;
  },

  tw_dom_wake_lock__deps: ['$TW'],
  tw_dom_wake_lock: function (wanted) { TW.wake(!!wanted); },

  // The column the app is drawn in is as tall as the viewport (styles.css).
  tw_dom_viewport_height: function () {
    var app = document.getElementById('app');
    return (app && app.clientHeight) || window.innerHeight || 0;
  },

  tw_dom_open_url: function (url) {
    window.open(UTF8ToString(url), '_blank', 'noopener');
  },

  tw_dom_persist: function () {
    if (Module.tilewisePersist) Module.tilewisePersist();
  }
});
