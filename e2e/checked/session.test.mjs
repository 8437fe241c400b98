// One long session on the checked build (make test-web-checked): the app
// built with undefined-behaviour checks and every load and store checked
// against the heap. A check that fires aborts the module, so besides what the
// player sees, the console must hold none of the checks' reports.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, reload, totals, choose, tapFan, modal, answer, playHand, synced, outlet, button,
  swipeLeft, dragLeft, dragWheel, resetGame, openSettings,
} from '../lib/player.mjs';

const report = /runtime error|segmentation fault|alignment fault|Aborted|Assertion failed/i;

test('hands, a wheel, the record editor, the settings, a reload and a reset on the checked build', async (t) => {
  const { server, browser } = await session(t);
  // Every console line from the first load on, whatever its level: the
  // checks' reports come as warnings.
  const lines = [];
  const { page, problems } = await openApp(await newPhone(browser), server.url, {
    beforeLoad: (p) => p.on('console', (m) => lines.push(`${m.type()}: ${m.text()}`)),
  });
  // A check that fired stops the module, and the steps after it wait in
  // vain: its report, not their timeout, is what the failure shows.
  try {
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 2 });
    assert.deepEqual(await totals(page), [4, -12, 12, -4]);

    // The first hand corrected to 5 fan the other way round (32 points), the
    // self-draw deleted: the totals are those of the corrected hand alone.
    await outlet(page, 'btnRecord').tap();
    const rows = page.locator('.cell');
    assert.equal(await rows.count(), 2);
    await swipeLeft(page, rows.first());
    await page.locator('.del').tap();
    assert.match(await outlet(page, 'lblLine2').textContent(), /玩家甲食胡，玩家乙出銃，3番/);
    await choose(page, 'segName', '玩家乙');
    await choose(page, 'segNameLoser', '玩家甲');
    await tapFan(page, 5);
    assert.equal(await modal(page).locator('h2').textContent(), '點數修改');
    await answer(page, '確定');
    assert.match(await rows.first().textContent(), /玩家乙食胡，玩家甲出銃，5番，32點/);
    await dragLeft(page, rows.nth(1));
    await page.locator('.del').click();
    await button(page, '刪除').tap();
    await answer(page, '確定');
    assert.equal(await rows.count(), 1);
    await button(page, '返回').tap();
    assert.deepEqual(await totals(page), [-32, 32, 0, 0]);

    // A name and the other score table, under which 5 fan is 24 points.
    await openSettings(page);
    await outlet(page, 'txtName0').fill('阿明');
    await choose(page, 'segScoreType', '半辣上');
    await button(page, '確定').tap();
    assert.deepEqual(await totals(page), [-24, 24, 0, 0]);

    await synced(page);
    await reload(page);
    assert.deepEqual(await totals(page), [-24, 24, 0, 0]);
    assert.equal(await outlet(page, 'segName').getByRole('radio').first().textContent(), '阿明');

    await resetGame(page);
    assert.deepEqual(await totals(page), [0, 0, 0, 0]);
    await outlet(page, 'btnRecord').tap();
    assert.equal(await rows.count(), 0);
    await button(page, '返回').tap();

    // A wheel two rows up reads two lower; the keyboard takes one more off.
    await dragWheel(page, 3, -72);
    assert.deepEqual(await totals(page), [0, 0, 0, -2]);
    const wheel = outlet(page, 'pickerView').locator('[role="spinbutton"]').nth(3);
    await wheel.focus();
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await totals(page), [0, 0, 0, -3]);
    await synced(page);
    await reload(page);
    assert.deepEqual(await totals(page), [0, 0, 0, -3]);
  } finally {
    assert.deepEqual(lines.filter((line) => report.test(line)), []);
  }
  assert.deepEqual(problems, []);
});
