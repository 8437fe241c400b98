import { test } from 'node:test';
import assert from 'node:assert/strict';
import { serve, launch, phone, watch } from '../lib/harness.mjs';

test('the app loads in a phone-sized browser without errors', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const problems = watch(page);
    await page.goto(server.url);
    await page.waitForSelector('html[data-ready="1"]', { timeout: 15000 });
    assert.deepEqual(problems, []);
  } finally {
    await browser.close();
    await server.close();
  }
});
