// A copy of the built release with a probe written into the page ahead of
// its first script, for timing the start in an engine the harness cannot
// inject scripts into (WebKit over WebDriver) and in Chromium alike. The copy
// is released again (web/tools/release.py), so its service worker carries the
// probed page's digest and answers it as it answers the real one.
//
// What the probe records, on the page's clock (navigation start is 0):
// - marks: the page's first script, DOMContentLoaded, the wasm's compile and
//   instantiation, the store's lock, IndexedDB open and read, main, the first
//   batch, main's return, the images' decodes, the screen shown and painted;
// - with ?wrap=1, the time spent inside the wasm (per export called from the
//   page) and inside the page's functions the wasm calls (per import), each
//   without what it called in turn, up to main's return and up to the paint;
// - with ?layout=1, the style and layout of the first screen forced at once
//   when it is shown, so that the paint step splits into layout and the rest.
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { distDir } from '../../e2e/lib/harness.mjs';

function probe() {
  var now = function () { return performance.now(); };
  var marks = (window.__marks = {});
  var mark = function (name) { if (!(name in marks)) marks[name] = now(); };
  var options = location.search;
  mark('probe');
  document.addEventListener('DOMContentLoaded', function () { mark('dcl'); });
  addEventListener('load', function () { mark('load'); });
  var painted;
  window.__painted = new Promise(function (ok) { painted = ok; });
  var afterPaint = function (done) {
    requestAnimationFrame(function () {
      mark('frame');
      var channel = new MessageChannel();
      channel.port1.onmessage = done;
      channel.port2.postMessage(0);
    });
  };

  // Self time inside the wasm and inside the imports it calls, by name.
  var self = (window.__self = {});
  var snapshots = (window.__selfAt = {});
  var current = null, since = 0;
  function enter(name) {
    var t = now(), was = current;
    if (current) self[current] = (self[current] || 0) + t - since;
    current = name;
    since = t;
    return was;
  }
  function leave(was) {
    var t = now();
    self[current] = (self[current] || 0) + t - since;
    current = was;
    since = t;
  }
  var wrapping = /wrap=1/.test(options);
  // Each call across, in order, until main has returned.
  var calls = (window.__calls = []);
  function wrapImports(imports) {
    if (!wrapping || !imports) return imports;
    var out = {};
    Object.keys(imports).forEach(function (module) {
      var m = imports[module], w = (out[module] = {});
      Object.keys(m).forEach(function (name) {
        var f = m[name];
        w[name] = typeof f !== 'function' ? f : function () {
          if (calls.length < 400 && !('ready' in marks)) calls.push([now(), 'js ' + name]);
          var was = enter('js ' + name);
          try { return f.apply(this, arguments); } finally { leave(was); }
        };
      });
    });
    return out;
  }
  function wrapInstance(instance) {
    if (!wrapping) return instance;
    var exports = {};
    Object.keys(instance.exports).forEach(function (name) {
      var f = instance.exports[name];
      exports[name] = typeof f !== 'function' ? f : function () {
        if (calls.length < 400 && !('ready' in marks)) calls.push([now(), 'wasm ' + name]);
        var was = enter('wasm ' + name);
        try { return f.apply(this, arguments); } finally { leave(was); }
      };
    });
    return { exports: exports };
  }
  var real = {
    compileStreaming: WebAssembly.compileStreaming,
    instantiate: WebAssembly.instantiate,
    instantiateStreaming: WebAssembly.instantiateStreaming,
  };
  if (real.compileStreaming) WebAssembly.compileStreaming = function (source) {
    mark('compile');
    return real.compileStreaming.call(WebAssembly, source).then(function (m) { mark('compiled'); return m; });
  };
  WebAssembly.instantiate = function (what, imports) {
    mark('instantiate');
    return real.instantiate.call(WebAssembly, what, wrapImports(imports)).then(function (r) {
      mark('instantiated');
      if (r instanceof WebAssembly.Instance) return wrapInstance(r);
      return { module: r.module, instance: wrapInstance(r.instance) };
    });
  };
  if (real.instantiateStreaming) WebAssembly.instantiateStreaming = function (source, imports) {
    mark('instantiate');
    return real.instantiateStreaming.call(WebAssembly, source, wrapImports(imports)).then(function (r) {
      mark('instantiated');
      return { module: r.module, instance: wrapInstance(r.instance) };
    });
  };

  if (navigator.locks && navigator.locks.request) {
    var request = navigator.locks.request.bind(navigator.locks);
    navigator.locks.request = function (name) {
      mark('lockAsked');
      var rest = Array.prototype.slice.call(arguments, 1);
      var granted = rest.pop();
      return request.apply(null, [name].concat(rest, [function (lock) {
        if (lock) mark('lockGranted');
        return granted.apply(this, arguments);
      }]));
    };
  }
  if (window.IDBFactory) {
    var open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function () {
      mark('idbOpenAsked');
      var r = open.apply(this, arguments);
      r.addEventListener('success', function () { mark('idbOpened'); });
      return r;
    };
    var transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode) {
      var tx = transaction.apply(this, arguments);
      if (mode === 'readonly' && !('readStarted' in marks)) {
        mark('readStarted');
        tx.addEventListener('complete', function () { mark('readDone'); });
      }
      return tx;
    };
  }
  if (window.HTMLImageElement && HTMLImageElement.prototype.decode) {
    var decode = HTMLImageElement.prototype.decode;
    var decodes = 0;
    HTMLImageElement.prototype.decode = function () {
      mark('decodeAsked');
      ++decodes;
      return decode.call(this).then(function (v) { marks.decoded = now(); marks.decodes = decodes; return v; });
    };
  }
  var factory;
  Object.defineProperty(window, 'createTilewise', {
    configurable: true,
    get: function () { return factory; },
    set: function (f) {
      mark('script');
      factory = function (settings) {
        settings = settings || {};
        var initialized;
        Object.defineProperty(settings, 'onRuntimeInitialized', {
          configurable: true,
          set: function (f) { initialized = f; },
          get: function () {
            return function () { mark('main'); return initialized && initialized.apply(this, arguments); };
          },
        });
        return f(settings);
      };
    },
  });
  var parse = JSON.parse;
  var batches = 0;
  JSON.parse = function (text) {
    if ('main' in marks && typeof text === 'string' && text.indexOf('"views"') >= 0) {
      ++batches;
      mark('flush');
      if (!('ready' in marks)) marks.batchBytes = (marks.batchBytes || 0) + text.length;
    }
    return parse.apply(JSON, arguments);
  };
  var setAttribute = Element.prototype.setAttribute;
  Element.prototype.setAttribute = function (name, value) {
    setAttribute.call(this, name, value);
    if (this !== document.documentElement) return;
    if (name === 'data-ready') {
      mark('ready');
      marks.batches = batches;
      snapshots.ready = JSON.parse(JSON.stringify(self));
    } else if (name === 'data-shown' && !('shown' in marks)) {
      marks.shown = Number(value);
      if (/layout=1/.test(options)) {
        var t = now();
        void document.body.offsetHeight;
        marks.forcedLayoutMs = now() - t;
      }
      marks.elements = document.getElementsByTagName('*').length;
      afterPaint(function () {
        mark('painted');
        snapshots.painted = JSON.parse(JSON.stringify(self));
        console.debug('tilewise:painted');
        painted();
      });
    }
  };
}

// The release of `dist`'s stage with the probe ahead of early.js; returns
// the folder, which the caller removes.
export async function probedDist(dist = distDir) {
  const stage = resolve(dist, '../stage');
  const dir = await mkdtemp(join(tmpdir(), 'tilewise-probe-'));
  const probedStage = join(dir, 'stage');
  await cp(stage, probedStage, { recursive: true });
  const early = join(probedStage, 'early.js');
  await writeFile(early, `(${probe})();\n${await readFile(early, 'utf8')}`);
  const out = join(dir, 'dist');
  execFileSync('python3', [resolve(new URL('.', import.meta.url).pathname, '../../web/tools/release.py'), probedStage, out]);
  return { dir, dist: out, remove: () => rm(dir, { recursive: true, force: true }) };
}

// What the page recorded, read once its first screen has painted.
export function collect() {
  return window.__painted.then(function () {
    var nav = performance.getEntriesByType('navigation')[0] || {};
    var files = {};
    performance.getEntriesByType('resource').forEach(function (r) {
      var name = r.name.split('/').pop().replace(/\.[0-9a-f]{12}\./, '.');
      files[name] = { start: r.startTime, end: r.responseEnd, workerStart: r.workerStart };
    });
    return {
      marks: window.__marks,
      self: window.__selfAt,
      calls: window.__calls,
      navigation: { workerStart: nav.workerStart, responseStart: nav.responseStart, responseEnd: nav.responseEnd,
        domInteractive: nav.domInteractive, dcl: nav.domContentLoadedEventStart },
      files: files,
      controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
    };
  });
}
