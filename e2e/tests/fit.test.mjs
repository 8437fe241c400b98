import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumPath, launchArgs, watch } from '../lib/harness.mjs';
import {
  session, openApp, totals, answer, playHand, outlet, button, modal, swipeLeft, dragWheel, screenshot,
} from '../lib/player.mjs';

// The phones the app is tried on, with the scale each must show it at:
// 320 points across the width in portrait; one pixel a point in landscape,
// where the screens take the whole viewport (their own test is landscape's).
// The fans' rows start under three rows (names, names, hand kinds) of a
// finger's 44 pixels in points, rounded up to half a point, 2 points apart from
// 227; the two fan rows share what is left down to 54 points above the foot.
const phones = [
  { width: 320, height: 568, scale: 1, left: 0, fanY: 227 + 3 * 44 + 6, fanH: (568 - 460 - 55) / 2 + 46 },
  { width: 375, height: 667, scale: 375 / 320, left: 0, fanY: 227 + 3 * 38 + 6, fanH: (667 * 320 / 375 - 460 - 37) / 2 + 46 },
  { width: 390, height: 844, scale: 1.21875, left: 0, fanY: 227 + 3 * 36.5 + 6, fanH: (844 / 1.21875 - 460 - 32.5) / 2 + 46 },
  { width: 412, height: 915, scale: 1.2875, left: 0, fanY: 227 + 3 * 34.5 + 6, fanH: (915 / 1.2875 - 460 - 26.5) / 2 + 46 },
  { width: 844, height: 390, scale: 1, sideways: true },
];

const phoneOf = ({ width, height }, extra = {}) =>
  ({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK', ...extra });

const near = (actual, expected, what) =>
  assert.ok(Math.abs(actual - expected) < 0.05, `${what}: ${actual} is not ${expected}`);

// Brought into view the way the browser scrolls for a finger, a control must
// lie wholly inside the viewport and be what a touch at its centre meets.
async function reachable(locator) {
  return locator.evaluate((el) => {
    el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const r = el.getBoundingClientRect();
    const inside = r.left >= -0.5 && r.top >= -0.5 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return { inside, touched: !!hit && el.contains(hit) };
  });
}

async function expectReachable(page, titles, where) {
  // An alert or sheet fading away still lies over the screen.
  await page.waitForSelector('.modal.leaving', { state: 'detached' });
  for (const title of titles) {
    const b = button(page, title).first();
    assert.deepEqual(await reachable(b), { inside: true, touched: true }, `${title} on ${where}`);
  }
}

// The page itself never scrolls sideways: the app's box is inside the viewport.
async function pageOverflow(page) {
  return page.evaluate(() => document.documentElement.scrollWidth - innerWidth);
}

test('at every phone size 320 points span the width, and every screen\'s buttons can be scrolled to', async (t) => {
  const { server, browser } = await session(t);
  for (const size of phones) {
    const where = `${size.width}×${size.height}`;
    const context = await browser.newContext(phoneOf(size));
    const { page, problems } = await openApp(context, server.url);
    const s = size.scale;

    const view = await page.locator('.window').boundingBox();
    near(view.x, size.left ?? 0, `${where} window x`);
    near(view.width, size.sideways ? size.width : 320 * s, `${where} window width`);
    if (size.width < size.height) near(view.width, size.width, `${where} spans the width`);
    // The 3-fan button's layout frame is (108, 310, 48, 46) points; a taller
    // display moves it down under taller rows and grows it (fanY, fanH above).
    const fan = await page.locator('.window [data-tag="3"]').boundingBox();
    if (!size.sideways) {
      near(fan.x, size.left + 108 * s, `${where} fan x`);
      near(fan.y, size.fanY * s, `${where} fan y`);
      near(fan.width, 48 * s, `${where} fan width`);
      near(fan.height, size.fanH * s, `${where} fan height`);
    }
    assert.equal(await pageOverflow(page), 0, where);

    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    assert.deepEqual(await totals(page), [8, -8, 0, 0]);

    await outlet(page, 'btnRecord').tap();
    await expectReachable(page, ['返回', '結算', '圖表', '統計', '往績'], `${where} list`);
    await swipeLeft(page, page.locator('.cell').first());
    await page.locator('.del').tap();
    await expectReachable(page, ['返回', '刪除'], `${where} editor`);
    await button(page, '返回').tap();

    for (const [screen, buttons] of [['結算', ['分享', '匯出', '返回']], ['圖表', ['返回']], ['統計', ['返回']],
      ['往績', ['返回', '備份', '還原']]]) {
      await button(page, screen).tap();
      await expectReachable(page, buttons, `${where} ${screen}`);
      await button(page, '返回').tap();
    }
    await button(page, '返回').tap();

    await outlet(page, 'btnMenu').tap();
    await answer(page, '設定');
    await expectReachable(page, ['取消', '確定'], `${where} settings`);
    await button(page, '取消').tap();
    assert.equal(await pageOverflow(page), 0, where);
    assert.deepEqual(problems, [], where);
    await context.close();
  }
});

test('a finger dragging a wheel moves it by rows of 36 points, at any scale', async (t) => {
  const { server, browser } = await session(t);
  // Dragged down by three rows' height in pixels, the wheel shows 3 more.
  for (const size of [phones[2], phones[3]]) {
    const { page, problems } = await openApp(await browser.newContext(phoneOf(size)), server.url);
    await dragWheel(page, 0, 3 * 36 * size.scale);
    await page.waitForFunction(() =>
      document.querySelector('[data-outlet="pickerView"] [role="spinbutton"]').getAttribute('aria-valuenow') === '3');
    // Dragged back up by one row, it shows 2.
    await dragWheel(page, 0, -36 * size.scale);
    await page.waitForFunction(() =>
      document.querySelector('[data-outlet="pickerView"] [role="spinbutton"]').getAttribute('aria-valuenow') === '2');
    assert.deepEqual(problems, []);
  }
});

test('a rotation re-scales the screens, and nothing under the safe areas', async (t) => {
  const { server, browser } = await session(t);
  const context = await browser.newContext(phoneOf(phones[2]));
  const page = await context.newPage();
  const problems = watch(page);
  // A notched phone: 47 px of status bar above, 34 px of home indicator below.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await page.goto(server.url);
  await page.waitForSelector('html[data-shown]', { timeout: 15000 });

  // 844 − 47 − 34 = 763 px of height: 626.05… points at 1.21875 px a point.
  const view = await page.locator('.window').boundingBox();
  near(view.y, 47, 'below the status bar');
  near(view.width, 390, 'spans the width');
  near(view.height, 763, 'ends above the home indicator');
  const banner = await page.locator('.window [data-class="BannerView"]').boundingBox();
  assert.ok(banner.y + banner.height <= 844 - 34 + 1.3, `banner ends at ${banner.y + banner.height}`);
  await screenshot(page, 'fit-insets-390x844');

  // Turned sideways, the notch to the left: one pixel a point, the screens
  // taking what the insets leave (844 − 59 = 785 px by 390 − 21 = 369 px).
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 21, left: 59, right: 0 } });
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.querySelector('.window').getBoundingClientRect().width === 785);
  const turned = await page.locator('.window').boundingBox();
  near(turned.x, 59, 'beside the notch');
  near(turned.height, 369, 'above the home indicator');
  await expectReachable(page, ['12番'], 'landscape counter');
  await outlet(page, 'btnRecord').tap();
  await expectReachable(page, ['返回', '往績'], 'landscape list');
  await button(page, '返回').tap();

  // And back upright.
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => document.querySelector('.window').getBoundingClientRect().width === 390);
  await playHand(page, { winner: '玩家甲', loser: '自摸', fan: 1 });
  assert.deepEqual(await totals(page), [6, -2, -2, -2]);
  assert.deepEqual(problems, []);
});

// Where the player sees nothing of the app: the box's own black around the
// window. Sampled along the viewport's foot.
const uncoveredFoot = (page) => page.evaluate(() => [0.1, 0.5, 0.9].filter((f) => {
  const hit = document.elementFromPoint(innerWidth * f, innerHeight - 2);
  return !hit || !hit.closest('.window');
}).length);

// Every touch pad as large as 44 CSS px or its view, whichever is more, and no larger.
const oversizedPads = (page) => page.evaluate(() => Array.from(document.querySelectorAll('.window .pad'))
  .filter((p) => p.getClientRects().length)
  .map((p) => ({ pad: p.getBoundingClientRect(), view: p.twFor.getBoundingClientRect(), name: p.twFor.textContent }))
  .filter(({ pad, view }) => pad.width > Math.max(44, view.width) + 0.5 || pad.height > Math.max(44, view.height) + 0.5)
  .map(({ pad, name }) => `${name} ${pad.width.toFixed(1)}×${pad.height.toFixed(1)}`));

test('opened in landscape and turned upright, the screens shown fill the new height and their pads follow at once', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(phoneOf(phones[4])), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await outlet(page, 'btnRecord').tap();
  await expectReachable(page, ['返回', '往績'], 'landscape list');

  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => document.querySelector('.window').getBoundingClientRect().width === 390);
  // 844 px at 1.21875 px a point: the list, the counter under it and the window take all of it.
  near((await page.locator('.window').boundingBox()).height, 844, 'window');
  const list = button(page, '往績').locator('xpath=..');
  const shown = await list.boundingBox();
  near(shown.y + shown.height, 844, 'the list reaches the foot');
  near((await button(page, '返回').boundingBox()).y + 8 * 1.21875 + 36 * 1.21875, 844, 'its buttons at the foot');
  assert.equal(await uncoveredFoot(page), 0, 'black below the list');
  // No tap since the turn: the pads are already those of the new scale.
  assert.deepEqual(await oversizedPads(page), []);
  await screenshot(page, 'fit-turned-upright-list');

  await button(page, '返回').tap();
  const banner = await page.locator('.window [data-class="BannerView"]').boundingBox();
  near(banner.y + banner.height, 844 + 1.21875, 'the banner at the foot, one point past it');
  assert.equal(await uncoveredFoot(page), 0, 'black below the counter');
  await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 1 });
  // [8, −8, 0, 0] and then [−2, 6, −2, −2].
  assert.deepEqual(await totals(page), [6, -2, -2, -2]);

  // And sideways again: the screens take the viewport, one pixel a point.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.querySelector('.window').getBoundingClientRect().width === 844);
  near((await page.locator('.window').boundingBox()).height, 390, 'window sideways');
  assert.deepEqual(await oversizedPads(page), []);
  await expectReachable(page, ['12番', '選單'], 'landscape counter');
  assert.deepEqual(problems, []);
});

// How far the page's box is scrolled, and whether the screen's title (its
// topmost text) is in the player's sight.
const openedAt = (page, title) => page.evaluate((t) => {
  const label = Array.from(document.querySelectorAll('.window .label'))
    .find((l) => l.textContent === t && !l.closest('[data-covered]'));
  const r = label.getBoundingClientRect();
  return { scrolled: document.querySelector('#app > .screen').scrollTop, titleInSight: r.top >= 0 && r.bottom <= innerHeight };
}, title);

test('in landscape the games screens open at their top, and the list with its newest hand in sight', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(phoneOf(phones[4])), server.url);
  // With a hand or two the rows fit the list, which opens at its top, its heading in sight.
  for (let i = 0; i < 2; ++i) await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 1 });
  await outlet(page, 'btnRecord').tap();
  await page.locator('.cell').nth(1).waitFor();
  assert.equal(await page.evaluate(() => document.querySelector('#app > .screen').scrollTop), 0);
  assert.ok((await page.locator('.table .th').first().boundingBox()).y >= 0, 'the heading in sight');
  await button(page, '返回').tap();
  for (let i = 2; i < 9; ++i) await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 1 });
  // Scrolled down to a fan first, as a player in landscape does.
  await playHand(page, { winner: '玩家丁', loser: '玩家丙', fan: 12 });
  await outlet(page, 'btnRecord').tap();
  const newest = await page.locator('.cell').last().evaluate((c) => {
    const r = c.getBoundingClientRect();
    return { text: c.innerText.replace(/\s+/g, ' '), inSight: r.top >= 0 && r.bottom <= innerHeight };
  });
  assert.match(newest.text, /玩家丁食胡，玩家丙出銃，12番/);
  assert.equal(newest.inSight, true, 'the newest hand in sight');

  for (const [screen, title] of [['結算', '結算'], ['圖表', '走勢'], ['統計', '統計'], ['往績', '往績']]) {
    // Its button lies at the list's foot, below the fold: the tap scrolls there.
    await button(page, screen).tap();
    assert.deepEqual(await openedAt(page, title), { scrolled: 0, titleInSight: true }, screen);
    await button(page, '返回').tap();
  }
  assert.deepEqual(problems, []);
});

test('a keyboard that shrinks the viewport for a name leaves the screen\'s scale alone', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(phoneOf(phones[2])), server.url);
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  const field = page.getByRole('textbox').first();
  await field.tap();
  // The keyboard takes 336 px of the 844; the screen stays 390 px wide and
  // scrolls to what the keyboard covers.
  await page.setViewportSize({ width: 390, height: 508 });
  await page.waitForTimeout(100);
  assert.equal((await page.locator('.window').boundingBox()).width, 390);
  await expectReachable(page, ['確定'], 'settings over the keyboard');
  // Without a field in use, the same resize fits the screen's height.
  await page.setViewportSize({ width: 390, height: 844 });
  await field.evaluate((f) => f.blur());
  await page.setViewportSize({ width: 390, height: 508 });
  await page.waitForFunction(() => document.querySelector('.window').getBoundingClientRect().width < 390);
  assert.deepEqual(problems, []);
});

// Chromium's own setting for the smallest font it draws, as a player sets it
// in the browser's accessibility settings.
async function largeTextBrowser(t, minimum) {
  const profile = await mkdtemp(join(tmpdir(), 'tilewise-font-'));
  await mkdir(join(profile, 'Default'), { recursive: true });
  await writeFile(join(profile, 'Default', 'Preferences'),
    JSON.stringify({ webkit: { webprefs: { minimum_font_size: minimum, minimum_logical_font_size: minimum } } }));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args: launchArgs, ...phoneOf(phones[2]),
  });
  t.after(async () => { await context.close(); await rm(profile, { recursive: true, force: true }); });
  return context;
}

test('with a 24-px minimum font the segment titles end in an ellipsis and every control stays in reach', async (t) => {
  const { server } = await session(t);
  const context = await largeTextBrowser(t, 24);
  const { page, problems } = await openApp(context, server.url);
  const segments = page.locator('.window .sg');
  // A segment's title stands in its own box (which a tall segment lets wrap
  // to a second line): that box is what cuts it, across or below.
  const looks = await segments.evaluateAll((all) => all.map((b) => {
    const t = b.querySelector('.sgt') || b;
    const cs = getComputedStyle(t), r = b.getBoundingClientRect(), p = b.parentElement.getBoundingClientRect();
    return { size: parseFloat(cs.fontSize), ellipsis: cs.textOverflow === 'ellipsis',
      clipped: t.scrollWidth > t.clientWidth || t.scrollHeight > t.clientHeight + 1,
      within: r.left >= p.left - 0.5 && r.right <= p.right + 0.5 };
  }));
  assert.ok(looks.length >= 9);
  for (const l of looks) {
    assert.ok(l.size >= 24, `font ${l.size}`);
    assert.ok(l.within && (!l.clipped || l.ellipsis), JSON.stringify(l));
  }
  assert.ok(looks.some((l) => l.clipped), 'some titles no longer fit and end in an ellipsis');
  // The rules line (14 points high) is drawn whole inside its frame, clear of
  // the row below, and ends in an ellipsis where it is too long.
  const rules = await outlet(page, 'lblRules').evaluate((l) => {
    const text = l.querySelector('.lt'), r = text.getBoundingClientRect(), frame = l.getBoundingClientRect();
    const below = document.querySelector('[data-outlet="segName"]').getBoundingClientRect();
    return { inFrame: r.top >= frame.top - 0.5 && r.bottom <= frame.bottom + 0.5 && r.left >= frame.left - 0.5 &&
      r.right <= frame.right + 0.5, clearOfBelow: r.bottom <= below.top + 0.5,
      whole: text.scrollWidth <= text.clientWidth || getComputedStyle(text).textOverflow === 'ellipsis' };
  });
  assert.deepEqual(rules, { inFrame: true, clearOfBelow: true, whole: true });
  // No button's title is cut at its ends ("10番" to "12番" were).
  const cut = await page.locator('.window .button').evaluateAll((all) => all.map((b) => {
    const title = b.querySelector('.t.tn');
    if (!title.textContent || !title.getClientRects().length) return null;
    const range = document.createRange();
    range.selectNodeContents(title);
    const r = range.getBoundingClientRect(), frame = b.getBoundingClientRect();
    return r.left >= frame.left - 0.5 && r.right <= frame.right + 0.5 ? null : title.textContent;
  }).filter(Boolean));
  assert.deepEqual(cut, []);
  await screenshot(page, 'fit-font24-counter');

  await outlet(page, 'segName').getByRole('radio', { name: '玩家甲', exact: true }).tap();
  await outlet(page, 'segNameLoser').getByRole('radio', { name: '玩家乙', exact: true }).tap();
  await page.locator('.window [data-tag="3"]').tap();
  const box = modal(page);
  for (const title of ['確定', '取消點數']) {
    assert.deepEqual(await reachable(box.getByRole('button', { name: title, exact: true })),
      { inside: true, touched: true }, title);
  }
  await screenshot(page, 'fit-font24-alert');
  await answer(page, '確定');
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);

  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await expectReachable(page, ['取消', '確定'], 'settings');
  await screenshot(page, 'fit-font24-settings');
  await button(page, '取消').tap();
  assert.deepEqual(problems, []);
});

test('at 150 % page zoom the screen keeps one pixel a point and scrolls sideways to every button', async (t) => {
  const { server, browser } = await session(t);
  // A 390×844 phone zoomed to 150 % lays the page out in 260×563 CSS pixels.
  const { page, problems } = await openApp(
    await browser.newContext(phoneOf({ width: 260, height: 563 }, { deviceScaleFactor: 4.5 })), server.url);
  const view = await page.locator('.window').boundingBox();
  assert.equal(view.width, 320);
  assert.equal(await pageOverflow(page), 0);
  await expectReachable(page, ['選單', '6番', '12番'], 'counter');
  await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 2 });
  assert.deepEqual(await totals(page), [-4, 0, 0, 4]);
  await outlet(page, 'btnRecord').tap();
  await expectReachable(page, ['返回', '往績'], 'list');
  await screenshot(page, 'fit-zoom150-list');
  await button(page, '返回').tap();
  assert.deepEqual(problems, []);
});

// What the counter's labels and gradient are drawn with.
const drawnColours = (page) => page.evaluate(() => ({
  styled: Array.from(document.querySelectorAll('#app [style]'), (e) => e.getAttribute('style')),
  captions: Array.from(document.querySelectorAll('.window .label'), (e) => e.style.color),
  gradient: document.querySelector('.window .gl').style.backgroundImage,
}));

test('a browser without light-dark() gets every colour in its light form', async (t) => {
  const { server, browser } = await session(t);
  const dark = { ...phoneOf(phones[2]), colorScheme: 'dark' };
  // Where light-dark() is known, the page gets the pairs as C++ sends them.
  const known = await openApp(await browser.newContext(dark), server.url);
  const paired = await drawnColours(known.page);
  const pairs = paired.captions.filter((c) => c.startsWith('light-dark('));
  assert.ok(pairs.length >= 1, paired.captions.join(' | '));

  // As Safari before 17.5, which does not know light-dark() and would drop
  // every declaration that uses it: not one such declaration reaches it.
  const context = await browser.newContext(dark);
  await context.addInitScript(() => {
    const supports = CSS.supports.bind(CSS);
    CSS.supports = (...args) => (args.join(' ').includes('light-dark') ? false : supports(...args));
  });
  const { page, problems } = await openApp(context, server.url);
  await outlet(page, 'btnRecord').tap();
  await button(page, '返回').tap();
  const drawn = await drawnColours(page);
  assert.deepEqual(drawn.styled.filter((st) => st.includes('light-dark')), []);
  // Each caption in the light colour of its pair; the gradient whole.
  const light = (c) => (c.startsWith('light-dark(') ? c.slice('light-dark('.length).match(/^rgba?\([^)]*\)/)[0] : c);
  assert.deepEqual(drawn.captions, paired.captions.map(light));
  assert.match(drawn.gradient, /^linear-gradient\(.*rgb.*rgb/);

  // The page around the app keeps its light look there: its dark rules ask for light-dark() first.
  const darkRules = await page.evaluate(() => {
    const out = [];
    const walk = (rules, parent) => {
      for (const r of rules) {
        if (r.media && /prefers-color-scheme: dark/.test(r.media.mediaText)) out.push(parent ? parent.conditionText : '');
        if (r.cssRules) walk(r.cssRules, r instanceof CSSSupportsRule ? r : parent);
      }
    };
    for (const sheet of document.styleSheets) walk(sheet.cssRules, null);
    return out;
  });
  assert.ok(darkRules.length >= 1);
  for (const condition of darkRules) assert.match(condition, /light-dark/);
  await screenshot(page, 'fit-no-light-dark');
  assert.deepEqual([...known.problems, ...problems], []);
});
