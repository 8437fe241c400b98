import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, newPhone, openApp, totals, screenshot, accessibilityProblems } from '../lib/player.mjs';
import { phone } from '../lib/harness.mjs';

test('the counter screen loads offline-ready, on its own origin only, with the device kept awake', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const foreign = [];
  await context.route('**/*', (route) => {
    if (!route.request().url().startsWith(server.url)) { foreign.push(route.request().url()); return route.abort(); }
    return route.continue();
  });
  const { page, problems } = await openApp(context, server.url);

  assert.deepEqual(await totals(page), [0, 0, 0, 0]);
  const root = await page.evaluate(() => ({ ...document.documentElement.dataset }));
  assert.equal(root.store, 'loaded');
  assert.equal(root.wakeLock, 'held');
  const csp = await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute('content');
  assert.match(csp, /script-src 'self' 'wasm-unsafe-eval'/);
  assert.doesNotMatch(csp, /'unsafe-inline'|'unsafe-eval'/);
  // The page's own first script ran under that policy, and the store took
  // its open and its read over.
  assert.deepEqual(await page.evaluate(() => window.tilewiseEarly && [window.tilewiseEarly.open, window.tilewiseEarly.read]), [null, null]);
  await page.waitForFunction(() => navigator.serviceWorker.ready.then(() => true), null, { timeout: 10000 });
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.icons.some((i) => i.sizes === '512x512'));
  // The counter view is 320 px wide and centred.
  const box = await page.locator('.window').boundingBox();
  assert.equal(box.width, 320);

  await screenshot(page, 'counter');
  assert.deepEqual(await accessibilityProblems(page), []);
  assert.deepEqual(foreign, []);
  assert.deepEqual(problems, []);
});

test('a second start comes from the service worker\'s cache with the server gone', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const { page } = await openApp(context, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  // Each build keeps its own cache, named by the build.
  await page.waitForFunction(async () => {
    const name = (await caches.keys()).find((n) => n.startsWith('tilewise-'));
    return !!name && (await (await caches.open(name)).keys()).length >= 10;
  });
  await context.setOffline(true);
  await page.reload();
  await page.waitForSelector('html[data-shown]', { timeout: 15000 });
  assert.deepEqual(await totals(page), [0, 0, 0, 0]);
});

// The page's first script starts compiling the wasm; the app's script
// instantiates what it compiled, or fetches and compiles the wasm itself
// where that script was refused, the browser has no streaming compile, or
// the early compile failed. Each way the counter screen comes up, with the
// wasm fetched once, or twice only when the first answer could not be used,
// and the store's database opened once, by whichever script ran first.
test('the app starts whether or not its wasm was compiled early', async (t) => {
  const { server, browser } = await session(t);
  const cases = [
    { name: 'compiled early', fetches: 1 },
    { name: 'early compile failed', fetches: 2, wrongType: true },
    { name: 'no streaming compile', fetches: 1, init: () => { delete WebAssembly.compileStreaming; } },
    { name: 'early script refused by the policy', fetches: 1, refused: true },
  ];
  for (const c of cases) {
    // No service worker: its install fetches every file too.
    const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
    if (c.init) await context.addInitScript(c.init);
    await context.addInitScript(() => {
      window.__pagesOpens = 0;
      const open = IDBFactory.prototype.open;
      IDBFactory.prototype.open = function (name, ...rest) {
        if (name === 'tilewise-pages') window.__pagesOpens += 1;
        return open.call(this, name, ...rest);
      };
    });
    const wasm = [];
    await context.route('**/*', async (route) => {
      const url = route.request().url();
      if (/\.wasm$/.test(url)) {
        wasm.push(url);
        // An answer streaming compilation refuses.
        if (c.wrongType && wasm.length === 1) {
          const response = await route.fetch();
          return route.fulfill({ response, headers: { ...response.headers(), 'content-type': 'text/plain' } });
        }
      }
      // The page's early script changed by one space: its digest no longer
      // matches the one the page's policy admits.
      if (c.refused && route.request().resourceType() === 'document') {
        const response = await route.fetch();
        const text = await response.text();
        const page = text.replace(/<script>(?=[^<]*tilewiseEarly)/, '<script> ');
        assert.notEqual(page, text, 'the early script is in the page');
        return route.fulfill({ response, body: page });
      }
      return route.continue();
    });
    const { page, problems } = await openApp(context, server.url);
    assert.deepEqual(await totals(page), [0, 0, 0, 0], c.name);
    await assert.doesNotReject(page.locator('[data-outlet="pickerView"] [role="spinbutton"]').first().waitFor({ state: 'visible' }), c.name);
    const root = await page.evaluate(() => ({
      store: document.documentElement.dataset.store, early: typeof window.tilewiseEarly, opens: window.__pagesOpens }));
    assert.equal(root.store, 'loaded', c.name);
    assert.equal(root.opens, 1, `${c.name}: opens of the store's database`);
    assert.equal(root.early, c.refused ? 'undefined' : 'object', c.name);
    assert.equal(wasm.length, c.fetches, `${c.name}: ${wasm.join(', ')}`);
    assert.deepEqual(problems.filter((p) => !(c.refused && /Content Security Policy/.test(p))), [], c.name);
    await context.close();
  }
});

// The app's script and boot.js run as each arrives, and the styles may come
// before or after either: the app starts once both scripts have run and the
// styles are in (it measures text and the safe areas by them), or once the
// page has loaded without them.
test('the app starts whichever of its scripts and styles comes first, and without its styles', async (t) => {
  const { server, browser } = await session(t);
  const late = (ms) => new Promise((ok) => setTimeout(ok, ms));
  const cases = [
    { name: 'the app\'s script last', slow: /\/tilewise\.[0-9a-f]+\.js$/ },
    { name: 'boot.js last', slow: /\/boot\.[0-9a-f]+\.js$/ },
    { name: 'the styles last', slow: /\/styles\.[0-9a-f]+\.css$/ },
    // Refused before boot.js runs: its error has been and gone by then.
    { name: 'no styles', slow: /\/boot\.[0-9a-f]+\.js$/, missing: /\/styles\.[0-9a-f]+\.css$/ },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ ...phone, serviceWorkers: 'block' });
    // Whether the styles were in when the first screen showed.
    await context.addInitScript(() => {
      const set = Element.prototype.setAttribute;
      Element.prototype.setAttribute = function (name, value) {
        if (this === document.documentElement && name === 'data-shown' && !('stylesIn' in window)) {
          const link = document.querySelector('link[rel="stylesheet"]');
          window.stylesIn = !!(link && link.sheet);
        }
        return set.call(this, name, value);
      };
    });
    const seen = [];
    await context.route('**/*', async (route) => {
      const url = route.request().url();
      if (c.missing && c.missing.test(url)) { seen.push('missing'); return route.abort(); }
      if (c.slow.test(url)) { seen.push('slow'); await late(600); }
      return route.continue();
    });
    const { page, problems } = await openApp(context, server.url);
    assert.deepEqual(await totals(page), [0, 0, 0, 0], c.name);
    assert.equal(await page.evaluate(() => document.documentElement.dataset.store), 'loaded', c.name);
    assert.deepEqual(seen, c.missing ? ['missing', 'slow'] : ['slow'], `${c.name}: the routes were met`);
    if (!c.missing) assert.equal(await page.evaluate(() => window.stylesIn), true, `${c.name}: the styles were in when it showed`);
    assert.deepEqual(problems.filter((p) => !(c.missing && /Failed to load resource/.test(p))), [], c.name);
    await context.close();
  }
});
