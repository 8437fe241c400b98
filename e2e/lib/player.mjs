// What a player does with Tilewise in the browser, as steps the tests share:
// open the app, choose players, tap fans, answer alerts, swipe rows, type
// names, and read the totals off the wheels the way a screen reader does.
//
// A test holds the app in one of two ways, and each step takes either as its
// first argument. A test written once for every engine in engines.mjs holds a
// tab (that file's small surface) and finds what is on screen by a query, the
// way a player sees it: by its text, not under a screen laid over it nor under
// an alert, and not covered by anything. A test of Chromium alone holds a
// Playwright page and finds what is on screen by a locator.
import { test } from 'node:test';
import { mkdir, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { serve, launch, phone, watch } from './harness.mjs';
import { serveLikeProduction } from './host.mjs';
import {
  openBrowser, installProblemCatcher, saveScreenshot, engineNames, engineMissing, screens,
} from './engines.mjs';

export const outputDir = resolve(new URL('.', import.meta.url).pathname, '../output');
const require = createRequire(import.meta.url);

// A Playwright page has locators; an engine's tab has none.
const isPage = (app) => typeof app.locator === 'function';
// A query is made from its parts alone; a locator starts from its page.
const isQuery = (first) => typeof first !== 'object';

// ---- Opening the app

// The screen each test runs at in WebKit, for session() to open.
const screenOf = new WeakMap();

// One test, run once in each engine: in WebKit at both portrait phones, and
// with `landscape` also on a phone turned on its side.
export function everywhere(title, fn, { landscape = false } = {}) {
  for (const engine of engineNames) {
    const skip = engineMissing(engine) || false;
    if (engine !== 'webkit') {
      test(`${engine}: ${title}`, { skip }, (t) => fn(t, engine));
      continue;
    }
    for (const screen of [screens.tall, screens.small, ...(landscape ? [screens.landscape] : [])]) {
      test(`${engine} ${screen.name}: ${title}`, { skip }, (t) => { screenOf.set(t, screen); return fn(t, engine); });
    }
  }
}

// A fresh browser, and so a fresh profile, for one test, with the bundle
// served. In an engine the bundle is served as `make run` serves it; without
// one the test runs in Playwright's Chromium against a plain server.
export async function session(t, engine) {
  if (engine === undefined) {
    const server = await serve();
    const browser = await launch();
    t.after(async () => { await browser.close(); await server.close(); });
    return { server, browser };
  }
  const server = await serveLikeProduction();
  t.after(() => server.close());
  const browser = await openBrowser(t, engine, screenOf.get(t));
  return { server, browser };
}

export async function newPhone(browser) {
  return browser.newContext(phone);
}

async function shown(tab) {
  await waitFor(tab, () => document.documentElement.hasAttribute('data-shown'), [], 15000);
  await installProblemCatcher(tab);
}

// In an engine's browser, a new tab with the app. In a Playwright context, a
// new page and the problems it reports: `beforeLoad(page)` runs before the
// first load, to listen from its start.
export async function openApp(browser, url, { beforeLoad } = {}) {
  if (typeof browser.newTab === 'function') {
    const tab = await browser.newTab();
    await tab.goto(url);
    await shown(tab);
    return tab;
  }
  const page = await browser.newPage();
  const problems = watch(page);
  if (beforeLoad) beforeLoad(page);
  await page.goto(url);
  await page.waitForSelector('html[data-shown]', { timeout: 15000 });
  return { page, problems };
}

// On a page, a reload that meets the page's own step back through history
// (an alert's entry, dropped once the frame that closed it has painted) is
// cancelled by the browser, and the page it was to replace stays; the player
// reloads again.
export async function reload(app) {
  if (!isPage(app)) {
    await app.reload();
    await shown(app);
    return;
  }
  const page = app;
  const document = () => page.evaluate(() => performance.timeOrigin);
  const before = await document();
  try {
    await page.reload();
  } catch (e) {
    if (!/ERR_ABORTED/.test(e.message) || (await document().catch(() => null)) !== before) throw e;
    await page.reload();
  }
  await page.waitForSelector('html[data-shown]', { timeout: 15000 });
}

// ---- Waiting

// Polls a function in the page until it returns something truthy.
export async function waitFor(tab, fn, args = [], timeout = 10000, what = String(fn)) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await tab.evaluate(fn, ...args).catch(() => null);
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Reads a value until it equals the expected one (an engine may finish
// handling a tap a moment after the driver says it was sent), then returns it
// for the test to compare.
export async function settled(read, expected, timeout = 5000) {
  const until = Date.now() + timeout;
  const want = JSON.stringify(expected);
  for (;;) {
    const value = await read();
    if (JSON.stringify(value) === want || Date.now() > until) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Waits until every sync requested so far has finished well.
export async function synced(app) {
  if (!isPage(app)) {
    return waitFor(app, () => {
      const root = document.documentElement;
      return root.dataset.sync === 'done' && root.dataset.synced === root.dataset.syncRequested;
    }, [], 10000, 'the store synced');
  }
  await app.waitForFunction(() => {
    const root = document.documentElement;
    return root.dataset.sync === 'done' && root.dataset.synced === root.dataset.syncRequested;
  }, null, { timeout: 10000 });
}

// ---- Finding what is on screen

// Runs in the page: the centre of the first element of a query that a
// player could touch right now, or null.
const locate = (q) => {
  let scope = document;
  if (q.modal) {
    // A finger answers an alert only once it is shown in full.
    const layers = document.querySelectorAll('.modal[data-ready]:not([data-covered]) [role="alertdialog"], .modal[data-ready]:not([data-covered]) [role="dialog"]');
    scope = layers[layers.length - 1];
    if (!scope) return null;
  }
  const name = (el) => (el.getAttribute('aria-label') || el.innerText || '').trim();
  let els = Array.from(scope.querySelectorAll(q.css)).filter((el) => !el.closest('[data-covered]'));
  if (q.name !== undefined) els = els.filter((el) => name(el) === q.name);
  const el = els[q.index || 0];
  if (!el) return null;
  el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const r = el.getBoundingClientRect();
  if (r.width < 1 || r.height < 1) return null;
  const x = r.left + r.width / 2, y = r.top + r.height / 2;
  const hit = document.elementFromPoint(x, y);
  if (!hit || !el.contains(hit)) return null;
  return { x, y, left: r.left, top: r.top, width: r.width, height: r.height };
};

export const where = (tab, q, timeout = 10000) => waitFor(tab, locate, [q], timeout, JSON.stringify(q));

export async function tap(tab, q) {
  const at = await where(tab, q);
  await tab.tap(at.x, at.y);
}

// What a player can reach on a page: not in a view that the app marked
// covered (a screen laid over it), nor under an alert.
const live = ':not([data-covered]):not([data-covered] *)';

// outlet(name) is a query; outlet(page, name) a locator. So are tagged and
// button.
export const outlet = (page, name) => isQuery(page)
  ? { css: `[data-outlet="${page}"]` }
  : page.locator(`[data-outlet="${name}"]${live}`);
export const tagged = (page, tag) => isQuery(page)
  ? { css: `.window [data-tag="${page}"]` }
  : page.locator(`.window [data-tag="${tag}"]${live}`);
export const button = (page, title) => isQuery(page)
  ? { css: '.window .button', name: page }
  : page.getByRole('button', { name: title, exact: true }).and(page.locator(`.window .button${live}`));
export const segment = (outletName, title) => ({ css: `[data-outlet="${outletName}"] [role="radio"]`, name: title });
export const modalButton = (title) => ({ modal: true, css: 'button', name: title });
export const row = (index) => ({ css: '.cell', index });

export function modal(page) {
  return page.locator('.modal:not([data-covered]) [role="alertdialog"], .modal:not([data-covered]) [role="dialog"]').last();
}

// The top alert or sheet once it takes a finger's answer: shown in full and
// up long enough to be read. A tap that begins earlier does nothing in it.
export function answerable(page) {
  return page.locator('.modal[data-ready]:not([data-covered]) [role="alertdialog"], .modal[data-ready]:not([data-covered]) [role="dialog"]').last();
}

// ---- Playing

// A segment by its title, within the segmented control of that outlet.
export async function choose(app, outletName, title) {
  if (!isPage(app)) return tap(app, segment(outletName, title));
  await outlet(app, outletName).getByRole('radio', { name: title, exact: true }).tap();
}

export async function tapFan(app, fan) {
  if (!isPage(app)) return tap(app, tagged(fan));
  await tagged(app, fan).tap();
}

export async function answer(app, buttonTitle) {
  if (!isPage(app)) return tap(app, modalButton(buttonTitle));
  await answerable(app).getByRole('button', { name: buttonTitle, exact: true }).tap();
}

export async function playHand(app, { winner, loser, fan }) {
  await choose(app, 'segName', winner);
  await choose(app, 'segNameLoser', loser);
  await tapFan(app, fan);
  await answer(app, '確定');
}

// The menu's 重置, confirmed: the game ends and a new one starts.
export async function resetGame(page) {
  await outlet(page, 'btnMenu').tap();
  await answer(page, '重置');
  await answer(page, '是');
}

export async function openSettings(page) {
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
}

// The four names typed in the settings and kept; back on the counter once
// the 食糊 row reads the last of them.
export async function namePlayers(page, names) {
  await openSettings(page);
  for (let i = 0; i < 4; ++i) await outlet(page, `txtName${i}`).fill(names[i]);
  await button(page, '確定').tap();
  await outlet(page, 'segName').getByRole('radio', { name: names[3], exact: true }).waitFor();
}

// Empties a text field the way a player does, then types a name into it.
export async function typeInto(tab, q, value) {
  await tap(tab, q);
  await tab.press('SelectAll');
  await tab.press('Backspace');
  await tab.type(value);
}

// ---- Fingers and mice

// Waits until a finger could touch the element: nothing (an alert still
// fading away) lies over it. Raw touch and mouse events do not wait.
async function reachable(locator) {
  await locator.hover({ trial: true });
}

// A finger (or a mouse, where the engine has no touch) dragging leftwards
// along what a query finds, or along a page's locator as CDP touch events
// (the page sees touch and pointer events, as on a phone), and resting
// before it lifts, so the swipe ends without a fling.
export async function swipeLeft(app, found) {
  if (!isPage(app)) {
    const at = await where(app, found);
    const start = at.left + at.width - 20;
    const points = [];
    for (let i = 0; i <= 6; ++i) points.push([start - i * 25, at.y]);
    await app.drag(points);
    return;
  }
  const page = app, locator = found;
  await reachable(locator);
  const box = await locator.boundingBox();
  const y = box.y + box.height / 2;
  const cdp = await page.context().newCDPSession(page);
  const at = (x) => [{ x, y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(box.x + box.width - 20) });
  for (let i = 1; i <= 6; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(box.x + box.width - 20 - i * 25) });
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(100);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// A finger turning a wheel: it drags by dy pixels, rests, and lifts.
export async function dragWheel(page, component, dy) {
  const wheel = outlet(page, 'pickerView').locator('[role="spinbutton"]').nth(component);
  await reachable(wheel);
  const box = await wheel.boundingBox();
  const x = box.x + box.width / 2, y = box.y + box.height / 2;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 2 }] });
  for (let i = 1; i <= 8; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y + (dy * i) / 8, id: 2 }] });
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(120);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// The same swipe with a mouse, as on a desktop.
export async function dragLeft(page, locator) {
  await reachable(locator);
  const box = await locator.boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width - 20, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width - 170, y, { steps: 6 });
  await page.mouse.up();
}

// ---- Reading the screen

// The totals as the wheels tell a screen reader.
export async function totals(app) {
  if (!isPage(app)) {
    return app.evaluate(() => Array.from(
      document.querySelectorAll('[data-outlet="pickerView"] [role="spinbutton"]'),
      (w) => Number(w.getAttribute('aria-valuenow'))));
  }
  return app.locator('[data-outlet="pickerView"] [role="spinbutton"]').evaluateAll(
    (wheels) => wheels.map((w) => Number(w.getAttribute('aria-valuenow'))));
}

export const settledTotals = (tab, expected) => settled(() => totals(tab), expected);

// What the player reads: an element's text as laid out, or the top alert's.
export const text = (tab, css, index = 0) => tab.evaluate((c, i) => {
  const el = Array.from(document.querySelectorAll(c)).filter((e) => !e.closest('[data-covered]'))[i];
  return el ? el.innerText.trim() : null;
}, css, index);

export const modalText = (tab) => tab.evaluate(() => {
  const layers = document.querySelectorAll('.modal:not([data-covered]) [role="alertdialog"], .modal:not([data-covered]) [role="dialog"]');
  const top = layers[layers.length - 1];
  return top ? top.innerText.trim() : null;
});

export const count = (tab, css) => tab.evaluate((c) => document.querySelectorAll(c).length, css);

export const dataset = (tab) => tab.evaluate(() => ({ ...document.documentElement.dataset }));

export const problems = (tab) => tab.problems();

// An engine's tab goes under its engine's folder of the output; a page's
// straight into the output.
export async function screenshot(app, name) {
  if (!isPage(app)) return saveScreenshot(app, name);
  await mkdir(outputDir, { recursive: true });
  await app.screenshot({ path: resolve(outputDir, `${name}.png`) });
}

// axe-core's serious and critical findings on the page as it stands.
export async function accessibilityProblems(page) {
  return (await axeViolations(page))
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Every axe-core finding, of any impact, once the page has stopped fading.
export async function everyAccessibilityProblem(page) {
  return (await axeViolations(page)).map((v) =>
    `${v.id} (${v.impact}): ${v.nodes.map((n) => `${n.target.join(' ')} ${n.failureSummary || ''}`).join('; ')}`);
}

// A layer half faded in would be judged on a colour the player never rests on.
async function axeViolations(page) {
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  const source = await readFile(require.resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(source);
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations;
}
