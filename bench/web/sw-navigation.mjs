// How fast the service worker answers the page's navigation, against ways of
// answering it sooner, each on an origin and in a profile of its own, loads
// interleaved, in headless Chromium (and WebKit where ENGINES names it):
// - release: the release's own worker;
// - match: the cache asked directly (caches.match), without opening it first;
// - memory: the page's bytes kept by the running worker after its first
//   answer, so that a later navigation is answered without the cache;
// - routed: the navigation routed to the cache by the browser itself
//   (InstallEvent.addRoutes), so that the worker need not run for it;
// - network: no worker, the page from the server (which asks to revalidate).
// Each figure is a median over warm reloads, from navigation start, on the
// page's clock: the response's first byte and its end (PerformanceNavigationTiming).
// Writes bench/output/sw-navigation.json.
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { serve, launch, distDir } from '../../e2e/lib/harness.mjs';
import { openBrowser, screens } from '../../e2e/lib/engines.mjs';

const runs = Number(process.env.RUNS || 15);
const engines = (process.env.ENGINES || 'chromium').split(',');
const outputDir = resolve(new URL('.', import.meta.url).pathname, '../output');

const fetchHandler = /self\.addEventListener\('fetch'[\s\S]*$/;
const variants = {
  release: (sw) => sw,
  match: (sw) => sw.replace(fetchHandler, `self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  var navigation = req.mode === 'navigate';
  e.respondWith(caches.match(navigation ? 'index.html' : req, { cacheName: CACHE, ignoreSearch: true }).then(function (hit) {
    return hit || fetch(req);
  }));
});
`),
  memory: (sw) => sw.replace(fetchHandler, `var page = null;
self.addEventListener('fetch', function (e) {
  var req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  var navigation = req.mode === 'navigate';
  if (navigation && page) {
    e.respondWith(new Response(page.body, { headers: page.headers }));
    return;
  }
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(navigation ? 'index.html' : req, { ignoreSearch: true });
  }).then(function (hit) {
    if (hit && navigation) {
      return hit.clone().arrayBuffer().then(function (body) {
        page = { body: body, headers: [...hit.headers] };
        return hit;
      });
    }
    return hit || fetch(req);
  }).then(function (hit) { return hit || fetch(req); }));
});
`),
  routed: (sw) => sw.replace("self.addEventListener('install', function (e) {", `self.addEventListener('install', function (e) {
  if (e.addRoutes) {
    e.waitUntil(e.addRoutes([{ condition: { requestMode: 'navigate' }, source: { cacheName: CACHE } }]));
  }`).replace("return Promise.all(responses.map(function (response, i) { return cache.put(names[i], response); }));",
    "return Promise.all(responses.map(function (response, i) { return cache.put(names[i], response); })).then(function () {" +
    " return cache.match('index.html'); }).then(function (page) { return cache.put(new URL('./', self.location).href, page); });"),
};

async function site(name) {
  const dir = await mkdtemp(join(tmpdir(), `tilewise-sw-${name}-`));
  await cp(distDir, dir, { recursive: true });
  if (name === 'network') await rm(join(dir, 'sw.js'));
  else await writeFile(join(dir, 'sw.js'), variants[name](await readFile(join(distDir, 'sw.js'), 'utf8')));
  return dir;
}

function timing() {
  return new Promise((ok) => {
    const done = () => {
      const n = performance.getEntriesByType('navigation')[0];
      ok({ workerStart: n.workerStart, responseStart: n.responseStart, responseEnd: n.responseEnd,
        controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller) });
    };
    if (document.documentElement.dataset.shown) done();
    else new MutationObserver((_, o) => { if (document.documentElement.dataset.shown) { o.disconnect(); done(); } })
      .observe(document.documentElement, { attributes: true });
  });
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[s.length >> 1] : null; };
const names = ['release', 'match', 'memory', 'routed', 'network'].filter((n) => !process.env.ONLY || process.env.ONLY.split(',').includes(n));
const sites = {};
for (const n of names) { const dir = await site(n); sites[n] = { dir, server: await serve(dir) }; }
const out = {};
try {
  for (const engine of engines) {
    const tabs = {};
    const closers = [];
    for (const n of names) {
      if (engine === 'webkit') {
        const b = await openBrowser({ after() {} }, 'webkit', screens.tall);
        closers.push(() => b.close());
        const tab = await b.newTab();
        tabs[n] = { load: async (url) => { await tab.goto(url); return tab.evaluate(timing); }, ready: () => tab.evaluate(() => navigator.serviceWorker.ready.then(() => true)) };
      } else {
        const b = await launch();
        closers.push(() => b.close());
        const page = await (await b.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true })).newPage();
        tabs[n] = { load: async (url) => { await page.goto(url); return page.evaluate(timing); }, ready: () => page.evaluate(() => navigator.serviceWorker.ready.then(() => true)) };
      }
    }
    for (const n of names) {
      await tabs[n].load(sites[n].server.url);
      if (n !== 'network') await tabs[n].ready();
      for (let i = 0; i < 3; ++i) await tabs[n].load(sites[n].server.url);
    }
    const loads = Object.fromEntries(names.map((n) => [n, []]));
    for (let i = 0; i < runs; ++i) for (const n of names) loads[n].push(await tabs[n].load(sites[n].server.url));
    out[engine] = {};
    for (const n of names) {
      const l = loads[n];
      out[engine][n] = { controlled: l.every((x) => x.controlled), responseStart: median(l.map((x) => x.responseStart)),
        responseEnd: median(l.map((x) => x.responseEnd)), workerStart: median(l.map((x) => x.workerStart)) };
    }
    for (const c of closers) await c().catch(() => {});
  }
  await mkdir(outputDir, { recursive: true });
  await writeFile(resolve(outputDir, 'sw-navigation.json'), JSON.stringify(out, null, 2));
  for (const [engine, r] of Object.entries(out)) {
    console.log(`== ${engine}, medians of ${runs} warm reloads, ms from navigation start`);
    for (const [n, f] of Object.entries(r)) {
      console.log(`  ${n.padEnd(8)} first byte ${String(Math.round(f.responseStart * 10) / 10).padStart(6)}  end ${String(Math.round(f.responseEnd * 10) / 10).padStart(6)}  worker ${f.controlled ? 'in control' : 'none'}`);
    }
  }
} finally {
  for (const s of Object.values(sites)) { await s.server.close(); await rm(s.dir, { recursive: true, force: true }); }
}
