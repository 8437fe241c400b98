import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, reload, totals, choose, answer, playHand, synced, outlet, button,
  screenshot, accessibilityProblems,
} from '../lib/player.mjs';

async function openSettings(page) {
  await outlet(page, 'btnMenu').tap();
  await screenshot(page, 'menu');
  await answer(page, '設定');
}

// Types as an input method does: the text is composed, then committed.
async function composeInto(page, field, text) {
  await field.tap();
  await field.fill('');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.imeSetComposition', { text: 'a', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
}

test('names typed through an input method, the score type and the halving switch', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 5 });
  assert.deepEqual(await totals(page), [32, -32, 0, 0]);

  await openSettings(page);
  await screenshot(page, 'settings');
  assert.deepEqual(await accessibilityProblems(page), []);
  await composeInto(page, outlet(page, 'txtName0'), '阿明');
  await outlet(page, 'txtName1').fill('Bob <b>&amp;</b>');
  await outlet(page, 'txtName1').press('Enter');
  await choose(page, 'segScoreType', '半辣上');
  await outlet(page, 'swiDivide2').tap();
  assert.equal(await outlet(page, 'swiDivide2').getAttribute('aria-checked'), 'true');
  await button(page, '確定').tap();

  // The stored hand is re-priced by the other table: 5 fan is 24.
  assert.deepEqual(await totals(page), [24, -24, 0, 0]);
  const segments = await outlet(page, 'segName').getByRole('radio').allTextContents();
  assert.deepEqual(segments.slice(0, 2), ['阿明', 'Bob <b>&amp;</b>']);

  // Halved self-draw: 2 fan is 4 points, 6 to the winner and 2 from each.
  await playHand(page, { winner: '阿明', loser: '自摸', fan: 2 });
  assert.deepEqual(await totals(page), [30, -26, -2, -2]);

  await synced(page);
  await reload(page);
  assert.deepEqual(await totals(page), [30, -26, -2, -2]);
  await openSettings(page);
  assert.equal(await outlet(page, 'txtName0').inputValue(), '阿明');
  assert.equal(await outlet(page, 'swiDivide2').getAttribute('aria-checked'), 'true');
  assert.equal(await outlet(page, 'segScoreType').getByRole('radio', { name: '半辣上' }).getAttribute('aria-checked'), 'true');
  assert.deepEqual(problems, []);
});
