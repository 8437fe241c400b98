import { test } from 'node:test';
import assert from 'node:assert/strict';
import { phone } from '../lib/harness.mjs';
import { session, openApp, outlet, button, screenshot } from '../lib/app.mjs';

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

test('on a wide screen the tall column is centred', async (t) => {
  const { page, problems } = await openAt(t, { width: 412, height: 700 });
  const view = await page.locator('.window').boundingBox();
  assert.deepEqual(view, { x: 46, y: 0, width: 320, height: 700 });
  assert.equal(await horizontalOverflow(page), 0);
  // A later resize leaves the screen as it was built and breaks nothing.
  await page.setViewportSize({ width: 700, height: 412 });
  assert.equal((await page.locator('.window').boundingBox()).height, 700);
  await button(page, '紀錄').tap();
  await outlet(page, 'tvHist').waitFor();
  assert.deepEqual(problems, []);
});
