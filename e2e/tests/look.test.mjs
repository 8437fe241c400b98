// What the player sees in light and dark surroundings, what the keyboard
// reaches, and how alerts and wheels move.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, openApp, totals, choose, tapFan, modal, answer, playHand, outlet, button, screenshot,
  everyAccessibilityProblem,
} from '../lib/player.mjs';
import { phone } from '../lib/harness.mjs';

const tall = { ...phone, viewport: { width: 390, height: 844 } };

// The WCAG ratio of two sRGB colours, as [r, g, b] in 0-255.
const ratioSource = `(function () {
  const linear = (c) => { c /= 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
  const lum = ([r, g, b]) => 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  return (a, b) => { const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x); return (hi + 0.05) / (lo + 0.05); };
})()`;

// The lowest ratio between a button's title colour and any opaque pixel of
// the image drawn behind it, read back from the page's own drawing.
async function lowestTitleContrast(page, locator) {
  return locator.evaluate(async (el, source) => {
    const ratio = eval(source);
    const bg = el.querySelector('.bg.bn');
    // A stretchable image is a border image; a plain one the background.
    const s = getComputedStyle(bg);
    const drawn = s.backgroundImage !== 'none' ? s.backgroundImage : s.borderImageSource;
    const url = drawn.match(/^url\("(.*)"\)$/)[1];
    const img = new Image();
    img.src = url;
    await img.decode();
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth; canvas.height = img.naturalHeight;
    const g = canvas.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, canvas.width, canvas.height).data;
    const title = getComputedStyle(el.querySelector('.t.tn')).color.match(/\d+/g).slice(0, 3).map(Number);
    let lowest = Infinity;
    for (let i = 0; i < px.length; i += 4)
      if (px[i + 3] === 255) lowest = Math.min(lowest, ratio([px[i], px[i + 1], px[i + 2]], title));
    return lowest;
  }, ratioSource);
}

for (const scheme of ['light', 'dark']) {
  test(`every screen in ${scheme} surroundings has no accessibility finding of any impact`, async (t) => {
    const { server, browser } = await session(t);
    const context = await browser.newContext({ ...tall, colorScheme: scheme });
    const { page, problems } = await openApp(context, server.url);
    const look = async (name) => {
      const found = await everyAccessibilityProblem(page);
      await screenshot(page, `look-${name}-${scheme}`);
      assert.deepEqual(found, [], `${name} in ${scheme}`);
    };
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await look('counter');

    // Under the dark scheme the gradient starts at a dark grey and ends at
    // the same green; the light one is white to green.
    const gradient = await page.locator('.window .gl').first().evaluate((d) => getComputedStyle(d).backgroundImage);
    const top = scheme === 'dark' ? 'rgb(43, 43, 43)' : 'rgb(255, 255, 255)';
    assert.equal(gradient, `linear-gradient(rgb(${top.slice(4, -1)}), rgb(0, 128, 0))`);

    await choose(page, 'segName', '玩家丙');
    await choose(page, 'segNameLoser', '玩家丁');
    await tapFan(page, 4);
    await look('alert');
    const box = await modal(page).evaluate((b) => getComputedStyle(b).backgroundColor);
    assert.equal(box, scheme === 'dark' ? 'rgb(44, 44, 46)' : 'rgb(247, 247, 242)');
    await answer(page, '取消點數');

    await outlet(page, 'btnMenu').tap();
    await look('sheet');
    await answer(page, '設定');
    await look('settings');
    await button(page, '取消').tap();

    await outlet(page, 'btnRecord').tap();
    await look('records');
    const row = page.locator('.cell').first();
    const rowColour = await row.evaluate((c) => getComputedStyle(c).backgroundColor);
    assert.equal(rowColour, scheme === 'dark' ? 'rgb(28, 28, 30)' : 'rgb(255, 255, 255)');
    await row.focus();
    await page.keyboard.press('Delete');
    await page.keyboard.press('Enter');
    await look('editor');
    const dark = scheme === 'dark' ? 'rgb(28, 28, 30)' : 'rgb(255, 255, 255)';
    assert.equal(await backdrop(page), dark, `editor in ${scheme}`);
    await button(page, '返回').tap();

    for (const screen of ['結算', '圖表', '統計', '往績']) {
      await button(page, screen).tap();
      await look(`games-${screen}`);
      assert.equal(await backdrop(page), dark, `${screen} in ${scheme}`);
      if (screen === '圖表') {
        // The players' names under the chart, in their seats' colours.
        for (const [text, ratio] of await chartTextContrast(page, dark))
          assert.ok(ratio >= 4.5, `${text} in ${scheme}: ${ratio.toFixed(2)}`);
      }
      await button(page, '返回').tap();
    }
    assert.deepEqual(problems, []);
  });
}

// The colour the player sees low on the left of the screen on top: the
// first opaque background at that point, from the element there upward.
function backdrop(page) {
  return page.evaluate(() => {
    for (let el = document.elementFromPoint(2, innerHeight * 0.8); el; el = el.parentElement) {
      const c = getComputedStyle(el).backgroundColor;
      if (c !== 'rgba(0, 0, 0, 0)' && c !== 'transparent') return c;
    }
    return null;
  });
}

function chartTextContrast(page, background) {
  return page.evaluate(([source, bg]) => {
    const ratio = eval(source);
    const rgb = (c) => c.match(/\d+/g).slice(0, 3).map(Number);
    return Array.from(document.querySelectorAll('.window svg text'),
      (n) => [n.textContent, ratio(rgb(getComputedStyle(n).fill), rgb(bg))]);
  }, [ratioSource, background]);
}

test('the titles of the fan and action buttons read on their images at 4.5:1 or more', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(tall), server.url);
  const lowest = {};
  for (let fan = 1; fan <= 12; ++fan)
    lowest[`${fan}番`] = await lowestTitleContrast(page, page.locator(`.window [data-tag="${fan}"]`));
  for (const name of ['btnDice', 'btnRecord', 'btnMenu'])
    lowest[name] = await lowestTitleContrast(page, outlet(page, name));
  for (const [name, ratio] of Object.entries(lowest)) assert.ok(ratio >= 4.5, `${name}: ${ratio.toFixed(2)}:1`);
  assert.deepEqual(problems, []);
});

test('the keyboard does what fingers do: rows, the correction, and alerts by Enter and Escape', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(tall), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 2 });

  // Escape is the cancel button, Enter the default one.
  await choose(page, 'segName', '玩家乙');
  await choose(page, 'segNameLoser', '玩家甲');
  await tapFan(page, 1);
  await page.keyboard.press('Escape');
  assert.equal(await modal(page).count(), 0);
  assert.deepEqual(await totals(page), [4, -12, 12, -4]);
  await tapFan(page, 1);
  await modal(page).getByRole('button', { name: '確定', exact: true }).waitFor();
  await page.keyboard.press('Enter');
  assert.equal(await modal(page).count(), 0);
  // 1 fan is 2 points, paid by the loser alone: 4 - 2, -12 + 2.
  assert.deepEqual(await totals(page), [2, -10, 12, -4]);

  await outlet(page, 'btnRecord').tap();
  const rows = page.locator('.cell');
  assert.equal(await rows.count(), 3);
  // Tab reaches the rows, and each shows where the keyboard is.
  for (let i = 0; i < 10 && !(await rows.first().evaluate((c) => c === document.activeElement)); ++i)
    await page.keyboard.press('Tab');
  assert.equal(await rows.first().evaluate((c) => getComputedStyle(c).outlineStyle), 'solid');
  await page.keyboard.press('Delete');
  const correct = page.locator('.del');
  assert.equal(await correct.textContent(), '更正');
  assert.ok(await correct.evaluate((b) => b === document.activeElement), 'the revealed button has the keyboard');
  await page.keyboard.press('Enter');
  assert.match(await outlet(page, 'lblLine2').textContent(), /玩家甲食胡，玩家乙出銃，3番/);
  await button(page, '返回').tap();
  assert.deepEqual(problems, []);
});

test('the wind and round buttons are named for what they show', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(tall), server.url);
  const named = (name) => page.getByRole('button', { name, exact: true });
  assert.equal(await named('圈風 東').locator('.tn').textContent(), '東');
  assert.equal(await named('局 東').count(), 1);
  await outlet(page, 'btnRound').tap();
  await named('局 南').waitFor();
  assert.equal(await named('局 南').locator('.tn').textContent(), '南');
  assert.deepEqual(problems, []);
});

test('alerts fade in unless the player asked for less motion', async (t) => {
  const { server, browser } = await session(t);
  for (const motion of ['no-preference', 'reduce']) {
    const { page, problems } = await openApp(await browser.newContext({ ...tall, reducedMotion: motion }), server.url);
    await outlet(page, 'btnDice').tap();
    // The fade the style gives the layer, not the animations still running:
    // on a busy machine the 200 ms can be over before the page is asked.
    const fade = await page.locator('.modal').evaluate((layer) => {
      const style = getComputedStyle(layer);
      return [style.animationName, style.animationDuration];
    });
    assert.deepEqual(fade, motion === 'reduce' ? ['none', '0s'] : ['modal-in', '0.2s'], motion);
    await answer(page, '確認');
    assert.deepEqual(problems, []);
  }
});

// A quick flick: the wheel passes through rows between where the finger left
// it and where it stops, rather than jumping there.
test('a flicked wheel slows down through the rows before it settles', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await browser.newContext(tall), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  // A touch made while the alert still fades away is refused, as on a phone.
  await page.waitForSelector('.modal', { state: 'detached' });
  const wheel = outlet(page, 'pickerView').locator('[role="spinbutton"]').first();
  const before = Number(await wheel.getAttribute('data-row'));
  const box = await wheel.boundingBox();
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  // Sample the wheel's centre row on every frame from the flick on, until the
  // wheel has settled on a new row and drawn it.
  await page.evaluate((b) => {
    const w = document.querySelector('[data-outlet="pickerView"] [role="spinbutton"]');
    window.seen = [];
    window.settled = false;
    addEventListener('touchend', () => { window.lifted = performance.now(); }, { capture: true, once: true });
    const look = () => {
      const rows = Array.from(w.querySelectorAll('.row'));
      // In page pixels, whatever the scale the screen is drawn at.
      const box = w.getBoundingClientRect(), mid = box.top + box.height / 2;
      const centre = (r) => { const b = r.getBoundingClientRect(); return b.top + b.height / 2; };
      const at = rows.map((r) => ({ t: r.textContent, d: Math.abs(centre(r) - mid) }))
        .sort((a, b) => a.d - b.d)[0];
      window.seen.push({ t: performance.now(), d: at ? Math.round(at.d) : -1 });
      if (window.lifted !== undefined && w.dataset.row !== String(b)) window.settled = true;
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }, before);
  // The flick's own clock: a finger moving 20 px every 8 ms and lifting 8 ms
  // after its last move, however late a loaded machine delivers the events.
  const cdp = await page.context().newCDPSession(page);
  const t0 = Date.now() / 1000;
  const touch = (type, i, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points, timestamp: t0 + i * 0.008 });
  await touch('touchStart', 0, [{ x, y, id: 3 }]);
  for (let i = 1; i <= 4; ++i) await touch('touchMove', i, [{ x, y: y - i * 20, id: 3 }]);
  await touch('touchEnd', 5, []);
  await cdp.detach();
  await page.waitForFunction(() => window.settled, null, { timeout: 10000 });
  const after = Number(await wheel.getAttribute('data-row'));
  // The finger dragged 80 px up (nearly two rows of 36 points at 1.22 px a point) and flicked on.
  assert.ok(after > before + 2, `from row ${before} to ${after}`);
  // After the finger lifted, a frame drew the wheel between rows on its way
  // to the row it settled on; a wheel that jumped there draws none.
  const seen = await page.evaluate(() => window.seen.filter((s) => s.t > window.lifted).map((s) => s.d));
  const between = seen.filter((d) => d > 2).length;
  assert.ok(between >= 1, `off-centre frames after the lift: ${seen.join(',')}`);
  assert.equal(seen[seen.length - 1], 0, 'it settles on a row');
  assert.deepEqual(problems, []);
});
