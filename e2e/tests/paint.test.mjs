import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, newPhone, tagged, screenshot } from '../lib/player.mjs';

// Image decodes held back until the test lets them go, as on a slow phone's
// first cold start.
const holdDecodes = () => {
  const held = [];
  const decode = HTMLImageElement.prototype.decode;
  HTMLImageElement.prototype.decode = function () {
    return new Promise((ok) => held.push(ok)).then(() => decode.call(this));
  };
  window.__decodesHeld = () => held.length;
  window.__releaseDecodes = () => { held.splice(0).forEach((ok) => ok()); };
};

test('the first screen shows only once the images of its buttons are decoded', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(holdDecodes);
  const page = await context.newPage();
  await page.goto(server.url);
  // The counter screen is built, and its images wait to be decoded.
  await page.waitForFunction(() => document.querySelector('.window [data-tag="3"]') && window.__decodesHeld() > 0);
  const fan = await tagged(page, 3).boundingBox();
  const hidden = await page.evaluate(([x, y]) => ({
    shown: document.documentElement.hasAttribute('data-shown'),
    hit: Boolean(document.elementFromPoint(x, y)?.closest('.button')),
  }), [fan.x + fan.width / 2, fan.y + fan.height / 2]);
  assert.deepEqual(hidden, { shown: false, hit: false }, 'nothing of the screen shows before its images');
  await screenshot(page, 'first-paint-held');

  await page.evaluate(() => window.__releaseDecodes());
  await page.waitForSelector('html[data-shown]', { timeout: 15000 });
  const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.closest('.button')?.innerText.trim(),
    [fan.x + fan.width / 2, fan.y + fan.height / 2]);
  assert.equal(hit, '3番');
  await screenshot(page, 'first-paint');
});
