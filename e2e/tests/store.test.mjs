import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, newPhone, openApp, reload, totals, playHand, synced, outlet } from '../lib/app.mjs';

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
