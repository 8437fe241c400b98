import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, watch } from '../lib/harness.mjs';
import { outlet, button, choose, tapFan, answer, playHand, swipeLeft, screenshot } from '../lib/player.mjs';

const sizes = [[320, 568], [375, 667], [390, 844], [412, 915], [844, 390]];

// Every control a finger can act on in what is shown now, each measured the
// way a finger finds it: brought on screen by the page's own scrolling,
// then probed with elementFromPoint outwards from its centre until the
// point lands on something else. A side that stops at another control (or
// at the viewport's edge) is bounded by it.
async function measureTargets(page) {
  return page.evaluate(() => {
    const live = (el) => !el.closest('[data-covered]') && !el.closest('.leaving') && el.getClientRects().length > 0;
    const layer = Array.from(document.querySelectorAll('.modal:not(.leaving)')).filter(live).pop();
    const targets = layer
      ? Array.from(layer.querySelectorAll('.mb'))
      : Array.from(document.querySelectorAll(
        '.window .v.button, .window .v.switch, .window .v.field, .window .segments .sg, .window .cell, .window .del'))
        .filter((el) => live(el) && !el.disabled);
    const controls = '.mb, .v.button, .v.switch, .v.field, .v.segments, .cell, .del, .wheel, .v.table';
    const nearestSegment = (view, x) => Array.from(view.querySelectorAll(':scope > .sg')).reduce((best, sg) => {
      const r = sg.getBoundingClientRect();
      const d = x < r.left ? r.left - x : x > r.right ? x - r.right : 0;
      return !best || d < best.d ? { sg, d } : best;
    }, null).sg;
    // What a finger landing on `el` acts on: a pad stands for its view, and
    // on a segmented control's border or pad the segment nearest the point.
    const owner = (el, x) => {
      if (!el) return null;
      const pad = el.closest('.pad');
      const view = pad ? pad.twFor : el.closest('.sg') || el.closest(controls);
      return view && view.classList.contains('segments') ? nearestSegment(view, x) : view;
    };
    const at = (x, y) => (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight ? 'edge' : owner(document.elementFromPoint(x, y), x));
    const name = (el) => (el === 'edge' ? 'edge' : !el ? null
      : (el.querySelector('.tn') || el).textContent.trim() || el.getAttribute('aria-label') || el.dataset.outlet || el.className);
    const others = Array.from(document.querySelectorAll(controls)).filter(live);
    // Half the gap to the nearest other control on that side within the
    // band the target's view (a segment's whole control) would take at 44
    // px: as far as the target may grow there.
    const room = (t, r, side) => {
      const across = side === 'left' || side === 'right';
      const b = (t.classList.contains('sg') ? t.parentElement : t).getBoundingClientRect();
      const c = across ? b.top + b.height / 2 : b.left + b.width / 2;
      const lo = Math.min(across ? b.top : b.left, c - 22), hi = Math.max(across ? b.bottom : b.right, c + 22);
      let gap = Infinity;
      for (const o of others) {
        if (o === t || o.contains(t) || t.contains(o)) continue;
        const q = o.getBoundingClientRect();
        const overlaps = across ? q.bottom > lo && q.top < hi : q.right > lo && q.left < hi;
        if (!overlaps) continue;
        const g = side === 'left' ? r.left - q.right : side === 'right' ? q.left - r.right
          : side === 'up' ? r.top - q.bottom : q.top - r.bottom;
        if (g >= -0.5) gap = Math.min(gap, Math.max(0, g));
      }
      return gap / 2;
    };
    return targets.map((t) => {
      // A player scrolls until the whole target is in sight, its pad too.
      const padOf = (t.classList.contains('sg') ? t.parentElement : t).twPad;
      (padOf || t).scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = t.getBoundingClientRect();
      const cx = r.left + r.width / 2, cy = r.top + r.height / 2;
      const reachable = at(cx, cy) === t;
      const reach = (dx, dy) => {
        let d = 0;
        while (d < 200 && at(cx + dx * (d + 0.5), cy + dy * (d + 0.5)) === t) d += 0.5;
        return { d, beyond: at(cx + dx * (d + 0.5), cy + dy * (d + 0.5)) };
      };
      const left = reach(-1, 0), right = reach(1, 0), up = reach(0, -1), down = reach(0, 1);
      // A side stops at the viewport's edge, at another control, at the
      // edge of the view the control lies in (a scrolled screen's foot), or
      // where it has taken its half of the gap to the nearest one.
      const view = t.classList.contains('sg') ? t.parentElement : t;
      const holder = view.parentElement && view.parentElement.closest('.v');
      const outside = (s, dx, dy) => {
        if (!holder) return false;
        const h = holder.getBoundingClientRect(), x = cx + dx * (s.d + 0.5), y = cy + dy * (s.d + 0.5);
        return x < h.left || x >= h.right || y < h.top || y >= h.bottom;
      };
      const dirs = { left: [-1, 0], right: [1, 0], up: [0, -1], down: [0, 1] };
      const stopped = (s, extent, side) => s.beyond === 'edge' || (s.beyond && s.beyond !== t)
        || outside(s, ...dirs[side]) || s.d - extent / 2 >= room(t, r, side) - 1;
      const bounded = (a, b, extent, sides) => stopped(a, extent, sides[0]) || stopped(b, extent, sides[1]);
      return {
        name: name(t),
        reachable,
        width: left.d + right.d,
        height: up.d + down.d,
        boundedAcross: bounded(left, right, r.width, ['left', 'right']),
        boundedDown: bounded(up, down, r.height, ['up', 'down']),
        beyond: [left, right, up, down].map((s) => name(s.beyond)),
      };
    });
  });
}

// The faults of the screen shown: a control no finger reaches, or a target
// short of 44 px on an axis where nothing stops it from growing.
async function faults(page, screen) {
  const found = [];
  await page.waitForFunction(() => !document.querySelector('.modal.leaving'));
  const targets = await measureTargets(page);
  assert.ok(targets.length > 0, `${screen}: no controls found`);
  for (const t of targets) {
    if (!t.reachable) found.push(`${screen}: ${t.name} cannot be reached`);
    // The probe steps half a pixel at a time from the centre.
    if (t.width < 43 && !t.boundedAcross) found.push(`${screen}: ${t.name} ${t.width} px wide, beyond ${t.beyond}`);
    if (t.height < 43 && !t.boundedDown) found.push(`${screen}: ${t.name} ${t.height} px high, beyond ${t.beyond}`);
  }
  return found;
}

const shownModal = (page) => page.locator('.modal:not(.leaving):not([data-covered])');

async function goBack(page) {
  await page.goBack();
  await page.waitForFunction(() => !document.querySelector('.modal.leaving'));
}

for (const [width, height] of sizes) {
  test(`at ${width}x${height} every control of every screen is reachable and at least 44 px or bounded by its neighbours, and Back closes each screen`, async (t) => {
    const server = await serve();
    const browser = await launch();
    t.after(async () => { await browser.close(); await server.close(); });
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK' });
    const page = await context.newPage();
    const problems = watch(page);
    await page.goto(server.url);
    await page.waitForSelector('html[data-shown]', { timeout: 15000 });
    const found = [];
    const size = `${width}x${height}`;
    const listShown = () => button(page, '往績').isVisible();

    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    found.push(...await faults(page, 'counter'));
    await screenshot(page, `targets-counter-${size}`);

    await outlet(page, 'btnMenu').tap();
    found.push(...await faults(page, 'menu'));
    await goBack(page);
    assert.equal(await shownModal(page).count(), 0, `${size}: Back closes the menu`);

    await choose(page, 'segName', '玩家乙');
    await choose(page, 'segNameLoser', '玩家丙');
    await tapFan(page, 5);
    found.push(...await faults(page, 'hand alert'));
    await goBack(page);
    assert.equal(await shownModal(page).count(), 0, `${size}: Back closes the hand's alert`);

    await outlet(page, 'btnRecord').tap();
    found.push(...await faults(page, 'record list'));
    await swipeLeft(page, page.locator('.cell').first());
    found.push(...await faults(page, 'record list with 更正'));
    await page.locator('.del').tap();
    found.push(...await faults(page, 'editor'));
    await goBack(page);
    assert.ok(await listShown(), `${size}: Back from the editor shows the list`);
    for (const title of ['結算', '圖表', '統計', '往績']) {
      await button(page, title).tap();
      found.push(...await faults(page, title));
      await goBack(page);
      assert.ok(await listShown(), `${size}: Back from ${title} shows the list`);
    }
    await goBack(page);
    assert.ok(await outlet(page, 'btnRecord').isVisible(), `${size}: Back from the list shows the counter`);

    await outlet(page, 'btnMenu').tap();
    await answer(page, '設定');
    found.push(...await faults(page, 'settings'));
    await outlet(page, 'btnRules').tap();
    found.push(...await faults(page, 'rules'));
    await screenshot(page, `targets-rules-${size}`);
    await goBack(page);
    await goBack(page);
    assert.ok(await outlet(page, 'btnRecord').isVisible(), `${size}: Back from the settings shows the counter`);
    assert.equal(page.url(), server.url);

    assert.deepEqual(found, []);
    assert.deepEqual(problems, []);
  });
}
