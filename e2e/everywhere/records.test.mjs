import assert from 'node:assert/strict';
import {
  everywhere, session, openApp, settledTotals, settled, choose, tap, tapFan, answer, modalText, playHand,
  outlet, button, row, text, count, swipeLeft, screenshot, problems,
} from '../lib/player.mjs';

everywhere('a hand corrected from the record list after a swipe re-prices the totals', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  await playHand(tab, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await playHand(tab, { winner: '玩家丙', loser: '自摸', fan: 2 });
  assert.deepEqual(await settledTotals(tab, [4, -12, 12, -4]), [4, -12, 12, -4]);

  await tap(tab, outlet('btnRecord'));
  assert.equal(await settled(() => count(tab, '.cell'), 2), 2);
  assert.match(await text(tab, '.cell', 0), /玩家甲食胡，玩家乙出銃，3番，8點/);
  await screenshot(tab, 'records');

  await swipeLeft(tab, row(0));
  assert.equal(await settled(() => text(tab, '.del'), '更正'), '更正');
  await screenshot(tab, 'records-swiped');
  await tap(tab, { css: '.del' });
  assert.match(await settled(() => text(tab, '[data-outlet="lblLine2"]'), ''), /玩家甲食胡，玩家乙出銃，3番/);
  await screenshot(tab, 'editor');
  await choose(tab, 'segName', '玩家乙');
  await choose(tab, 'segNameLoser', '玩家甲');
  await tapFan(tab, 5);
  assert.match(await modalText(tab), /^點數修改/);
  await answer(tab, '確定');
  const corrected = /玩家乙食胡，玩家甲出銃，5番，32點/;
  assert.match(await settled(async () => corrected.test(await text(tab, '.cell', 0)), true) && await text(tab, '.cell', 0), corrected);

  await tap(tab, button('返回'));
  // 5 fan from 玩家甲 to 玩家乙 is 32; the self-drawn 2 fan stays 12 against 4 each.
  const expected = [-32 - 4, 32 - 4, 12, -4];
  assert.deepEqual(await settledTotals(tab, expected), expected);
  assert.deepEqual(await problems(tab), []);
});
