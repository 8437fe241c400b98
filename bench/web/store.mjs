// What the store costs in the browser at 10,000 hands: the pages one
// confirmed hand writes to IndexedDB and how long its save takes (from the
// transaction's start to its complete event), and the load of the store
// (navigation to the first frame). Writes bench/output/web-store.json.
//
//   node bench/web/store.mjs
import { execFileSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const here = new URL('.', import.meta.url).pathname;
const { serve, launch, phone } = await import(resolve(here, '../../e2e/lib/harness.mjs'));
const hands = Number(process.env.TILEWISE_BENCH_HANDS || 10000);

// A store of `hands` hands made by Python's own SQLite, in the app's schema.
async function storeFile() {
  const dir = await mkdtemp(join(tmpdir(), 'tilewise-bench-'));
  const path = join(dir, 'mahjong.db');
  execFileSync('python3', ['-c', `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("create table score (player1 integer, player2 integer, player3 integer, player4 integer, time double, gameId text, multipler integer, jong integer, wind integer, round integer, winIdx integer, loserIdx integer)")
db.execute("create table accuScore (player1 integer, player2 integer, player3 integer, player4 integer, gameId text, time double)")
db.execute("create table playerName (gameId text, player1 text, player2 text, player3 text, player4 text, time double)")
db.execute("create table setting (scoreType integer)")
db.execute("insert into setting (scoreType) values (0)")
g = '6F9619FF-8B86-D011-B42D-00CF4FC964FF'
db.execute("insert into playerName (player1, player2, player3, player4, time) values ('玩家甲', '玩家乙', '玩家丙', '玩家丁', 1.0)")
db.execute("insert into score values (0, 0, 0, 0, 1.5, ?, -1, 0, 0, 0, NULL, NULL)", (g,))
n = int(sys.argv[2])
for i in range(n):
    t = 1.7e9 + 37 * i
    db.execute("insert into score values (8, -8, 0, 0, ?, ?, 3, 0, 0, 0, 0, 1)", (t, g))
    db.execute("insert into accuScore values (?, ?, 0, 0, ?, ?)", (8 * (i + 1), -8 * (i + 1), g, t))
db.commit()
`, path, String(hands)]);
  return readFile(path);
}

// Puts the store where a build looks for it: pages of this store, or the one
// file of the toolchain's file system that earlier builds used.
async function seedStore(context, url, file, layout) {
  const seed = await context.newPage();
  await seed.goto(url + 'manifest.webmanifest');
  await seed.evaluate(async ({ data, layout }) => {
    const file = new Uint8Array(data);
    const path = '/documents/mahjong.db';
    if (layout === 'pages') {
      const db = await new Promise((ok) => {
        const r = indexedDB.open('tilewise-pages', 1);
        r.onupgradeneeded = () => { for (const s of ['pages', 'heads']) r.result.createObjectStore(s); r.result.createObjectStore('aside', { autoIncrement: true }); };
        r.onsuccess = () => ok(r.result);
      });
      const tx = db.transaction(['pages', 'heads'], 'readwrite');
      for (let p = 0; p * 4096 < file.length; ++p)
        tx.objectStore('pages').put({ generation: 1, data: file.slice(p * 4096, p * 4096 + 4096).buffer }, [path, p]);
      tx.objectStore('heads').put({ generation: 1, size: file.length, pageSize: 4096 }, path);
      await new Promise((ok) => { tx.oncomplete = ok; });
      db.close();
    } else {
      const db = await new Promise((ok) => {
        const r = indexedDB.open('/documents', 21);
        r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
        r.onsuccess = () => ok(r.result);
      });
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 16877 }, '/documents');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents: file }, path);
      await new Promise((ok) => { tx.oncomplete = ok; });
      db.close();
    }
  }, { data: [...file], layout });
  await seed.close();
}

// Every write transaction of the page: its pages (of this store) and how
// long it took from its start to its complete event.
const instrument = () => {
  window.__saves = [];
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, mode) {
    const tx = transaction.call(this, stores, mode);
    if (mode === 'readwrite') {
      const save = { pages: 0, start: performance.now(), ms: null };
      window.__saves.push(save);
      const objectStore = tx.objectStore;
      tx.objectStore = function (name) {
        const store = objectStore.call(this, name);
        if (name === 'pages') {
          const put = store.put;
          store.put = function (...args) { save.pages += 1; return put.apply(this, args); };
        }
        return store;
      };
      tx.addEventListener('complete', () => { save.ms = performance.now() - save.start; });
    }
    return tx;
  };
};

async function measure(browser, dist, file, layout) {
  const server = await serve(dist);
  const context = await browser.newContext(phone);
  await seedStore(context, server.url, file, layout);
  await context.addInitScript(instrument);
  const page = await context.newPage();
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    await page.goto(server.url);
    await page.waitForSelector('html[data-shown]', { timeout: 30000 });
    loads.push(Number(await page.evaluate(() => document.documentElement.dataset.shown)));
  }
  const saves = [];
  for (let i = 0; i < 10; ++i) {
    const before = await page.evaluate(() => window.__saves.length);
    await page.locator('[data-outlet="segName"] [role="radio"]').nth(i % 4).click();
    await page.locator('[data-outlet="segNameLoser"] [role="radio"]').nth((i + 1) % 4).click();
    await page.locator('.window [data-tag="2"]').click();
    // An alert takes a finger only once it has been up long enough to be read.
    await page.locator('.modal[data-ready] button').filter({ hasText: '確定' }).first().click();
    await page.waitForFunction((n) => window.__saves.length > n && window.__saves.slice(n).every((s) => s.ms !== null), before);
    const mine = await page.evaluate((n) => window.__saves.slice(n), before);
    saves.push({ pages: mine.reduce((a, s) => a + s.pages, 0), ms: mine.reduce((a, s) => a + s.ms, 0) });
  }
  await context.close();
  await server.close();
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const round = (x) => Math.round(x * 10) / 10;
  return {
    loadMs: round(median(loads)), loads: loads.map(round),
    pagesPerHand: median(saves.map((s) => s.pages)), maxPagesPerHand: Math.max(...saves.map((s) => s.pages)),
    saveMs: round(median(saves.map((s) => s.ms))), maxSaveMs: round(Math.max(...saves.map((s) => s.ms))),
  };
}

const file = await storeFile();
const browser = await launch();
const result = { hands, fileKB: Math.round(file.length / 1024), pages: await measure(browser, undefined, file, 'pages') };
// The floor: a build of the toolchain's file system, when one is given.
if (process.env.TILEWISE_FLOOR_DIST)
  result.floor = await measure(browser, resolve(process.env.TILEWISE_FLOOR_DIST), file, 'idbfs');
const rows = [
  ['store', `${hands} hands, ${result.fileKB} KB`, '', ''],
  ['pages written per hand (median / max)', `${result.pages.pagesPerHand} / ${result.pages.maxPagesPerHand}`, '≤ 8', ''],
  ['save of one hand, start to complete (median / max)', `${result.pages.saveMs} / ${result.pages.maxSaveMs} ms`, '≤ 10 ms',
    result.floor ? `${result.floor.saveMs} / ${result.floor.maxSaveMs} ms` : ''],
  ['load to first frame (median of 5)', `${result.pages.loadMs} ms`, 'no slower than the floor',
    result.floor ? `${result.floor.loadMs} ms` : ''],
];
console.table(rows.map(([what, now, goal, floor]) => ({ what, now, goal, 'floor (file system)': floor })));
await mkdir(resolve(here, '../output'), { recursive: true });
await writeFile(resolve(here, '../output/web-store.json'), JSON.stringify(result, null, 2));
await browser.close();
