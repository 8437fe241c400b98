// The wheels of a picker: drawn from the counts, selections and titles of
// the batch, which carries the rows around each selection; a row a finger
// drags into sight beyond them is asked of C++, so a wheel of any length
// costs a few rows. A finger, a mouse wheel or the arrow keys
// turn a wheel; where it settles is sent to C++, which redraws it.
mergeInto(LibraryManager.library, {
  $TWWheels__deps: ['$TWDom', 'tw_picker_title', 'tw_turn_wheel'],
  $TWWheels: {
    row: 36,
    // The rows' font size, in points, unless a title needs less to fit.
    font: 20,
    measure: null,

    build: function (el) { el.twWheels = []; },

    // A row's height as the finger moves over it: the page is in CSS
    // pixels, the wheel in points.
    rowPixels: function () { return TWWheels.row * TWDom.scale; },

    draw: function (el, op) {
      // Per wheel: n rows, sel the selected one, span, and the titles t of
      // the rows from o on.
      el.twSent = op.w;
      var count = op.w.length;
      while (el.twWheels.length > count) el.removeChild(el.twWheels.pop());
      while (el.twWheels.length < count) el.twWheels.push(TWWheels.make(el, el.twWheels.length));
      el.twWheels.forEach(function (w, c) {
        // C++ redraws a wheel after its rows changed (rows inserted at the
        // top shift every index), so no title read before this batch holds.
        w.twRowEls.forEach(function (e) { e.twRow = undefined; });
        w.style.width = (100 / count) + '%';
        w.style.left = (100 * c / count) + '%';
        TWWheels.drawWheel(el, c, op.w[c].sel, true);
      });
    },

    make: function (picker, c) {
      var w = TWDom.part(picker, 'div', 'wheel');
      w.setAttribute('role', 'spinbutton');
      w.tabIndex = 0;
      w.setAttribute('aria-label', '總分 ' + (c + 1));
      w.twComponent = c;
      w.twRowEls = [];
      TWDom.part(w, 'div', 'band');
      return w;
    },

    title: function (picker, c, row) {
      var sent = picker.twSent[c], at = row - sent.o;
      if (at >= 0 && at < sent.t.length) return sent.t[at];
      return UTF8ToString(_tw_picker_title(TWDom.vid(picker), c, row));
    },

    // pos: the row at the centre, fractional while a finger drags.
    drawWheel: function (picker, c, pos, settled) {
      var w = picker.twWheels[c], n = picker.twSent[c].n, rh = TWWheels.row;
      var h = parseFloat(picker.style.height) || w.clientHeight || 216;
      var reach = Math.ceil(h / 2 / rh) + 1, centre = Math.round(pos);
      var first = Math.max(0, centre - reach), last = Math.min(n - 1, centre + reach);
      var count = Math.max(0, last - first + 1);
      while (w.twRowEls.length > count) w.removeChild(w.twRowEls.pop());
      while (w.twRowEls.length < count) w.twRowEls.push(TWDom.part(w, 'div', 'row'));
      var span = picker.twSent[c].span;
      for (var i = 0; i < count; ++i) {
        var r = first + i, e = w.twRowEls[i];
        if (e.twRow !== r) { e.twRow = r; TWWheels.setTitle(e, TWWheels.title(picker, c, r), span); }
        e.style.transform = 'translateY(' + (h / 2 - rh / 2 + (r - pos) * rh) + 'px)';
        e.classList.toggle('on', settled && r === centre);
      }
      TWWheels.unify(picker);
      if (settled) {
        var text = n > 0 ? TWWheels.title(picker, c, centre) : '';
        var value = Number(text);
        TWDom.attr(w, 'aria-valuenow', text !== '' && !isNaN(value) ? String(value) : null);
        TWDom.attr(w, 'aria-valuetext', text);
        w.dataset.row = centre;
      }
    },

    // The title is laid out in the span C++ gave the wheel (clear of what is
    // drawn over it), in a smaller font only when it cannot fit in bold.
    // A row whose text and span are as they were is left alone: a redraw
    // after a hand asks for every row, and each write restyles the row.
    setTitle: function (e, text, span) {
      var key = span ? span[0] + ',' + span[1] : '';
      if (e.twTitle === text && e.twTitleSpan === key) return;
      if (e.twTitle !== text) e.textContent = text;
      e.twTitle = text;
      var size = TWWheels.font;
      if (span) {
        if (e.twTitleSpan !== key) {
          e.style.left = span[0] + 'px';
          e.style.width = span[1] + 'px';
          e.style.right = 'auto';
        }
        var needed = TWWheels.widthOfLetters(text) + 1 > span[1] ? TWWheels.textWidth(text) : 0;
        if (needed > span[1]) size = Math.max(1, Math.floor(2 * size * span[1] / needed) / 2);
      }
      e.twTitleSpan = key;
      e.twFit = size;
    },

    // Every wheel draws its digits at one size: the largest at which every
    // title in sight on any wheel fits its span, so that no column's totals
    // look smaller than the next one's.
    unify: function (picker) {
      var size = TWWheels.font;
      picker.twWheels.forEach(function (w) {
        w.twRowEls.forEach(function (e) { if (e.twFit < size) size = e.twFit; });
      });
      if (picker.twFont === size) {
        picker.twWheels.forEach(function (w) {
          w.twRowEls.forEach(function (e) { if (e.twSize !== size) TWWheels.sizeRow(e, size); });
        });
        return;
      }
      picker.twFont = size;
      picker.twWheels.forEach(function (w) { w.twRowEls.forEach(function (e) { TWWheels.sizeRow(e, size); }); });
    },

    sizeRow: function (e, size) {
      e.twSize = size;
      e.style.fontSize = size === TWWheels.font ? '' : size + 'px';
    },

    // The width of the text in the selected row's bold face, measured
    // without laying out the page. The rows show a few hundred totals in an
    // evening, each measured once.
    widths: null,
    textWidth: function (text) {
      var m = TWWheels.measure;
      if (!m) {
        m = TWWheels.measure = document.createElement('canvas').getContext('2d');
        m.font = 'bold ' + TWWheels.font + 'px ' + getComputedStyle(document.body).fontFamily;
        TWWheels.widths = new Map();
      }
      var width = TWWheels.widths.get(text);
      if (width === undefined) {
        if (TWWheels.widths.size >= 4096) TWWheels.widths.clear();
        width = m.measureText(text).width;
        TWWheels.widths.set(text, width);
      }
      return width;
    },

    // The sum of the text's letters' widths, each measured once: a total's
    // digits are drawn side by side, so it is the text's own width to well
    // within a pixel, and a text that fits by more than that needs no
    // measuring of its own (a hand brings a few dozen new totals).
    widthOfLetters: function (text) {
      var width = 0;
      for (var i = 0; i < text.length; ++i) width += TWWheels.textWidth(text.charAt(i));
      return width;
    },

    settle: function (picker, c, pos) {
      var n = picker.twSent[c].n;
      var row = Math.max(0, Math.min(n - 1, Math.round(pos)));
      if (row !== picker.twSent[c].sel) _tw_turn_wheel(TWDom.vid(picker), c, row);
      else TWWheels.drawWheel(picker, c, row, true);
    },

    down: function (e, w) {
      var picker = w.parentElement;
      w.setPointerCapture && w.setPointerCapture(e.pointerId);
      // A finger on a wheel still coasting catches it where it is.
      var from = w.twFling ? TWWheels.stop(w) : picker.twSent[w.twComponent].sel;
      return { kind: 'wheel', wheel: w, picker: picker, c: w.twComponent, y0: e.clientY,
               base: from, pos: from, id: e.pointerId,
               lastY: e.clientY, lastT: e.timeStamp, v: 0 };
    },

    move: function (e, g) {
      var dt = Math.max(1, e.timeStamp - g.lastT);
      g.v = 0.8 * ((e.clientY - g.lastY) / dt) + 0.2 * g.v;
      g.lastY = e.clientY; g.lastT = e.timeStamp;
      g.pos = g.base - (e.clientY - g.y0) / TWWheels.rowPixels();
      TWWheels.drawWheel(g.picker, g.c, g.pos, false);
    },

    // Whether the finger dragged the wheel rather than tapped it.
    dragged: function (e, g) { return Math.abs(e.clientY - g.y0) > 4 * TWDom.scale; },

    up: function (e, g) {
      // A finger that lifts on the row where it came down turned nothing,
      // however it moved on the way and however fast it left: a finger
      // brushing the wheel of a phone lying on the table.
      if (Math.abs(g.pos - g.base) < 0.5) { TWWheels.coast(g.picker, g.c, g.pos, g.base); return; }
      // A flick carries on for about a tenth of a second; a finger that
      // rested before it lifted stops where it is.
      var fling = e.timeStamp - g.lastT > 60 ? 0 : -g.v * 100 / TWWheels.rowPixels();
      TWWheels.coast(g.picker, g.c, g.pos, g.pos + fling);
    },

    // A flicked wheel slows down to the row it will settle on, rather than
    // jumping there; without motion it goes there at once.
    coasting: 300,
    coast: function (picker, c, from, to) {
      var n = picker.twSent[c].n, w = picker.twWheels[c];
      var target = Math.max(0, Math.min(n - 1, Math.round(to)));
      var still = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
      if (still || Math.abs(target - from) < 0.5) { TWWheels.settle(picker, c, target); return; }
      var fling = { pos: from, start: performance.now(), frame: 0 };
      w.twFling = fling;
      var step = function (now) {
        if (w.twFling !== fling) return;
        var t = Math.min(1, (now - fling.start) / TWWheels.coasting);
        // Eased out: fastest as the finger leaves, still at the row.
        fling.pos = from + (target - from) * (1 - Math.pow(1 - t, 3));
        if (t < 1) {
          TWWheels.drawWheel(picker, c, fling.pos, false);
          fling.frame = requestAnimationFrame(step);
        } else {
          w.twFling = null;
          TWWheels.settle(picker, c, target);
        }
      };
      fling.frame = requestAnimationFrame(step);
    },

    // Stops a coasting wheel and tells where it was.
    stop: function (w) {
      var fling = w.twFling;
      w.twFling = null;
      cancelAnimationFrame(fling.frame);
      return fling.pos;
    },

    cancel: function (g) { TWWheels.settle(g.picker, g.c, g.base); },

    key: function (e, w) {
      var step = { ArrowUp: -1, ArrowDown: 1, PageUp: -5, PageDown: 5 }[e.key];
      if (!step) return;
      e.preventDefault();
      var picker = w.parentElement;
      TWWheels.settle(picker, w.twComponent, picker.twSent[w.twComponent].sel + step);
    },

    scroll: function (e, w) {
      e.preventDefault();
      var picker = w.parentElement, c = w.twComponent;
      var g = w.twScroll || (w.twScroll = { pos: picker.twSent[c].sel });
      g.pos += e.deltaY / TWWheels.rowPixels();
      TWWheels.drawWheel(picker, c, g.pos, false);
      clearTimeout(g.timer);
      g.timer = setTimeout(function () { w.twScroll = null; TWWheels.settle(picker, c, g.pos); }, 150);
    }
  }
});
