// The warm start in WebKit (WebKitGTK over WebDriver) and Chromium side by
// side, loads interleaved, both at 390 x 844 with one CSS pixel a device
// pixel, on a probed copy of the release (start-probe.mjs) served as the
// browser tests serve it, its service worker in control. Prints each step's
// median per engine and writes bench/output/start-engines.json.
//
//   node bench/web/start-engines.mjs            the start's marks
//   WRAP=1 node bench/web/start-engines.mjs     and the time in the wasm and in its imports
//   LAYOUT=1 node bench/web/start-engines.mjs   and the first screen's layout forced when shown
//   BUILDS=before=/path/to/dist,after=build/web/dist node bench/web/start-engines.mjs
//                                               two builds, their loads interleaved too, so
//                                               that both meet the same load on the machine
//   RUNS=n (10), ENGINES=chromium,webkit
// Run `make web` first. WebKit's JavaScript engine reads JSC_<option>
// variables from the environment, which reach it through the driver: with
// JSC_thresholdForBBQOptimizeAfterWarmUp=1000000000 its wasm stays in the
// interpreter for the whole start, with JSC_useJIT=0 everything does.
import { mkdir, readFile, readdir, writeFile } from 'node:fs/promises';
import { basename, resolve } from 'node:path';
import { serve, launch, distDir } from '../../e2e/lib/harness.mjs';
import { openBrowser, screens } from '../../e2e/lib/engines.mjs';
import { probedDist, collect } from './start-probe.mjs';

const runs = Number(process.env.RUNS || 10);
const engines = (process.env.ENGINES || 'chromium,webkit').split(',');
const query = [process.env.WRAP && 'wrap=1', process.env.LAYOUT && 'layout=1'].filter(Boolean).join('&');
const outputDir = resolve(new URL('.', import.meta.url).pathname, '../output');

const median = (xs) => {
  const s = xs.filter((x) => typeof x === 'number' && !Number.isNaN(x)).sort((a, b) => a - b);
  if (!s.length) return null;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const r1 = (x) => (x === null ? null : Math.round(x * 10) / 10);

// Import and export names of the built wasm as the link named them: imports
// by their order (the symbol map numbers them first), exports through the
// export section's function indices.
async function wasmNames(dist, built) {
  const file = (await readdir(dist)).find((n) => /^tilewise\.[0-9a-f]+\.wasm$/.test(n));
  const bytes = await readFile(resolve(dist, file));
  const symbols = new Map();
  for (const line of (await readFile(resolve(built, '../tilewise.js.symbols'), 'utf8').catch(() => '')).split('\n')) {
    const at = line.indexOf(':');
    if (at > 0) symbols.set(Number(line.slice(0, at)), line.slice(at + 1));
  }
  const module = new WebAssembly.Module(bytes);
  const names = {};
  WebAssembly.Module.imports(module).filter((i) => i.kind === 'function')
    .forEach((i, n) => { names[`js ${i.name}`] = `js ${symbols.get(n) || i.name}`; });
  const leb = (pos) => {
    let result = 0, shift = 0, byte;
    do { byte = bytes[pos++]; result |= (byte & 0x7f) << shift; shift += 7; } while (byte & 0x80);
    return [result >>> 0, pos];
  };
  let pos = 8;
  while (pos < bytes.length) {
    const id = bytes[pos];
    let size;
    [size, pos] = leb(pos + 1);
    if (id === 7) {
      let count, p = pos;
      [count, p] = leb(p);
      for (let i = 0; i < count; ++i) {
        let length, kind, index;
        [length, p] = leb(p);
        const name = Buffer.from(bytes.subarray(p, p + length)).toString();
        p += length;
        kind = bytes[p++];
        [index, p] = leb(p);
        if (kind === 0) names[`wasm ${name}`] = `wasm ${symbols.get(index) || name}`;
      }
    }
    pos += size;
  }
  return names;
}

// Each step of the path to the painted screen, ending where the next begins.
function steps(m) {
  return {
    firstScript: m.probe,
    dcl: m.dcl,
    appScript: m.script,
    compiled: m.compiled,
    instantiated: m.instantiated,
    main: m.main,
    flush: m.flush,
    ready: m.ready,
    shown: m.shown,
    frame: m.frame,
    painted: m.painted,
    // Beside the path.
    lockWait: m.lockGranted - m.lockAsked,
    idbOpen: m.idbOpened - m.idbOpenAsked,
    idbOpened: m.idbOpened,
    readDone: m.readDone,
    idbRead: m.readDone - m.readStarted,
    decodesDone: m.decoded,
    forcedLayout: m.forcedLayoutMs,
  };
}

async function chromiumTab() {
  const browser = await launch();
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true, locale: 'zh-HK' });
  const page = await context.newPage();
  return {
    async load(url) {
      const painted = page.waitForEvent('console', { predicate: (m) => m.text() === 'tilewise:painted', timeout: 30000 });
      await page.goto(url, { waitUntil: 'commit' });
      await painted;
      return page.evaluate(`(${collect})()`);
    },
    evaluate: (f) => page.evaluate(f),
    close: () => browser.close(),
  };
}

async function webkitTab() {
  const browser = await openBrowser({ after() {} }, 'webkit', screens.tall);
  const tab = await browser.newTab();
  return {
    async load(url) {
      await tab.goto(url);
      return tab.evaluate(collect);
    },
    evaluate: (f) => tab.evaluate(f),
    close: () => browser.close(),
  };
}

// The builds to time: the tree's own, or those BUILDS names.
const builds = (process.env.BUILDS ? process.env.BUILDS.split(',') : [`tree=${distDir}`]).map((b) => {
  const at = b.indexOf('=');
  return at > 0 ? { name: b.slice(0, at), dist: resolve(b.slice(at + 1)) } : { name: basename(resolve(b, '..')), dist: resolve(b) };
});
const label = (e, b) => (builds.length > 1 ? `${e} ${b.name}` : e);

// The first-screen marks as one line per engine and build.
function table(summary) {
  const cols = ['dcl', 'instantiated', 'main', 'flush', 'ready', 'shown', 'painted'];
  const rows = [['', ...cols, 'main→flush']];
  for (const [key, s] of Object.entries(summary)) rows.push([key, ...cols.map((c) => s[c]), r1(s.flush - s.main)]);
  const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => String(r[i]).length)));
  return rows.map((r) => r.map((v, i) => String(v).padStart(widths[i])).join('  ')).join('\n');
}

const served = [];
const tabs = {};
try {
  for (const b of builds) {
    const probed = await probedDist(b.dist);
    served.push({ build: b, probed, server: await serve(probed.dist), names: await wasmNames(probed.dist, b.dist) });
  }
  const urlOf = (s) => `${s.server.url}${query ? `?${query}` : ''}`;
  // One tab per engine (WebKit's driver holds one session, and a window
  // behind another is not painted), which goes from build to build.
  for (const e of engines) tabs[e] = e === 'webkit' ? await webkitTab() : await chromiumTab();
  for (const e of engines) {
    for (const s of served) {
      await tabs[e].load(urlOf(s));
      // A build without a service worker is timed as the HTTP cache serves it.
      await tabs[e].evaluate(() => Promise.race([navigator.serviceWorker.ready.then(() => true),
        new Promise((done) => setTimeout(() => done(false), 5000))]));
      for (let i = 0; i < 3; ++i) await tabs[e].load(urlOf(s));
    }
  }
  const results = Object.fromEntries(engines.flatMap((e) => served.map((s) => [label(e, s.build), []])));
  for (let i = 0; i < runs; ++i) {
    for (const e of engines) for (const s of served) results[label(e, s.build)].push(await tabs[e].load(urlOf(s)));
  }
  const summary = {};
  for (const e of engines) {
    for (const served1 of served) {
      const key = label(e, served1.build);
      const loads = results[key];
      const s = {};
      for (const k of Object.keys(steps(loads[0].marks))) s[k] = r1(median(loads.map((l) => steps(l.marks)[k])));
      s.controlled = loads.every((l) => l.controlled);
      s.navigationResponseEnd = r1(median(loads.map((l) => l.navigation.responseEnd)));
      s.files = {};
      for (const f of Object.keys(loads[0].files)) s.files[f] = r1(median(loads.map((l) => l.files[f] && l.files[f].end)));
      s.elements = loads[0].marks.elements;
      s.batches = loads[0].marks.batches;
      s.batchBytes = loads[0].marks.batchBytes;
      if (query.includes('wrap')) {
        for (const at of ['ready', 'painted']) {
          const keys = new Set(loads.flatMap((l) => Object.keys((l.self && l.self[at]) || {})));
          s[`selfTo_${at}`] = Object.fromEntries([...keys].map((k) => [served1.names[k] || k, r1(median(loads.map((l) => (l.self[at] || {})[k] || 0)))])
            .filter(([, v]) => v >= 0.2).sort((a, b) => b[1] - a[1]));
        }
      }
      summary[key] = s;
    }
  }
  await mkdir(outputDir, { recursive: true });
  await writeFile(resolve(outputDir, 'start-engines.json'), JSON.stringify({ query, runs, builds, summary, results }, null, 2));
  console.log(JSON.stringify(summary, null, 1));
  console.log(`\nMedians of ${runs} warm loads each, ms from navigation start:\n${table(summary)}`);
  if (engines.includes('webkit') && engines.includes('chromium')) {
    for (const b of builds) {
      const ratio = summary[label('webkit', b)].painted / summary[label('chromium', b)].painted;
      console.log(`${builds.length > 1 ? `${b.name}: ` : ''}WebKit's painted start is ${Math.round(ratio * 100) / 100}× Chromium's`);
    }
  }
} finally {
  for (const t of Object.values(tabs)) await t.close().catch(() => {});
  for (const s of served) {
    await s.server.close();
    await s.probed.remove();
  }
}
