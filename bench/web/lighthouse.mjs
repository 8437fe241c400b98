// Lighthouse (mobile, its default) on the app as `make run` serves it, three
// times over, each run in a fresh Chromium profile: the median score of each
// category and the median of each timing, and the audits that cost points.
// Chromium is Debian's (CHROME_PATH); Lighthouse comes from the bench-only
// package beside this file (`make lighthouse` installs it). Writes
// bench/output/lighthouse.json (URL=... measures another server instead).
// Each run is printed too, with the machine's load average as it began and
// ended: a loaded machine lengthens the simulated blocking time and paint.
// FLAGS=... passes more options to Lighthouse, to see which part of its
// simulation holds a timing up: FLAGS=--throttling.cpuSlowdownMultiplier=1
// takes the slower CPU away, FLAGS=--throttling.throughputKbps=100000 the
// slow link's bandwidth.
import { execFile } from 'node:child_process';
import { mkdir, readFile, writeFile, rm, mkdtemp } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { chromiumPath } from '../../e2e/lib/harness.mjs';
import { serveLikeProduction } from '../../e2e/lib/host.mjs';

const here = new URL('.', import.meta.url).pathname;
const cli = resolve(here, 'lighthouse/node_modules/lighthouse/cli/index.js');
const outputDir = resolve(here, '../output');
const runs = Number(process.env.RUNS || 3);
const extraFlags = (process.env.FLAGS || '').split(/\s+/).filter(Boolean);
const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const timings = ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift', 'speed-index'];

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function lighthouse(url, out) {
  const flags = ['--headless=new', '--disable-background-networking', '--disable-component-update', '--no-first-run'];
  // Chromium's sandbox does not start as root (a container, CI).
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  await promisify(execFile)(process.execPath, [cli, url, '--quiet', '--output=json', `--output-path=${out}`,
    `--only-categories=${categories.join(',')}`, `--chrome-flags=${flags.join(' ')}`, ...extraFlags],
  { env: { ...process.env, CHROME_PATH: process.env.CHROME_PATH || chromiumPath() }, maxBuffer: 1 << 26 });
  return JSON.parse(await readFile(out, 'utf8'));
}

// URL= measures another server of the same bundle instead, for comparison.
const server = process.env.URL ? { url: process.env.URL, close: async () => {} } : await serveLikeProduction();
const scratch = await mkdtemp(join(tmpdir(), 'tilewise-lighthouse-'));
const reports = [];
const perRun = [];
const load = () => Number(loadavg()[0].toFixed(2));
const seconds = (ms) => (ms / 1000).toFixed(2);
console.log(`Lighthouse, mobile, ${runs} runs on ${server.url}${extraFlags.length ? ` with ${extraFlags.join(' ')}` : ''}`);
try {
  for (let i = 0; i < runs; ++i) {
    const before = load();
    const r = await lighthouse(server.url, join(scratch, `run-${i}.json`));
    const run = { load: [before, load()], scores: {}, timings: {} };
    for (const c of categories) run.scores[c] = Math.round(r.categories[c].score * 100);
    for (const t of timings) run.timings[t] = r.audits[t].numericValue;
    reports.push(r);
    perRun.push(run);
    console.log(`  run ${i + 1}: ${categories.map((c) => `${c} ${run.scores[c]}`).join(', ')}; ` +
      `FCP ${seconds(run.timings['first-contentful-paint'])} s, LCP ${seconds(run.timings['largest-contentful-paint'])} s, ` +
      `TBT ${Math.round(run.timings['total-blocking-time'])} ms, CLS ${run.timings['cumulative-layout-shift'].toFixed(3)}, ` +
      `SI ${seconds(run.timings['speed-index'])} s; load average ${run.load[0]} to ${run.load[1]}`);
  }
} finally {
  await server.close();
}

const result = { url: server.url, runs, flags: extraFlags, lighthouse: reports[0].lighthouseVersion, scores: {}, timings: {}, lost: {}, perRun };
for (const c of categories) result.scores[c] = median(reports.map((r) => Math.round(r.categories[c].score * 100)));
for (const t of timings) result.timings[t] = median(reports.map((r) => r.audits[t].numericValue));
// Every audit that scored below full in some run, with the points it cost.
for (const c of categories) {
  const lost = new Set();
  for (const r of reports) {
    for (const ref of r.categories[c].auditRefs) {
      const a = r.audits[ref.id];
      if (ref.weight > 0 && a.score !== null && a.score < 1) lost.add(`${ref.id} (${a.displayValue || a.score})`);
    }
  }
  if (lost.size) result.lost[c] = [...lost];
}
await mkdir(outputDir, { recursive: true });
await writeFile(resolve(outputDir, 'lighthouse.json'), JSON.stringify(result, null, 2));
// The whole report of the run whose performance score is the median, to
// look into.
const middle = [...reports].sort((a, b) => a.categories.performance.score - b.categories.performance.score)[(runs - 1) >> 1];
await writeFile(resolve(outputDir, 'lighthouse-report.json'), JSON.stringify(middle));
await rm(scratch, { recursive: true, force: true });

console.log(`Lighthouse ${result.lighthouse}, mobile, median of ${runs} runs on ${result.url}`);
for (const c of categories) console.log(`  ${c.padEnd(16)} ${result.scores[c]}`);
console.log(`  FCP ${Math.round(result.timings['first-contentful-paint'])} ms, LCP ${Math.round(result.timings['largest-contentful-paint'])} ms, ` +
  `TBT ${Math.round(result.timings['total-blocking-time'])} ms, CLS ${result.timings['cumulative-layout-shift'].toFixed(3)}, ` +
  `Speed Index ${Math.round(result.timings['speed-index'])} ms`);
for (const [c, audits] of Object.entries(result.lost)) console.log(`  below full in ${c}: ${audits.join(', ')}`);
