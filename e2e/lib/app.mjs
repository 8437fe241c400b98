// What a player does with Tilewise in the browser, as steps the tests share:
// open the app, choose players, tap fans, answer alerts, swipe rows, and read
// the totals off the wheels the way a screen reader does.
import { mkdir, readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { serve, launch, phone, watch } from './harness.mjs';

export const outputDir = resolve(new URL('.', import.meta.url).pathname, '../output');
const require = createRequire(import.meta.url);

// A fresh browser (and so a fresh profile) per test, with the bundle served.
export async function session(t) {
  const server = await serve();
  const browser = await launch();
  t.after(async () => { await browser.close(); await server.close(); });
  return { server, browser };
}

export async function newPhone(browser) {
  return browser.newContext(phone);
}

// `beforeLoad(page)` runs before the first load, to listen from its start.
export async function openApp(context, url, { beforeLoad } = {}) {
  const page = await context.newPage();
  const problems = watch(page);
  if (beforeLoad) beforeLoad(page);
  await page.goto(url);
  await page.waitForSelector('html[data-shown]', { timeout: 15000 });
  return { page, problems };
}

// A reload that meets the page's own step back through history (an alert's
// entry, dropped once the frame that closed it has painted) is cancelled by
// the browser, and the page it was to replace stays; the player reloads again.
export async function reload(page) {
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

// What a player can reach: not in a view that the app marked covered (a
// screen laid over it), nor under an alert.
const live = ':not([data-covered]):not([data-covered] *)';
export const outlet = (page, name) => page.locator(`[data-outlet="${name}"]${live}`);
export const tagged = (page, tag) => page.locator(`.window [data-tag="${tag}"]${live}`);
export const button = (page, title) =>
  page.getByRole('button', { name: title, exact: true }).and(page.locator(`.window .button${live}`));

export async function totals(page) {
  return page.locator('[data-outlet="pickerView"] [role="spinbutton"]').evaluateAll(
    (wheels) => wheels.map((w) => Number(w.getAttribute('aria-valuenow'))));
}

// A segment by its title, within the segmented control of that outlet.
export async function choose(page, outletName, title) {
  await outlet(page, outletName).getByRole('radio', { name: title, exact: true }).tap();
}

export async function tapFan(page, fan) {
  await tagged(page, fan).tap();
}

export function modal(page) {
  return page.locator('.modal:not([data-covered]) [role="alertdialog"], .modal:not([data-covered]) [role="dialog"]').last();
}

// The top alert or sheet once it takes a finger's answer: shown in full and
// up long enough to be read. A tap that begins earlier does nothing in it.
export function answerable(page) {
  return page.locator('.modal[data-ready]:not([data-covered]) [role="alertdialog"], .modal[data-ready]:not([data-covered]) [role="dialog"]').last();
}

export async function answer(page, buttonTitle) {
  await answerable(page).getByRole('button', { name: buttonTitle, exact: true }).tap();
}

// Waits until every sync requested so far has finished well.
export async function synced(page) {
  await page.waitForFunction(() => {
    const root = document.documentElement;
    return root.dataset.sync === 'done' && root.dataset.synced === root.dataset.syncRequested;
  }, null, { timeout: 10000 });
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

export async function playHand(page, { winner, loser, fan }) {
  await choose(page, 'segName', winner);
  await choose(page, 'segNameLoser', loser);
  await tapFan(page, fan);
  await answer(page, '確定');
}

// Waits until a finger could touch the element: nothing (an alert still
// fading away) lies over it. Raw touch and mouse events do not wait.
async function reachable(locator) {
  await locator.hover({ trial: true });
}

// A finger dragging leftwards along an element, as CDP touch events: the
// page sees touch and pointer events, as on a phone.
export async function swipeLeft(page, locator) {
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
  // The finger rests before it lifts, so the swipe ends without a fling.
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

// The same with a mouse, as on a desktop.
export async function dragLeft(page, locator) {
  await reachable(locator);
  const box = await locator.boundingBox();
  const y = box.y + box.height / 2;
  await page.mouse.move(box.x + box.width - 20, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width - 170, y, { steps: 6 });
  await page.mouse.up();
}

export async function screenshot(page, name) {
  await mkdir(outputDir, { recursive: true });
  await page.screenshot({ path: resolve(outputDir, `${name}.png`) });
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

