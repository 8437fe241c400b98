// Times Tilewise in headless Chromium at a phone's size, each figure beside a
// floor measured in the same run: the bundle a first load fetches (gzip -9);
// the warm start to the counter screen's wheels painted, taken apart, against
// a page served the same way that only instantiates the same wasm and paints
// one button; a tap, from when it reaches the page to the frame after it
// painted, against the same tap on that page's button, which does nothing;
// the same taps again with the CPU four times slower (DevTools' throttling,
// as on a slow phone), on both pages; the memory after load, after an
// evening of 50 hands and after loading 10,000 hands. Prints a table and
// writes bench/output/web.json.
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, readdir, rm, symlink, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve, launch, phone, distDir } from '../../e2e/lib/harness.mjs';
import { firstLoad, kb } from '../../e2e/lib/bundle.mjs';

const runs = Number(process.env.RUNS || 10);
const taps = Number(process.env.TAPS || 20);
// The slow phone's CPU slowdown, and its hands (each timed).
const slowRate = Number(process.env.SLOW_RATE || 4);
const slowTaps = Number(process.env.SLOW_TAPS || taps);
const evening = 50;
const manyHands = 10000;
const outputDir = resolve(new URL('.', import.meta.url).pathname, '../output');

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const mib = (bytes) => Math.round(bytes / 1048576 * 100) / 100;
const ms = (x) => Math.round(x * 10) / 10;

// Runs in every page before its own scripts: marks the start's steps on the
// page's clock (navigation start is 0) and times each click to the frame
// after it painted (a message posted from the animation frame arrives once
// that frame's paint has been done).
function probe() {
  const marks = (window.__marks = {});
  const mark = (name) => { if (!(name in marks)) marks[name] = performance.now(); };
  const afterPaint = (done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = done;
    channel.port2.postMessage(0);
  });
  for (const name of ['compileStreaming', 'instantiateStreaming', 'instantiate']) {
    const real = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      mark('compile');
      return real.apply(this, args).then((result) => {
        mark(name === 'compileStreaming' ? 'compiled' : 'instantiated');
        return result;
      });
    };
  }
  // The store's lock, IndexedDB open and read, which run beside the wasm's
  // arrival: asked and answered.
  if (navigator.locks && navigator.locks.request) {
    const request = navigator.locks.request.bind(navigator.locks);
    navigator.locks.request = function (name, ...rest) {
      mark('lockAsked');
      const granted = rest.pop();
      return request(name, ...rest, function (lock) {
        if (lock) mark('lockGranted');
        return granted.apply(this, arguments);
      });
    };
  }
  if (window.IDBFactory) {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (...args) {
      mark('idbOpenAsked');
      const r = open.apply(this, args);
      r.addEventListener('success', () => mark('idbOpened'));
      return r;
    };
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode, ...rest) {
      const tx = transaction.call(this, stores, mode, ...rest);
      if (mode === 'readonly' && !('readStarted' in marks)) {
        mark('readStarted');
        tx.addEventListener('complete', () => mark('readDone'));
      }
      return tx;
    };
  }
  // The app's factory, to see when main starts and to reach the module.
  let factory;
  Object.defineProperty(window, 'createTilewise', {
    configurable: true,
    get: () => factory,
    set(real) {
      mark('script');
      factory = (settings = {}) => {
        window.__module = settings;
        let initialized;
        Object.defineProperty(settings, 'onRuntimeInitialized', {
          configurable: true,
          set(f) { initialized = f; },
          get() { return function () { mark('main'); return initialized && initialized.apply(this, arguments); }; },
        });
        return real(settings);
      };
    },
  });
  // The first batch the DOM bridge applies is the first flush.
  const parse = JSON.parse;
  JSON.parse = function (text, reviver) {
    if ('main' in marks && typeof text === 'string' && text.includes('"root"')) mark('flush');
    return parse.call(this, text, reviver);
  };
  // Marked as the page sets its state, not when an observer hears of it.
  const setAttribute = Element.prototype.setAttribute;
  Element.prototype.setAttribute = function (name, value) {
    setAttribute.call(this, name, value);
    if (this !== document.documentElement) return;
    if (name === 'data-store') mark(`store-${value}`);
    else if (name === 'data-ready') mark('ready');
    else if (name === 'data-shown' && !('shown' in marks)) {
      marks.shown = Number(value);
      afterPaint(() => { mark('painted'); console.debug('tilewise:painted'); });
    }
  };
  // Each tap: from the moment its first event reaches the page to the frame
  // painted, and the part spent between a capture listener and a listener
  // after the page's own. DevTools holds an injected touch until the page's
  // next frame has been committed, and the event's time stamp is taken
  // before that wait, which a finger does not have: a few ms when the
  // command comes mid-frame, a whole frame when it comes just after one.
  // Where the command falls depends on the test driver's own steps, so the
  // time stamp's figure (kept as `fromStamp`) splits into two groups a frame
  // apart and a run's median follows their shares.
  window.__taps = [];
  window.__fromStamp = [];
  window.__inPage = [];
  let reached = 0, entered = 0;
  window.addEventListener('pointerdown', () => { reached = performance.now(); }, { capture: true, passive: true });
  document.addEventListener('click', (e) => {
    const t0 = e.timeStamp, t1 = reached;
    entered = performance.now();
    afterPaint(() => {
      window.__fromStamp.push(performance.now() - t0);
      window.__taps.push(performance.now() - t1);
    });
  }, true);
  window.addEventListener('click', () => window.__inPage.push(performance.now() - entered));
}

// The floor page: the same wasm, fetched and instantiated the way the app's
// glue does it (its imports stubbed), then one button painted. It registers
// the same service worker, so that its warm loads come from the same cache.
function floorPage(imports, names) {
  return `<!doctype html>
<html lang="zh-Hant">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>floor</title>
<link rel="stylesheet" href="${names.css}">
<link rel="preload" href="${names.wasm}" as="fetch" type="application/wasm" crossorigin>
</head>
<body>
<script>
var imports = {};
${JSON.stringify(imports)}.forEach(function (i) {
  var m = imports[i.module] || (imports[i.module] = {});
  m[i.name] = i.kind === 'function' ? function () { return 0; }
    : i.kind === 'memory' ? new WebAssembly.Memory({ initial: 64 })
    : i.kind === 'table' ? new WebAssembly.Table({ initial: 8192, element: 'anyfunc' })
    : new WebAssembly.Global({ value: 'i32', mutable: true }, 0);
});
WebAssembly.instantiateStreaming(fetch('${names.wasm}', { credentials: 'same-origin' }), imports).then(function () {
  var button = document.createElement('button');
  button.textContent = '確定';
  button.style.cssText = 'width:160px;height:44px;font-size:17px';
  button.addEventListener('click', function () {});
  document.body.appendChild(button);
  document.documentElement.setAttribute('data-shown', String(performance.now()));
});
if ('serviceWorker' in navigator && window.isSecureContext) navigator.serviceWorker.register('sw.js');
</script>
</body>
</html>
`;
}

// A folder that serves the built files with the floor page as its index.
async function floorSite() {
  const dir = await mkdtemp(join(tmpdir(), 'tilewise-floor-'));
  const files = await readdir(distDir);
  for (const name of files)
    if (name !== 'index.html' && name !== 'sw.js' && !/^index\.html\./.test(name)) await symlink(join(distDir, name), join(dir, name));
  // The release names each file by its content: tilewise.<hash>.wasm.
  const names = { wasm: files.find((n) => /^tilewise\.[0-9a-f]+\.wasm$/.test(n)) || 'tilewise.wasm',
    css: files.find((n) => /^styles\.[0-9a-f]+\.css$/.test(n)) || 'styles.css' };
  const wasm = await WebAssembly.compile(await readFile(join(distDir, names.wasm)));
  const imports = WebAssembly.Module.imports(wasm);
  const page = floorPage(imports, names);
  await writeFile(join(dir, 'index.html'), page);
  // The release's worker installs only files with their digests: the floor
  // page is the one file it has to learn anew.
  const digest = (data) => createHash('sha256').update(data).digest('hex');
  const appPage = await readFile(join(distDir, 'index.html'));
  const worker = (await readFile(join(distDir, 'sw.js'), 'utf8')).replace(digest(appPage), digest(page));
  await writeFile(join(dir, 'sw.js'), worker);
  return dir;
}

// Nothing of the harness runs in the page until the first screen has
// painted: the probe says so on the console. (Waiting for the load event and
// then polling from the page put the harness's own script, some 8 ms of it,
// into the start it was timing.)
async function load(page, url, fromBlank = false) {
  // Opened anew: the page before it is a blank one, whose going costs
  // nothing, rather than the app's own last start.
  if (fromBlank) await page.goto('about:blank');
  const painted = page.waitForEvent('console', { predicate: (m) => m.text() === 'tilewise:painted', timeout: 60000 });
  await page.goto(url, { waitUntil: 'commit' });
  await painted;
  return page.evaluate(() => {
    // How the page itself arrived: from navigation start to the worker
    // started, the first byte and the last of the page's response.
    const n = performance.getEntriesByType('navigation')[0];
    return { ...window.__marks, store: document.documentElement.dataset.store,
      controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
      workerStart: n.workerStart, responseStart: n.responseStart, responseEnd: n.responseEnd };
  });
}

// The app's start taken apart. The path to the painted screen, each part
// ending where the next begins: the app's script has run, the wasm is
// instantiated, main starts (the runtime is up and the store's files are in
// place), the first batch is handed over (the store opened and the screens
// built), main has returned (that batch applied), the first screen is
// revealed (its images decoded), and its frame painted. Beside the path,
// while the wasm is fetched and compiled: the store's lock, the IndexedDB
// open and the read, each from asked to answered, and how long the store
// kept main waiting once the wasm was there.
function parts(m) {
  return {
    script: m.script,
    wasm: m.instantiated - m.script,
    runtimeAndFiles: m.main - m.instantiated,
    openAndBuild: m.flush - m.main,
    firstFlush: m.ready - m.flush,
    imagesDecoded: m.shown - m.ready,
    paint: m.painted - m.shown,
    total: m.painted,
    lock: m.lockGranted - m.lockAsked,
    indexedDbOpen: m.idbOpened - m.idbOpenAsked,
    indexedDbLoad: m.readDone - m.readStarted,
    storeAfterWasm: Math.max(0, m.readDone - m.instantiated),
  };
}

// The medians of a run's starts, taken apart, beside the floor's.
function startSummary(app, floor) {
  const split = {};
  for (const key of Object.keys(parts(app[0]))) split[key] = ms(median(app.map((m) => parts(m)[key])));
  split.floorInstantiated = ms(median(floor.map((f) => f.instantiated)));
  return {
    median: ms(median(app.map((m) => m.painted))), floorMedian: ms(median(floor.map((f) => f.painted))),
    app: app.map((m) => ms(m.painted)), floor: floor.map((f) => ms(f.painted)), split,
    // The page's own response, from navigation start.
    navigation: {
      controlled: app.every((m) => m.controlled), floorControlled: floor.every((f) => f.controlled),
      workerStart: ms(median(app.map((m) => m.workerStart))), responseStart: ms(median(app.map((m) => m.responseStart))),
      responseEnd: ms(median(app.map((m) => m.responseEnd))), floorResponseEnd: ms(median(floor.map((f) => f.responseEnd))),
    },
  };
}

// Warm: the service worker and the compiled code cached; the two pages are
// loaded in turn so that both see the same machine, at each CPU rate in turn,
// each both opened anew (from a blank page: a player opening the app) and
// reloaded (the app's own last start goes first, in the same tab).
async function starts(appPage, appUrl, floor, floorUrl, rates) {
  for (const [page, url] of [[appPage, appUrl], [floor, floorUrl]]) {
    await load(page, url);
    await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
    for (let i = 0; i < 3; ++i) await load(page, url);
  }
  const kinds = rates.flatMap((rate) => [[`open ${rate}`, rate, true], [`reload ${rate}`, rate, false]]);
  const app = Object.fromEntries(kinds.map(([k]) => [k, []]));
  const floorMarks = Object.fromEntries(kinds.map(([k]) => [k, []]));
  for (let i = 0; i < runs; ++i) {
    for (const [kind, rate, fromBlank] of kinds) {
      await throttle([floor, appPage], rate);
      floorMarks[kind].push(await load(floor, floorUrl, fromBlank));
      const m = await load(appPage, appUrl, fromBlank);
      if (m.store !== 'loaded') throw new Error(`the store did not load: ${m.store}`);
      app[kind].push(m);
    }
  }
  await throttle([floor, appPage], 1);
  const result = {};
  for (const [kind] of kinds) result[kind] = { ...startSummary(app[kind], floorMarks[kind]), marks: app[kind] };
  return result;
}

// Cold: each start in a fresh profile of its own (no service worker, an empty
// HTTP cache and no compiled code, an empty store), the floor's and the
// app's in turn.
async function coldStarts(appBrowser, appUrl, floorBrowser, floorUrl) {
  const app = [], floor = [];
  const fresh = async (browser, url) => {
    const context = await browser.newContext(phone);
    await context.addInitScript(probe);
    const marks = await load(await context.newPage(), url);
    await context.close();
    return marks;
  };
  for (let i = 0; i < runs; ++i) {
    floor.push(await fresh(floorBrowser, floorUrl));
    const m = await fresh(appBrowser, appUrl);
    if (!['loaded', 'migrated'].includes(m.store)) throw new Error(`the store did not open: ${m.store}`);
    if (m.controlled) throw new Error('a cold start was answered by a service worker');
    app.push(m);
  }
  return { ...startSummary(app, floor), marks: app };
}

async function tapOnce(page, locator, inPage = [], fromStamp = []) {
  const before = await page.evaluate(() => window.__taps.length);
  await locator.tap();
  await page.waitForFunction((n) => window.__taps.length > n, before);
  const [total, stamped, handled] = await page.evaluate(() => [window.__taps.at(-1), window.__fromStamp.at(-1), window.__inPage.at(-1)]);
  inPage.push(handled);
  fromStamp.push(stamped);
  return total;
}

// An evening of hands: a fan button and "確定" timed in the first ones, each
// followed by two taps on the floor page's button.
async function hands(page, floor, count = evening, timed = taps) {
  const live = ':not([inert]):not([inert] *)';
  const seg = (outlet, i) => page.locator(`[data-outlet="${outlet}"]${live} [role="radio"]`).nth(i);
  const fan = [], confirm = [], floorTaps = [];
  const fanInPage = [], confirmInPage = [];
  const stamped = { fan: [], confirm: [], floor: [] };
  for (let i = 0; i < count; ++i) {
    await seg('segName', i % 4).tap();
    await seg('segNameLoser', (i + 1) % 4).tap();
    const fanStamp = [], confirmStamp = [];
    const fanTime = await tapOnce(page, page.locator(`.window [data-tag="${1 + (i % 12)}"]${live}`), fanInPage, fanStamp);
    // An alert takes a finger only once it has been up long enough to be read.
    const confirmTime = await tapOnce(page, page.locator('.modal[data-ready] .mb:not(.cancel)'), confirmInPage, confirmStamp);
    if (i >= timed) continue;
    fan.push(fanTime);
    confirm.push(confirmTime);
    stamped.fan.push(...fanStamp);
    stamped.confirm.push(...confirmStamp);
    for (let k = 0; k < 2; ++k) floorTaps.push(await tapOnce(floor, floor.locator('button'), [], stamped.floor));
  }
  return { fan, confirm, floor: floorTaps, stamped, fanInPage: median(fanInPage), confirmInPage: median(confirmInPage) };
}

// Both pages' CPU slowed down by `rate` (1 undoes it). The slowdown lasts
// only as long as the DevTools session that asked for it.
const throttling = new Map();
async function throttle(pages, rate) {
  for (const page of pages) {
    if (!throttling.has(page)) throttling.set(page, await page.context().newCDPSession(page));
    await throttling.get(page).send('Emulation.setCPUThrottlingRate', { rate });
  }
}

async function synced(page) {
  await page.waitForFunction(() => {
    const root = document.documentElement;
    return root.dataset.sync === 'done' && root.dataset.synced === root.dataset.syncRequested;
  }, null, { timeout: 20000 });
}

async function memory(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  await cdp.detach();
  const wasm = await page.evaluate(() => ({
    memory: window.__module.HEAP8.length,
    heapInUse: window.__module._tw_heap_in_use(),
  }));
  return { jsHeap: heap.usedSize, ...wasm };
}

// The store file as the app keeps it in IndexedDB: the pages of its newest
// complete generation, read or replaced from a page of the app's origin.
const storeKey = '/documents/mahjong.db';
function openPages() {
  return new Promise((ok, no) => {
    const r = indexedDB.open('tilewise-pages', 1);
    r.onupgradeneeded = () => {
      for (const name of ['pages', 'heads']) r.result.createObjectStore(name);
      r.result.createObjectStore('aside', { autoIncrement: true });
    };
    r.onsuccess = () => ok(r.result);
    r.onerror = () => no(r.error);
  });
}
const request = (r) => new Promise((ok, no) => { r.onsuccess = () => ok(r.result); r.onerror = () => no(r.error); });

async function readStore(page) {
  return Buffer.from(await page.evaluate(async ([key, open, ask]) => {
    const request = eval(`(${ask})`), db = await eval(`(${open})`)();
    const tx = db.transaction(['pages', 'heads']);
    const head = await request(tx.objectStore('heads').get(key));
    const range = IDBKeyRange.bound([key, 0], [key, Infinity]);
    const [keys, values] = await Promise.all([request(tx.objectStore('pages').getAllKeys(range)),
      request(tx.objectStore('pages').getAll(range))]);
    db.close();
    const bytes = new Uint8Array(head.size);
    keys.forEach(([, n], i) => {
      if (values[i].generation <= head.generation && n * head.pageSize < head.size)
        bytes.set(new Uint8Array(values[i].data).subarray(0, head.size - n * head.pageSize), n * head.pageSize);
    });
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
  }, [storeKey, openPages.toString(), request.toString()]), 'base64');
}

// A copy of the app's own store with 10,000 hands and their snapshots added,
// as play would have stored them.
async function storeWithManyHands(bytes) {
  const dir = await mkdtemp(join(tmpdir(), 'tilewise-store-'));
  const file = join(dir, 'mahjong.db');
  await writeFile(file, bytes);
  execFileSync('python3', ['-c', `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
n = int(sys.argv[2])
db.executemany("insert into score (player1, player2, player3, player4, time, gameId, multipler, jong, wind, round, winIdx, loserIdx) values (0, 0, 0, 0, ?, 'TEN-THOUSAND', ?, ?, ?, ?, ?, ?)",
  [(1.6e9 + 60.0 * i, 1 + i % 12, i // 3 % 4, i // 12 % 4, i // 3 % 4, i % 4, (i % 4 + 1 + i // 4 % 4) % 5) for i in range(n)])
db.executemany("insert into accuScore (player1, player2, player3, player4, gameId, time) values (?, ?, ?, ?, 'TEN-THOUSAND', ?)",
  [(i, -i, 3 * i, -3 * i, 1.6e9 + 60.0 * i + 0.5) for i in range(n)])
db.commit()
db.close()
`, file, String(manyHands)]);
  const result = await readFile(file);
  await rm(dir, { recursive: true, force: true });
  return result;
}

// A fresh profile whose store is the given file before the app loads it:
// the page holds the app's start until the file's pages are in IndexedDB.
async function openWithStore(browser, url, bytes) {
  const context = await browser.newContext(phone);
  await context.addInitScript(probe);
  await context.addInitScript(([key, base64, open]) => {
    const real = Object.getOwnPropertyDescriptor(window, 'createTilewise');
    const seeded = eval(`(${open})`)().then((db) => new Promise((done, fail) => {
      const text = atob(base64);
      const file = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) file[i] = text.charCodeAt(i);
      const tx = db.transaction(['pages', 'heads'], 'readwrite');
      for (let p = 0; p * 4096 < file.length; ++p)
        tx.objectStore('pages').put({ generation: 1, data: file.slice(p * 4096, p * 4096 + 4096).buffer }, [key, p]);
      tx.objectStore('heads').put({ generation: 1, size: file.length, pageSize: 4096 }, key);
      tx.oncomplete = () => { db.close(); done(); };
      tx.onerror = () => fail(tx.error);
    }));
    Object.defineProperty(window, 'createTilewise', {
      configurable: true,
      get: () => { const f = real.get(); return f && ((settings) => seeded.then(() => f(settings))); },
      set: (f) => real.set(f),
    });
  }, [storeKey, bytes.toString('base64'), openPages.toString()]);
  const page = await context.newPage();
  const marks = await load(page, url);
  return { context, page, marks };
}

const floorDir = await floorSite();
const server = await serve();
const floorServer = await serve(floorDir);
const browser = await launch();
// The floor page in a browser of its own: input reaches only the page in front.
const floorBrowser = await launch();
// The machine's 1-minute load average, which the figures carry.
const loadAverage = async () => Number((await readFile('/proc/loadavg', 'utf8')).split(' ')[0]);

// The start's rows: warm at 1x and at 4x CPU, cold at 1x, each against its
// floor, and the service worker's answer to the navigation.
function startRows(r) {
  const rows = [];
  for (const [name, rate, goal, s] of [['warm', 1, 25, r.start], ['warm', 4, 100, r.start4x],
    ['warm reload', 1, 25, r.reload], ['warm reload', 4, 100, r.reload4x], ['cold', 1, 150, r.coldStart]]) {
    if (!s) continue;
    rows.push([`start, median of ${runs} ${name}, CPU ${rate}x`, `${s.median} ms`,
      `≤ floor ${s.floorMedian} + ${goal} ms (+${ms(s.median - s.floorMedian)})`]);
  }
  const n = r.start.navigation;
  rows.push(['page answered by the service worker', `${n.responseEnd} ms`,
    `≤ 8 ms (worker ${n.workerStart}, first byte ${n.responseStart}${n.controlled ? '' : ', NOT controlled'})`]);
  return rows;
}

function printStart(r) {
  for (const [key, label] of [['start', 'warm 1x'], ['start4x', 'warm 4x'], ['reload', 'warm reload 1x'],
    ['reload4x', 'warm reload 4x'], ['coldStart', 'cold 1x']])
    if (r[key]) console.log(`start taken apart, ${label} (medians, ms):`, JSON.stringify(r[key].split));
  console.log(`load average: ${r.loadAverage.join(' to ')}`);
}

// START_ONLY=1: the starts alone, into bench/output/web-start.json.
const startOnly = !!process.env.START_ONLY;
try {
  const loadBefore = await loadAverage();
  const size = startOnly ? null : await firstLoad(browser, server.url);

  const context = await browser.newContext(phone);
  await context.addInitScript(probe);
  const appPage = await context.newPage();
  const floorContext = await floorBrowser.newContext(phone);
  await floorContext.addInitScript(probe);
  const floor = await floorContext.newPage();
  const warm = await starts(appPage, server.url, floor, floorServer.url, [1, 4]);
  const start = warm['open 1'];
  const cold = await coldStarts(browser, server.url, floorBrowser, floorServer.url);
  const startFigures = { start, start4x: warm['open 4'], reload: warm['reload 1'], reload4x: warm['reload 4'], coldStart: cold };
  if (startOnly) {
    const r = { ...startFigures, loadAverage: [loadBefore, await loadAverage()] };
    await mkdir(outputDir, { recursive: true });
    await writeFile(resolve(outputDir, 'web-start.json'), JSON.stringify(r, null, 2));
    for (const [what, value, goal] of startRows(r)) console.log(`${what.padEnd(48)} ${value.padStart(14)}   goal ${goal}`);
    printStart(r);
    process.exit(0);
  }
  const afterLoad = await memory(appPage);
  const tap = await hands(appPage, floor);
  await synced(appPage);
  const afterEvening = await memory(appPage);
  const many = await storeWithManyHands(await readStore(appPage));
  await throttle([appPage, floor], slowRate);
  const slowTap = await hands(appPage, floor, slowTaps, slowTaps);
  await throttle([appPage, floor], 1);
  await context.close();

  const seeded = await openWithStore(browser, server.url, many);
  const afterMany = await memory(seeded.page);
  const wheels = await seeded.page.locator('[data-outlet="pickerView"] [role="spinbutton"]').evaluateAll(
    (w) => w.map((e) => Number(e.getAttribute('aria-valuenow'))));
  await seeded.context.close();

  const result = {
    bundleGzipKB: kb(size.gzipTotal), files: size.files,
    startMedianMs: start.median, startFloorMedianMs: start.floorMedian,
    startsMs: start.app, startFloorsMs: start.floor, startParts: start.split, startMarks: start.marks,
    ...startFigures,
    tapFanMedianMs: ms(median(tap.fan)), tapConfirmMedianMs: ms(median(tap.confirm)),
    tapFloorMedianMs: ms(median(tap.floor)),
    tapFanInPageMs: ms(tap.fanInPage), tapConfirmInPageMs: ms(tap.confirmInPage),
    tapsFanMs: tap.fan.map(ms), tapsConfirmMs: tap.confirm.map(ms), tapsFloorMs: tap.floor.map(ms),
    tapSlow: {
      rate: slowRate, fanMedianMs: ms(median(slowTap.fan)), confirmMedianMs: ms(median(slowTap.confirm)),
      floorMedianMs: ms(median(slowTap.floor)), fanInPageMs: ms(slowTap.fanInPage), confirmInPageMs: ms(slowTap.confirmInPage),
      fanMs: slowTap.fan.map(ms), confirmMs: slowTap.confirm.map(ms), floorMs: slowTap.floor.map(ms),
    },
    tapFromStamp: {
      fanMedianMs: ms(median(tap.stamped.fan)), confirmMedianMs: ms(median(tap.stamped.confirm)),
      floorMedianMs: ms(median(tap.stamped.floor)),
      fanMs: tap.stamped.fan.map(ms), confirmMs: tap.stamped.confirm.map(ms), floorMs: tap.stamped.floor.map(ms),
    },
    jsHeapMiB: mib(afterLoad.jsHeap),
    wasmMemoryMiB: mib(afterLoad.memory), heapInUseMiB: mib(afterLoad.heapInUse),
    eveningWasmMemoryMiB: mib(afterEvening.memory), eveningHeapInUseMiB: mib(afterEvening.heapInUse),
    manyHandsWasmMemoryMiB: mib(afterMany.memory), manyHandsHeapInUseMiB: mib(afterMany.heapInUse),
    manyHandsStartMs: ms(seeded.marks.painted), manyHandsWheels: wheels,
    loadAverage: [loadBefore, await loadAverage()],
  };
  await mkdir(outputDir, { recursive: true });
  await writeFile(resolve(outputDir, 'web.json'), JSON.stringify(result, null, 2));
  const r = result;
  const rows = [
    ['bundle (JS+CSS+wasm+data, gzip -9)', `${r.bundleGzipKB} KB`, '≤ 340 KB'],
    ...startRows(r),
    [`tap on a fan button → painted, median of ${taps}`, `${r.tapFanMedianMs} ms`, `≤ floor ${r.tapFloorMedianMs} + 3 ms`],
    [`tap on 確定 → painted, median of ${taps}`, `${r.tapConfirmMedianMs} ms`, `≤ floor ${r.tapFloorMedianMs} + 3 ms`],
    [`at ${slowRate}× CPU: fan button → painted, median of ${slowTaps}`, `${r.tapSlow.fanMedianMs} ms`, `≤ floor ${r.tapSlow.floorMedianMs} + 20 ms`],
    [`at ${slowRate}× CPU: 確定 → painted, median of ${slowTaps}`, `${r.tapSlow.confirmMedianMs} ms`, `≤ floor ${r.tapSlow.floorMedianMs} + 20 ms`],
    ['wasm memory after load', `${r.wasmMemoryMiB} MiB`, '≤ 4 MiB'],
    ['heap in use after load', `${r.heapInUseMiB} MiB`, ''],
    [`after ${evening} hands: wasm memory / heap in use`, `${r.eveningWasmMemoryMiB} / ${r.eveningHeapInUseMiB} MiB`, ''],
    [`after loading ${manyHands} hands: wasm memory / heap`, `${r.manyHandsWasmMemoryMiB} / ${r.manyHandsHeapInUseMiB} MiB`, ''],
    [`start on ${manyHands} hands (cold profile)`, `${r.manyHandsStartMs} ms`, ''],
    ['JS heap after load', `${r.jsHeapMiB} MiB`, ''],
  ];
  for (const [what, value, goal] of rows) console.log(`${what.padEnd(48)} ${value.padStart(14)}   ${goal ? `goal ${goal}` : ''}`);
  printStart(r);
  console.log(`taps, the part in the page's own listeners: fan ${r.tapFanInPageMs} ms, 確定 ${r.tapConfirmInPageMs} ms; `
    + `at ${slowRate}× fan ${r.tapSlow.fanInPageMs} ms, 確定 ${r.tapSlow.confirmInPageMs} ms`);
  const st = r.tapFromStamp;
  console.log(`taps from the event's time stamp (DevTools' wait for a frame included): fan ${st.fanMedianMs} ms, 確定 ${st.confirmMedianMs} ms, floor ${st.floorMedianMs} ms`);
  console.log(`wheels after loading ${manyHands} hands:`, JSON.stringify(r.manyHandsWheels));
  for (const [name, f] of Object.entries(size.files)) console.log(`  ${name.padEnd(20)} ${kb(f.raw)} KB raw, ${kb(f.gzip)} KB gzip`);
} finally {
  await browser.close();
  await floorBrowser.close();
  await server.close();
  await floorServer.close();
  await rm(floorDir, { recursive: true, force: true });
}
