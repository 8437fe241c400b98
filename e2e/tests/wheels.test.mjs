import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, phone, watch } from '../lib/harness.mjs';

// Runs before the page's scripts: every call the page makes into the wasm is
// counted, each outermost call (an event's entry) with the calls made while
// it runs (the page drawing the batch it handed over).
function countCalls() {
  const calls = (window.__wasmCalls = []);
  let depth = 0;
  const wrap = (instance) => {
    const exports = {};
    for (const [name, value] of Object.entries(instance.exports)) {
      exports[name] = typeof value !== 'function' ? value : function (...args) {
        if (depth === 0) calls.push({ nested: 0 });
        else calls[calls.length - 1].nested++;
        ++depth;
        try { return value.apply(this, args); } finally { --depth; }
      };
    }
    return { exports };
  };
  const real = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...args) {
    return real.apply(this, args).then((result) =>
      result instanceof WebAssembly.Instance ? wrap(result) : { ...result, instance: wrap(result.instance) });
  };
}

const live = ':not([data-covered]):not([data-covered] *)';
const wheels = (page) => page.locator(`[data-outlet="pickerView"]${live} [role="spinbutton"]`);

async function open(t) {
  const server = await serve();
  const browser = await launch();
  t.after(async () => { await browser.close(); await server.close(); });
  const page = await (await browser.newContext(phone)).newPage();
  const problems = watch(page);
  await page.addInitScript(countCalls);
  await page.goto(server.url);
  await page.waitForSelector('html[data-shown]', { timeout: 15000 });
  return { page, problems };
}

// Every row a wheel draws, by the row it stands for, beside the total that
// row must read: rows run down one point apart from the selected one.
async function rowsOf(page, component) {
  return wheels(page).nth(component).evaluate((w) => {
    const total = Number(w.getAttribute('aria-valuenow')), selected = Number(w.dataset.row);
    return Array.from(w.querySelectorAll('.row')).map((r) => ({
      row: r.twRow, shown: r.textContent, expected: String(total + selected - r.twRow),
    }));
  });
}

async function everyRowReadsItsTotal(page, where) {
  for (let c = 0; c < 4; ++c) {
    const rows = await rowsOf(page, c);
    assert.ok(rows.length >= 7, `${where}: wheel ${c} draws the rows in sight (${rows.length})`);
    for (const r of rows) assert.equal(r.shown, r.expected, `${where}: wheel ${c} row ${r.row}`);
  }
}

test('a 確定 draws the wheels from its batch, and a wheel dragged past it asks for the rows it reaches', async (t) => {
  const { page, problems } = await open(t);
  await page.locator(`[data-outlet="segName"]${live}`).getByRole('radio', { name: '玩家甲', exact: true }).tap();
  await page.locator(`[data-outlet="segNameLoser"]${live}`).getByRole('radio', { name: '玩家乙', exact: true }).tap();
  await page.locator(`.window [data-tag="3"]${live}`).tap();
  const ok = page.locator('.modal[data-ready]:not([data-covered])').getByRole('button', { name: '確定', exact: true });
  await ok.waitFor();
  const before = await page.evaluate(() => window.__wasmCalls.length);
  await ok.tap();
  // 3 fan: 8 points from the discarder.
  await page.waitForFunction(() => Array.from(document.querySelectorAll('[data-outlet="pickerView"] [role="spinbutton"]'))
    .map((w) => w.getAttribute('aria-valuenow')).join() === '8,-8,0,0');
  await page.waitForFunction(() => !document.querySelector('.modal'));
  const events = await page.evaluate((n) => window.__wasmCalls.slice(n), before);
  // The event that stored the hand and redrew four wheels: the page drew
  // them without asking for a title.
  const busiest = Math.max(...events.map((e) => e.nested));
  assert.ok(events.length >= 1, 'the tap reached the wasm');
  assert.ok(busiest < 8, `calls into the wasm while the 確定 was handled: ${busiest}`);
  await everyRowReadsItsTotal(page, 'after a hand');

  // A finger holds wheel 1 twelve rows further down than the batch's rows.
  const box = await wheels(page).nth(1).boundingBox();
  const x = box.x + box.width / 2, y = box.y + box.height - 4;
  const cdp = await page.context().newCDPSession(page);
  const asked = await page.evaluate(() => window.__wasmCalls.length);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 3 }] });
  for (let i = 1; i <= 12; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y: y - i * 36, id: 3 }] });
    await page.waitForTimeout(16);
  }
  const held = await rowsOf(page, 1);
  const selected = Number(await wheels(page).nth(1).getAttribute('data-row'));
  const beyond = held.filter((r) => r.row > selected + 8);
  assert.ok(beyond.length >= 3, `rows past the batch's in sight: ${JSON.stringify(held.map((r) => r.row))}`);
  for (const r of held) assert.equal(r.shown, r.expected, `held: row ${r.row}`);
  assert.ok(await page.evaluate((n) => window.__wasmCalls.length - n, asked) >= beyond.length,
    'the rows past the batch were asked of the wasm');
  // Back where it came down: the finger turned nothing.
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 3 }] });
  await page.waitForTimeout(120);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  await page.waitForFunction(() => document.querySelectorAll('[data-outlet="pickerView"] [role="spinbutton"]')[1]
    .getAttribute('aria-valuenow') === '-8');
  await everyRowReadsItsTotal(page, 'after the drag');
  assert.deepEqual(problems, []);
});
