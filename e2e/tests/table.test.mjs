import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, openApp, totals, choose, tapFan, answer, answerable, outlet,
} from '../lib/app.mjs';

const phoneOf = ({ width, height }, extra = {}) =>
  ({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK', ...extra });

// Every tapped fan gets an answer on screen: a fan with no winner, with only
// a winner, with only a discarder, or with the winner as discarder says what
// to choose, and the totals stay.
test('a fan tapped before the players are chosen says what is missing', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(phoneOf({ width: 390, height: 844 })), server.url);
  const cases = [
    { winner: null, loser: null, says: '請先在食糊選出食糊的玩家，再在出銃選出出銃的玩家（自摸就選「自摸」），然後按番數。' },
    { winner: '玩家甲', loser: null, says: '請在出銃選出出銃的玩家（自摸就選「自摸」），然後按番數。' },
    { winner: '玩家乙', loser: '玩家乙', says: '玩家乙不能同時食糊又出銃：請在出銃改選出銃的玩家（自摸就選「自摸」）。' },
  ];
  let told = 0;
  for (const { winner, loser, says } of cases) {
    if (winner) await choose(page, 'segName', winner);
    if (loser) await choose(page, 'segNameLoser', loser);
    await tapFan(page, 3);
    const alert = answerable(page);
    await alert.waitFor();
    const text = await alert.innerText();
    assert.ok(text.includes(says), `${winner}/${loser}: the alert reads ${JSON.stringify(text)}`);
    await answer(page, '確定');
    await page.waitForSelector('.modal', { state: 'detached' });
    assert.deepEqual(await totals(page), [0, 0, 0, 0]);
    told += 1;
  }
  assert.equal(told, cases.length);

  // Only a discarder: a fresh page has no winner chosen.
  await page.reload();
  await page.waitForSelector('html[data-shown]');
  await choose(page, 'segNameLoser', '玩家丙');
  await tapFan(page, 2);
  assert.ok((await answerable(page).innerText()).includes('請在食糊選出食糊的玩家，然後按番數。'));
  await answer(page, '確定');

  // Once the players are chosen the same tap values the hand as before.
  await choose(page, 'segName', '玩家甲');
  await choose(page, 'segNameLoser', '玩家乙');
  await tapFan(page, 3);
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);
  assert.deepEqual(problems, []);
});
