import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { spawn, execFileSync } from 'node:child_process';
import { cp, mkdtemp, readFile, readdir, rm, stat, appendFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { distDir, chromiumPath, launchArgs, phone } from '../lib/harness.mjs';
import { synced, totals, outlet, tagged, answerable, screenshot } from '../lib/player.mjs';

// The profile's own window has no touch screen: the same hand by mouse.
async function playHand(page, { winner, loser, fan }) {
  await outlet(page, 'segName').getByRole('radio', { name: winner, exact: true }).click();
  await outlet(page, 'segNameLoser').getByRole('radio', { name: loser, exact: true }).click();
  await tagged(page, fan).click();
  await answerable(page).getByRole('button', { name: '確定', exact: true }).click();
}

const stageDir = resolve(distDir, '../stage');
const release = resolve(new URL('.', import.meta.url).pathname, '../../web/tools/release.py');
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml' };

// Build B: the same link with a changed style sheet and boot script, named
// by the real release step.
async function buildB() {
  const dir = await mkdtemp(join(tmpdir(), 'tilewise-b-'));
  await cp(stageDir, join(dir, 'stage'), { recursive: true });
  await appendFile(join(dir, 'stage', 'styles.css'), '\n.build-b { color: #123456; }\n');
  await appendFile(join(dir, 'stage', 'boot.js'), '\n// build B\n');
  execFileSync('python3', [release, join(dir, 'stage'), join(dir, 'dist')]);
  return join(dir, 'dist');
}

// One origin whose files can be switched to another build and slowed down.
async function origin() {
  const state = { root: distDir, delay: 0, served: [] };
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const root = state.root;
    const file = normalize(join(root, path === '/' ? '/index.html' : path));
    try {
      if (!file.startsWith(root) || !(await stat(file)).isFile()) throw new Error('no file');
      const body = await readFile(file);
      if (state.delay) await new Promise((ok) => setTimeout(ok, state.delay));
      state.served.push(path);
      res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream', 'cache-control': 'no-cache' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { state, url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((ok) => { server.closeAllConnections(); server.close(ok); }) };
}

// A browser on a profile of its own that the test can kill outright.
// The whole browser dies, its renderer and helpers too: a helper left
// behind keeps writing into the profile while it is being removed.
function killGroup(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const ended = new Promise((ok) => child.once('exit', ok));
  try { process.kill(-child.pid, 'SIGKILL'); } catch { child.kill('SIGKILL'); }
  return ended;
}

// A helper that was already going away may still hold the folder for a moment.
const removeProfile = (profile) => rm(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });

async function startBrowser(profile) {
  const child = spawn(chromiumPath(), ['--headless=new', '--no-sandbox', '--remote-debugging-port=0', `--user-data-dir=${profile}`, ...launchArgs, 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  const ws = await new Promise((ok, no) => {
    let text = '';
    child.stderr.on('data', (d) => { text += d; const m = text.match(/DevTools listening on (ws:\S+)/); if (m) ok(m[1]); });
    child.on('exit', () => no(new Error('chromium ended: ' + text)));
  });
  const browser = await chromium.connectOverCDP(ws);
  return { browser, context: browser.contexts()[0], kill: () => killGroup(child) };
}

// The hashed files the page loaded (its first script is written into the
// page and has none), and which build each belongs to.
async function buildsOf(page, sets) {
  const names = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1))
    .concat([...document.scripts].filter((s) => s.src).map((s) => new URL(s.src).pathname.slice(1)), [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => new URL(l.href).pathname.slice(1))));
  const hashed = [...new Set(names.filter((n) => /\.[0-9a-f]{12}\.\w+$/.test(n)))];
  assert.ok(hashed.length >= 4, `the page loaded its files: ${hashed}`);
  // Files the two builds share belong to both; a page of one build has
  // every file in that build.
  return new Set(Object.keys(sets).filter((b) => hashed.every((n) => sets[b].has(n))));
}

async function openControlled(context, url) {
  const page = context.pages()[0] || await context.newPage();
  await page.setViewportSize(phone.viewport);
  await page.goto(url);
  await page.waitForSelector('html[data-shown]', { timeout: 20000 });
  return page;
}

test('a new release reaches a returning player whole, even when the browser dies mid-update', async (t) => {
  const distB = await buildB();
  const sets = { A: new Set(await readdir(distDir)), B: new Set(await readdir(distB)) };
  assert.notDeepEqual([...sets.A].sort(), [...sets.B].sort());
  // A failed step must not leave its browser or its server running: the runner would wait on them.
  let run = null;
  let site = null;
  t.after(async () => { if (run) await run.kill(); if (site) await site.close(); });
  for (const killAfter of [1, 3, 6]) {
    const profile = await mkdtemp(join(tmpdir(), 'tilewise-profile-'));
    site = await origin();
    run = await startBrowser(profile);
    let page = await openControlled(run.context, site.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.reload();
    await page.waitForSelector('html[data-shown]');
    assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), 'the page is kept by the worker');
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await synced(page);
    const shown = await totals(page);

    // Build B arrives one slow file at a time; the browser dies meanwhile.
    site.state.root = distB;
    site.state.delay = 150;
    site.state.served = [];
    page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update())).catch(() => {});
    const bNames = [...sets.B].filter((n) => /\.[0-9a-f]{12}\./.test(n)).map((n) => '/' + n);
    while (site.state.served.filter((p) => bNames.includes(p)).length < killAfter)
      await new Promise((ok) => setTimeout(ok, 20));
    await run.kill();
    await site.close();

    // Offline: whatever starts is one build, and the game is there.
    run = await startBrowser(profile);
    page = await openControlled(run.context, site.url);
    const builds = await buildsOf(page, sets);
    assert.equal(builds.size, 1, `killed after ${killAfter} files: one whole build, not ${[...builds]}`);
    assert.deepEqual(await totals(page), shown, `killed after ${killAfter} files`);
    await run.kill();
    await removeProfile(profile);
  }
});

test('a new build waits for the player between hands, then the page runs it whole', async (t) => {
  const distB = await buildB();
  const sets = { A: new Set(await readdir(distDir)), B: new Set(await readdir(distB)) };
  const profile = await mkdtemp(join(tmpdir(), 'tilewise-profile-'));
  const site = await origin();
  const run = await startBrowser(profile);
  t.after(async () => { await run.kill(); await site.close(); await removeProfile(profile); });
  const page = await openControlled(run.context, site.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForSelector('html[data-shown]');
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await synced(page);
  const shown = await totals(page);

  site.state.root = distB;
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
  const offer = page.locator('#update').getByRole('button', { name: '有新版本，重新載入？' });
  await offer.waitFor({ timeout: 20000 });
  assert.deepEqual([...await buildsOf(page, sets)], ['A'], 'still build A until the player agrees');
  await offer.click();
  await page.waitForFunction(() => !document.querySelector('#update') || document.querySelector('#update').hidden, null, { timeout: 20000 });
  await page.waitForSelector('html[data-shown]', { timeout: 20000 });
  assert.deepEqual([...await buildsOf(page, sets)], ['B']);
  assert.deepEqual(await totals(page), shown);
});

// A headless browser draws every tab: a tab out of sight is played by its
// document saying so, across its reloads, until the test shows it.
const outOfSight = () => {
  const hidden = () => sessionStorage.getItem('test-hidden') !== 'no';
  Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true, get: () => (hidden() ? 'hidden' : 'visible') });
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: hidden });
};

async function showTab(page) {
  await page.evaluate(() => {
    sessionStorage.setItem('test-hidden', 'no');
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

// Resolves once the page runs a whole build of these names, after reloads.
async function runsBuild(page, sets, name) {
  const until = Date.now() + 20000;
  for (;;) {
    try {
      await page.waitForSelector('html[data-shown]', { timeout: 2000 });
      const builds = await buildsOf(page, sets);
      if (builds.size === 1 && builds.has(name)) return;
    } catch { /* reloading */ }
    if (Date.now() > until)
      assert.fail(`the page never ran build ${name}: ${await page.evaluate(() => JSON.stringify(document.documentElement.dataset)).catch(() => '')}`);
    await new Promise((ok) => setTimeout(ok, 200));
  }
}

async function controlledWithOffer(site, run, distB) {
  const page = await openControlled(run.context, site.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForSelector('html[data-shown]');
  return {
    page,
    offer: async () => {
      site.state.root = distB;
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      const offer = page.locator('#update').getByRole('button', { name: '有新版本，重新載入？' });
      await offer.waitFor({ timeout: 20000 });
      return offer;
    },
  };
}

// IndexedDB's saves fail from now on until __failSaves is cleared: refused
// at once, or never ending (a save under way then ends).
const failSaves = (how) => {
  window.__failSaves = true;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const failing = mode === 'readwrite' && window.__failSaves;
    if (failing && how === 'refused') throw new DOMException('refused by the test', 'UnknownError');
    const tx = transaction.call(this, names, mode, ...rest);
    if (failing) {
      const store = tx.objectStore([].concat(names)[0]);
      const busy = () => { if (!window.__failSaves) return; try { store.count().onsuccess = busy; } catch { /* given up */ } };
      busy();
    }
    return tx;
  };
};

test('the update never reloads over a hand that is not saved: it tries again, and says so while saving fails', async (t) => {
  const distB = await buildB();
  const sets = { A: new Set(await readdir(distDir)), B: new Set(await readdir(distB)) };
  for (const how of ['refused', 'never ending']) {
    const profile = await mkdtemp(join(tmpdir(), 'tilewise-profile-'));
    const site = await origin();
    const run = await startBrowser(profile);
    try {
      const { page, offer: offered } = await controlledWithOffer(site, run, distB);
      await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
      await synced(page);
      await page.evaluate(failSaves, how);
      const failuresBefore = await page.evaluate(() => Number(document.documentElement.dataset.syncFailures || 0));
      await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 2 });
      const shown = await totals(page);
      const offer = await offered();

      await offer.click();
      await page.locator('#update').getByText('最新的紀錄未能儲存，重新載入會遺失它，所以暫不更新。').waitFor({ timeout: 60000 });
      if (how === 'refused') await screenshot(page, 'update-held-for-unsaved-hand');
      assert.ok(await page.evaluate(() => Number(document.documentElement.dataset.syncFailures)) > failuresBefore, `${how}: the save was tried`);
      assert.deepEqual([...await buildsOf(page, sets)], ['A'], `${how}: the page stays`);
      assert.deepEqual(await totals(page), shown, how);
      assert.equal(await offer.isEnabled(), true, `${how}: the offer can be taken again`);

      // Once saving works, the same offer saves the hand first and then reloads.
      await page.evaluate(() => { window.__failSaves = false; });
      // A save that never ended is given up and tried again by itself; the
      // player sees the notice go.
      if (how === 'never ending') await page.waitForSelector('#notice', { state: 'hidden', timeout: 30000 });
      await offer.click();
      await runsBuild(page, sets, 'B');
      assert.deepEqual(await totals(page), shown, how);
    } finally {
      await run.kill();
      await site.close();
      await removeProfile(profile);
    }
  }
});

test('a release with a second tab waiting: the tab in use keeps the store, and no cache goes while a page of its build is open', async (t) => {
  const distB = await buildB();
  const sets = { A: new Set(await readdir(distDir)), B: new Set(await readdir(distB)) };
  for (const during of ['an alert', 'no alert']) {
    const profile = await mkdtemp(join(tmpdir(), 'tilewise-profile-'));
    const site = await origin();
    const run = await startBrowser(profile);
    try {
      const { page, offer: offered } = await controlledWithOffer(site, run, distB);
      const waiting = await run.context.newPage();
      await waiting.addInitScript(outOfSight);
      await waiting.goto(site.url);
      await waiting.waitForSelector('html[data-store="elsewhere"]');
      await page.bringToFront();
      const visibility = (p) => p.evaluate(() => document.visibilityState);
      assert.deepEqual([await visibility(page), await visibility(waiting)], ['visible', 'hidden'], during);
      await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
      await synced(page);
      const [oldCache] = await page.evaluate(() => caches.keys());

      const offer = await offered();
      if (during === 'an alert') {
        // The offer is tapped while a hand's alert asks; the hand is confirmed after.
        await outlet(page, 'segName').getByRole('radio', { name: '玩家乙', exact: true }).click();
        await outlet(page, 'segNameLoser').getByRole('radio', { name: '玩家丙', exact: true }).click();
        await tagged(page, 2).click();
        await answerable(page).waitFor();
        await offer.click({ force: true });
        await answerable(page).getByRole('button', { name: '確定', exact: true }).click();
      } else {
        await offer.click();
      }
      const expected = during === 'an alert' ? [8, -4, -4, 0] : [8, -8, 0, 0];
      await runsBuild(page, sets, 'B');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.store), 'loaded', `${during}: the tab in use has the store`);
      assert.equal(await page.locator('#notice').isHidden(), true, during);
      assert.deepEqual(await totals(page), expected, during);
      assert.equal(await waiting.evaluate(() => document.documentElement.dataset.store), 'elsewhere', during);
      assert.ok((await page.evaluate(() => caches.keys())).includes(oldCache), `${during}: the waiting tab's build keeps its cache`);

      // Looked at, the waiting tab moves to the new build, still waiting;
      // then the old build's cache goes.
      await waiting.bringToFront();
      await showTab(waiting);
      await runsBuild(waiting, sets, 'B').catch(() => {});
      await waiting.waitForSelector('html[data-store="elsewhere"]', { timeout: 20000 });
      assert.deepEqual([...await buildsOf(waiting, sets)], ['B'], during);
      await page.waitForFunction((name) => caches.keys().then((keys) => !keys.includes(name)), oldCache, { timeout: 20000 });
      assert.equal(await page.evaluate(() => document.documentElement.dataset.store), 'loaded', during);
    } finally {
      await run.kill();
      await site.close();
      await removeProfile(profile);
    }
  }
});
