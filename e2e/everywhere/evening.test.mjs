import assert from 'node:assert/strict';
import {
  everywhere, session, openApp, reload, totals, settledTotals, choose, tapFan, answer, modalText, playHand,
  synced, text, screenshot, problems,
} from '../lib/player.mjs';

everywhere('an evening of hands, from the taps to the totals on the wheels', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  assert.deepEqual(await totals(tab), [0, 0, 0, 0]);
  await screenshot(tab, 'counter');

  await choose(tab, 'segName', '玩家甲');
  await choose(tab, 'segNameLoser', '玩家乙');
  await tapFan(tab, 3);
  assert.match(await modalText(tab), /點數[\s\S]*玩家甲驘了8點，玩家乙輸了8點/);
  await screenshot(tab, 'counter-alert');
  await answer(tab, '確定');
  assert.deepEqual(await settledTotals(tab, [8, -8, 0, 0]), [8, -8, 0, 0]);

  // A cancelled hand changes nothing.
  await tapFan(tab, 6);
  await answer(tab, '取消點數');
  assert.equal(await modalText(tab), null);
  assert.deepEqual(await totals(tab), [8, -8, 0, 0]);

  // Self-drawn 2 fan is 4 points from each of the other three.
  await playHand(tab, { winner: '玩家丙', loser: '自摸', fan: 2 });
  assert.deepEqual(await settledTotals(tab, [4, -12, 12, -4]), [4, -12, 12, -4]);
  // The dealer 玩家甲 kept the deal with the first hand; the next two, won by
  // others, pass it twice, so the round's wind moves from 東 to 西.
  await playHand(tab, { winner: '玩家丁', loser: '玩家甲', fan: 1 });
  const after = [4 - 2, -12, 12, -4 + 2];
  assert.deepEqual(await settledTotals(tab, after), after);
  await screenshot(tab, 'counter-totals');
  await synced(tab);

  await reload(tab);
  assert.deepEqual(await totals(tab), after);
  assert.equal(await text(tab, '[data-outlet="btnRound"]'), '西');
  assert.deepEqual(await problems(tab), []);
}, { landscape: true });
