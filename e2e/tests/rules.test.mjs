import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, totals, choose, tapFan, modal, answer, outlet, button, swipeLeft, screenshot,
  accessibilityProblems,
} from '../lib/player.mjs';

async function alertSays(page, title, message) {
  assert.equal(await modal(page).locator('h2').textContent(), title);
  assert.match(await modal(page).textContent(), new RegExp(message.replace(/[()（）?？]/g, '\\$&')));
}

async function listLines(page) {
  return page.locator('.cell').evaluateAll((cells) => cells.map((c) => c.textContent));
}

// 半辣上: 3 fan is 8 points, 5 fan 24, 6 fan 32, 8 fan 64. 半銃: the discarder
// pays half, the two others a quarter each. Every figure below is worked out
// from those.
test('an evening under 半辣上 · 半銃 · 3番起糊 · 8番爆棚 with a draw, a false win, a 包自摸 and an undo', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  assert.equal(await outlet(page, 'lblRules').textContent(), '辣辣上 · 全銃 · 1番起糊 · 不設爆棚');
  assert.equal(await outlet(page, 'btnUndo').isDisabled(), true);

  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await choose(page, 'segScoreType', '半辣上');
  await outlet(page, 'btnRules').tap();
  await choose(page, 'segPayment', '半銃');
  await choose(page, 'segMinFan', '3番');
  await choose(page, 'segCapFan', '8番');
  assert.match(await outlet(page, 'lblRuleNote').textContent(), /半銃須至少2番起糊/);
  await screenshot(page, 'settings-rules');
  assert.deepEqual(await accessibilityProblems(page), []);
  await button(page, '完成').tap();
  assert.equal(await outlet(page, 'btnRules').innerText(), '半辣上 · 半銃 · 3番起糊 · 8番爆棚');
  await button(page, '確定').tap();
  await alertSays(page, '規則', '更改規則會重新計算本局所有分數');
  await answer(page, '確定');
  assert.equal(await outlet(page, 'lblRules').textContent(), '半辣上 · 半銃 · 3番起糊 · 8番爆棚');

  // Below the minimum: refused, nothing stored.
  await choose(page, 'segName', '玩家乙');
  await choose(page, 'segNameLoser', '玩家甲');
  await tapFan(page, 2);
  await alertSays(page, '起糊', '3番起糊：2番不能食糊');
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [0, 0, 0, 0]);

  // 5 fan = 24: 乙 +24, 甲 -12, 丙 and 丁 -6.
  await tapFan(page, 5);
  await alertSays(page, '點數', '玩家乙驘了24點，玩家甲輸了12點，其餘各輸了6點 (半銃)');
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [-12, 24, -6, -6]);
  assert.equal(await outlet(page, 'btnUndo').isDisabled(), false);

  await outlet(page, 'btnDraw').tap();
  await alertSays(page, '流局', '流局，莊家連莊？');
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [-12, 24, -6, -6]);

  // The cap's 8 fan, 64, to each of the others.
  await choose(page, 'segName', '玩家丁');
  await outlet(page, 'btnFalseWin').tap();
  await alertSays(page, '詐糊', '玩家丁詐糊，賠其餘各家64點，共輸了192點');
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [52, 88, 58, -198]);

  // 10 fan capped at 8: 3 x 64 = 192, all from 甲.
  await choose(page, 'segName', '玩家丙');
  await choose(page, 'segNameLoser', '玩家甲');
  await outlet(page, 'btnPaid').tap();
  assert.equal(await outlet(page, 'btnPaid').innerText(), '包 ✓');
  await tapFan(page, 10);
  await alertSays(page, '點數', '玩家丙自摸，玩家甲包自摸：玩家丙驘了192點，玩家甲輸了192點（爆棚）');
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [-140, 88, 250, -198]);
  assert.equal(await outlet(page, 'btnPaid').innerText(), '包');

  // 6 fan = 32 from 乙, then taken back.
  await choose(page, 'segName', '玩家甲');
  await choose(page, 'segNameLoser', '玩家乙');
  await tapFan(page, 6);
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [-108, 72, 242, -206]);
  await screenshot(page, 'counter-rules');
  await outlet(page, 'btnUndo').tap();
  await alertSays(page, '復原', '復原最後一局？玩家甲食胡，玩家乙出銃，6番，32點。');
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [-140, 88, 250, -198]);

  await outlet(page, 'btnRecord').tap();
  const lines = await listLines(page);
  assert.equal(lines.length, 4);
  const expected = ['玩家乙食胡，玩家甲出銃，5番，24點。', '流局。', '玩家丁詐糊，賠每家64點。',
    '玩家丙自摸，玩家甲包，10番（爆棚），192點。'];
  expected.forEach((line, i) => assert.ok(lines[i].includes(line), `${lines[i]} shows ${line}`));

  // The first hand corrected to 3 fan (8: 乙 +8, 甲 -4, 丙 and 丁 -2); the others keep their values.
  await swipeLeft(page, page.locator('.cell').first());
  await page.locator('.del').tap();
  await choose(page, 'segName', '玩家乙');
  await choose(page, 'segNameLoser', '玩家甲');
  await tapFan(page, 3);
  await alertSays(page, '點數修改', '玩家乙驘了8點，玩家甲輸了4點，其餘各輸了2點 (半銃)');
  await answer(page, '確定');
  const after = await listLines(page);
  assert.ok(after[0].includes('玩家乙食胡，玩家甲出銃，3番，8點。'), after[0]);
  expected.slice(1).forEach((line, i) => assert.ok(after[i + 1].includes(line), `${after[i + 1]} shows ${line}`));
  await button(page, '返回').tap();
  assert.deepEqual(await totals(page), [-140 + 12 - 4, 88 - 24 + 8, 250 + 6 - 2, -198 + 6 - 2]);
  assert.deepEqual(problems, []);
});
