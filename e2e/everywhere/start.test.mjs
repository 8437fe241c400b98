import assert from 'node:assert/strict';
import {
  everywhere, session, openApp, reload, totals, settledTotals, playHand, synced, waitFor, dataset, choose,
  text, count, screenshot, problems,
} from '../lib/player.mjs';

everywhere('a second start comes from the service worker\'s cache with the server gone', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  // Each build keeps its own cache, named by the build.
  await waitFor(tab, () => navigator.serviceWorker.ready.then(() => caches.keys())
    .then((names) => names.find((n) => n.startsWith('tilewise-')))
    .then((name) => name ? caches.open(name).then((c) => c.keys()) : [])
    .then((k) => k.length >= 10), [], 15000, 'the bundle cached');
  await server.close();
  await reload(tab);
  assert.deepEqual(await totals(tab), [0, 0, 0, 0]);
  assert.equal((await dataset(tab)).store, 'loaded');
  await screenshot(tab, 'offline');
});

everywhere('a second window on a running game opens nothing and changes nothing', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const first = await openApp(browser, server.url);
  await playHand(first, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await synced(first);

  const second = await browser.newTab();
  await second.goto(server.url);
  await waitFor(second, () => document.documentElement.dataset.store === 'elsewhere', [], 15000, 'the lock refused');
  assert.match(await text(second, '#notice'), /已在另一個分頁或視窗中開啟/);
  assert.equal(await count(second, '.window'), 0);
  await screenshot(second, 'second-window');

  // The first goes on as before.
  await playHand(first, { winner: '玩家丙', loser: '玩家丁', fan: 2 });
  assert.deepEqual(await settledTotals(first, [8, -8, 4, -4]), [8, -8, 4, -4]);
  assert.deepEqual(await problems(first), []);
});

everywhere('the screen is kept awake once the player has tapped', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  await choose(tab, 'segName', '玩家乙');
  const held = await waitFor(tab, () => document.documentElement.dataset.wakeLock === 'held', [], 5000, 'the wake lock held')
    .catch(() => false);
  assert.equal(held, true, `wake lock: ${(await dataset(tab)).wakeLock}`);
  assert.deepEqual(await problems(tab), []);
});
