import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, totals, answer, playHand, outlet, button, synced, screenshot, resetGame, reload,
  accessibilityProblems,
} from '../lib/player.mjs';

const text = async (locator) => (await locator.textContent()).trim();
const cells = (page) => page.locator('.cell:not([inert]):not([inert] *)');

// Each column as the player reads it: the name along the top of the wheel,
// its total and the seat-wind mark under it.
async function columns(page) {
  const shown = await page.evaluate(() => {
    const wheels = [...document.querySelectorAll('[data-outlet="pickerView"] [role="spinbutton"]')];
    return wheels.map((w, c) => {
      const col = w.getBoundingClientRect();
      const label = [...document.querySelectorAll('.window .label')].find((l) => {
        const r = l.getBoundingClientRect();
        return r.top >= col.top - 0.5 && r.bottom <= col.top + 30 && r.left >= col.left - 0.5 && r.right <= col.right + 0.5;
      });
      const mark = document.querySelector(`.window [data-tag="${1000 + c}"]`);
      return `${label ? label.textContent : '?'} ${w.getAttribute('aria-valuenow')} ${mark ? mark.textContent : '?'}`;
    });
  });
  return shown;
}

async function changeSeats(page, eastSouthWest) {
  await outlet(page, 'btnMenu').tap();
  await answer(page, '換位');
  await answer(page, '自己揀位');
  for (const name of eastSouthWest) await answer(page, name);
  await answer(page, '確定');
  await page.waitForSelector('.modal', { state: 'detached' });
}

test('換位 from the menu keeps each name\'s total, and the deal goes on at the new seats', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  // 玩家甲 deals; 玩家乙 wins 8 from him and takes the deal.
  await playHand(page, { winner: '玩家乙', loser: '玩家甲', fan: 3 });
  await page.waitForSelector('.modal', { state: 'detached' });
  assert.deepEqual(await columns(page), ['玩家甲 -8 北', '玩家乙 8 東', '玩家丙 0 南', '玩家丁 0 西']);
  // 玩家丁 takes 東 at the dealer's seat, 玩家丙 南, 玩家甲 西, 玩家乙 北.
  await changeSeats(page, ['玩家丁', '玩家丙', '玩家甲']);
  assert.deepEqual(await columns(page), ['玩家甲 -8 西', '玩家乙 8 北', '玩家丙 0 南', '玩家丁 0 東']);
  await screenshot(page, 'seats-changed');
  // 玩家甲 self-draws 2 fan, 4 from each; the dealer 玩家丁 lost, so the deal
  // passes to the next seat, 玩家丙's.
  await playHand(page, { winner: '玩家甲', loser: '自摸', fan: 2 });
  await page.waitForSelector('.modal', { state: 'detached' });
  assert.deepEqual(await columns(page), ['玩家甲 4 南', '玩家乙 4 西', '玩家丙 -4 東', '玩家丁 -4 北']);
  await outlet(page, 'btnRecord').tap();
  const lines = await cells(page).allTextContents();
  assert.equal(lines.length, 3);
  assert.match(lines[1], /換位：東 玩家丁、南 玩家丙、西 玩家甲、北 玩家乙/);
  await screenshot(page, 'seats-record');
  await button(page, '返回').tap();
  await synced(page);
  await reload(page);
  assert.deepEqual(await columns(page), ['玩家甲 4 南', '玩家乙 4 西', '玩家丙 -4 東', '玩家丁 -4 北']);
  assert.deepEqual(problems, []);
});

test('今晚 settles tonight\'s games and the game in play by name with the fewest payments', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  // Game 1: 玩家乙 +8 from 玩家甲, then 玩家甲 self-draws 2 fan (+12, 4 from each).
  await playHand(page, { winner: '玩家乙', loser: '玩家甲', fan: 3 });
  await playHand(page, { winner: '玩家甲', loser: '自摸', fan: 2 });
  await page.waitForSelector('.modal', { state: 'detached' });
  assert.deepEqual(await totals(page), [4, 4, -4, -4]);
  await resetGame(page);
  // Game 2, in play: 玩家丙 wins 16 from 玩家甲.
  await playHand(page, { winner: '玩家丙', loser: '玩家甲', fan: 4 });
  await page.waitForSelector('.modal', { state: 'detached' });
  assert.deepEqual(await totals(page), [-16, 0, 16, 0]);
  await outlet(page, 'btnMenu').tap();
  await answer(page, '今晚');
  await page.waitForSelector('[data-outlet="tvEvening"] .cell');
  await page.waitForSelector('.modal', { state: 'detached' });
  // 玩家甲 4 - 16, 玩家乙 4, 玩家丙 -4 + 16, 玩家丁 -4: 甲 and 丙 cancel, and
  // 乙 and 丁, so two payments.
  const lines = await page.locator('[data-outlet="tvEvening"] .cell').allTextContents();
  assert.deepEqual(lines.map((l) => l.trim()), [
    '玩家甲　-12點', '玩家乙　+4點', '玩家丙　+12點', '玩家丁　-4點',
    '玩家甲 → 玩家丙 12點', '玩家丁 → 玩家乙 4點',
  ]);
  assert.match(await text(page.locator('[data-outlet="tvEvening"]')), /起 · 共 2 局（含進行中）/);
  assert.deepEqual(await accessibilityProblems(page), []);
  await screenshot(page, 'evening');
  assert.deepEqual(problems, []);
});

// The menu's items and 今晚 whole on a phone on its side and in the dark:
// every payment line inside the viewport, the menu's items a finger's height.
test('the menu and 今晚 fit at 844×390 and 390×844 dark', async (t) => {
  const { server, browser } = await session(t);
  const sizes = [
    { width: 844, height: 390, colorScheme: 'light' },
    { width: 390, height: 844, colorScheme: 'dark' },
  ];
  let checked = 0;
  for (const { width, height, colorScheme } of sizes) {
    const where = `${width}×${height} ${colorScheme}`;
    const context = await browser.newContext({
      viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK', colorScheme,
    });
    const { page, problems } = await openApp(context, server.url);
    await playHand(page, { winner: '玩家乙', loser: '玩家甲', fan: 3 });
    await page.waitForSelector('.modal', { state: 'detached' });
    await outlet(page, 'btnMenu').tap();
    await page.waitForSelector('.modal[data-ready]');
    const items = await page.locator('.modal .mb').evaluateAll((bs) => bs.map((b) => {
      const r = b.getBoundingClientRect();
      return { text: b.textContent, height: r.height, inside: r.top >= 0 && r.bottom <= innerHeight };
    }));
    assert.equal(items.length, 7, where);
    for (const item of items) assert.ok(item.height >= 44 && item.inside, `${where} ${JSON.stringify(item)}`);
    await screenshot(page, `evening-menu-${width}x${height}-${colorScheme}`);
    await answer(page, '今晚');
    await page.waitForSelector('.modal', { state: 'detached' });
    const lines = await page.locator('[data-outlet="tvEvening"] .cell').evaluateAll((cs) => cs.map((c) => {
      const r = c.getBoundingClientRect();
      return { text: c.textContent.trim(), inside: r.top >= 0 && r.bottom <= innerHeight + 0.5 && r.right <= innerWidth + 0.5 };
    }));
    assert.deepEqual(lines.map((l) => l.text), ['玩家甲　-8點', '玩家乙　+8點', '玩家丙　0點', '玩家丁　0點', '玩家甲 → 玩家乙 8點'], where);
    for (const line of lines) assert.ok(line.inside, `${where} ${line.text} is off screen`);
    await screenshot(page, `evening-${width}x${height}-${colorScheme}`);
    assert.deepEqual(problems, []);
    await context.close();
    ++checked;
  }
  assert.equal(checked, sizes.length);
});
