import assert from 'node:assert/strict';
import {
  everywhere, session, openApp, reload, settledTotals, waitFor, choose, tap, answer, modalText, playHand,
  outlet, button, synced, typeInto, screenshot, problems,
} from '../lib/player.mjs';

async function openSettings(tab) {
  await tap(tab, outlet('btnMenu'));
  await answer(tab, '設定');
  // Said apart from a field that is there but cannot be tapped.
  await waitFor(tab, () => !!document.querySelector('[data-outlet="txtName0"]'), [], 10000, 'the settings screen after 設定');
}

const fieldValue = (tab, name) => tab.evaluate((n) => {
  const el = document.querySelector(`[data-outlet="${n}"]`);
  return el ? el.value : null;
}, name);

const segmentTitles = (tab, name) => tab.evaluate((n) => Array.from(
  document.querySelectorAll(`[data-outlet="${n}"] [role="radio"]`), (s) => s.innerText.trim()), name);

everywhere('names typed in the settings, the score type and the halving switch', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  await playHand(tab, { winner: '玩家甲', loser: '玩家乙', fan: 5 });
  assert.deepEqual(await settledTotals(tab, [32, -32, 0, 0]), [32, -32, 0, 0]);

  await openSettings(tab);
  await typeInto(tab, outlet('txtName0'), '阿明');
  await typeInto(tab, outlet('txtName1'), 'Bob <b>');
  await tab.press('Enter');
  await choose(tab, 'segScoreType', '半辣上');
  await tap(tab, outlet('swiDivide2'));
  await screenshot(tab, 'settings');
  await tap(tab, button('確定'));

  // The stored hand is re-priced by the other table: 5 fan is 24.
  assert.deepEqual(await settledTotals(tab, [24, -24, 0, 0]), [24, -24, 0, 0]);
  const names = ['阿明', 'Bob <b>', '玩家丙', '玩家丁'];
  assert.deepEqual(await segmentTitles(tab, 'segName'), names);

  // Halved self-draw: 2 fan is 4 points, 6 to the winner and 2 from each.
  await playHand(tab, { winner: '阿明', loser: '自摸', fan: 2 });
  assert.deepEqual(await settledTotals(tab, [30, -26, -2, -2]), [30, -26, -2, -2]);
  await synced(tab);

  await reload(tab);
  assert.deepEqual(await settledTotals(tab, [30, -26, -2, -2]), [30, -26, -2, -2]);
  assert.deepEqual(await segmentTitles(tab, 'segName'), names);
  await openSettings(tab);
  assert.equal(await fieldValue(tab, 'txtName0'), '阿明');
  assert.equal(await tab.evaluate(() => document.querySelector('[data-outlet="swiDivide2"]').getAttribute('aria-checked')), 'true');
  assert.deepEqual(await problems(tab), []);
});

everywhere('a reset clears the totals and the record list', async (t, engine) => {
  const { server, browser } = await session(t, engine);
  const tab = await openApp(browser, server.url);
  await playHand(tab, { winner: '玩家丁', loser: '玩家丙', fan: 2 });
  assert.deepEqual(await settledTotals(tab, [0, 0, -4, 4]), [0, 0, -4, 4]);
  await tap(tab, outlet('btnMenu'));
  await answer(tab, '重置');
  assert.match(await modalText(tab), /清除分數？/);
  await answer(tab, '是');
  assert.deepEqual(await settledTotals(tab, [0, 0, 0, 0]), [0, 0, 0, 0]);
  await tap(tab, outlet('btnRecord'));
  await tab.evaluate(() => new Promise((r) => setTimeout(r, 200)));
  assert.equal(await tab.evaluate(() => document.querySelectorAll('.cell').length), 0);
  assert.deepEqual(await problems(tab), []);
});
