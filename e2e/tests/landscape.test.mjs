import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, openApp, totals, playHand, outlet, button, answer, swipeLeft, screenshot, tapFan, choose,
} from '../lib/player.mjs';

const phoneOf = ({ width, height }, extra = {}) =>
  ({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK', ...extra });

const sideways = [{ width: 844, height: 390 }, { width: 667, height: 375 }];

// Every control the counter view draws, with its rect as the page lays it
// out and whether it lies wholly inside the viewport; nothing scrolled.
const counterControls = (page) => page.evaluate(() => {
  const view = document.querySelector('.window > .v');
  return [...view.children].filter((el) => el.classList.contains('v') && el.getClientRects().length)
    .map((el) => {
      const r = el.getBoundingClientRect();
      return {
        name: el.dataset.outlet || (el.dataset.tag ? `tag ${el.dataset.tag}` : el.dataset.class) + ` ${el.textContent.slice(0, 8)}`,
        kind: el.dataset.class, outlet: el.dataset.outlet || '', tag: Number(el.dataset.tag || 0),
        left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
        // The banner hangs one point past the foot, as it always has.
        inside: r.left >= -0.5 && r.top >= -0.5 && r.right <= innerWidth + 0.5 &&
          r.bottom <= innerHeight + 0.5 + (el.dataset.class === 'BannerView' ? 1 : 0),
      };
    });
});

// Whether a try to scroll the page or the app's box moves anything.
const scrolls = (page) => page.evaluate(() => {
  const box = document.querySelector('#app > .screen');
  scrollTo(0, 200);
  box.scrollTop = 200;
  box.scrollLeft = 200;
  const moved = scrollY + box.scrollTop + box.scrollLeft;
  scrollTo(0, 0);
  box.scrollTop = 0;
  box.scrollLeft = 0;
  return moved;
});

const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
  Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;

function expectTwoPanes(controls, where) {
  const outside = controls.filter((c) => !c.inside).map((c) => `${c.name} ${c.left.toFixed(1)},${c.top.toFixed(1)}–${c.right.toFixed(1)},${c.bottom.toFixed(1)}`);
  assert.deepEqual(outside, [], `${where}: out of view`);
  const named = (o) => controls.find((c) => c.outlet === o);
  const picker = named('pickerView');
  const fans = controls.filter((c) => c.kind === 'Button' && c.tag >= 1 && c.tag <= 12);
  assert.equal(fans.length, 12, where);
  // The wheels on one side, the rows of names, hand kinds and fans on the other.
  const rows = [named('segName'), named('segNameLoser'), named('btnDraw'), named('btnUndo'), ...fans];
  for (const r of rows) {
    assert.ok(r.left >= picker.right, `${where}: ${r.name} at ${r.left} is not right of the wheels (${picker.right})`);
    assert.ok(r.height >= 44 - 0.01, `${where}: ${r.name} is ${r.height} px tall`);
  }
  // Nothing a finger taps lies over another.
  const taps = controls.filter((c) => c.kind === 'Button' || c.kind === 'SegmentedControl' || c.kind === 'PickerView');
  for (let i = 0; i < taps.length; ++i) {
    for (let j = i + 1; j < taps.length; ++j)
      assert.ok(!overlap(taps[i], taps[j]), `${where}: ${taps[i].name} overlaps ${taps[j].name}`);
  }
}

test('turned sideways the counter stands in two panes, every control in view without scrolling', async (t) => {
  const { server, browser } = await session(t);
  let laidOut = 0;
  for (const size of sideways) {
    for (const colorScheme of ['light', 'dark']) {
      const where = `${size.width}×${size.height} ${colorScheme}`;
      const context = await browser.newContext(phoneOf(size, { colorScheme }));
      const { page, problems } = await openApp(context, server.url);
      expectTwoPanes(await counterControls(page), where);
      assert.equal(await scrolls(page), 0, `${where} scrolls`);
      // And it counts: a hand played from the right pane moves the wheels on the left.
      await playHand(page, { winner: '玩家乙', loser: '玩家丁', fan: 4 });
      assert.deepEqual(await totals(page), [0, 16, 0, -16], where);
      await screenshot(page, `landscape-counter-${size.width}x${size.height}-${colorScheme}`);
      assert.deepEqual(problems, [], where);
      laidOut += 1;
      await context.close();
    }
  }
  assert.equal(laidOut, 4);
});

test('a phone turned sideways lays the counter out in two panes, and upright again as it was', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(phoneOf({ width: 390, height: 844 })), server.url);
  const upright = await counterControls(page);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.querySelector('.window').getBoundingClientRect().width === 844);
  expectTwoPanes(await counterControls(page), 'turned sideways');
  assert.equal(await scrolls(page), 0, 'scrolls sideways');
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => document.querySelector('.window').getBoundingClientRect().width === 390);
  const again = await counterControls(page);
  const rounded = (list) => list.map((c) => `${c.name} ${[c.left, c.top, c.width, c.height].map((v) => v.toFixed(1))}`);
  assert.deepEqual(rounded(again), rounded(upright));
  assert.deepEqual(problems, []);
});

// A screen's acting buttons, in sight and not covered, with nothing scrolled,
// and lying over none of the screen's other views.
const inSight = (locator) => locator.evaluate((el) => {
  const r = el.getBoundingClientRect();
  const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  const over = [...el.parentElement.children].filter((o) => o !== el && o.classList.contains('v') &&
    o.getClientRects().length).filter((o) => {
    const b = o.getBoundingClientRect();
    return Math.min(r.right, b.right) - Math.max(r.left, b.left) > 0.5 && Math.min(r.bottom, b.bottom) - Math.max(r.top, b.top) > 0.5 &&
      !(b.left <= r.left && b.top <= r.top && b.right >= r.right && b.bottom >= r.bottom);
  }).map((o) => o.textContent.slice(0, 12));
  return {
    inside: r.left >= -0.5 && r.top >= -0.5 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5,
    touched: !!hit && el.contains(hit), scrolled: document.querySelector('#app > .screen').scrollTop, over,
  };
});

async function expectInSight(page, titles, where) {
  await page.waitForSelector('.modal.leaving', { state: 'detached' });
  for (const title of titles) {
    const shown = await inSight(button(page, title).last());
    assert.deepEqual(shown, { inside: true, touched: true, scrolled: 0, over: [] }, `${title} on ${where}`);
  }
}

test('turned sideways every screen keeps its buttons in sight without scrolling', async (t) => {
  const { server, browser } = await session(t);
  let screens = 0;
  for (const size of sideways) {
    const at = `${size.width}×${size.height}`;
    const { page, problems } = await openApp(await browser.newContext(phoneOf(size)), server.url);
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });

    await outlet(page, 'btnMenu').tap();
    await answer(page, '設定');
    await expectInSight(page, ['取消', '確定'], `${at} settings`);
    await outlet(page, 'btnRules').tap();
    await expectInSight(page, ['完成'], `${at} rules`);
    await button(page, '完成').tap();
    await button(page, '取消').tap();
    screens += 2;

    await outlet(page, 'btnRecord').tap();
    await expectInSight(page, ['返回', '結算', '圖表', '統計', '往績'], `${at} list`);
    await swipeLeft(page, page.locator('.cell').first());
    await page.locator('.del').tap();
    await expectInSight(page, ['返回', '刪除'], `${at} editor`);
    // And what it corrects: the hand's kind, its lowest row upright.
    const kind = await outlet(page, 'segKind').boundingBox();
    assert.ok(kind && kind.y >= 0 && kind.y + kind.height <= size.height, `${at} editor: 種類 lies at ${JSON.stringify(kind)}`);
    await button(page, '返回').tap();
    screens += 2;
    for (const [screen, buttons] of [['結算', ['分享', '匯出', '返回']], ['圖表', ['返回']], ['統計', ['返回']],
      ['往績', ['返回', '備份', '還原']]]) {
      await button(page, screen).tap();
      await expectInSight(page, buttons, `${at} ${screen}`);
      await screenshot(page, `landscape-${screen}-${size.width}x${size.height}`);
      await button(page, '返回').last().tap();
      screens += 1;
    }
    assert.deepEqual(problems, [], at);
  }
  assert.equal(screens, 2 * 8);
});
