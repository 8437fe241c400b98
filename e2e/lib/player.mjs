// What a player does with Tilewise, written once for every engine in
// engines.mjs: find what is on screen the way a player sees it (by its text,
// not under a screen laid over it nor under an alert, and not covered by
// anything), tap it, swipe it, type into it, and read what the screen shows.
import { test } from 'node:test';
import { serveLikeProduction } from './host.mjs';
import {
  openBrowser, installProblemCatcher, saveScreenshot, engineNames, engineMissing, screens,
} from './engines.mjs';

export { saveScreenshot as screenshot };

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

// The bundle served as `make run` serves it, and a fresh browser, for one
// test in one engine.
export async function session(t, engine) {
  const server = await serveLikeProduction();
  t.after(() => server.close());
  const browser = await openBrowser(t, engine, screenOf.get(t));
  return { server, browser };
}

async function shown(tab) {
  await waitFor(tab, () => document.documentElement.hasAttribute('data-shown'), [], 15000);
  await installProblemCatcher(tab);
}

export async function openApp(browser, url) {
  const tab = await browser.newTab();
  await tab.goto(url);
  await shown(tab);
  return tab;
}

export async function reload(tab) {
  await tab.reload();
  await shown(tab);
}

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

export const outlet = (name) => ({ css: `[data-outlet="${name}"]` });
export const tagged = (tag) => ({ css: `.window [data-tag="${tag}"]` });
export const button = (title) => ({ css: '.window .button', name: title });
export const segment = (outletName, title) => ({ css: `[data-outlet="${outletName}"] [role="radio"]`, name: title });
export const modalButton = (title) => ({ modal: true, css: 'button', name: title });
export const row = (index) => ({ css: '.cell', index });

export const choose = (tab, outletName, title) => tap(tab, segment(outletName, title));
export const tapFan = (tab, fan) => tap(tab, tagged(fan));
export const answer = (tab, title) => tap(tab, modalButton(title));

export async function playHand(tab, { winner, loser, fan }) {
  await choose(tab, 'segName', winner);
  await choose(tab, 'segNameLoser', loser);
  await tapFan(tab, fan);
  await answer(tab, '確定');
}

// The totals as the wheels tell a screen reader.
export const totals = (tab) => tab.evaluate(() => Array.from(
  document.querySelectorAll('[data-outlet="pickerView"] [role="spinbutton"]'),
  (w) => Number(w.getAttribute('aria-valuenow'))));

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

// Waits until every sync requested so far has finished well.
export const synced = (tab) => waitFor(tab, () => {
  const root = document.documentElement;
  return root.dataset.sync === 'done' && root.dataset.synced === root.dataset.syncRequested;
}, [], 10000, 'the store synced');

// A finger (or a mouse, where the engine has no touch) dragging leftwards
// along an element and resting before it lifts, so the swipe ends without a
// fling.
export async function swipeLeft(tab, q) {
  const at = await where(tab, q);
  const start = at.left + at.width - 20;
  const points = [];
  for (let i = 0; i <= 6; ++i) points.push([start - i * 25, at.y]);
  await tab.drag(points);
}

// Empties a text field the way a player does, then types a name into it.
export async function typeInto(tab, q, value) {
  await tap(tab, q);
  await tab.press('SelectAll');
  await tab.press('Backspace');
  await tab.type(value);
}

export const problems = (tab) => tab.problems();
