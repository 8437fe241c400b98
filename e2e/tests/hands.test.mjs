import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, reload, totals, choose, tapFan, modal, answer, playHand, synced, outlet,
  tagged, screenshot, accessibilityProblems, dragWheel,
} from '../lib/player.mjs';

// The seat-wind labels: the dealer's reads 東.
async function seatWinds(page) {
  const winds = [];
  for (let i = 0; i < 4; ++i) winds.push((await tagged(page, 1000 + i).textContent()).trim());
  return winds;
}

test('a discard win and a self-draw, from the taps to the totals on the wheels', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);

  await choose(page, 'segName', '玩家甲');
  await choose(page, 'segNameLoser', '玩家乙');
  await tapFan(page, 3);
  assert.equal(await modal(page).locator('h2').textContent(), '點數');
  assert.match(await modal(page).textContent(), /玩家甲驘了8點，玩家乙輸了8點/);
  await screenshot(page, 'counter-alert');
  assert.deepEqual(await accessibilityProblems(page), []);
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);

  // A cancelled hand changes nothing.
  await tapFan(page, 6);
  await answer(page, '取消點數');
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);

  await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 2 });
  assert.deepEqual(await totals(page), [4, -12, 12, -4]);
  assert.deepEqual(problems, []);
});

test('a reload resumes the game: totals, dealer, wind and round', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家乙', loser: '玩家丁', fan: 4 });
  await playHand(page, { winner: '玩家丙', loser: '玩家甲', fan: 1 });
  const before = { totals: await totals(page), winds: await seatWinds(page), round: await outlet(page, 'btnRound').innerText() };
  assert.deepEqual(before.totals, [-2, 16, 2, -16]);
  assert.deepEqual(before.winds, ['西', '北', '東', '南'], 'two hands the dealer lost pass the deal twice');
  assert.equal(before.round, '西');
  await synced(page);

  await reload(page);
  assert.deepEqual(await totals(page), before.totals);
  assert.deepEqual(await seatWinds(page), before.winds);
  assert.equal(await outlet(page, 'btnRound').innerText(), before.round);
  assert.deepEqual(problems, []);
});

test('every confirmed hand survives a reload made as soon as its sync resolved', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  const hands = [
    { winner: '玩家甲', loser: '玩家乙', fan: 1 }, { winner: '玩家乙', loser: '自摸', fan: 2 },
    { winner: '玩家丙', loser: '玩家丁', fan: 3 }, { winner: '玩家丁', loser: '玩家甲', fan: 4 },
    { winner: '玩家甲', loser: '自摸', fan: 5 },
  ];
  // Confirmed back to back: the syncs they ask for run one at a time and merge.
  for (const hand of hands) await playHand(page, hand);
  const shown = await totals(page);
  await synced(page);
  await reload(page);

  assert.deepEqual(await totals(page), shown);
  await outlet(page, 'btnRecord').tap();
  assert.equal(await page.locator('.cell').count(), hands.length);
  assert.deepEqual(problems, []);
});

test('a wheel turned by a finger or the keyboard settles on a row and keeps it across a reload', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  // Rows run downwards from the highest total, 36 px apart: dragging up two
  // rows brings up a total two lower.
  await dragWheel(page, 0, -72);
  assert.deepEqual(await totals(page), [-2, 0, 0, 0]);
  await dragWheel(page, 3, 108);
  assert.deepEqual(await totals(page), [-2, 0, 0, 3]);
  const wheel = outlet(page, 'pickerView').locator('[role="spinbutton"]').nth(1);
  await wheel.focus();
  await page.keyboard.press('ArrowDown');
  assert.deepEqual(await totals(page), [-2, -1, 0, 0 + 3]);
  // Only the rows in sight exist, however long the wheel.
  assert.ok(await wheel.locator('.row').count() < 20);

  await synced(page);
  await reload(page);
  assert.deepEqual(await totals(page), [-2, -1, 0, 3]);
  assert.deepEqual(problems, []);
});
