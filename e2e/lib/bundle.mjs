// The bundle a player's first visit downloads, counted one way for the
// benchmark (bench/web/measure.mjs) and for the budget `make test` holds it
// to (e2e/tests/bundle.test.mjs, web/bundle-budget.json): every JS, CSS,
// wasm and preloaded data response of a first load in a fresh profile, up to
// the first screen shown, each body compressed with gzip -9.
//
//   node e2e/lib/bundle.mjs          prints the files and the total
//   node e2e/lib/bundle.mjs --write  also writes the total as the new budget
import { gzipSync } from 'node:zlib';
import { readFile, writeFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { phone } from './harness.mjs';

export const budgetFile = resolve(new URL('.', import.meta.url).pathname, '../../web/bundle-budget.json');

export const kb = (bytes) => Math.round(bytes / 102.4) / 10;

export async function firstLoad(browser, url) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const bodies = [];
  page.on('response', (r) => {
    if (/\.(js|css|wasm|data)$/.test(new URL(r.url()).pathname)) bodies.push(r.body().then((b) => [r.url(), b]));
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

export async function readBudget() {
  return JSON.parse(await readFile(budgetFile, 'utf8')).gzipBytes;
}

export function describe(size) {
  const lines = Object.entries(size.files).map(([name, f]) => `  ${name.padEnd(28)} ${String(f.raw).padStart(8)} raw ${String(f.gzip).padStart(8)} gzip -9`);
  return [...lines, `  ${'total'.padEnd(28)} ${' '.repeat(12)} ${String(size.gzipTotal).padStart(8)} gzip -9 (${kb(size.gzipTotal)} KB)`].join('\n');
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const { serve, launch } = await import('./harness.mjs');
  const server = await serve();
  const browser = await launch();
  try {
    const size = await firstLoad(browser, server.url);
    console.log(describe(size));
    if (process.argv.includes('--write')) {
      await writeFile(budgetFile, `${JSON.stringify({ gzipBytes: size.gzipTotal }, null, 2)}\n`);
      console.log(`budget written: ${budgetFile}`);
    } else {
      console.log(`budget ${await readBudget().catch(() => 'none')} bytes (${budgetFile})`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
}
