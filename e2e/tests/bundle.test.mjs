import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session } from '../lib/player.mjs';
import { budgetFile, describe, firstLoad, kb, readBudget } from '../lib/bundle.mjs';

// What a player's first visit downloads never grows as features land: the
// bundle, counted as bench/web/measure.mjs counts it, stays within the
// committed budget (web/bundle-budget.json), to the byte. A change that
// shrinks it should lower the budget, so that the bytes it saved cannot be
// spent again unnoticed.
test('The first load downloads no more than the budget', async (t) => {
  const { server, browser } = await session(t);
  const size = await firstLoad(browser, server.url);
  const budget = await readBudget();
  const files = Object.keys(size.files);
  assert.ok(files.some((name) => name.endsWith('.wasm')) && files.some((name) => name.endsWith('.js')),
    `the first load fetched the wasm and the app's script: ${files.join(', ')}`);
  const figure = `the bundle is ${size.gzipTotal} bytes (${kb(size.gzipTotal)} KB) gzip -9, the budget ${budget} bytes (${kb(budget)} KB)`;
  t.diagnostic(figure);
  for (const line of describe(size).split('\n')) t.diagnostic(line);
  assert.ok(size.gzipTotal <= budget,
    `${figure}: it grew by ${size.gzipTotal - budget} bytes. Take the bytes back, or, if the feature is worth them, ` +
    `raise the budget on purpose: node e2e/lib/bundle.mjs --write (after make web) writes ${budgetFile}`);
  if (size.gzipTotal < budget)
    t.diagnostic(`the bundle shrank by ${budget - size.gzipTotal} bytes: lower the budget with node e2e/lib/bundle.mjs --write`);
});
