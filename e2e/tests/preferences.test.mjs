import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, newPhone, openApp, reload, answer, playHand, synced, outlet, button } from '../lib/player.mjs';

const names = async (page) => (await outlet(page, 'segName').getByRole('radio').allTextContents()).slice(0, 4);

// Items written straight into localStorage on the app's origin, the app closed.
async function seed(context, url, items) {
  const page = await context.newPage();
  await page.goto(url + 'manifest.webmanifest');
  await page.evaluate((items) => {
    for (const [name, text] of items) localStorage.setItem(name, text.replace('<lone>', '\ud800'));
  }, items);
  await page.close();
}

const items = (page) => page.evaluate(() => {
  const all = {};
  for (let i = 0; i < localStorage.length; ++i) all[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
  return all;
});

test('an unreadable preference costs only itself, and no save deletes what it did not read', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const good = [['tilewise.name0', '"阿明"'], ['tilewise.name1', '"阿芳"'], ['tilewise.name2', '"阿強"'],
    ['tilewise.name3', '"阿珍"'], ['tilewise.isDivideChiMoScoreBy2', 'true']];
  const bad = [['tilewise.broken', '{not json'], ['tilewise.loneRaw', '"a<lone>b"'],
    ['tilewise.loneEscaped', '"a\\ud800b"'], ['tilewise.object', '{"a":1}'], ['tilewise.<lone>key', '"x"'],
    ['elsewhere.name0', '"other app"']];
  await seed(context, server.url, [...good, ...bad]);
  const { page } = await openApp(context, server.url);
  const before = await items(page);

  assert.deepEqual(await names(page), ['阿明', '阿芳', '阿強', '阿珍']);
  // Halved self-draw: 2 fan is 4 points, 6 to the winner and 2 from each.
  await playHand(page, { winner: '阿明', loser: '自摸', fan: 2 });
  await synced(page);
  const after = await items(page);
  for (const [name] of [...good, ...bad])
    assert.equal(after[name], before[name], `${name} kept as it was`);
  assert.equal(after['tilewise.score0'], '6');
  assert.equal(after['tilewise.score1'], '-2');
  await reload(page);
  assert.deepEqual(await names(page), ['阿明', '阿芳', '阿強', '阿珍']);
});

test('a storage that throws or is full: the app starts, and a failed save says so until one succeeds', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(() => {
    window.__storage = { read: 'SecurityError', write: null };
    for (const name of ['getItem', 'key']) {
      const real = Storage.prototype[name];
      Storage.prototype[name] = function (...args) {
        if (window.__storage.read) throw new DOMException('refused by the test', window.__storage.read);
        return real.apply(this, args);
      };
    }
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (...args) {
      if (window.__storage.write) throw new DOMException('refused by the test', window.__storage.write);
      return setItem.apply(this, args);
    };
  });
  const { page } = await openApp(context, server.url);
  assert.deepEqual(await names(page), ['玩家甲', '玩家乙', '玩家丙', '玩家丁'], 'a storage that cannot be read reads as empty');

  await page.evaluate(() => { window.__storage = { read: null, write: 'QuotaExceededError' }; });
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await outlet(page, 'txtName0').fill('阿明');
  await button(page, '確定').tap();
  await page.waitForSelector('#notice:not([hidden])');
  assert.match(await page.locator('#notice').textContent(), /紀錄未能儲存到裝置：裝置的儲存空間已滿/);
  await playHand(page, { winner: '阿明', loser: '玩家乙', fan: 1 });
  assert.equal(await page.locator('#notice').isVisible(), true, 'still failing, still said');

  await page.evaluate(() => { window.__storage.write = 'SecurityError'; });
  await playHand(page, { winner: '阿明', loser: '玩家乙', fan: 1 });
  assert.match(await page.locator('#notice').textContent(), /紀錄未能儲存到裝置：瀏覽器封鎖了儲存空間/);

  await page.evaluate(() => { window.__storage.write = null; });
  await playHand(page, { winner: '阿明', loser: '玩家乙', fan: 1 });
  await synced(page);
  assert.equal(await page.locator('#notice').isHidden(), true);
  // What the next start reads (the test's storage would throw on it again).
  assert.equal((await items(page))['tilewise.name0'], '"阿明"');
});
