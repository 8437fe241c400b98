// Times Tilewise in headless Chromium at a phone's size, the way the web
// peers were measured: the bundle a cold load fetches (gzip -9), the load to
// the counter screen painted with its totals, a tap to the next painted frame,
// and the memory after load. Prints a table and writes bench/output/web.json.
import { gzipSync } from 'node:zlib';
import { mkdir, writeFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { serve, launch, phone } from '../../e2e/lib/harness.mjs';

const runs = Number(process.env.RUNS || 10);
const taps = Number(process.env.TAPS || 20);
const outputDir = resolve(new URL('.', import.meta.url).pathname, '../output');

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kb = (bytes) => Math.round(bytes / 102.4) / 10;

// Every JS, CSS and wasm response of a load in a fresh profile.
async function bundle(browser, url) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const bodies = [];
  page.on('response', (r) => {
    if (/\.(js|css|wasm)$/.test(new URL(r.url()).pathname)) bodies.push(r.body().then((b) => [r.url(), b]));
  });
  await page.goto(url);
  await page.waitForSelector('html[data-shown]');
  const files = {};
  for (const [name, body] of await Promise.all(bodies))
    files[new URL(name).pathname.slice(1)] = { raw: body.length, gzip: gzipSync(body, { level: 9 }).length };
  await context.close();
  const total = Object.values(files).reduce((sum, f) => sum + f.gzip, 0);
  return { files, gzipTotal: total };
}

// Navigation start to the frame after the first flush, warm: one context,
// the service worker and the HTTP cache in place.
async function loads(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('html[data-shown]');
  await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
  const times = [];
  for (let i = 0; i < runs; ++i) {
    await page.goto(url);
    times.push(await page.evaluate(() => new Promise((done) => {
      const check = () => {
        if (document.documentElement.hasAttribute('data-shown'))
          requestAnimationFrame(() => done(performance.now()));
        else
          setTimeout(check, 1);
      };
      check();
    })));
  }
  return { page, times };
}

async function memory(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  const heap = await cdp.send('Runtime.getHeapUsage');
  await cdp.detach();
  const wasm = Number(await page.evaluate(() => document.documentElement.dataset.wasmMemory));
  return { jsHeapUsed: heap.usedSize, wasmMemory: wasm };
}

// A capture-phase listener takes the click's time stamp; the frame after it
// is painted when a message posted from requestAnimationFrame arrives.
async function tapTimes(page) {
  await page.evaluate(() => {
    window.__taps = [];
    document.addEventListener('click', (e) => {
      const t0 = e.timeStamp;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => window.__taps.push(performance.now() - t0);
        channel.port2.postMessage(0);
      });
    }, true);
  });
  const live = ':not([inert]):not([inert] *)';
  const seg = (outlet, i) => page.locator(`[data-outlet="${outlet}"]${live} [role="radio"]`).nth(i);
  const fan = [], confirm = [];
  for (let i = 0; i < taps; ++i) {
    await seg('segName', i % 4).tap();
    await seg('segNameLoser', (i + 1) % 4).tap();
    const before = await page.evaluate(() => window.__taps.length);
    await page.locator(`.window [data-tag="${1 + (i % 12)}"]${live}`).tap();
    await page.waitForFunction((n) => window.__taps.length > n, before);
    fan.push(await page.evaluate(() => window.__taps.at(-1)));
    await page.locator('.modal .mb:not(.cancel)').tap();
    await page.waitForFunction((n) => window.__taps.length > n + 1, before);
    confirm.push(await page.evaluate(() => window.__taps.at(-1)));
  }
  return { fan, confirm };
}

const server = await serve();
const browser = await launch();
try {
  const size = await bundle(browser, server.url);
  const context = await browser.newContext(phone);
  const { page, times } = await loads(context, server.url);
  const mem = await memory(page);
  const tap = await tapTimes(page);
  const result = {
    bundleGzipKB: kb(size.gzipTotal), files: size.files,
    loadMedianMs: median(times), loadsMs: times,
    tapFanMedianMs: median(tap.fan), tapConfirmMedianMs: median(tap.confirm),
    jsHeapMiB: Math.round(mem.jsHeapUsed / 1048576 * 100) / 100,
    wasmMemoryMiB: Math.round(mem.wasmMemory / 1048576 * 100) / 100,
  };
  await mkdir(outputDir, { recursive: true });
  await writeFile(resolve(outputDir, 'web.json'), JSON.stringify(result, null, 2));
  const rows = [
    ['bundle (JS+CSS+wasm, gzip -9)', `${result.bundleGzipKB} KB`, '≤ 350 KB'],
    [`load, median of ${runs} warm`, `${result.loadMedianMs.toFixed(1)} ms`, '≤ 200 ms'],
    [`tap on a fan button → frame, median of ${taps}`, `${result.tapFanMedianMs.toFixed(1)} ms`, '≤ 16 ms'],
    [`tap on 確定 → frame, median of ${taps}`, `${result.tapConfirmMedianMs.toFixed(1)} ms`, '≤ 16 ms'],
    ['JS heap after load', `${result.jsHeapMiB} MiB`, '≤ 3 MiB'],
    ['wasm memory after load', `${result.wasmMemoryMiB} MiB`, '≤ 16 MiB'],
  ];
  for (const [what, value, goal] of rows) console.log(`${what.padEnd(44)} ${value.padStart(10)}   goal ${goal}`);
  for (const [name, f] of Object.entries(size.files)) console.log(`  ${name.padEnd(20)} ${kb(f.raw)} KB raw, ${kb(f.gzip)} KB gzip`);
} finally {
  await browser.close();
  await server.close();
}
