// Where a tap's time goes, for the tap figures of measure.mjs: plays hands
// in headless Chromium at the phone's size and records, for a fan button and
// for "確定", a CPU profile of the page's own work (wasm functions named
// from the link's symbol map) and a trace of the main thread from the click
// to the frame after it painted, summed by the browser's own event names.
// With THROTTLE=4 the CPU runs four times slower, as on a slow phone.
// Writes bench/output/tap-trace.json (with RAW=1 the profiles and the trace
// events too) and prints the largest items.
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { serve, launch, phone, distDir } from '../../e2e/lib/harness.mjs';

const hands = Number(process.env.HANDS || 30);
const outputDir = resolve(new URL('.', import.meta.url).pathname, '../output');
const symbolFile = process.env.SYMBOLS || resolve(distDir, '../tilewise.js.symbols');

// Marks the click and the frame after it painted on the page's clock, so the
// trace can be cut to each tap.
// Only the tap being timed is marked (window.__timed, set before it): the
// taps that lead up to it would otherwise count as well.
function probe() {
  document.addEventListener('click', () => {
    if (!window.__timed) return;
    window.__timed = false;
    performance.mark('tap');
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => performance.mark('painted');
      channel.port2.postMessage(0);
    });
  }, true);
}

async function symbols() {
  const names = new Map();
  try {
    for (const line of (await readFile(symbolFile, 'utf8')).split('\n')) {
      const at = line.indexOf(':');
      if (at > 0) names.set(Number(line.slice(0, at)), line.slice(at + 1));
    }
  } catch { /* unnamed */ }
  return names;
}

function nameOf(frame, names) {
  const m = /^\$?(?:wasm-function\[|func)(\d+)\]?$/.exec(frame.functionName);
  if (m && names.has(Number(m[1]))) return `wasm ${names.get(Number(m[1]))}`;
  return `${frame.functionName || '(anonymous)'} ${frame.url.split('/').pop()}:${frame.lineNumber}`;
}

// Self and total time by function over one profile.
function profileSummary(profile, names) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const self = new Map(), total = new Map(), inHandler = new Map();
  const dt = profile.timeDeltas;
  // The page's own click listener runs whole before the frame: its part
  // of the profile is the tap's script, without the driver's and the
  // page's work after the paint.
  const isHandler = (frame) => frame.functionName === 'click' && /tilewise/.test(frame.url);
  profile.samples.forEach((id, i) => {
    const us = dt[i + 1] !== undefined ? dt[i + 1] : 0;
    const node = byId.get(id);
    const name = nameOf(node.callFrame, names);
    self.set(name, (self.get(name) || 0) + us);
    const seen = new Set();
    let handled = false;
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const frame = byId.get(at).callFrame;
      if (isHandler(frame)) handled = true;
      const n = nameOf(frame, names);
      if (seen.has(n)) continue;
      seen.add(n);
      total.set(n, (total.get(n) || 0) + us);
    }
    if (handled) inHandler.set(name, (inHandler.get(name) || 0) + us);
  });
  const top = (m) => [...m].filter(([n]) => !/^\((idle|program|root)\)/.test(n))
    .sort((a, b) => b[1] - a[1]).slice(0, 150).map(([n, us]) => [n, Math.round(us) / 1000]);
  return { self: top(self), total: top(total), inHandler: top(inHandler) };
}

// Main-thread trace events between each 'tap' mark and the next 'painted'
// mark, self time summed by name and divided by the taps.
function traceSummary(events, taps) {
  const marks = events.filter((e) => e.cat && e.cat.includes('blink.user_timing') && (e.name === 'tap' || e.name === 'painted'))
    .sort((a, b) => a.ts - b.ts);
  if (!marks.length) return {};
  const { pid, tid } = marks[0];
  const windows = [];
  for (let i = 0; i < marks.length; ++i) {
    if (marks[i].name !== 'tap') continue;
    const end = marks.slice(i + 1).find((m) => m.name === 'painted');
    if (end) windows.push([marks[i].ts, end.ts]);
  }
  const main = events.filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && e.dur !== undefined)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const sums = new Map();
  for (const [from, to] of windows) {
    const inside = main.filter((e) => e.ts >= from - 2000 && e.ts < to);
    // Self time: each event's duration less its children's, by nesting.
    const stack = [];
    for (const e of inside) {
      while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
      const s = { ts: e.ts, dur: e.dur, name: e.name, self: e.dur };
      if (stack.length) stack.at(-1).self -= e.dur;
      stack.push(s);
      e.__s = s;
    }
    for (const e of inside) sums.set(e.name, (sums.get(e.name) || 0) + Math.max(0, e.__s.self));
  }
  const n = windows.length || 1;
  const total = windows.reduce((t, [a, b]) => t + (b - a), 0) / n / 1000;
  // The same self times by the kind of work, and the rest of each window
  // (nothing on the main thread: waiting for the frame, the GPU or a task).
  const kinds = [['script', /^(FunctionCall|EventDispatch|v8\.|V8\.|RunMicrotasks|TimerFire|FireAnimationFrame|EvaluateScript|HandlePostMessage|MajorGC|MinorGC|BlinkGC)/],
    ['style', /recalcStyle|UpdateLayoutTree|StyleRecalc|ParseAuthorStyleSheet|UpdateStyle/], ['layout', /Layout|layout|ShapeText|InlineNode/],
    ['paint', /Paint|Layerize|CompositingInputs|Raster|Decode/], ['commit', /Commit|commit|BeginMainFrame/]];
  const byKind = {};
  for (const [name, ms] of sums) {
    const kind = (kinds.find(([, re]) => re.test(name)) || ['other'])[0];
    byKind[kind] = (byKind[kind] || 0) + ms;
  }
  const busy = Object.values(byKind).reduce((a, b) => a + b, 0);
  byKind.idle = Math.max(0, total * 1000 * n - busy);
  return {
    taps: windows.length, clickToPaintedMs: Math.round(total * 100) / 100,
    kindMsPerTap: Object.fromEntries(Object.entries(byKind).map(([k, v]) => [k, Math.round(v / n) / 1000])),
    selfMsPerTap: [...sums].sort((a, b) => b[1] - a[1]).slice(0, 30).map(([k, v]) => [k, Math.round(v / n) / 1000]),
  };
}

const names = await symbols();
const server = await serve();
const browser = await launch();
const live = ':not([inert]):not([inert] *)';
try {
  const context = await browser.newContext(phone);
  await context.addInitScript(probe);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForSelector('html[data-shown]');
  const seg = (outlet, i) => page.locator(`[data-outlet="${outlet}"]${live} [role="radio"]`).nth(i);
  const fan = (i) => page.locator(`.window [data-tag="${1 + (i % 12)}"]${live}`);
  const confirm = () => page.locator('.modal .mb:not(.cancel)');
  const settle = () => page.evaluate(() => new Promise((ok) => setTimeout(ok, 350)));
  const cdp = await context.newCDPSession(page);
  // THROTTLE=4: a slow phone, as DevTools' CPU slowdown makes one.
  if (process.env.THROTTLE) await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(process.env.THROTTLE) });
  const result = { throttle: Number(process.env.THROTTLE || 1) };
  await mkdir(outputDir, { recursive: true });
  // One phase per kind of tap: profile it, then trace it.
  for (const kind of ['fan', 'confirm']) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 50 });
    const play = async (record) => {
      for (let i = 0; i < hands; ++i) {
        await seg('segName', i % 4).tap();
        await seg('segNameLoser', (i + 1) % 4).tap();
        await settle();
        if (kind === 'fan') await record(() => fan(i).tap()); else await fan(i).tap();
        await settle();
        if (kind === 'confirm') await record(() => confirm().tap()); else await confirm().tap();
        await settle();
      }
    };
    let profiled = [];
    await play(async (tap) => {
      await cdp.send('Profiler.start');
      await tap();
      await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0))));
      profiled.push((await cdp.send('Profiler.stop')).profile);
    });
    // One merged summary: the profiles' samples concatenated.
    const merged = { self: new Map(), total: new Map(), inHandler: new Map() };
    for (const p of profiled) {
      const s = profileSummary(p, names);
      for (const k of ['self', 'total', 'inHandler']) for (const [n, v] of s[k]) merged[k].set(n, (merged[k].get(n) || 0) + v);
    }
    const per = (m) => [...m].sort((a, b) => b[1] - a[1]).slice(0, 150).map(([n, v]) => [n, Math.round(v / profiled.length * 1000) / 1000]);
    await cdp.send('Profiler.disable');

    const chunks = [];
    cdp.on('Tracing.dataCollected', (e) => chunks.push(...e.value));
    const done = new Promise((ok) => cdp.once('Tracing.tracingComplete', ok));
    await cdp.send('Tracing.start', {
      categories: 'devtools.timeline,disabled-by-default-devtools.timeline,blink.user_timing,v8.execute,toplevel,blink,cc,viz',
      transferMode: 'ReportEvents',
    });
    await play(async (tap) => { await page.evaluate(() => { window.__timed = true; }); await tap(); });
    await cdp.send('Tracing.end');
    await done;
    cdp.removeAllListeners('Tracing.dataCollected');
    if (process.env.RAW) await writeFile(resolve(outputDir, `tap-raw-${kind}.json`), JSON.stringify({ profiles: profiled, trace: chunks }));
    result[kind] = { profileMsPerTap: { self: per(merged.self), total: per(merged.total), inHandler: per(merged.inHandler) }, trace: traceSummary(chunks, hands) };
  }
  await writeFile(resolve(outputDir, 'tap-trace.json'), JSON.stringify(result, null, 2));
  for (const [kind, r] of Object.entries(result)) {
    if (kind === 'throttle') continue;
    console.log(`== ${kind}: click → painted ${r.trace.clickToPaintedMs} ms over ${r.trace.taps} taps`);
    console.log('main thread by kind, ms a tap:', JSON.stringify(r.trace.kindMsPerTap));
    console.log('main thread, self ms a tap:');
    for (const [n, v] of r.trace.selfMsPerTap.slice(0, 18)) console.log(`  ${String(v).padStart(7)}  ${n}`);
    console.log('script, self ms a tap:');
    for (const [n, v] of r.profileMsPerTap.self.slice(0, 18)) console.log(`  ${String(v).padStart(7)}  ${n}`);
    const handler = r.profileMsPerTap.inHandler;
    console.log(`the page's click listener, self ms a tap (${Math.round(handler.reduce((t, [, v]) => t + v, 0) * 100) / 100} in all):`);
    for (const [n, v] of handler.slice(0, 18)) console.log(`  ${String(v).padStart(7)}  ${n}`);
    console.log('script, total ms a tap:');
    for (const [n, v] of r.profileMsPerTap.total.slice(0, 25)) console.log(`  ${String(v).padStart(7)}  ${n}`);
  }
} finally {
  await browser.close();
  await server.close();
}
