import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  session, newPhone, openApp, choose, modal, answer, playHand, outlet, button, dragWheel, synced,
} from '../lib/player.mjs';

// The totals as the player reads them: the row each wheel came to rest on.
async function shownTotals(page) {
  await page.waitForFunction(() => {
    const wheels = document.querySelectorAll('[data-outlet="pickerView"] [role="spinbutton"]');
    return wheels.length === 4 && Array.from(wheels).every((w) => w.querySelector('.row.on'));
  });
  return page.locator('[data-outlet="pickerView"] [role="spinbutton"] .row.on').evaluateAll(
    (rows) => rows.map((r) => Number(r.textContent.trim())));
}

async function waitForTotals(page, expected) {
  await page.waitForFunction((want) => {
    const rows = document.querySelectorAll('[data-outlet="pickerView"] [role="spinbutton"] .row.on');
    return rows.length === 4 && Array.from(rows).every((r, i) => Number(r.textContent.trim()) === want[i]);
  }, expected, { timeout: 5000 }).catch(() => {});
  return shownTotals(page);
}

const cells = (page) => page.locator('.cell:not([inert]):not([inert] *)');
const text = async (locator) => (await locator.textContent()).trim();

async function listLines(page) {
  await outlet(page, 'btnRecord').tap();
  const rows = cells(page);
  const lines = [];
  for (let i = 0; i < await rows.count(); ++i) lines.push(await text(rows.nth(i)));
  await button(page, '返回').tap();
  return lines;
}

test('a wheel turned by a finger is listed in 紀錄 and 復原 takes it back', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  assert.deepEqual(await waitForTotals(page, [8, -8, 0, 0]), [8, -8, 0, 0]);

  // 玩家丙's wheel dragged up three rows of 36 px: three lower.
  await dragWheel(page, 2, -108);
  assert.deepEqual(await waitForTotals(page, [8, -8, -3, 0]), [8, -8, -3, 0]);
  const lines = await listLines(page);
  assert.equal(lines.length, 2, lines.join(' | '));
  assert.match(lines[0], /玩家甲食胡，玩家乙出銃，3番，8點。/);
  assert.match(lines[1], /手動調整：玩家丙 -3/);

  await button(page, '復原').tap();
  assert.match(await text(modal(page).locator('p')), /^復原最後的手動調整？玩家丙 -3$/);
  await answer(page, '確定');
  assert.deepEqual(await waitForTotals(page, [8, -8, 0, 0]), [8, -8, 0, 0]);
  const after = await listLines(page);
  assert.equal(after.length, 1, after.join(' | '));
  assert.match(after[0], /玩家甲食胡，玩家乙出銃，3番，8點。/);
  assert.deepEqual(problems, []);
});

test('the CSV saved after a re-pricing ends on the totals the wheels show', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  // 3 fan 8; a 2-fan self-draw 4 from each; 5 fan 32 under 辣辣上, 24 under 半辣上.
  await playHand(page, { winner: '玩家乙', loser: '玩家甲', fan: 3 });
  await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 2 });
  await playHand(page, { winner: '玩家丁', loser: '玩家乙', fan: 5 });
  assert.deepEqual(await waitForTotals(page, [-12, -28, 12, 28]), [-12, -28, 12, 28]);

  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await choose(page, 'segScoreType', '半辣上');
  await button(page, '確定').tap();
  const wheels = await waitForTotals(page, [-12, -20, 12, 20]);
  assert.deepEqual(wheels, [-12, -20, 12, 20]);

  await synced(page);
  await outlet(page, 'btnRecord').tap();
  await button(page, '結算').tap();
  const [download] = await Promise.all([page.waitForEvent('download'), button(page, '匯出').tap()]);
  assert.match(download.suggestedFilename(), /^tilewise-\d{8}-\d{4}\.csv$/);
  const csv = (await readFile(await download.path(), 'utf8')).replace(/^\uFEFF/, '');
  const rows = csv.split('\r\n').filter((row) => row);
  assert.equal(rows.length, 4, csv);
  const last = rows[rows.length - 1].split(',');
  // The 5-fan hand as the wheels count it, and the totals after it.
  assert.deepEqual(last.slice(6, 9), ['食胡', '5', '24']);
  assert.deepEqual(last.slice(-4).map(Number), wheels);
  assert.deepEqual(problems, []);
});
