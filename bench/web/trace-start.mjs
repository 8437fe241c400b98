// A trace of one warm start, as measure.mjs times it: headless Chromium at
// the phone's size, the release served by the browser tests' server, the
// service worker in control and the wasm's compiled code cached by three
// starts before it; the trace runs from the navigation to the frame after the
// counter's wheels painted. Writes the last start's trace where DevTools' Performance
// panel opens it (bench/web/traces/start-<rate>x.json.gz, "Load profile")
// and prints the main thread's path: each step on the page's clock and what
// the thread did between them.
//
//   make trace-start                            CPU at 1x and at 4x, 5 traced starts each
//   THROTTLE=4 RUNS=9 node bench/web/trace-start.mjs   one rate, 9 starts
//
// Besides the wall-clock figures it prints the main thread's own CPU time
// (the trace's thread time), which a machine busy with other work does not
// stretch: the figure to compare two builds by on a shared machine.
import { mkdir, readFile, writeFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { resolve } from 'node:path';
import { serve, launch, phone } from '../../e2e/lib/harness.mjs';

const here = new URL('.', import.meta.url).pathname;
const traceDir = resolve(here, 'traces');
const rates = (process.env.THROTTLE || '1,4').split(',').map(Number);
const runs = Number(process.env.RUNS || 5);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : Math.round((s[s.length / 2 - 1] + s[s.length / 2]) / 2 * 10) / 10;
};

// The start's steps as user-timing marks, so that they show in the trace's
// Timings track: the first screen shown, and its frame painted.
function probe() {
  const setAttribute = Element.prototype.setAttribute;
  let shown = false;
  Element.prototype.setAttribute = function (name, value) {
    setAttribute.call(this, name, value);
    if (this !== document.documentElement) return;
    if (name === 'data-ready') performance.mark('tilewise:main returned');
    if (name !== 'data-shown' || shown) return;
    shown = true;
    performance.mark('tilewise:shown');
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => { performance.mark('tilewise:painted'); console.debug('tilewise:painted'); };
      channel.port2.postMessage(0);
    });
  };
}

const categories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-devtools.timeline.frame',
  'blink.user_timing', 'loading', 'navigation', 'v8.execute', 'v8.wasm', 'disabled-by-default-v8.compile', 'toplevel',
  'blink', 'cc', 'ServiceWorker', 'IndexedDB', 'devtools.timeline.async', '__metadata'].join(',');

async function load(page, url) {
  const painted = page.waitForEvent('console', { predicate: (m) => m.text() === 'tilewise:painted', timeout: 60000 });
  await page.goto(url, { waitUntil: 'commit' });
  await painted;
}

// The renderer's main thread: the one whose events carry the page's frame.
function mainThread(events) {
  const named = events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args.name === 'CrRendererMain');
  const counts = new Map();
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (named.some((n) => n.pid === e.pid && n.tid === e.tid) && e.ph === 'X') counts.set(key, (counts.get(key) || 0) + 1);
  }
  const [best] = [...counts].sort((a, b) => b[1] - a[1]);
  const [pid, tid] = best[0].split(':').map(Number);
  return { pid, tid };
}

// The main thread's top-level tasks between navigation start and the
// painted mark, and the time it sat idle.
function summary(events) {
  const { pid, tid } = mainThread(events);
  const marks = events.filter((e) => e.cat.includes('blink.user_timing') && e.pid === pid && /^tilewise:/.test(e.name));
  const nav = events.find((e) => e.name === 'navigationStart' && e.pid === pid && e.args && e.args.data && e.args.data.isLoadingMainFrame)
    || events.find((e) => e.name === 'navigationStart' && e.pid === pid);
  const t0 = nav.ts;
  const painted = marks.find((m) => m.name === 'tilewise:painted');
  const end = painted ? painted.ts : Math.max(...events.map((e) => e.ts));
  const tasks = events.filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && e.name === 'RunTask' && e.ts + e.dur > t0 && e.ts < end);
  // The events DevTools itself names, not the scheduler's wrappers.
  const inner = events.filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && e.ts >= t0 && e.ts < end &&
    /devtools\.timeline|v8/.test(e.cat) && e.name !== 'RunTask');
  // What each task was, by its largest direct content.
  const rows = tasks.map((task) => {
    const within = inner.filter((e) => e.ts >= task.ts && e.ts + (e.dur || 0) <= task.ts + task.dur);
    const top = within.filter((e) => !within.some((o) => o !== e && o.ts <= e.ts && o.ts + o.dur >= e.ts + e.dur && o.dur > e.dur));
    const what = top.sort((a, b) => b.dur - a.dur).slice(0, 3).map((e) => {
      const d = e.args && e.args.data;
      const url = d && (d.url || (d.stackTrace && d.stackTrace[0] && d.stackTrace[0].url) || '');
      const file = url ? ` ${url.split('/').pop().replace(/\.[0-9a-f]{12}\./, '.')}` : '';
      return `${e.name}${file} ${(e.dur / 1000).toFixed(1)}`;
    });
    return { at: (task.ts - t0) / 1000, ms: task.dur / 1000, what };
  });
  const busy = rows.reduce((t, r) => t + r.ms, 0);
  // The thread's own CPU time in those tasks: what a busier machine does
  // not stretch.
  const cpu = tasks.reduce((t, task) => t + (task.tdur || 0), 0) / 1000;
  const total = (end - t0) / 1000;
  return {
    toPaintedMs: Math.round(total * 10) / 10, mainBusyMs: Math.round(busy * 10) / 10, mainCpuMs: Math.round(cpu * 10) / 10,
    marks: Object.fromEntries(marks.map((m) => [m.name, Math.round((m.ts - t0) / 100) / 10])),
    tasks: rows.filter((r) => r.ms >= 0.3).map((r) => ({ at: Math.round(r.at * 10) / 10, ms: Math.round(r.ms * 10) / 10, what: r.what })),
  };
}

const server = await serve();
const browser = await launch();
try {
  await mkdir(traceDir, { recursive: true });
  for (const rate of rates) {
    const context = await browser.newContext(phone);
    await context.addInitScript(probe);
    const page = await context.newPage();
    await load(page, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    for (let i = 0; i < 3; ++i) await load(page, server.url);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    // One more start at this rate before the traced ones.
    await load(page, server.url);
    const summaries = [];
    let events;
    for (let i = 0; i < runs; ++i) {
      events = [];
      const collected = events;
      const onData = ({ value }) => collected.push(...value);
      cdp.on('Tracing.dataCollected', onData);
      const done = new Promise((ok) => cdp.once('Tracing.tracingComplete', ok));
      await cdp.send('Tracing.start', { categories, transferMode: 'ReportEvents' });
      await load(page, server.url);
      await cdp.send('Tracing.end');
      await done;
      cdp.off('Tracing.dataCollected', onData);
      summaries.push(summary(events));
    }
    await context.close();
    // The last start's trace is the one kept.
    const file = resolve(traceDir, `start-${rate}x.json.gz`);
    await writeFile(file, gzipSync(JSON.stringify({ traceEvents: events, metadata: { throttle: rate } })));
    const s = summaries[summaries.length - 1];
    const med = (key) => median(summaries.map((x) => x[key]));
    console.log(`== CPU ${rate}x, ${runs} traced starts (medians): navigation to the wheels painted ${med('toPaintedMs')} ms, ` +
      `main thread busy ${med('mainBusyMs')} ms, its CPU time ${med('mainCpuMs')} ms; load average ${(await readFile('/proc/loadavg', 'utf8')).split(' ')[0]}`);
    console.log(`the last, kept in ${file}: ${s.toPaintedMs} ms, busy ${s.mainBusyMs} ms, CPU ${s.mainCpuMs} ms`);
    console.log('marks:', JSON.stringify(s.marks));
    for (const t of s.tasks) console.log(`  ${String(t.at).padStart(7)} +${String(t.ms).padEnd(6)} ${t.what.join(', ')}`);
  }
} finally {
  await browser.close();
  await server.close();
}
