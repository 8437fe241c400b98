import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { session, newPhone, openApp, reload, totals, playHand, synced, outlet, screenshot } from '../lib/player.mjs';

async function handsListed(page) {
  await outlet(page, 'btnRecord').tap();
  return page.locator('.cell').count();
}

// IndexedDB refuses as many of the next opens or transactions as the page's
// __refuse counters say, the way a broken or full storage does.
const refusals = () => {
  window.__refuse = window.__refuse || { open: 0, transaction: 0 };
  const wrap = (proto, name, key) => {
    const real = proto[name];
    proto[name] = function (...args) {
      if (window.__refuse[key] > 0) {
        window.__refuse[key] -= 1;
        throw new DOMException('refused by the test', 'UnknownError');
      }
      return real.apply(this, args);
    };
  };
  wrap(IDBFactory.prototype, 'open', 'open');
  wrap(IDBDatabase.prototype, 'transaction', 'transaction');
};

// A start reads the store and writes nothing back: the pages it read are
// IndexedDB's already. The puts are counted from before the page's scripts
// run, and a hand played afterwards shows that the count sees a save.
test('a start writes nothing back to IndexedDB until a hand changes the store', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(() => {
    window.__puts = 0;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      window.__puts += 1;
      return put.apply(this, args);
    };
  });
  const { page, problems } = await openApp(context, server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家丙', fan: 3 });
  await synced(page);
  await reload(page);
  assert.deepEqual(await totals(page), [8, 0, -8, 0]);
  // Two frames and a moment on: a save started by the start would have begun.
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 300)))));
  assert.equal(await page.evaluate(() => window.__puts), 0, 'the start wrote to IndexedDB');
  await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 1 });
  await synced(page);
  assert.ok(await page.evaluate(() => window.__puts) > 0, 'a hand played was saved through the counted puts');
  await reload(page);
  assert.deepEqual(await totals(page), [6, 6, -10, -2], 'the hand after the quiet start was kept');
  assert.deepEqual(problems, []);
});

test('a second tab on a running game opens nothing and changes nothing', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const { page: first } = await openApp(context, server.url);
  await playHand(first, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await playHand(first, { winner: '玩家乙', loser: '自摸', fan: 1 });
  await synced(first);

  const second = await context.newPage();
  await second.goto(server.url);
  await second.waitForSelector('html[data-store="elsewhere"]');
  assert.match(await second.locator('#notice').textContent(), /已在另一個分頁或視窗中開啟/);
  assert.equal(await second.locator('.window').count(), 0);
  assert.equal(await second.evaluate(() => document.documentElement.dataset.sync), undefined);

  // The first tab goes on as before.
  await playHand(first, { winner: '玩家丙', loser: '玩家丁', fan: 2 });
  const shown = await totals(first);
  await synced(first);
  await second.close();
  await first.close();

  const { page: later } = await openApp(context, server.url);
  assert.deepEqual(await totals(later), shown);
  assert.equal(await handsListed(later), 3);
});

test('a load that failed never writes over the store', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const { page: first } = await openApp(context, server.url);
  await playHand(first, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await playHand(first, { winner: '玩家丙', loser: '自摸', fan: 2 });
  const stored = await totals(first);
  await synced(first);
  await first.close();

  const broken = await context.newPage();
  await broken.addInitScript(refusals);
  await broken.addInitScript(() => { window.__refuse = { open: 1, transaction: 0 }; });
  await broken.goto(server.url);
  await broken.waitForSelector('html[data-shown]');
  assert.equal(await broken.evaluate(() => document.documentElement.dataset.store), 'unreadable');
  assert.match(await broken.locator('#notice').textContent(), /無法讀取/);
  // A hand played now would, if persisted, replace the real store with this one.
  await playHand(broken, { winner: '玩家丁', loser: '玩家甲', fan: 8 });
  await broken.waitForSelector('html[data-sync="failed"]');
  await broken.close();

  const { page: later } = await openApp(context, server.url);
  assert.deepEqual(await totals(later), stored);
  assert.equal(await handsListed(later), 2);
});

test('a failed sync shows as failed and the next write saves everything', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(refusals);
  const { page } = await openApp(context, server.url);
  await synced(page);
  await page.evaluate(() => { window.__refuse.transaction = 1; });
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await page.waitForSelector('html[data-sync="failed"]');
  assert.match(await page.locator('#notice').textContent(), /未能儲存/);

  await playHand(page, { winner: '玩家乙', loser: '玩家甲', fan: 1 });
  await synced(page);
  assert.equal(await page.locator('#notice').isHidden(), true);
  const shown = await totals(page);
  await reload(page);
  assert.deepEqual(await totals(page), shown);
  assert.equal(await handsListed(page), 2);
});

// Storage faults armed by the test through window.__faults, injected where
// the browser itself fails: a write transaction aborted after its writes
// succeeded (how a commit over quota fails), one aborted with a quota error,
// a write request that fails, and every connection closed under the page.
const faults = () => {
  window.__faults = { abortAfterWrite: 0, quota: 0, requestError: 0 };
  window.__connections = [];
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    const req = open.apply(this, args);
    req.addEventListener('success', () => window.__connections.push(req.result));
    return req;
  };
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    const f = window.__faults;
    const tx = this.transaction;
    if (this.name === 'pages' && f.requestError > 0) {
      f.requestError -= 1;
      // A key that exists: the request fails with ConstraintError.
      return this.add(value, [key[0], 0]);
    }
    const req = put.call(this, value, key);
    if (this.name === 'heads' && (f.abortAfterWrite > 0 || f.quota > 0)) {
      const quota = f.quota > 0;
      if (quota) f.quota -= 1; else f.abortAfterWrite -= 1;
      if (quota) Object.defineProperty(tx, 'error', { get: () => new DOMException('over quota', 'QuotaExceededError') });
      req.addEventListener('success', () => tx.abort());
    }
    return req;
  };
};

const coarseClock = () => {
  const now = Date.now;
  Date.now = () => Math.floor(now() / 100) * 100;
  const perf = performance.now.bind(performance);
  performance.now = () => Math.floor(perf() / 100) * 100;
};

async function dataset(page) {
  return page.evaluate(() => ({ ...document.documentElement.dataset }));
}

test('each failed save says why, reports nothing as saved, and the next save stores every hand', async (t) => {
  const cases = [
    { fault: 'abortAfterWrite', words: /紀錄未能儲存到裝置：瀏覽器封鎖了儲存空間/ },
    { fault: 'requestError', words: /紀錄未能儲存到裝置：瀏覽器封鎖了儲存空間/ },
    { fault: 'quota', words: /紀錄未能儲存到裝置：裝置的儲存空間已滿/ },
  ];
  const { server, browser } = await session(t);
  for (const c of cases) {
    const context = await newPhone(browser);
    await context.addInitScript(faults);
    const { page } = await openApp(context, server.url);
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await synced(page);
    const before = await dataset(page);

    await page.evaluate((fault) => { window.__faults[fault] = 1; }, c.fault);
    await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 2 });
    await page.waitForSelector('html[data-sync="failed"]');
    const after = await dataset(page);
    assert.equal(after.synced, before.synced, `${c.fault}: the failed save is not reported as saved`);
    assert.notEqual(after.syncRequested, before.syncRequested);
    assert.match(await page.locator('#notice').textContent(), c.words, c.fault);
    await page.waitForTimeout(300);
    assert.equal(await page.locator('#notice').isVisible(), true, `${c.fault}: the notice stays`);

    await playHand(page, { winner: '玩家丙', loser: '玩家丁', fan: 1 });
    await synced(page);
    assert.equal(await page.locator('#notice').isHidden(), true, `${c.fault}: gone once a save succeeded`);
    const shown = await totals(page);
    await reload(page);
    assert.deepEqual(await totals(page), shown, c.fault);
    assert.equal(await handsListed(page), 3, c.fault);
    await context.close();
  }
});

test('a connection the browser closed is opened again and every pending page saved', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(faults);
  await context.addInitScript(refusals);
  const { page } = await openApp(context, server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await synced(page);

  await page.evaluate(() => window.__connections.forEach((c) => c.close()));
  await playHand(page, { winner: '玩家乙', loser: '玩家甲', fan: 5 });
  await synced(page);
  assert.equal(await page.locator('#notice').isHidden(), true);

  // Closed again, and this time the new connection is refused too.
  await page.evaluate(() => { window.__connections.forEach((c) => c.close()); window.__refuse.open = 1; });
  await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 2 });
  await page.waitForSelector('html[data-sync="failed"]');
  assert.match(await page.locator('#notice').textContent(), /紀錄未能儲存到裝置：瀏覽器關閉了儲存空間/);
  await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 1 });
  await synced(page);
  const shown = await totals(page);
  await reload(page);
  assert.deepEqual(await totals(page), shown);
  assert.equal(await handsListed(page), 4);
});

test('quick hands on a coarse clock are all kept', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(coarseClock);
  const { page } = await openApp(context, server.url);
  const seats = ['玩家甲', '玩家乙', '玩家丙', '玩家丁'];
  for (let i = 0; i < 8; ++i)
    await playHand(page, { winner: seats[i % 4], loser: seats[(i + 1) % 4], fan: 1 + (i % 3) });
  await synced(page);
  const shown = await totals(page);
  await reload(page);
  assert.deepEqual(await totals(page), shown);
  assert.equal(await handsListed(page), 8);
});

test('without IndexedDB, or when its open never answers, the app runs in memory and says so', async (t) => {
  const cases = [
    { name: 'no IndexedDB', script: () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined }); } },
    { name: 'an open that never answers', script: () => {
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (name, ...rest) {
        return name === 'tilewise-pages' ? {} : open.call(this, name, ...rest);
      };
    } },
  ];
  const { server, browser } = await session(t);
  for (const c of cases) {
    const context = await newPhone(browser);
    await context.addInitScript(c.script);
    const { page } = await openApp(context, server.url);
    assert.equal((await dataset(page)).store, 'memory', c.name);
    assert.match(await page.locator('#notice').textContent(), /不讓 Tilewise 在裝置上保存紀錄/, c.name);
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    assert.notDeepEqual(await totals(page), [0, 0, 0, 0], `${c.name}: the game goes on`);
    assert.equal(await page.locator('#notice').isVisible(), true, c.name);
    await context.close();
  }
});

// A page of the origin that is not the app, for the test to reach the
// stores through: the app's service worker answers every navigation with
// the app, which would take the store and save it.
async function plainPage(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setBypassServiceWorker', { bypass: true });
  await page.goto(url + 'manifest.webmanifest');
  assert.equal(await page.evaluate(() => !!window.tilewiseEarly), false, 'not the app');
  return page;
}

// Rewrites the kept store with the app closed: page 0, its header, or the size.
async function damage(context, url, how) {
  const page = await plainPage(context, url);
  await page.evaluate(async (how) => {
    const db = await new Promise((ok, no) => { const r = indexedDB.open('tilewise-pages'); r.onsuccess = () => ok(r.result); r.onerror = no; });
    const tx = db.transaction(['pages', 'heads'], 'readwrite');
    const pages = tx.objectStore('pages'), heads = tx.objectStore('heads');
    const path = '/documents/mahjong.db';
    const head = await new Promise((ok) => { const r = heads.get(path); r.onsuccess = () => ok(r.result); });
    const page0 = await new Promise((ok) => { const r = pages.get([path, 0]); r.onsuccess = () => ok(r.result); });
    if (how === 'random') {
      const bytes = new Uint8Array(4096);
      crypto.getRandomValues(bytes);
      pages.put({ generation: page0.generation, data: bytes.buffer }, [path, 0]);
    } else if (how === 'cut') {
      heads.put({ ...head, size: 4096 }, path);
    } else if (how === 'foreign') {
      // A header field this app's SQLite never sets: the space kept for
      // later versions, which SQLite itself would read past.
      const bytes = new Uint8Array(page0.data);
      bytes[72] = 1;
      pages.put({ generation: page0.generation, data: bytes.buffer }, [path, 0]);
    } else {
      for (let p = 1; p * 4096 < head.size; ++p)
        pages.put({ generation: head.generation, data: new ArrayBuffer(4096) }, [path, p]);
    }
    await new Promise((ok) => { tx.oncomplete = ok; });
    db.close();
  }, how);
  await page.close();
}

async function keptBytes(page) {
  return page.evaluate(async () => {
    const db = await new Promise((ok) => { const r = indexedDB.open('tilewise-pages'); r.onsuccess = () => ok(r.result); });
    const tx = db.transaction(['pages', 'heads', 'aside'], 'readonly');
    const all = (store) => new Promise((ok) => { const r = tx.objectStore(store).getAll(); r.onsuccess = () => ok(r.result); });
    const [pages, heads, aside] = [await all('pages'), await all('heads'), await all('aside')];
    db.close();
    const sum = (buffers) => buffers.reduce((s, b) => s + new Uint8Array(b).reduce((a, x) => (a * 31 + x) >>> 0, 7), 0);
    return { pages: sum(pages.map((p) => p.data)), heads: JSON.stringify(heads), aside: aside.map((a) => a.bytes.byteLength) };
  });
}

test('a damaged store is never overwritten: it can be downloaded, or set aside for a new one', async (t) => {
  const { server, browser } = await session(t);
  for (const how of ['random', 'cut', 'zeroed', 'foreign']) {
    const context = await newPhone(browser);
    const { page: first } = await openApp(context, server.url);
    await playHand(first, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await synced(first);
    await first.close();
    await damage(context, server.url, how);

    const { page } = await openApp(context, server.url);
    await page.waitForSelector('html[data-store="damaged"]');
    const notice = page.locator('#notice');
    assert.match(await notice.textContent(), /紀錄檔已損壞/, how);
    const kept = await keptBytes(page);
    // Playing on changes nothing stored.
    await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 8 });
    assert.deepEqual(await keptBytes(page), kept, `${how}: the damaged store is untouched`);

    const [download] = await Promise.all([
      page.waitForEvent('download'),
      notice.getByRole('button', { name: '下載損壞的檔案' }).click(),
    ]);
    const saved = await download.path();
    const { size } = await import('node:fs').then((fs) => fs.promises.stat(saved));
    assert.ok(size > 0, `${how}: the download holds the file`);

    await notice.getByRole('button', { name: '保留舊檔並開始新紀錄' }).click();
    await page.waitForSelector('html[data-shown][data-store="loaded"]', { timeout: 15000 });
    assert.equal(await notice.isHidden(), true, how);
    assert.deepEqual(await totals(page), [0, 0, 0, 0], how);
    const after = await keptBytes(page);
    assert.equal(after.aside.length, 1, `${how}: the damaged file is kept aside`);
    await context.close();
  }
});

// The store's file as this page's IndexedDB holds it, rebuilt from its pages.
async function storedFile(page) {
  return page.evaluate(async () => {
    const db = await new Promise((ok) => { const r = indexedDB.open('tilewise-pages'); r.onsuccess = () => ok(r.result); });
    const tx = db.transaction(['pages', 'heads'], 'readonly');
    const heads = tx.objectStore('heads').getAll(), pages = tx.objectStore('pages').getAll();
    const keys = tx.objectStore('pages').getAllKeys();
    await new Promise((ok) => { tx.oncomplete = ok; });
    db.close();
    const head = heads.result[0];
    const out = new Uint8Array(head.size);
    pages.result.forEach((p, i) => {
      const at = keys.result[i][1] * 4096;
      if (at < head.size) out.set(new Uint8Array(p.data).subarray(0, Math.min(4096, head.size - at)), at);
    });
    return Array.from(out);
  });
}

// Replaces the kept store with these bytes, as one generation of pages.
async function storeFile(page, bytes) {
  await page.evaluate(async (bytes) => {
    const db = await new Promise((ok) => { const r = indexedDB.open('tilewise-pages'); r.onsuccess = () => ok(r.result); });
    const tx = db.transaction(['pages', 'heads'], 'readwrite');
    const path = '/documents/mahjong.db';
    tx.objectStore('pages').clear();
    for (let p = 0; p * 4096 < bytes.length; ++p)
      tx.objectStore('pages').put({ generation: 1, data: new Uint8Array(bytes.slice(p * 4096, p * 4096 + 4096)).buffer }, [path, p]);
    tx.objectStore('heads').put({ generation: 1, size: bytes.length, pageSize: 4096 }, path);
    await new Promise((ok) => { tx.oncomplete = ok; });
    db.close();
  }, bytes);
}

test('a store kept by the old file system is read once and then kept by pages', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const { page: first } = await openApp(context, server.url);
  await playHand(first, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await playHand(first, { winner: '玩家丙', loser: '自摸', fan: 2 });
  await synced(first);
  const shown = await totals(first);
  // The same file as the old file system stored it, and this store gone.
  const bytes = await storedFile(first);
  await first.close();
  const writer = await plainPage(context, server.url);
  await writer.evaluate(async (bytes) => {
    await new Promise((ok) => { const r = indexedDB.deleteDatabase('tilewise-pages'); r.onsuccess = ok; });
    await new Promise((ok) => {
      const r = indexedDB.open('/documents', 21);
      r.onupgradeneeded = () => r.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      r.onsuccess = () => {
        const tx = r.result.transaction(['FILE_DATA'], 'readwrite');
        const store = tx.objectStore('FILE_DATA');
        store.put({ timestamp: new Date(), mode: 16877 }, '/documents');
        store.put({ timestamp: new Date(), mode: 33188, contents: new Uint8Array(bytes) }, '/documents/mahjong.db');
        tx.oncomplete = () => { r.result.close(); ok(); };
      };
    });
  }, bytes);
  await writer.close();

  const { page } = await openApp(context, server.url);
  assert.equal((await dataset(page)).store, 'migrated');
  assert.deepEqual(await totals(page), shown);
  await synced(page);
  // A hand in the session that moved the store is kept like any other.
  await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 1 });
  assert.equal((await dataset(page)).store, 'migrated');
  await synced(page);
  const played = await totals(page);
  assert.notDeepEqual(played, shown);
  await reload(page);
  assert.equal((await dataset(page)).store, 'loaded');
  assert.deepEqual(await totals(page), played);
  assert.equal(await handsListed(page), 3);
});

test('a tab refused as elsewhere takes over by itself when the owner closes', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const { page: first } = await openApp(context, server.url);
  await playHand(first, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await synced(first);
  const shown = await totals(first);
  const second = await context.newPage();
  await second.goto(server.url);
  await second.waitForSelector('html[data-store="elsewhere"]');
  await first.close();
  await second.waitForSelector('html[data-shown]', { timeout: 15000 });
  assert.deepEqual(await totals(second), shown);
  assert.equal(await second.locator('#notice').isHidden(), true);
});

test('without Web Locks, of two tabs opened 0 to 500 ms apart exactly one owns the store, and the other takes over', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(() => { Object.defineProperty(navigator, 'locks', { get: () => undefined }); });
  // A page giving way starts again, and answers nothing while it reloads.
  const owners = (pages) => Promise.all(pages.map((p) =>
    p.evaluate(() => document.documentElement.dataset.store).catch(() => 'reloading')));
  // One tab loaded and the other refused is where the two come to rest: a
  // refused tab asks again only when the owner goes. Until then a tab may
  // still be asking, or be an owner that learns of an earlier one and gives way.
  async function oneOwner(pages, gap) {
    const until = Date.now() + 15000;
    for (;;) {
      const states = await owners(pages);
      if ([...states].sort().join() === 'elsewhere,loaded') return states;
      if (Date.now() > until) assert.fail(`gap ${gap} ms: the two tabs never settled on one owner: ${states}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }
  for (let pair = 0; pair < 20; ++pair) {
    const gap = Math.round((pair * 500) / 19);
    const a = await context.newPage();
    const b = await context.newPage();
    const first = a.goto(server.url);
    await new Promise((r) => setTimeout(r, gap));
    const second = b.goto(server.url);
    await Promise.all([first, second]);
    const states = await oneOwner([a, b], gap);
    const [owner, other] = states[0] === 'loaded' ? [a, b] : [b, a];
    await owner.close({ runBeforeUnload: true });
    await other.waitForSelector('html[data-shown][data-store="loaded"]', { timeout: 15000 }).catch(async (e) => {
      throw new Error(`gap ${gap} ms: the other tab did not take over: ${JSON.stringify(await dataset(other))}`);
    });
    await other.close();
  }
});

// Write transactions that neither complete nor fail: each of the next
// __stall ones is kept busy by a request that always asks for another, so it
// never commits, as a wedged storage backend behaves.
const stalls = () => {
  window.__stall = 0;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const tx = transaction.call(this, names, mode, ...rest);
    if (mode === 'readwrite' && window.__stall > 0) {
      window.__stall -= 1;
      const store = tx.objectStore([].concat(names)[0]);
      const busy = () => { try { store.count().onsuccess = busy; } catch { /* given up */ } };
      busy();
    }
    return tx;
  };
};

test('a save that never ends is reported past its deadline and tried again, with the hands played meanwhile', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(stalls);
  const { page } = await openApp(context, server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await synced(page);

  // Two saves in a row never end: the second try has a longer deadline,
  // and the notice stays while it runs.
  await page.evaluate(() => { window.__stall = 2; });
  await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 2 });
  await playHand(page, { winner: '玩家丙', loser: '玩家丁', fan: 1 });
  const notice = page.locator('#notice');
  await notice.getByText('紀錄未能儲存到裝置：瀏覽器沒有在時限內完成儲存，正在重試。').waitFor({ timeout: 15000 });
  assert.equal(await page.evaluate(() => window.__stall), 0, 'the stalled saves were tried again');
  await page.waitForFunction(() => {
    const root = document.documentElement;
    return root.dataset.sync === 'done' && root.dataset.synced === root.dataset.syncRequested;
  }, null, { timeout: 20000 });
  assert.equal(await notice.isHidden(), true);
  const shown = await totals(page);
  await reload(page);
  assert.deepEqual(await totals(page), shown);
  assert.equal(await handsListed(page), 3);
});

// Records every value data-sync takes from now on.
async function watchSync(page) {
  await page.evaluate(() => {
    window.__syncs = [];
    new MutationObserver(() => window.__syncs.push(document.documentElement.dataset.sync))
      .observe(document.documentElement, { attributes: true, attributeFilter: ['data-sync'] });
  });
}

test('storage cleared under the running app is written again whole, with or without a hand after it', async (t) => {
  const { server, browser } = await session(t);
  for (const after of ['a hand', 'nothing']) {
    const context = await newPhone(browser);
    const { page } = await openApp(context, server.url);
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 2 });
    await synced(page);
    await watchSync(page);
    // What the browser's "clear site data" does.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Storage.clearDataForOrigin', { origin: new URL(server.url).origin, storageTypes: 'indexeddb' });
    await cdp.detach();
    let hands = 2;
    if (after === 'a hand') {
      await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 1 });
      hands = 3;
    }
    await page.waitForFunction(() => window.__syncs.includes('pending') && window.__syncs.at(-1) === 'done', null, { timeout: 10000 })
      .catch(async () => assert.fail(`${after}: no save after the clear: ${JSON.stringify(await page.evaluate(() => window.__syncs))}`));
    await synced(page);
    const shown = await totals(page);
    await reload(page);
    assert.equal((await dataset(page)).store, 'loaded', after);
    assert.deepEqual(await totals(page), shown, after);
    assert.equal(await handsListed(page), hands, after);
    await context.close();
  }
});

test('a store deleted by another page is said at once, and the next hand writes it whole', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const { page } = await openApp(context, server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await synced(page);
  const other = await plainPage(context, server.url);
  await other.evaluate(() => new Promise((ok, no) => { const r = indexedDB.deleteDatabase('tilewise-pages'); r.onsuccess = ok; r.onerror = no; }));
  await other.close();
  await page.locator('#notice').getByText('裝置上的紀錄被另一個頁面刪除了').waitFor();

  await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 2 });
  await synced(page);
  assert.equal(await page.locator('#notice').isHidden(), true);
  const shown = await totals(page);
  await reload(page);
  assert.equal((await dataset(page)).store, 'loaded');
  assert.deepEqual(await totals(page), shown);
  assert.equal(await handsListed(page), 2);
});

// The next failing save of the pages stays in flight until the test lets it
// fail: its last write succeeds, then the transaction is kept busy and
// aborted once __release is set.
const slowFailure = () => {
  window.__failSlowly = 0;
  window.__release = false;
  window.__inFlight = false;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    const req = put.call(this, value, key);
    if (this.name === 'heads' && window.__failSlowly > 0) {
      window.__failSlowly -= 1;
      const tx = this.transaction, store = this;
      req.addEventListener('success', () => {
        window.__inFlight = true;
        const busy = () => {
          if (window.__release) { window.__inFlight = false; tx.abort(); return; }
          store.count().onsuccess = busy;
        };
        busy();
      });
    }
    return req;
  };
};

test('hands confirmed while a failing save is in flight are kept, and the failed pages never cover them', async (t) => {
  // The failed save is tried again with no hand after it: the pages it
  // holds go out as they were put back. One that never ends is tried again
  // by itself past its deadline; one aborted is tried again when the update
  // offer asks for a save.
  const cases = [
    { name: 'a save that never ends', arm: () => { window.__stall = 1; }, inFlight: () => window.__stall === 0,
      fail: () => {}, retry: () => {} },
    { name: 'a save aborted late', arm: () => { window.__failSlowly = 1; }, inFlight: () => window.__inFlight,
      fail: () => { window.__release = true; }, retry: () => dispatchEvent(new Event('tilewise-save-now')) },
  ];
  const { server, browser } = await session(t);
  for (const c of cases) {
    const context = await newPhone(browser);
    await context.addInitScript(stalls);
    await context.addInitScript(slowFailure);
    const { page } = await openApp(context, server.url);
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await synced(page);

    await page.evaluate(c.arm);
    await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 2 });
    await page.waitForFunction(c.inFlight);
    // Two hands while the failing save holds the pages of the one before.
    await playHand(page, { winner: '玩家丙', loser: '玩家丁', fan: 5 });
    await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 4 });
    assert.equal(await page.evaluate(() => document.documentElement.dataset.sync), 'pending', `${c.name}: still in flight`);
    await page.evaluate(c.fail);
    await page.waitForFunction(() => Number(document.documentElement.dataset.syncFailures || 0) > 0, null, { timeout: 10000 });
    await page.evaluate(c.retry);
    await page.waitForFunction(() => {
      const root = document.documentElement;
      return root.dataset.sync === 'done' && root.dataset.synced === root.dataset.syncRequested;
    }, null, { timeout: 20000 });
    const shown = await totals(page);
    // 3 fan: 8 points; 2 fan self-drawn: 3 × 4; 5 fan: 32; 4 fan: 16.
    assert.deepEqual(shown, [8 - 4 - 16, -8 + 12, -4 + 32, -4 - 32 + 16], c.name);
    await reload(page);
    assert.equal((await dataset(page)).store, 'loaded', c.name);
    assert.deepEqual(await totals(page), shown, c.name);
    assert.equal(await handsListed(page), 4, c.name);
    await context.close();
  }
});

// The kept store changed with the app closed, by Python's sqlite3 running sql.
async function alterStore(context, url, sql) {
  const page = await plainPage(context, url);
  const file = join(await mkdtemp(join(tmpdir(), 'tilewise-store-')), 'mahjong.db');
  await writeFile(file, Buffer.from(await storedFile(page)));
  execFileSync('python3', ['-c', 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.executescript(sys.argv[2]); c.close()', file, sql]);
  await storeFile(page, Array.from(await readFile(file)));
  await page.close();
}

test('a change the store rolls back is said on screen, the wheels show the store, and the next change clears it', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const { page: first } = await openApp(context, server.url);
  await playHand(first, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await synced(first);
  await first.close();
  // Hands of 8 fan are refused by the store itself.
  await alterStore(context, server.url,
    "create trigger refuse before insert on score when new.multipler = 8 begin select raise(abort, 'refused'); end;");

  const { page } = await openApp(context, server.url);
  const notice = page.locator('#notice');
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);
  await playHand(page, { winner: '玩家丙', loser: '玩家丁', fan: 8 });
  await notice.getByText('剛才的變更未能記錄，畫面顯示的是裝置上已有的紀錄。').waitFor();
  await screenshot(page, 'rolled-back-notice');
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);

  await playHand(page, { winner: '玩家丙', loser: '玩家丁', fan: 2 });
  await page.waitForFunction(() => document.getElementById('notice').hidden);
  assert.deepEqual(await totals(page), [8, -8, 4, -4]);
  await synced(page);
  await reload(page);
  assert.deepEqual(await totals(page), [8, -8, 4, -4]);
  assert.equal(await handsListed(page), 2);
});
