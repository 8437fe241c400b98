import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, outlet, button, choose, tapFan, modal, answer, playHand, totals, swipeLeft, screenshot,
} from '../lib/player.mjs';

// The title of what the player has in front of them: the top alert or sheet
// by its heading, else the screen by the buttons a finger can reach.
async function onScreen(page) {
  return page.evaluate(() => {
    const live = (el) => !el.closest('[data-covered]') && el.getClientRects().length > 0;
    const layer = Array.from(document.querySelectorAll('.modal:not(.leaving)')).filter(live).pop();
    if (layer) return `modal: ${layer.querySelector('h2').textContent || layer.querySelector('.mb').textContent}`;
    const titles = Array.from(document.querySelectorAll('.window .button')).filter(live)
      .map((b) => b.querySelector('.tn').textContent);
    return titles.includes('完成') ? 'rules'
      : titles.includes('取消') && titles.includes('確定') ? 'settings'
        : titles.includes('刪除') && titles.includes('返回') ? 'editor'
          : titles.includes('往績') ? 'list'
            : titles.includes('返回') ? 'game screen'
              : titles.includes('紀錄') ? 'counter'
                : titles.join(',');
  });
}

// Back, then what the player sees once the step has been answered.
async function back(page) {
  await page.goBack();
  await page.waitForFunction(() => !document.querySelector('.modal.leaving'));
  return onScreen(page);
}

const entry = (page) => page.evaluate(() => history.state && history.state.tw);

test('Back steps from the editor to the list to the counter, and a screen closed by its own button leaves no entry', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  assert.equal(await onScreen(page), 'counter');

  await outlet(page, 'btnRecord').tap();
  await swipeLeft(page, page.locator('.cell').first());
  await page.locator('.del').tap();
  assert.equal(await onScreen(page), 'editor');
  assert.equal(await entry(page), 2);
  await screenshot(page, 'back-editor');

  assert.equal(await back(page), 'list');
  assert.equal(await back(page), 'counter');
  assert.equal(page.url(), server.url);
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);

  // 返回 takes the list's entry with it: the next Back closes the next
  // screen opened, and Forward brings nothing back.
  await outlet(page, 'btnRecord').tap();
  await button(page, '返回').tap();
  await page.waitForFunction(() => history.state && history.state.tw === 0);
  await page.goForward();
  assert.equal(await onScreen(page), 'counter');
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  assert.equal(await onScreen(page), 'settings');
  assert.equal(await back(page), 'counter');
  assert.equal(await entry(page), 0);
  assert.deepEqual(problems, []);
});

test('Back answers an alert or sheet with its cancel button and never leaves the page while one is open', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);

  await choose(page, 'segName', '玩家甲');
  await choose(page, 'segNameLoser', '玩家乙');
  await tapFan(page, 3);
  assert.equal(await onScreen(page), 'modal: 點數');
  assert.equal(await back(page), 'counter');
  assert.equal(page.url(), server.url);
  assert.deepEqual(await totals(page), [0, 0, 0, 0]);

  await outlet(page, 'btnMenu').tap();
  assert.match(await onScreen(page), /^modal: /);
  assert.equal(await back(page), 'counter');

  // Settings: Back is 取消, the name typed is dropped; on the rules panel it is 完成.
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await outlet(page, 'txtName0').fill('阿明');
  await outlet(page, 'btnRules').tap();
  assert.equal(await onScreen(page), 'rules');
  assert.equal(await back(page), 'settings');
  assert.equal(await back(page), 'counter');
  assert.equal(await outlet(page, 'segName').getByRole('radio').first().textContent(), '玩家甲');

  // An alert over the list: the alert goes first, then the list.
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  await outlet(page, 'btnRecord').tap();
  await swipeLeft(page, page.locator('.cell').first());
  await page.locator('.del').tap();
  await button(page, '刪除').tap();
  assert.equal(await onScreen(page), 'modal: 刪除點數');
  assert.equal(await back(page), 'editor');
  assert.equal(await back(page), 'list');
  assert.equal(await back(page), 'counter');
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);
  assert.equal(page.url(), server.url);
  assert.deepEqual(problems, []);
});

test('Back closes each games screen as its 返回 does', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
  for (const title of ['結算', '圖表', '統計', '往績']) {
    await outlet(page, 'btnRecord').tap();
    await button(page, title).tap();
    assert.equal(await onScreen(page), 'game screen', title);
    assert.equal(await back(page), 'list', title);
    assert.equal(await back(page), 'counter', title);
  }
  assert.equal(page.url(), server.url);
  assert.deepEqual(problems, []);
});

// Escape, then what the player sees once the step has been answered.
async function escape(page) {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('.modal.leaving'));
  return onScreen(page);
}

test('Escape closes each screen laid over the counter as its return or cancel button does', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });

  await outlet(page, 'btnRecord').tap();
  await swipeLeft(page, page.locator('.cell').first());
  await page.locator('.del').tap();
  assert.equal(await escape(page), 'list');
  for (const title of ['結算', '圖表', '統計', '往績']) {
    await button(page, title).tap();
    assert.equal(await onScreen(page), 'game screen', title);
    assert.equal(await escape(page), 'list', title);
  }
  assert.equal(await escape(page), 'counter');
  // The entries the screens held are gone: nothing to go Forward to, and
  // Escape on the counter itself does nothing.
  await page.waitForFunction(() => history.state && history.state.tw === 0);
  await page.goForward();
  assert.equal(await escape(page), 'counter');
  assert.equal(page.url(), server.url);

  // In settings, from inside a name being typed: 取消, so the name is dropped.
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await outlet(page, 'txtName0').fill('阿明');
  await outlet(page, 'btnRules').tap();
  assert.equal(await escape(page), 'settings');
  await outlet(page, 'txtName0').focus();
  assert.equal(await escape(page), 'counter');
  assert.equal(await outlet(page, 'segName').getByRole('radio').first().textContent(), '玩家甲');
  assert.deepEqual(await totals(page), [8, -8, 0, 0]);
  assert.deepEqual(problems, []);
});

// Chrome's Back skips history entries a page pushed without a user gesture,
// so a step opened without one (here by clicks no finger made) must answer
// the platform's close request (Android's Back) too.
test('a step opened without a gesture is closed by the platform\'s close request, and one opened by a tap is left to Back', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.addInitScript(() => {
    window.twWatchers = [];
    const Real = window.CloseWatcher;
    window.CloseWatcher = class extends Real {
      constructor(...args) { super(...args); window.twWatchers.push(this); }
    };
  });
  const { page, problems } = await openApp(context, server.url);
  // Playwright's own evaluations count as gestures; these do not, once the
  // last gesture has run out (Chrome holds one for 5 s).
  const cdp = await context.newCDPSession(page);
  const ungestured = async (expression) =>
    (await cdp.send('Runtime.evaluate', { expression, userGesture: false, returnByValue: true })).result.value;
  const deadline = Date.now() + 10000;
  while (await ungestured('navigator.userActivation.isActive') && Date.now() < deadline)
    await new Promise((r) => setTimeout(r, 250));
  const activeThen = await ungestured(`(() => {
    const radio = (outletName, title) => Array.from(document.querySelectorAll('[data-outlet="' + outletName + '"] .sg'))
      .find((s) => s.textContent === title);
    radio('segName', '玩家甲').click();
    radio('segNameLoser', '玩家乙').click();
    document.querySelector('.window [data-tag="3"]').click();
    return navigator.userActivation.isActive;
  })()`);
  assert.equal(activeThen, false, 'opened without a gesture');
  assert.equal(await onScreen(page), 'modal: 點數');
  assert.equal(await entry(page), 1);

  await page.evaluate(() => window.twWatchers.at(-1).requestClose());
  await page.waitForFunction(() => !document.querySelector('.modal'));
  assert.equal(await onScreen(page), 'counter');
  assert.deepEqual(await totals(page), [0, 0, 0, 0], 'cancelled, not confirmed');
  await page.waitForFunction(() => history.state && history.state.tw === 0);
  assert.equal(page.url(), server.url);

  // Opened by a finger, the step is Back's alone.
  const watchers = await page.evaluate(() => window.twWatchers.length);
  await outlet(page, 'btnRecord').tap();
  assert.equal(await onScreen(page), 'list');
  assert.equal(await page.evaluate(() => window.twWatchers.length), watchers);
  assert.equal(await back(page), 'counter');
  assert.deepEqual(problems, []);
});
