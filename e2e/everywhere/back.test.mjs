import assert from 'node:assert/strict';
import {
  everywhere, session, openApp, settled, settledTotals, choose, tap, tapFan, modalText, playHand, outlet, button,
  count, problems,
} from '../lib/player.mjs';

// What a finger can reach of the record list, and whether an alert is up.
const listShown = (tab) => tab.evaluate(() => Array.from(document.querySelectorAll('.window .button'))
  .some((b) => !b.closest('[data-covered]') && b.textContent.includes('往績')));

everywhere('the browser\'s Back closes the alert, then the screen laid over the counter, and stays on the page', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  await playHand(tab, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  assert.deepEqual(await settledTotals(tab, [8, -8, 0, 0]), [8, -8, 0, 0]);

  await tap(tab, outlet('btnRecord'));
  assert.equal(await settled(() => listShown(tab), true), true);
  await tab.goBack();
  assert.equal(await settled(() => listShown(tab), false), false);

  await choose(tab, 'segName', '玩家乙');
  await choose(tab, 'segNameLoser', '玩家丙');
  await tapFan(tab, 3);
  assert.match(await modalText(tab), /^點數/);
  await tab.goBack();
  assert.equal(await settled(() => count(tab, '.modal:not(.leaving)'), 0), 0);
  // Cancelled, not confirmed: the totals stand and the page is still the app.
  assert.deepEqual(await settledTotals(tab, [8, -8, 0, 0]), [8, -8, 0, 0]);
  assert.equal(await tab.evaluate(() => location.href), server.url);
  await tap(tab, button('紀錄'));
  assert.equal(await settled(() => listShown(tab), true), true);
  assert.deepEqual(await problems(tab), []);
});

everywhere('Escape closes the screen laid over the counter, as its return button does', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  await playHand(tab, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await tap(tab, outlet('btnRecord'));
  assert.equal(await settled(() => listShown(tab), true), true);
  await tab.press('Escape');
  assert.equal(await settled(() => listShown(tab), false), false);
  // Its entry went with it: the page stands on its own entry again.
  assert.equal(await settled(() => tab.evaluate(() => history.state && history.state.tw), 0), 0);
  await tap(tab, button('紀錄'));
  assert.equal(await settled(() => listShown(tab), true), true);
  assert.deepEqual(await settledTotals(tab, [8, -8, 0, 0]), [8, -8, 0, 0]);
  assert.deepEqual(await problems(tab), []);
});
