import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, openApp, totals, choose, tapFan, answerable, playHand, tagged, outlet, screenshot,
} from '../lib/player.mjs';

// The phones the app is tried on, portrait and one landscape.
const phones = [
  { width: 320, height: 568 }, { width: 375, height: 667 }, { width: 390, height: 844 },
  { width: 412, height: 915 }, { width: 844, height: 390 },
];

function phoneOf(size) {
  return { viewport: size, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK' };
}

// What a wheel shows: the text of its centre row and of the rows just above
// and below it, read by where they are drawn.
async function wheelText(page, component) {
  const wheel = outlet(page, 'pickerView').locator('[role="spinbutton"]').nth(component);
  return wheel.evaluate((w) => {
    const band = w.querySelector('.band').getBoundingClientRect();
    const middle = band.top + band.height / 2;
    const rows = Array.from(w.querySelectorAll('.row')).map((r) => {
      const box = r.getBoundingClientRect();
      return { text: r.textContent, offset: Math.round((box.top + box.height / 2 - middle) / box.height) };
    });
    const at = (k) => (rows.find((r) => r.offset === k) || { text: null }).text;
    return [at(-1), at(0), at(1)];
  });
}

async function allWheels(page) {
  const shown = [];
  for (let c = 0; c < 4; ++c) shown.push(await wheelText(page, c));
  return shown;
}

// Rows run downwards from the highest total, one point apart.
const around = (total) => [String(total + 1), String(total), String(total - 1)];

test('the wheels show the new totals after a hand that adds rows at their top', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(phoneOf(phones[1])), server.url);
  // 12 fan under 辣辣上 is 4096 points; a self-draw takes them from each of
  // the three others: +12288 and three times −4096.
  await playHand(page, { winner: '玩家甲', loser: '自摸', fan: 12 });
  assert.deepEqual(await totals(page), [12288, -4096, -4096, -4096]);
  assert.deepEqual(await allWheels(page), [around(12288), around(-4096), around(-4096), around(-4096)]);

  // Mid-game: a 1-fan loss first (2 points), then the same self-draw.
  await playHand(page, { winner: '玩家乙', loser: '玩家甲', fan: 1 });
  assert.deepEqual(await totals(page), [12286, -4094, -4096, -4096]);
  await playHand(page, { winner: '玩家甲', loser: '自摸', fan: 12 });
  assert.deepEqual(await totals(page), [24574, -8190, -8192, -8192]);
  assert.deepEqual(await allWheels(page), [around(24574), around(-8190), around(-8192), around(-8192)]);
  assert.deepEqual(problems, []);
});

// Taps as a finger makes them, 80 ms apart at one point of the screen.
// DevTools holds each injected touch until the page's next frame and answers
// only once the page has taken it, so waiting for each answer stretched the
// taps on a loaded machine until the last one came after the alert's fade
// (and rightly opened the fan button's alert below it): the touches are sent
// on time and their answers awaited together.
async function tripleTap(page, x, y) {
  const cdp = await page.context().newCDPSession(page);
  const sent = [];
  const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));
  for (let i = 0; i < 3; ++i) {
    sent.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 7 }] }));
    await pause(30);
    sent.push(cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }));
    await pause(50);
  }
  await Promise.all(sent);
  await cdp.detach();
}

for (const size of [phones[0], phones[1], phones[2]]) {
  test(`three quick taps on 確定 at ${size.width}×${size.height} store one hand`, async (t) => {
    const { server, browser } = await session(t);
    const { page, problems } = await openApp(await browser.newContext(phoneOf(size)), server.url);
    await choose(page, 'segName', '玩家甲');
    await choose(page, 'segNameLoser', '玩家乙');
    await tapFan(page, 3);
    const ok = answerable(page).getByRole('button', { name: '確定', exact: true });
    const box = await ok.boundingBox();
    await tripleTap(page, box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForTimeout(600);
    assert.equal(await page.locator('.modal').count(), 0, 'no alert is left open by the later taps');
    // 3 fan: 8 points from the discarder.
    assert.deepEqual(await totals(page), [8, -8, 0, 0]);
    await outlet(page, 'btnRecord').tap();
    assert.equal(await page.locator('.cell').count(), 1);
    assert.deepEqual(problems, []);
  });
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The box of the glyphs themselves, not of the element that holds them.
async function textBox(locator) {
  return locator.evaluate((el) => {
    const range = document.createRange();
    range.selectNodeContents(el);
    const r = range.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, text: el.textContent };
  });
}

for (const size of phones) {
  test(`at ${size.width}×${size.height} no total runs under a seat-wind mark`, async (t) => {
    const { server, browser } = await session(t);
    const { page, problems } = await openApp(await browser.newContext(phoneOf(size)), server.url);
    // Two 12-fan self-draws each by 玩家乙 and 玩家丙: a winner takes 12288,
    // each other player gives 4096, so 2 × 12288 − 2 × 4096 = 16384.
    for (const winner of ['玩家乙', '玩家乙', '玩家丙', '玩家丙']) await playHand(page, { winner, loser: '自摸', fan: 12 });
    assert.deepEqual(await totals(page), [-16384, 16384, 16384, -16384]);
    await screenshot(page, `counter-long-totals-${size.width}x${size.height}`);
    for (let c = 0; c < 4; ++c) {
      const mark = await textBox(tagged(page, 1000 + c).locator('.lt'));
      assert.ok(mark.width > 0, `mark ${c} is drawn`);
      const rows = outlet(page, 'pickerView').locator('[role="spinbutton"]').nth(c).locator('.row');
      for (let r = 0; r < await rows.count(); ++r) {
        const row = await textBox(rows.nth(r));
        // Rows outside the band cannot meet the mark; the one that can is checked.
        if (!overlaps({ ...row, x: -1e6, width: 2e6 }, mark)) continue;
        assert.ok(!overlaps(row, mark), `wheel ${c} row "${row.text}" ${JSON.stringify(row)} under ${JSON.stringify(mark)}`);
        const font = await rows.nth(r).evaluate((e) => parseFloat(getComputedStyle(e).fontSize));
        assert.ok(font >= 12, `wheel ${c} row "${row.text}" stays legible (${font}px)`);
      }
    }
    assert.deepEqual(problems, []);
  });
}

test('the record list opens with its newest hand in sight', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(phoneOf(phones[1])), server.url);
  for (let i = 0; i < 13; ++i) await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 1 });
  await playHand(page, { winner: '玩家丁', loser: '玩家丙', fan: 9 });
  await outlet(page, 'btnRecord').tap();
  const list = page.locator('.table');
  const cells = page.locator('.cell');
  await cells.last().waitFor();
  const seen = await list.evaluate((table) => {
    const view = table.getBoundingClientRect();
    return Array.from(table.querySelectorAll('.cell')).filter((c) => {
      const r = c.getBoundingClientRect();
      return r.top >= view.top - 0.5 && r.bottom <= view.bottom + 0.5;
    }).map((c) => c.innerText.replace(/\s+/g, ' '));
  });
  assert.match(seen.at(-1), /玩家丁食胡，玩家丙出銃，9番/);
  // Fourteen 52-point rows and the heading are taller than the list.
  assert.ok(await list.evaluate((table) => table.scrollTop) > 0, 'the list is scrolled');
  await screenshot(page, 'records-newest');
  assert.deepEqual(problems, []);
});
