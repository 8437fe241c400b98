import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, newPhone, openApp, outlet, button, choose, tapFan, modal, answer, screenshot } from '../lib/player.mjs';

// What lies at the centre of an element for a finger, and whether the
// browser keeps it from touches and screen readers.
async function reach(locator) {
  return locator.evaluate((el) => {
    const r = el.getBoundingClientRect();
    const top = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
    let inert = false;
    for (let e = el; e; e = e.parentElement) inert = inert || e.inert;
    return { touched: !!top && el.contains(top), inert, marked: !!el.closest('[data-covered]') };
  });
}

test('a screen laid over the counter takes the counter out of reach until it goes', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  const fan = page.locator('.window [data-tag="3"]');
  const winds = page.locator('.window .label').filter({ hasText: /^[東南西北]$/ });
  const open = { touched: true, inert: false, marked: false };

  // The wind labels lie over the wheels; they let touches through and stay readable.
  assert.equal(await page.locator('.window [data-covered]').count(), 0);
  assert.deepEqual(await winds.allTextContents(), ['東', '南', '西', '北']);
  assert.deepEqual(await reach(winds.first()), { ...open, touched: false });
  assert.deepEqual(await reach(fan), open);

  await outlet(page, 'btnRecord').tap();
  await screenshot(page, 'records-over-counter');
  assert.deepEqual(await reach(fan), { touched: false, inert: true, marked: true });
  assert.equal((await reach(winds.first())).inert, true);
  assert.deepEqual(await reach(button(page, '返回')), open);

  await button(page, '返回').tap();
  assert.equal(await page.locator('.window [data-covered]').count(), 0);
  assert.deepEqual(await reach(fan), open);
  await choose(page, 'segName', '玩家甲');
  await choose(page, 'segNameLoser', '玩家乙');
  await tapFan(page, 3);
  assert.equal(await modal(page).locator('h2').textContent(), '點數');
  await answer(page, '取消點數');
  assert.deepEqual(problems, []);
});
