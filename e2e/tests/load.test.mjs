import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, newPhone, openApp, totals, screenshot, accessibilityProblems } from '../lib/app.mjs';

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
