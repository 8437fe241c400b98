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

// How the app fills the page it is given, worked out by hand for each phone a
// test runs at: 320 points span a phone's width upright; on its side the
// phone shows the whole page at one pixel a point, the screens in two panes.
const fills = {
  '320x480': { left: 0, width: 320 },
  '375x667': { left: 0, width: 375 },
  '390x844': { left: 0, width: 390 },
  '844x390': { left: 0, width: 844 },
};

everywhere('the counter spans the phone\'s width, turned or upright', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  const seen = await tab.evaluate(() => {
    const box = document.getElementById('app').getBoundingClientRect();
    return { page: `${window.innerWidth}x${window.innerHeight}`, left: box.left, width: box.width };
  });
  const fill = fills[seen.page];
  assert.ok(fill, `the page is ${seen.page}, the size of no phone that the tests run at`);
  assert.ok(Math.abs(seen.left - fill.left) < 0.5 && Math.abs(seen.width - fill.width) < 0.5,
    `the app's box at ${seen.left}, ${seen.width} px wide on a page of ${seen.page}`);
  await screenshot(tab, 'counter-fill');
  assert.deepEqual(await problems(tab), []);
}, { landscape: true });
