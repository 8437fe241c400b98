import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, totals, modal, answer, playHand, outlet, screenshot, accessibilityProblems,
} from '../lib/player.mjs';

test('a reset clears the totals and starts a new game', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家丁', loser: '玩家丙', fan: 2 });
  await outlet(page, 'btnMenu').tap();
  assert.deepEqual(await accessibilityProblems(page), []);
  await answer(page, '重置');
  assert.match(await modal(page).textContent(), /清除分數？/);
  await answer(page, '是');
  assert.deepEqual(await totals(page), [0, 0, 0, 0]);
  await outlet(page, 'btnRecord').tap();
  assert.equal(await page.locator('.cell').count(), 0);
  assert.deepEqual(problems, []);
});

test('the dice show three values, their total and its remainder by four', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await outlet(page, 'btnDice').tap();
  const text = await modal(page).locator('p').textContent();
  const m = text.match(/^([1-6]), ([1-6]), ([1-6])\. 共(\d+)點, 除四餘(\d)$/);
  assert.ok(m, text);
  const total = Number(m[1]) + Number(m[2]) + Number(m[3]);
  assert.equal(Number(m[4]), total);
  assert.equal(Number(m[5]), total % 4);
  await screenshot(page, 'dice');
  await answer(page, '確認');
  assert.equal(await modal(page).count(), 0);
  assert.deepEqual(problems, []);
});

test('the like button opens the like page in a new tab', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.route('https://**/*', (route) => route.fulfill({ body: 'like page', contentType: 'text/plain' }));
  const { page, problems } = await openApp(context, server.url);
  const [popup] = await Promise.all([context.waitForEvent('page'), outlet(page, 'btnFacebook').tap()]);
  await popup.waitForLoadState();
  assert.equal(popup.url(), 'https://www.facebook.com/plugins/like.php?href=www.facebook.com/tilewise.app');
  assert.deepEqual(problems, []);
});
