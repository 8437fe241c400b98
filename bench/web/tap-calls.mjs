// Counts the page's calls into the wasm on a tap on "確定" (and on a fan
// button), each export by its name in the glue: every crossing costs a tap
// its call overhead, and a string handed back costs a decode beside it. The
// exports are wrapped as the wasm is instantiated; the count runs from the
// finger's pointerdown to the frame after it painted ("beforePaint"), and
// on for half a second after it ("after": the history entry, the store's
// write). TILEWISE_DIST=<dist> counts another build.
// Prints one line a hand and the median, and writes bench/output/tap-calls.json.
import { mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { serve, launch, phone, distDir } from '../../e2e/lib/harness.mjs';

const hands = Number(process.env.HANDS || 7);
const outputDir = resolve(new URL('.', import.meta.url).pathname, '../output');

// The glue binds each export lazily from its minified name: `_tw_tap` to
// `asm.I` and so on.
async function exportNames() {
  const glue = (await readdir(distDir)).find((n) => /^tilewise\.[0-9a-f]+\.js$/.test(n)) || 'tilewise.js';
  const text = await readFile(resolve(distDir, glue), 'utf8');
  const names = {};
  for (const m of text.matchAll(/\.(_?\w+)=function\(\)\{return\((?:\w+=)?(?:\w+\.)?\w+=\w+\.asm\.(\w+)\)/g)) names[m[2]] = m[1];
  for (const m of text.matchAll(/\.(_?\w+)=\w+\.asm\.(\w+)[,;]/g)) names[m[2]] = names[m[2]] || m[1];
  return names;
}

function probe(names) {
  const counts = (window.__calls = { on: false, beforePaint: {}, after: {} });
  let phase = null;
  const wrap = (instance) => {
    const exports = {};
    for (const [key, f] of Object.entries(instance.exports)) {
      const name = names[key] || key;
      exports[key] = typeof f !== 'function' ? f : function () {
        if (phase) phase[name] = (phase[name] || 0) + 1;
        return f.apply(this, arguments);
      };
    }
    return { exports };
  };
  for (const what of ['instantiate', 'instantiateStreaming']) {
    const real = WebAssembly[what];
    WebAssembly[what] = function (...args) {
      return real.apply(this, args).then((r) => (r instanceof WebAssembly.Instance ? wrap(r) : { module: r.module, instance: wrap(r.instance) }));
    };
  }
  window.addEventListener('pointerdown', () => {
    if (!counts.on) return;
    counts.on = false;
    counts.beforePaint = {};
    counts.after = {};
    phase = counts.beforePaint;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        phase = counts.after;
        setTimeout(() => { phase = null; counts.done = true; }, 500);
      };
      channel.port2.postMessage(0);
    });
  }, { capture: true });
}

const sum = (counts) => Object.values(counts).reduce((a, b) => a + b, 0);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const names = await exportNames();
const server = await serve();
const browser = await launch();
const live = ':not([inert]):not([inert] *)';
try {
  const context = await browser.newContext(phone);
  await context.addInitScript(probe, names);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('html[data-shown]');
  const seg = (outlet, i) => page.locator(`[data-outlet="${outlet}"]${live} [role="radio"]`).nth(i);
  const counted = async (locator) => {
    await page.evaluate(() => { window.__calls.on = true; window.__calls.done = false; });
    await locator.tap();
    await page.waitForFunction(() => window.__calls.done);
    return page.evaluate(() => ({ beforePaint: window.__calls.beforePaint, after: window.__calls.after }));
  };
  const result = { dist: distDir, fan: [], confirm: [] };
  for (let i = 0; i < hands; ++i) {
    await seg('segName', i % 4).tap();
    await seg('segNameLoser', (i + 1) % 4).tap();
    result.fan.push(await counted(page.locator(`.window [data-tag="${1 + (i % 12)}"]${live}`)));
    result.confirm.push(await counted(page.locator('.modal[data-ready] .mb:not(.cancel)')));
    const c = result.confirm.at(-1), f = result.fan.at(-1);
    console.log(`hand ${i + 1}: fan ${sum(f.beforePaint)} + ${sum(f.after)} after the paint; 確定 ${sum(c.beforePaint)} + ${sum(c.after)} after the paint`,
      JSON.stringify(c.beforePaint));
  }
  if (!result.confirm.length || !sum(result.confirm[0].beforePaint)) throw new Error('no call was counted: the wrap did not take');
  for (const kind of ['fan', 'confirm']) {
    const before = median(result[kind].map((c) => sum(c.beforePaint))), after = median(result[kind].map((c) => sum(c.after)));
    result[`${kind}Median`] = { beforePaint: before, after };
    console.log(`${kind === 'fan' ? 'fan' : '確定'}: median ${before} calls to the painted frame, ${after} after it (${hands} hands)`);
  }
  await mkdir(outputDir, { recursive: true });
  await writeFile(resolve(outputDir, 'tap-calls.json'), JSON.stringify(result, null, 2));
} finally {
  await browser.close();
  await server.close();
}
