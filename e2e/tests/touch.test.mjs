// Touches that must not change money: the second tap of a double tap on a
// fan button, a finger brushing a wheel, a tap that began while an alert was
// fading. Real touches through DevTools, at the phones' sizes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, openApp, reload, totals, choose, tapFan, tagged, outlet, modal, answerable, answer, dragWheel, screenshot,
} from '../lib/player.mjs';

const phoneOf = (size) => ({ viewport: size, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK' });
const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function centre(locator) {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Until the page has drawn twice more: whatever the touches started (a
// click after the lift, a batch from C++) has run by then.
async function frames(page) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))));
}

// The counter at that size with 玩家甲 chosen to win on 玩家乙's discard.
async function withPlayersChosen(t, size) {
  const { server, browser } = await session(t);
  const opened = await openApp(await browser.newContext(phoneOf(size)), server.url);
  await choose(opened.page, 'segName', '玩家甲');
  await choose(opened.page, 'segNameLoser', '玩家乙');
  return opened;
}

// Two taps 120 ms apart at one point, as a finger makes them. DevTools holds
// each injected touch until the page's next frame: the touches are sent on
// time and their answers awaited together.
async function doubleTap(page, { x, y }) {
  const cdp = await page.context().newCDPSession(page);
  const sent = [];
  for (let i = 0; i < 2; ++i) {
    sent.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 3 }] }));
    await pause(30);
    sent.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
    if (i === 0) await pause(90);
  }
  await Promise.all(sent);
  await cdp.detach();
  await frames(page);
}

// The fan whose button lay under the hand alert's 確定 at each size before
// alerts were laid clear of the screen's buttons.
const doubleTapped = [
  { size: { width: 320, height: 568 }, fan: 5, points: 32 },
  { size: { width: 375, height: 667 }, fan: 5, points: 32 },
  { size: { width: 390, height: 844 }, fan: 11, points: 2048 },
];

for (const { size, fan, points } of doubleTapped) {
  test(`a double tap on the ${fan}番 button at ${size.width}×${size.height} stores nothing`, async (t) => {
    const { page, problems } = await withPlayersChosen(t, size);
    await doubleTap(page, await centre(tagged(page, fan)));
    assert.deepEqual(await totals(page), [0, 0, 0, 0]);
    // The hand alert the first tap opened is still asking.
    assert.equal(await modal(page).locator('h2').textContent(), '點數');
    await screenshot(page, `double-tap-${size.width}x${size.height}`);
    // Read and confirmed, it stores the hand: 辣辣上 takes 2^fan from the discarder.
    await answer(page, '確定');
    assert.deepEqual(await totals(page), [points, -points, 0, 0]);
    await page.waitForSelector('.modal', { state: 'detached' });
    await outlet(page, 'btnRecord').tap();
    assert.equal(await page.locator('.cell').count(), 1);
    assert.deepEqual(problems, []);
  });
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

const phones = [
  { width: 320, height: 568 }, { width: 375, height: 667 }, { width: 390, height: 844 },
  { width: 412, height: 915 }, { width: 844, height: 390 },
];

test('an alert\'s buttons lie over no button of the screen, and the alert stays whole on screen', async (t) => {
  const { server, browser } = await session(t);
  let checked = 0;
  for (const size of phones) {
    const { page, problems } = await openApp(await browser.newContext(phoneOf(size)), server.url);
    await choose(page, 'segName', '玩家甲');
    await choose(page, 'segNameLoser', '玩家乙');
    await tapFan(page, 3);
    const alert = answerable(page);
    await alert.waitFor();
    const buttons = await alert.locator('.mb').evaluateAll((els) => els.map((b) => {
      const r = b.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, text: b.textContent };
    }));
    assert.equal(buttons.length, 2);
    const below = await page.locator('.window .button').evaluateAll((els) => els.filter((b) => !b.closest('[data-covered]'))
      .map((b) => {
        const r = b.getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height, text: b.textContent };
      }).filter((r) => r.width > 0 && r.height > 0));
    assert.ok(below.length >= 12, `${size.width}×${size.height}: the fan buttons are there`);
    for (const b of buttons) {
      for (const o of below)
        assert.ok(!overlaps(b, o), `${size.width}×${size.height}: ${b.text} ${JSON.stringify(b)} over ${o.text} ${JSON.stringify(o)}`);
      assert.ok(b.y >= 0 && b.y + b.height <= size.height, `${size.width}×${size.height}: ${b.text} on screen`);
    }
    const box = await alert.boundingBox();
    assert.ok(box.y >= 0 && box.y + box.height <= size.height, `${size.width}×${size.height}: the alert on screen`);
    await screenshot(page, `alert-clear-${size.width}x${size.height}`);
    await answer(page, '取消點數');
    assert.deepEqual(await totals(page), [0, 0, 0, 0]);
    assert.deepEqual(problems, []);
    await page.context().close();
    ++checked;
  }
  assert.equal(checked, phones.length);
});

// A finger on a wheel: through the points, 16 ms apart, lifting at the last
// one without resting.
async function brush(page, component, path) {
  const wheel = outlet(page, 'pickerView').locator('[role="spinbutton"]').nth(component);
  const { x, y } = await centre(wheel);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 4 }] });
  for (const dy of path) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y + dy, id: 4 }] });
    await pause(16);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  // The wheel has come to rest once it draws a selected row again.
  await wheel.locator('.row.on').waitFor();
  await frames(page);
}

const rowPixels = (page) => page.evaluate(() => 36 * document.querySelector('.window').getBoundingClientRect().width / 320);

test('a finger brushing a wheel and returning to its row changes nothing; a real turn does', async (t) => {
  const { page, problems } = await withPlayersChosen(t, { width: 375, height: 667 });
  await tapFan(page, 3);
  await answer(page, '確定');
  await page.waitForSelector('.modal', { state: 'detached' });
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);

  // Down a row and a half and back a little past where it came down, still
  // moving as the finger lifts: on its own row.
  const row = await rowPixels(page);
  const out = Array.from({ length: 10 }, (_, i) => (1.5 * row * (i + 1)) / 10);
  const back = Array.from({ length: 12 }, (_, i) => 1.5 * row - (1.8 * row * (i + 1)) / 12);
  for (const c of [0, 1, 2]) await brush(page, c, [...out, ...back]);
  // A finger that barely moves before it lifts.
  await brush(page, 3, [1, 2, 3]);
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);
  await reload(page);
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);

  // Dragged down two rows and rested: two points more.
  await dragWheel(page, 2, 2 * (await rowPixels(page)));
  await outlet(page, 'pickerView').locator('[role="spinbutton"]').nth(2).locator('.row.on').waitFor();
  assert.deepEqual(await totals(page), [8, -8, 2, 0]);
  await reload(page);
  assert.deepEqual(await totals(page), [8, -8, 2, 0]);
  assert.deepEqual(problems, []);
});

// The tap that confirmed a hand, and a second touch that comes down on a fan
// button while the alert fades and lifts after it has gone: that touch began
// on the alert, so it opens no alert below.
test('a finger held on a fan button shows it pressed until it lifts, and the tap then acts', async (t) => {
  const { page, problems } = await withPlayersChosen(t, { width: 375, height: 667 });
  const fan = tagged(page, 3);
  const atRest = await fan.screenshot();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...(await centre(fan)), id: 6 }] });
  await frames(page);
  const held = await fan.screenshot();
  await screenshot(page, 'touch-fan-held');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  assert.ok(!held.equals(atRest), 'the held button is drawn pressed');
  assert.equal(await answerable(page).locator('h2').textContent(), '點數');
  // Under the alert, the button is drawn at rest again.
  assert.equal(await fan.evaluate((el) => getComputedStyle(el.querySelector('.bp')).display), 'none');
  assert.deepEqual(problems, []);
});

test('a touch that began while an alert faded does nothing once it has gone', async (t) => {
  const { page, problems } = await withPlayersChosen(t, { width: 375, height: 667 });
  const at = await centre(tagged(page, 3));
  // Whether the newest touch came down while an alert was fading.
  await page.evaluate(() => document.addEventListener('pointerdown', () => {
    window.__downInFade = Boolean(document.querySelector('.modal.leaving'));
  }, true));
  // A loaded machine may let the fade end before the touch arrives: that
  // touch is a plain tap, and the hand is played again.
  let hands = 0, inFade = 0;
  for (let attempt = 0; attempt < 3 && inFade === 0; ++attempt) {
    if (await modal(page).count() === 0) await tapFan(page, 3);
    await answer(page, '確定');
    ++hands;
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...at, id: 5 }] });
    const began = await page.evaluate(() => window.__downInFade);
    await page.waitForSelector('.modal', { state: 'detached' });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
    await frames(page);
    if (!began) continue;
    ++inFade;
    assert.equal(await page.locator('.modal').count(), 0, 'no alert opened under the touch');
  }
  assert.equal(inFade, 1, 'a touch came down during the fade');
  // 3 fan, 8 points from the discarder each time.
  assert.deepEqual(await totals(page), [8 * hands, -8 * hands, 0, 0]);
  // The next tap acts.
  await tapFan(page, 3);
  assert.equal(await answerable(page).locator('h2').textContent(), '點數');
  assert.deepEqual(problems, []);
});
