import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import {
  outputDir, session, openApp, totals, choose, tapFan, answer, answerable, outlet,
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

const portraits = [
  { width: 320, height: 568 }, { width: 375, height: 667 }, { width: 390, height: 844 }, { width: 412, height: 915 },
];

// How many of an element's characters are drawn inside the box that shows
// them: a character cut by the ellipsis or pushed onto a hidden line is not.
async function charactersShown(locator) {
  return locator.evaluate((el) => {
    const box = el.getBoundingClientRect();
    const text = el.firstChild;
    let shown = 0;
    for (let i = 0; i < text.length; ++i) {
      if (/\s/.test(text.data[i])) continue;
      const range = document.createRange();
      range.setStart(text, i);
      range.setEnd(text, i + 1);
      const r = range.getBoundingClientRect();
      const middle = (r.top + r.bottom) / 2;
      if (r.width > 0 && r.left >= box.left - 0.5 && r.right <= box.right + 0.5 && middle >= box.top &&
          middle <= box.bottom) shown += 1;
    }
    return shown;
  });
}

// The counter uses the phone's whole height: the rows of names and of hand
// kinds are a finger's height as drawn, the fans reach down to the banner,
// and nothing scrolls.
test('on every phone the counter fills the height with rows a finger tall', async (t) => {
  const { server, browser } = await session(t);
  let measured = 0;
  for (const size of portraits) {
    const where = `${size.width}×${size.height}`;
    const context = await browser.newContext(phoneOf(size));
    const { page, problems } = await openApp(context, server.url);
    for (const name of ['segName', 'segNameLoser', 'btnDraw', 'btnFalseWin', 'btnPaid', 'btnUndo']) {
      const box = await outlet(page, name).boundingBox();
      assert.ok(box.height >= 44 - 0.01, `${where} ${name} is ${box.height} px tall`);
      assert.ok(box.y >= 0 && box.y + box.height <= size.height, `${where} ${name} in view`);
    }
    // Each segment is drawn the whole height of its control.
    const segment = await outlet(page, 'segName').getByRole('radio').first().boundingBox();
    // Inside the control's 1-point border.
    const border = 2 * (size.width / 320);
    assert.ok(segment.height >= 44 - border - 0.01, `${where} a segment is ${segment.height} px tall`);
    const fan = await page.locator('.window [data-tag="12"]').boundingBox();
    const undo = await outlet(page, 'btnUndo').boundingBox();
    assert.ok(fan.y + fan.height >= 0.88 * size.height, `${where} the fans end at ${fan.y + fan.height}`);
    assert.ok(fan.y + fan.height <= size.height, `${where} the fans end in view`);
    assert.ok(fan.height > 46 * (size.width / 320), `${where} the fans grew: ${fan.height}`);
    assert.ok(fan.y >= undo.y + undo.height, `${where} the fans lie below the hand kinds`);
    // Neither the page nor the counter's own box moves under a scroll.
    const scrolled = await page.evaluate(() => {
      const w = document.querySelector('.window');
      scrollTo(0, 200);
      w.scrollTop = 200;
      const moved = { page: scrollY, window: w.scrollTop };
      scrollTo(0, 0);
      w.scrollTop = 0;
      return moved;
    });
    assert.deepEqual(scrolled, { page: 0, window: 0 }, `${where} scrolls`);
    assert.deepEqual(problems, []);
    measured += 1;
    await context.close();
  }
  assert.equal(measured, portraits.length);
});

test('a long name keeps more of itself in a tall segment', async (t) => {
  const { server, browser } = await session(t);
  const { page } = await openApp(await browser.newContext(phoneOf({ width: 390, height: 844 })), server.url);
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await outlet(page, 'txtName1').fill('歐陽志強 Alexander');
  await page.getByRole('button', { name: '確定', exact: true }).and(page.locator('.window .button')).tap();
  const segment = outlet(page, 'segName').getByRole('radio', { name: '歐陽志強 Alexander', exact: true });
  await segment.waitFor();
  const title = segment.locator('.sgt');
  // 歐陽志強 on the first line and most of Alexander on the second: at least
  // 8 of the 13 letters, where one line held only the first 3 or 4.
  await mkdir(outputDir, { recursive: true });
  await page.screenshot({ path: join(outputDir, 'table-long-name-390x844.png') });
  const shown = await charactersShown((await title.count()) ? title : segment);
  assert.ok(shown >= 8, `only ${shown} characters of 歐陽志強 Alexander are drawn`);
});
