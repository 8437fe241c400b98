// Tables: section headings, the cells C++ made for the rows in sight, the
// selected row and the delete button a swipe revealed. A scroll asks C++ for
// the rows that came into sight; a leftward drag along a row swipes it.
mergeInto(LibraryManager.library, {
  $TWTables__deps: ['$TWDom', 'tw_table_scrolled', 'tw_swipe_row', 'tw_tap_row'],
  $TWTables: {
    build: function (el) {
      el.twKids = TWDom.part(el, 'div', 'tc');
      el.twHeads = TWDom.part(el.twKids, 'div', 'heads');
      el.addEventListener('scroll', function () { TWTables.scrolled(el); }, { passive: true });
    },

    draw: function (el, op) {
      el.twKids.style.height = op.ch + 'px';
      el.twHeads.replaceChildren();
      op.hd.forEach(function (h) {
        var d = TWDom.part(el.twHeads, 'div', 'th');
        d.setAttribute('role', 'heading');
        d.setAttribute('aria-level', '2');
        d.style.top = h.y + 'px';
        d.textContent = h.t;
      });
      if (el.twDelete) { el.twDelete.remove(); el.twDelete = null; }
      if (op.ed) {
        var b = TWDom.part(el.twKids, 'button', 'del');
        b.type = 'button';
        b.textContent = op.ed.t;
        b.style.top = op.ed.y + 'px';
        b.style.height = op.rh + 'px';
        b.twPath = [op.ed.s, op.ed.r];
        el.twDelete = b;
        // A row swiped by its key hands the keyboard to the button it revealed.
        var asked = el.twKeySwiped;
        if (asked && asked[0] === op.ed.s && asked[1] === op.ed.r) b.focus({ preventScroll: true });
      }
      el.twKeySwiped = null;
      // A scroll C++ asked for, made once the batch has put the table in the
      // page (a table not laid out yet cannot scroll); the scroll event that
      // follows asks for rows C++ has already made.
      // The row scrolled to ends at the table's foot, or above it when the
      // rows are fewer than the table holds; on a screen taller than the
      // page, the page's box scrolls as little as it takes to show it too.
      if (op.top !== null && op.top !== undefined) {
        Promise.resolve().then(function () {
          el.scrollTop = op.top;
          var rowEnd = Math.min(parseFloat(el.style.height), op.ch - op.top) * TWDom.scale;
          var below = el.getBoundingClientRect().top + rowEnd - TWDom.screen.getBoundingClientRect().bottom;
          if (below > 0) TWDom.screen.scrollTop += below / TWDom.scale;
        });
      }
      el.twSel = op.sel;
      el.querySelectorAll('.cell').forEach(function (c) { TWTables.markCell(el, c); });
    },

    drawCell: function (el, op) {
      el.twPath = op.path;
      // A row in the list is reached by the keyboard as by a finger.
      el.tabIndex = op.path ? 0 : -1;
      TWDom.attr(el, 'role', op.path ? 'button' : null);
      TWDom.attr(el, 'aria-keyshortcuts', op.path ? 'Delete' : null);
      el.twSelectable = op.ss !== 0;
      var table = el.parentElement && el.parentElement.parentElement;
      if (table && table.twSel !== undefined) TWTables.markCell(table, el);
    },

    markCell: function (table, cell) {
      var sel = table.twSel, p = cell.twPath;
      cell.classList.toggle('selected', !!(sel && p && cell.twSelectable && sel[0] === p[0] && sel[1] === p[1]));
    },

    scrolled: function (table) {
      if (table.twScrollPending) return;
      table.twScrollPending = true;
      requestAnimationFrame(function () {
        table.twScrollPending = false;
        _tw_table_scrolled(TWDom.vid(table));
      });
    },

    // Enter or Space taps the focused row; Delete, Backspace or the context
    // menu key swipes it, as a finger dragging leftwards would.
    key: function (e, cell) {
      var table = cell.closest('.table'), p = cell.twPath;
      if (!p || !table) return;
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        _tw_tap_row(TWDom.vid(table), p[0], p[1]);
      } else if (e.key === 'Delete' || e.key === 'Backspace' || e.key === 'ContextMenu') {
        e.preventDefault();
        table.twKeySwiped = p;
        _tw_swipe_row(TWDom.vid(table), p[0], p[1]);
      }
    },

    down: function (e, cell) {
      return { kind: 'cell', cell: cell, table: cell.closest('.table'), x0: e.clientX, y0: e.clientY,
               id: e.pointerId, swiped: false };
    },

    // A leftward drag along the row (30 points) reveals its button, by finger or mouse.
    move: function (e, g) {
      var dx = (e.clientX - g.x0) / TWDom.scale, dy = (e.clientY - g.y0) / TWDom.scale;
      if (g.swiped || dx > -30 || Math.abs(dy) > Math.abs(dx) / 2 || !g.cell.twPath) return;
      g.swiped = true;
      _tw_swipe_row(TWDom.vid(g.table), g.cell.twPath[0], g.cell.twPath[1]);
    }
  },

  // How far the table is scrolled, so that C++ makes the cells in sight.
  tw_dom_scroll_top__deps: ['$TWDom'],
  tw_dom_scroll_top: function (id) {
    TWDom.start();
    var el = TWDom.els.get(id);
    return el ? el.scrollTop : 0;
  }
});
