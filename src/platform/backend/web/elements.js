// The elements of the DOM backend. C++ hands over one batch per event
// (DomRenderer::flush); this library turns it into elements and draws them.
// It holds element handles, never a copy of what the views show: that is
// read from the batch. Wheels, tables, modal layers and the player's input
// each have their own library beside this one.
mergeInto(LibraryManager.library, {
  // Runs `fn` once the frame being prepared has been painted: a message
  // posted from the frame's callback arrives after the paint. Work that the
  // player need not wait for (a history entry, a store write) goes here so
  // a tap's frame is not held up by it. Frames stop in a hidden page.
  $TWAfterPaint: function (fn) {
    requestAnimationFrame(function () {
      var channel = new MessageChannel();
      channel.port1.onmessage = fn;
      channel.port2.postMessage(0);
    });
  },
  $TWDom__deps: ['$TWFiles', '$TWWheels', '$TWTables', '$TWModals', '$TWInput', '$TWCharts', '$TWHistory', 'tw_install_dom_renderer', 'tw_resource_at'],
  // The images start decoding once the wasm is there; the DOM renderer must
  // be in place before main builds the first view.
  $TWDom__postset: 'addOnPreRun(function () { TWDom.decodeImages(); }); addOnPreMain(function () { _tw_install_dom_renderer(); });',
  $TWDom: {
    // Filled in start(): the library keeps plain data only.
    els: null,
    urls: null,
    decodes: null,
    root: null,
    app: null,
    screen: null,
    // CSS pixels per point, as C++ decided (tw_dom_set_scale).
    scale: 1,
    // The layout viewport's width when the box was last placed.
    placedWidth: 0,
    // True while a batch is applied: what the page does then is no input.
    applying: false,
    started: false,

    start: function () {
      if (TWDom.started) return;
      TWDom.started = true;
      TWDom.els = new Map();
      TWDom.images();
      TWDom.app = document.getElementById('app');
      // The screens scroll inside the app's box when taller (or wider) than
      // it; alerts and sheets lie over the box, not over the scrolled screen.
      TWDom.screen = TWDom.part(TWDom.app, 'div', 'screen');
      TWDom.minimumFont = TWDom.browserMinimumFont();
      TWModals.start(TWDom.app);
      TWInput.listen(TWDom.app);
    },

    apply: function (batch) {
      TWDom.start();
      TWDom.applying = true;
      try {
        var views = batch.views || [], events = batch.events || [];
        views.forEach(TWDom.update);
        events.forEach(function (e) {
          if ('detach' in e) TWDom.detach(e.detach);
          else if ('destroy' in e) TWDom.destroy(e.destroy);
        });
        views.forEach(function (op) {
          var el = TWDom.els.get(op.id);
          if (op.kids && el) TWDom.order(el, op.kids);
        });
        if ('root' in batch) TWDom.showRoot(batch.root);
        if (batch.cover) TWDom.cover(batch.cover);
        events.forEach(function (e) {
          if ('modal' in e) TWModals.show(e);
          else if ('unmodal' in e) TWModals.hide(e.unmodal);
          else if ('focus' in e) TWDom.focus(e.focus);
        });
        if ('top' in batch) TWModals.cover(batch.top);
        if (batch.hit) TWInput.pads(batch.hit);
        if (TWDom.titlesToFit.length) TWDom.fitTitles();
        if (TWDom.labelsToFit.length) TWDom.fitLabels();
        // Until the first screen is revealed the box has never scrolled:
        // scrolling it would only lay the page out before its first frame.
        if (batch.opened && TWDom.revealing) TWDom.screen.scrollTo(0, 0);
      } finally {
        TWDom.applying = false;
      }
      if ('back' in batch) TWHistory.report(batch.back);
      if (!TWDom.revealing && TWDom.root) TWDom.revealWhenDecoded(TWDom.root);
    },

    // The first screen shows whole: its window stays invisible until every
    // image drawn so far is decoded, so a cold start never paints buttons
    // without their backgrounds. data-shown on <html> marks the moment it
    // shows.
    revealing: false,
    revealWhenDecoded: function (root) {
      TWDom.revealing = true;
      root.style.visibility = 'hidden';
      Promise.all(TWDom.decodes).then(function () {
        root.style.visibility = '';
        if (TWDom.root) TWDom.root.style.visibility = '';
        document.documentElement.setAttribute('data-shown', String(performance.now()));
      });
    },

    create: function (id, kind) {
      var tag = { button: 'button', field: 'input', 'switch': 'button' }[kind] || 'div';
      var el = document.createElement(tag);
      el.className = 'v ' + kind;
      el.dataset.vid = id;
      el.twKind = kind;
      el.twKids = el;
      if (tag === 'button') el.type = 'button';
      TWDom.build[kind] && TWDom.build[kind](el);
      TWDom.els.set(id, el);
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
        el.twBgN = TWDom.part(el, 'span', 'bg bn');
        el.twBgP = TWDom.part(el, 'span', 'bg bp');
        el.twTN = TWDom.part(el, 'span', 't tn');
        el.twTP = TWDom.part(el, 'span', 't tp');
      },
      label: function (el) { el.twText = TWDom.part(el, 'span', 'lt'); },
      segments: function (el) { el.setAttribute('role', 'radiogroup'); },
      picker: function (el) { TWWheels.build(el); },
      table: function (el) { TWTables.build(el); },
      field: function (el) {
        el.type = 'text';
        el.autocomplete = 'off';
        el.twKids = null;
        TWInput.listenField(el);
      },
      'switch': function (el) {
        el.setAttribute('role', 'switch');
        TWDom.part(el, 'span', 'knob');
      },
      image: function (el) { el.twKids = el; },
      chart: function (el) { TWCharts.build(el); }
    },

    update: function (op) {
      var el = TWDom.els.get(op.id) || TWDom.create(op.id, op.k);
      if (op.f) {
        var s = el.style;
        s.left = op.f[0] + 'px'; s.top = op.f[1] + 'px';
        s.width = op.f[2] + 'px'; s.height = op.f[3] + 'px';
      }
      if ('h' in op) el.hidden = op.h;
      if ('cls' in op) {
        TWDom.look(el, op);
        var draw = TWDom.draw[el.twKind];
        if (draw) draw(el, op);
      }
    },

    look: function (el, op) {
      el.dataset.class = op.cls;
      TWDom.attr(el, 'data-tag', op.tag ? String(op.tag) : null);
      TWDom.attr(el, 'data-outlet', op.out || null);
      el.style.backgroundColor = op.bg || '';
      el.style.opacity = op.a < 1 ? String(op.a) : '';
      el.classList.toggle('noui', !op.ui);
      if ('en' in op) {
        if (el.tagName === 'BUTTON' || el.tagName === 'INPUT') el.disabled = !op.en;
        else TWDom.attr(el, 'aria-disabled', op.en ? null : 'true');
      }
      TWDom.layers(el, op.ly || []);
    },

    // A view is described again whenever anything of it changed, mostly
    // with the same text: a text node written anew is shaped and laid out
    // anew, in the frame the tap waits for.
    text: function (el, text) {
      if (el.textContent !== text) el.textContent = text;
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
        var d = TWDom.part(el.twLayers, 'div', 'gl');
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

    // An image of the app's built-in resources, as a data address: a blob
    // address costs a round trip to the browser for each image at start. A
    // stretchable one keeps its caps and stretches the pixel after them.
    image: function (target, img) {
      var s = target.style;
      if (!img) {
        s.borderImageSource = ''; s.backgroundImage = ''; s.borderWidth = '';
        return;
      }
      var url = 'url("' + TWDom.url(img.p) + '")';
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
      var url = TWDom.images().get(path);
      if (url) return url;
      var bytes;
      try { bytes = TWFiles.read(path); } catch (e) { bytes = new Uint8Array(0); }
      return TWDom.imageUrl(path, bytes);
    },

    images: function () {
      if (!TWDom.urls) {
        TWDom.urls = new Map();
        TWDom.decodes = [];
      }
      return TWDom.urls;
    },

    // The built-in images, decoded from the moment the wasm is instantiated,
    // while the store is still loading: the decodes are then done by the
    // time the first screen waits for them, and it shows in the first frame
    // after main instead of one frame later. They are read straight from
    // the app's table of resources, which needs none of its constructors.
    // (The checked build's entries refuse every call before the runtime is
    // up: there each image starts decoding as it is first drawn.)
    decodeImages: function () {
#if !ASSERTIONS
      for (var i = 0, entry; (entry = _tw_resource_at(i)); ++i) {
        var path = UTF8ToString(HEAPU32[entry >> 2]);
        var at = HEAPU32[(entry >> 2) + 1], size = HEAPU32[(entry >> 2) + 2];
        if (/\.(png|gif)$/i.test(path) && !TWDom.images().has(path))
          TWDom.imageUrl(path, HEAPU8.slice(at, at + size));
      }
#endif
    },

    imageUrl: function (path, bytes) {
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      var type = /\.gif$/i.test(path) ? 'image/gif' : 'image/png';
      var url = 'data:' + type + ';base64,' + btoa(text);
      TWDom.urls.set(path, url);
      // Decoded from the moment its bytes are here, while the first screen
      // is still to be built; what the first screen waits for.
      if (!TWDom.revealing) {
        var img = new Image();
        img.src = url;
        TWDom.decodes.push(img.decode ? img.decode().catch(function () {}) : Promise.resolve());
      }
      return url;
    },

    draw: {
      chart: function (el, op) { TWCharts.draw(el, op); },
      button: function (el, op) {
        TWDom.text(el.twTN, op.n.t);
        TWDom.text(el.twTP, op.p.t);
        el.twTN.style.color = op.n.c;
        el.twTP.style.color = op.p.c;
        TWDom.image(el.twBgN, op.n.i);
        TWDom.image(el.twBgP, op.p.i);
        el.classList.toggle('hl', op.hl);
        TWDom.attr(el, 'aria-pressed', op.hl ? 'true' : null);
        TWDom.attr(el, 'aria-label', op.ax || (op.n.t ? null : (op.out || 'button ' + (op.tag || ''))));
        TWDom.font(el, op);
        if (TWDom.minimumFont > op.fs || el.twFitted) TWDom.titlesToFit.push(el);
      },
      label: function (el, op) {
        TWDom.text(el.twText, op.t);
        el.style.color = op.c;
        el.style.justifyContent = { left: 'flex-start', center: 'center', right: 'flex-end' }[op.al];
        el.style.textAlign = op.al;
        el.classList.toggle('wrap', op.nl !== 1);
        TWDom.font(el, op);
        TWDom.fitLine(el, op);
        if (op.fw || el.twShrunk) TWDom.labelsToFit.push(el);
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
          // The title in its own box, so that a tall segment can give a
          // long name a second line before it cuts it.
          var t = b.firstElementChild;
          if (!t || t.className !== 'sgt') {
            b.textContent = '';
            t = document.createElement('span');
            t.className = 'sgt';
            b.appendChild(t);
          }
          TWDom.text(t, op.segs[i]);
          b.style.width = (100 / n) + '%';
          b.style.left = (100 * i / n) + '%';
          b.setAttribute('aria-checked', i === op.sel ? 'true' : 'false');
          b.disabled = op.en === false;
        });
      },
      picker: function (el, op) { TWWheels.draw(el, op); },
      table: function (el, op) { TWTables.draw(el, op); },
      cell: function (el, op) { TWTables.drawCell(el, op); },
      field: function (el, op) {
        if (document.activeElement !== el && !el.twComposing && el.value !== op.v) el.value = op.v;
        el.placeholder = op.ph;
        TWDom.attr(el, 'aria-label', op.ph || op.out || '文字');
        el.style.color = op.c;
        el.style.textAlign = op.al;
        el.dataset.border = op.bs;
        if (el.inputMode !== op.km) el.inputMode = op.km;
        TWDom.font(el, op);
      },
      'switch': function (el, op) {
        el.setAttribute('aria-checked', op.on ? 'true' : 'false');
        TWDom.attr(el, 'aria-label', op.out || 'switch');
      },
      image: function (el, op) { TWDom.image(el, op.i); }
    },

    order: function (el, kids) {
      if (!el || !el.twKids) return;
      var box = el.twKids, keep = new Set();
      kids.forEach(function (id) {
        var kid = TWDom.els.get(id);
        if (!kid) return;
        keep.add(kid);
        box.appendChild(kid);
      });
      Array.prototype.slice.call(box.children).forEach(function (c) {
        if (c.dataset && c.dataset.vid && !keep.has(c)) c.remove();
      });
    },

    // A screen laid over others hides them from touch and from screen
    // readers alike: C++ names the outermost views a finger cannot reach,
    // and each is marked and made inert with everything inside it.
    cover: function (ids) {
      var covered = new Set();
      ids.forEach(function (id) { var el = TWDom.els.get(id); if (el) covered.add(el); });
      TWDom.app.querySelectorAll('[data-covered]').forEach(function (el) {
        if (covered.has(el)) return;
        el.removeAttribute('data-covered');
        el.inert = false;
      });
      covered.forEach(function (el) {
        if (el.hasAttribute('data-covered')) return;
        el.setAttribute('data-covered', '');
        el.inert = true;
      });
    },

    detach: function (id) {
      var el = TWDom.els.get(id);
      if (el) el.remove();
    },

    destroy: function (id) {
      var el = TWDom.els.get(id);
      if (!el) return;
      el.remove();
      TWDom.els.delete(id);
    },

    showRoot: function (id) {
      var el = TWDom.els.get(id);
      if (!el) return;
      if (TWDom.root && TWDom.root !== el) TWDom.root.remove();
      TWDom.root = el;
      el.classList.add('window');
      TWDom.screen.insertBefore(el, TWDom.screen.firstChild);
    },

    // The viewport inside the safe areas (a notch, the status bar, the home
    // indicator), in CSS pixels; the layout viewport, so a pinch zoom
    // changes nothing.
    viewport: function () {
      var probe = document.getElementById('insets');
      if (!probe) {
        probe = document.createElement('div');
        probe.id = 'insets';
        probe.setAttribute('aria-hidden', 'true');
        document.body.appendChild(probe);
      }
      var cs = getComputedStyle(probe), inset = function (side) { return parseFloat(cs['padding' + side]) || 0; };
      var top = inset('Top'), right = inset('Right'), bottom = inset('Bottom'), left = inset('Left');
      var root = document.documentElement;
      var width = root.clientWidth || window.innerWidth || 0, height = root.clientHeight || window.innerHeight || 0;
      return { left: left, top: top, width: Math.max(0, width - left - right), height: Math.max(0, height - top - bottom) };
    },

    // The smallest font the browser draws (a player's large-text setting),
    // 0 when it has none; learnt while the page holds next to nothing, so
    // the style recalculation it takes costs nothing.
    minimumFont: 0,
    browserMinimumFont: function () {
      var probe = TWDom.part(TWDom.app, 'span', 'probe');
      probe.style.fontSize = '1px';
      var size = parseFloat(getComputedStyle(probe).fontSize) || 0;
      probe.remove();
      return size > 1 ? size : 0;
    },

    // A one-line label whose line, enlarged by the browser's minimum font,
    // would be taller than its frame is drawn scaled down to the frame's
    // height, so it neither runs over its neighbours nor loses the top and
    // foot of its glyphs; it still ends in an ellipsis when too long.
    fitLine: function (el, op) {
      var lt = el.twText.style, m = TWDom.minimumFont, h = parseFloat(el.style.height);
      var fit = op.nl === 1 && m > op.fs && m > h ? h / m : 0;
      if (!fit && !el.twFitted) return;
      el.twFitted = !!fit;
      lt.lineHeight = fit ? '1' : '';
      lt.flexShrink = fit ? '0' : '';
      lt.maxWidth = fit ? (parseFloat(el.style.width) / fit) + 'px' : '';
      lt.transform = fit ? 'scale(' + fit + ')' : '';
      lt.transformOrigin = fit ? { left: 'left center', center: 'center', right: 'right center' }[op.al] : '';
    },

    // A button's title that the browser's minimum font makes wider than the
    // button is drawn narrower, down to the size C++ asked for, so the title
    // is not cut at both ends. Only then is the title measured, once the
    // batch is in the page.
    // A label that C++ asked to fit its width (an amount that must never be
    // cut) takes a smaller font when its text is wider than its frame. Only
    // then is the text measured, once the batch is in the page.
    labelsToFit: [],
    fitLabels: function () {
      var list = TWDom.labelsToFit;
      TWDom.labelsToFit = [];
      list.forEach(function (el) {
        var lt = el.twText.style;
        lt.fontSize = '';
        el.twShrunk = false;
        var wide = el.twText.scrollWidth, room = el.clientWidth;
        if (!(wide > room && room > 0)) return;
        lt.fontSize = (parseFloat(getComputedStyle(el.twText).fontSize) * room / wide * 0.98) + 'px';
        el.twShrunk = true;
      });
    },

    titlesToFit: [],
    fitTitles: function () {
      var list = TWDom.titlesToFit;
      TWDom.titlesToFit = [];
      list.forEach(function (el) {
        var n = el.twTN.style, p = el.twTP.style;
        n.left = n.right = n.transform = p.left = p.right = p.transform = '';
        el.twFitted = false;
        var wide = el.twTN.scrollWidth, room = el.twTN.clientWidth;
        if (!(wide > room && room > 0)) return;
        var fit = Math.max(parseFloat(el.style.fontSize) / TWDom.minimumFont, room / wide);
        var inset = (room - room / fit) / 2 + 'px';
        n.left = n.right = p.left = p.right = inset;
        n.transform = p.transform = 'scale(' + fit + ')';
        el.twFitted = true;
      });
    },

    // The app's box covers the viewport, scaled: as many points as fit at
    // `scale` pixels each, the display's width at most (centred then), so a
    // screen is drawn from its own layout at any size and its text stays sharp.
    widest: 320,
    place: function (scale, widest) {
      var app = document.getElementById('app');
      if (!app) return;
      if (widest > 0) TWDom.widest = widest;
      var v = TWDom.viewport(), s = app.style;
      TWDom.placedWidth = document.documentElement.clientWidth;
      var width = Math.min(TWDom.widest, v.width / scale), height = v.height / scale;
      TWDom.scale = scale;
      s.width = width + 'px';
      s.height = height + 'px';
      s.left = (v.left + (v.width - width * scale) / 2) + 'px';
      s.top = v.top + 'px';
      s.transform = scale === 1 ? '' : 'scale(' + scale + ')';
      document.documentElement.style.setProperty('--scale', String(scale));
    },

    focus: function (id) {
      var el = id ? TWDom.els.get(id) : null;
      if (el && el.tagName === 'INPUT') {
        if (document.activeElement !== el) el.focus();
      } else if (document.activeElement && document.activeElement.tagName === 'INPUT') {
        document.activeElement.blur();
      }
    },

    // C++ sends a colour with a dark partner as "light-dark(light, dark)". A
    // browser that does not know it (Safari before 17.5) would drop the whole
    // declaration, leaving text in whatever colour lies around it; such a
    // browser gets the light colours, and the page keeps its light look
    // (styles.css).
    lightDark: null,
    knowsLightDark: function () {
      if (TWDom.lightDark === null)
        TWDom.lightDark = !!(window.CSS && CSS.supports && CSS.supports('color', 'light-dark(#000, #fff)'));
      return TWDom.lightDark;
    },
    lightOnly: function (text) {
      return text.replace(/light-dark\((rgba\([^()]*\)), ?rgba\([^()]*\)\)/g, '$1');
    },

    // The view's id as C++ gave it.
    vid: function (el) { return Number(el.dataset.vid); }
  },

  tw_dom_apply__deps: ['$TWDom'],
  tw_dom_apply: function (batch, length) {
    var text = UTF8ToString(batch, length);
    if (!TWDom.knowsLightDark()) text = TWDom.lightOnly(text);
    TWDom.apply(JSON.parse(text));
  },

  tw_dom_viewport_width__deps: ['$TWDom'],
  tw_dom_viewport_width: function () { return TWDom.viewport().width; },
  tw_dom_viewport_height__deps: ['$TWDom'],
  tw_dom_viewport_height: function () { return TWDom.viewport().height; },

  // A resize or a rotation asks C++ for the scale again, once a frame.
  tw_dom_set_scale__deps: ['$TWDom', 'tw_viewport_changed'],
  tw_dom_set_scale: function (scale, widest) {
    TWDom.place(scale, widest);
    if (TWDom.resizing !== undefined) return;
    TWDom.resizing = false;
    window.addEventListener('resize', function () {
      // A phone's keyboard that shrinks the viewport for a field must not
      // shrink the screen under the player's typing (a rotation still
      // counts): the box follows the viewport at the same scale, and the
      // screen scrolls to what the keyboard covers.
      var typing = document.activeElement && document.activeElement.tagName === 'INPUT';
      if (typing && document.documentElement.clientWidth === TWDom.placedWidth) { TWDom.place(TWDom.scale); return; }
      if (TWDom.resizing) return;
      TWDom.resizing = true;
      requestAnimationFrame(function () { TWDom.resizing = false; _tw_viewport_changed(); });
    });
  },

  tw_dom_open_url: function (url, length) {
    window.open(UTF8ToString(url, length), '_blank', 'noopener');
  }
});
