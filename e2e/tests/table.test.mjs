import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import {
  outputDir, session, openApp, totals, choose, tapFan, answer, answerable, outlet, swipeLeft,
} from '../lib/player.mjs';

const phoneOf = ({ width, height }, extra = {}) =>
  ({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK', ...extra });

// Every tapped fan gets an answer on screen: a fan with no winner, with only
// a winner, with only a discarder, or with the winner as discarder says what
// to choose, and the totals stay.
test('a fan tapped before the players are chosen says what is missing', async (t) => {
  const { server, browser } = await session(t);
  const cases = [
    { winner: null, loser: null, says: '請先在食糊選出食糊的玩家，再在出銃選出出銃的玩家（自摸就選「自摸」），然後按番數。' },
    { winner: '玩家甲', loser: null, says: '請在出銃選出出銃的玩家（自摸就選「自摸」），然後按番數。' },
    { winner: '玩家乙', loser: '玩家乙', says: '玩家乙不能同時食糊又出銃：請在出銃改選出銃的玩家（自摸就選「自摸」）。' },
  ];
  // At every phone, upright and on its side, the answer is whole in view.
  const phones = [
    { width: 320, height: 568 }, { width: 375, height: 667 }, { width: 412, height: 915 }, { width: 844, height: 390 },
    { width: 390, height: 844 },
  ];
  let told = 0;
  let page, problems;
  for (const size of phones) {
    ({ page, problems } = await openApp(await browser.newContext(phoneOf(size)), server.url));
    for (const { winner, loser, says } of cases) {
      const where = `${size.width}×${size.height} ${winner}/${loser}`;
      if (winner) await choose(page, 'segName', winner);
      if (loser) await choose(page, 'segNameLoser', loser);
      await tapFan(page, 3);
      const alert = answerable(page);
      await alert.waitFor();
      const text = await alert.innerText();
      assert.ok(text.includes(says), `${where}: the alert reads ${JSON.stringify(text)}`);
      const box = await alert.boundingBox();
      assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= size.width && box.y + box.height <= size.height,
        `${where}: the alert lies at ${JSON.stringify(box)}`);
      await answer(page, '確定');
      await page.waitForSelector('.modal', { state: 'detached' });
      assert.deepEqual(await totals(page), [0, 0, 0, 0], where);
      told += 1;
    }
    // The last phone goes on below.
    if (size !== phones[phones.length - 1]) {
      assert.deepEqual(problems, []);
      await page.context().close();
    }
  }
  assert.equal(told, cases.length * phones.length);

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

// What each wheel shows of its player and total: the name drawn along its
// top, inside its own column and not covered; the settled total's font size;
// and the gap from the total's last digit to the seat-wind mark, in CSS px.
async function wheelLooks(page) {
  return page.evaluate(() => {
    const wheels = [...document.querySelectorAll('[data-outlet="pickerView"] [role="spinbutton"]')];
    return wheels.map((w, c) => {
      const col = w.getBoundingClientRect();
      const on = w.querySelector('.row.on');
      const range = document.createRange();
      range.selectNodeContents(on);
      const digits = range.getBoundingClientRect();
      const mark = document.querySelector(`.window [data-tag="${1000 + c}"]`);
      const markRange = document.createRange();
      markRange.selectNodeContents(mark);
      const wind = markRange.getBoundingClientRect();
      const label = [...document.querySelectorAll('.window .label')].find((l) => {
        const r = l.getBoundingClientRect();
        return r.top >= col.top - 0.5 && r.bottom <= col.top + 30 && r.left >= col.left - 0.5 && r.right <= col.right + 0.5;
      });
      let name = null;
      if (label) {
        const r = label.getBoundingClientRect();
        // A finger goes through the name to the wheel; for the look, the
        // name alone is asked to take the point.
        const before = label.style.pointerEvents;
        label.style.pointerEvents = 'auto';
        const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        label.style.pointerEvents = before;
        name = { text: label.textContent, seen: !!hit && label.contains(hit), height: r.height, hit: hit && hit.outerHTML.slice(0, 120) };
      }
      return { name, size: parseFloat(getComputedStyle(on).fontSize), gap: wind.left - digits.right, total: on.textContent };
    });
  });
}

test('each wheel shows its player\'s name, and four-digit totals stand clear of the wind mark at one size', async (t) => {
  const { server, browser } = await session(t);
  let checked = 0;
  // Upright and on its side, where the wheels stand in a pane of their own.
  const phones = [...portraits, { width: 844, height: 390 }];
  for (const size of phones) {
    const where = `${size.width}×${size.height}`;
    const context = await browser.newContext(phoneOf(size));
    const { page, problems } = await openApp(context, server.url);
    await choose(page, 'segName', '玩家丁');
    await choose(page, 'segNameLoser', '自摸');
    await tapFan(page, 12);
    await answer(page, '確定');
    await page.waitForSelector('.modal', { state: 'detached' });
    // 12 fan self-drawn under 辣辣上: 4096 from each of the other three.
    assert.deepEqual(await totals(page), [-4096, -4096, -4096, 12288]);
    const looks = await wheelLooks(page);
    assert.deepEqual(looks.map((l) => l.name && l.name.text), ['玩家甲', '玩家乙', '玩家丙', '玩家丁'], where);
    for (const l of looks) {
      assert.ok(l.name.seen, `${where} ${l.name.text} is covered by ${l.name.hit}`);
      assert.ok(l.gap >= 1, `${where} ${l.total} is ${l.gap} px from its wind mark`);
    }
    assert.equal(new Set(looks.map((l) => l.size)).size, 1, `${where} sizes ${looks.map((l) => l.size)}`);
    if (size.width === 390) {
      await mkdir(outputDir, { recursive: true });
      await page.screenshot({ path: join(outputDir, 'table-wheels-390x844.png') });
    }
    assert.deepEqual(problems, []);
    checked += 1;
    await context.close();
  }
  assert.equal(checked, phones.length);
});

// The WCAG contrast ratio of two computed colours, from their relative
// luminance: each channel linearised, weighted 0.2126, 0.7152, 0.0722.
function rgbOf(css) {
  const m = css.match(/rgba?\(([^)]*)\)/);
  assert.ok(m, `not a colour: ${css}`);
  const [r, g, b, a = 1] = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
  return { r, g, b, a };
}
// A translucent colour laid over an opaque one.
const over = (top, under) => ({
  r: top.r * top.a + under.r * (1 - top.a), g: top.g * top.a + under.g * (1 - top.a),
  b: top.b * top.a + under.b * (1 - top.a), a: 1,
});
function luminance({ r, g, b }) {
  const lin = (v) => { const c = v / 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
function contrast(a, b) {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

test('in dark surroundings the wheels, the segments, the editor\'s chosen fan and the settings\' fields are dark and read at AA', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(
    await browser.newContext(phoneOf({ width: 390, height: 844 }, { colorScheme: 'dark' })), server.url);
  await choose(page, 'segName', '玩家甲');
  await choose(page, 'segNameLoser', '玩家乙');
  await tapFan(page, 6);
  await answer(page, '確定');
  await choose(page, 'segName', '玩家丙');
  const c = await page.evaluate(() => {
    const style = (el) => getComputedStyle(el);
    const picker = document.querySelector('[data-outlet="pickerView"]');
    const wheel = picker.querySelector('.wheel');
    const sgs = [...document.querySelectorAll('[data-outlet="segName"] .sg')];
    const chosen = sgs.find((s) => s.getAttribute('aria-checked') === 'true');
    const plain = sgs.find((s) => s.getAttribute('aria-checked') !== 'true');
    const marks = [0, 1, 2, 3].map((i) => style(document.querySelector(`.window [data-tag="${1000 + i}"]`)).color);
    const name = [...document.querySelectorAll('.window .label')].find((l) => l.textContent === '玩家甲');
    return {
      picker: style(picker).backgroundColor, band: style(wheel.querySelector('.band')).backgroundColor,
      on: style(wheel.querySelector('.row.on')).color, row: style(wheel.querySelector('.row:not(.on)')).color,
      marks, segment: style(plain).backgroundColor, segmentText: style(plain).color,
      chosen: style(chosen).backgroundColor, chosenText: style(chosen).color,
      name: name && style(name).color, nameBack: name && style(name).backgroundColor,
    };
  });
  const picker = rgbOf(c.picker);
  const band = over(rgbOf(c.band), picker);
  const dark = (what, colour) => assert.ok(luminance(colour) < 0.06, `${what} is not dark: ${JSON.stringify(colour)}`);
  dark('the wheels', picker);
  dark('the centre band', band);
  dark('a segment', rgbOf(c.segment));
  // The chosen segment is a mid green, never the light one's bright fill.
  assert.ok(luminance(rgbOf(c.chosen)) < 0.2, `the chosen segment glares: ${c.chosen}`);
  const pairs = [
    ['a total', c.row, picker], ['the chosen total', c.on, band], ['a segment\'s name', c.segmentText, rgbOf(c.segment)],
    ['the chosen segment\'s name', c.chosenText, rgbOf(c.chosen)],
    ...c.marks.map((m, i) => [`seat wind ${i}`, m, band]),
  ];
  for (const [what, fore, back] of pairs) {
    const ratio = contrast(rgbOf(fore), back);
    assert.ok(ratio >= 4.5, `${what}: ${fore} on ${JSON.stringify(back)} is ${ratio.toFixed(2)}:1`);
  }
  assert.ok(c.name, 'no name on the first wheel');
  const name = contrast(rgbOf(c.name), over(rgbOf(c.nameBack), picker));
  assert.ok(name >= 4.5, `a name on a wheel: ${c.name} on ${c.nameBack} is ${name.toFixed(2)}:1`);
  await mkdir(outputDir, { recursive: true });
  await page.screenshot({ path: join(outputDir, 'table-dark-390x844.png') });

  // The editor of that hand: its 6番 is marked in a dark blue behind white.
  await outlet(page, 'btnRecord').tap();
  await swipeLeft(page, page.locator('.cell').first());
  await page.locator('.del').tap();
  const fan = await page.locator('.window [data-tag="6"]').last().evaluate((b) => {
    const s = getComputedStyle(b);
    return { back: s.backgroundColor, text: s.color };
  });
  const back = rgbOf(fan.back);
  assert.notDeepEqual([back.r, back.g, back.b], [0, 0, 255], 'the chosen fan is pure blue');
  dark('the chosen fan', back);
  assert.ok(contrast(rgbOf(fan.text), back) >= 4.5, `the chosen fan's title: ${fan.text} on ${fan.back}`);
  await page.screenshot({ path: join(outputDir, 'table-dark-editor-390x844.png') });
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');

  // The settings: the name fields and the switch as dark as the screen, a
  // name and a placeholder read at AA.
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await outlet(page, 'txtName1').fill('');
  const form = await page.evaluate(() => {
    const s = (el, part) => getComputedStyle(el, part);
    const named = document.querySelector('.window [data-outlet="txtName0"]');
    const empty = document.querySelector('.window [data-outlet="txtName1"]');
    const toggle = document.querySelector('.window [data-outlet="swiDivide2"]');
    return { field: s(named).backgroundColor, text: s(named).color, hint: s(empty, '::placeholder').color,
             track: s(toggle).backgroundColor, screen: s(named.parentElement).backgroundColor };
  });
  const field = rgbOf(form.field);
  dark('a name field', field);
  dark('the switch when off', rgbOf(form.track));
  assert.ok(contrast(rgbOf(form.text), field) >= 4.5, `a name: ${form.text} on ${form.field}`);
  assert.ok(contrast(rgbOf(form.hint), field) >= 4.5, `a placeholder: ${form.hint} on ${form.field}`);
  await page.screenshot({ path: join(outputDir, 'table-dark-settings-390x844.png') });
  assert.deepEqual(problems, []);
});
