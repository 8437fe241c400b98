import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phone } from '../lib/harness.mjs';
import { session, openApp, outlet, button, screenshot } from '../lib/player.mjs';

// What sticks out to the right of the viewport would let the page scroll sideways.
async function horizontalOverflow(page) {
  return page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
}

async function openAt(t, viewport) {
  const { server, browser } = await session(t);
  const context = await browser.newContext({ ...phone, viewport });
  return openApp(context, server.url);
}

test('on a tall phone the counter view fills the viewport and the banner sits at its foot', async (t) => {
  const { page, problems } = await openAt(t, { width: 320, height: 640 });

  const view = await page.locator('.window').boundingBox();
  assert.deepEqual(view, { x: 0, y: 0, width: 320, height: 640 });
  const counter = page.locator('.window > .v').first();
  assert.equal((await counter.boundingBox()).height, 640);
  const gradient = await counter.locator(':scope > .ly > .gl').boundingBox();
  assert.equal(gradient.height, 640, 'the gradient fills the screen');
  // The banner lies along the bottom, its last row one point past the view's edge.
  const banner = await page.locator('.window [data-class="BannerView"]').boundingBox();
  assert.deepEqual(banner, { x: 0, y: 591, width: 320, height: 50 });
  assert.equal(await horizontalOverflow(page), 0);
  await screenshot(page, 'counter-tall');

  // The record list laid over the counter view covers it to the foot.
  await button(page, '紀錄').tap();
  const list = await outlet(page, 'tvHist').locator('xpath=..').boundingBox();
  assert.deepEqual(list, { x: 0, y: 0, width: 320, height: 640 });
  assert.equal(await horizontalOverflow(page), 0);
  assert.deepEqual(problems, []);
});

test('on a wide window the screen is scaled until its height fits, and centred', async (t) => {
  // 800 px tall for the layout's 460 points: 800 / 460 px a point, so the
  // 320 points span 556.5 px of the 1280.
  const { page, problems } = await openAt(t, { width: 1280, height: 800 });
  const s = 800 / 460;
  const view = await page.locator('.window').boundingBox();
  assert.ok(Math.abs(view.x - (1280 - 320 * s) / 2) < 0.05, `x ${view.x}`);
  assert.ok(Math.abs(view.width - 320 * s) < 0.05, `width ${view.width}`);
  assert.ok(Math.abs(view.height - 800) < 0.05, `height ${view.height}`);
  assert.equal(await horizontalOverflow(page), 0);
  // A later resize keeps the screens' points and scales them anew: 412 px
  // is too short for 460 points, so one pixel a point, and the window wide
  // enough to lay the screens out as a phone on its side, the whole of it.
  await page.setViewportSize({ width: 700, height: 412 });
  await page.waitForFunction(() => document.querySelector('.window').getBoundingClientRect().width === 700);
  assert.deepEqual(await page.locator('.window').boundingBox(), { x: 0, y: 0, width: 700, height: 412 });
  await button(page, '紀錄').tap();
  await outlet(page, 'tvHist').waitFor();
  assert.deepEqual(problems, []);
});
