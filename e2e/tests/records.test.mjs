import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, totals, choose, tapFan, modal, answer, playHand, outlet, button,
  swipeLeft, dragLeft, screenshot, accessibilityProblems,
} from '../lib/player.mjs';

test('a hand corrected by a finger\'s swipe and one deleted by a mouse drag re-price the totals', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 2 });
  assert.deepEqual(await totals(page), [4, -12, 12, -4]);

  await outlet(page, 'btnRecord').tap();
  const rows = page.locator('.cell');
  assert.equal(await rows.count(), 2);
  await screenshot(page, 'records');
  assert.deepEqual(await accessibilityProblems(page), []);

  await swipeLeft(page, rows.first());
  const correct = page.locator('.del');
  assert.equal(await correct.textContent(), '更正');
  await screenshot(page, 'records-swiped');
  await correct.tap();
  assert.match(await outlet(page, 'lblLine2').textContent(), /玩家甲食胡，玩家乙出銃，3番/);
  await screenshot(page, 'editor');
  assert.deepEqual(await accessibilityProblems(page), []);
  await choose(page, 'segName', '玩家乙');
  await choose(page, 'segNameLoser', '玩家甲');
  await tapFan(page, 5);
  assert.equal(await modal(page).locator('h2').textContent(), '點數修改');
  await answer(page, '確定');
  assert.match(await rows.first().textContent(), /玩家乙食胡，玩家甲出銃，5番，32點/);

  await dragLeft(page, rows.nth(1));
  await page.locator('.del').click();
  await button(page, '刪除').tap();
  assert.equal(await modal(page).locator('h2').textContent(), '刪除點數');
  await answer(page, '確定');
  assert.equal(await rows.count(), 1);

  await button(page, '返回').tap();
  assert.deepEqual(await totals(page), [-32, 32, 0, 0]);
  assert.deepEqual(problems, []);
});
