// The README's pictures, and a picture of every screen in light and dark
// surroundings on a small phone, a tall one, and a tall and a short one
// turned sideways, into e2e/output/screens/ to look at:
//   node e2e/readme-shots.mjs    (after make web)
// The counter pictures show a game of the players' default names in
// progress; the settle-up, the chart and every screen an evening of long
// names, with a game finished and one in play. The README's copies are
// squeezed with optipng when it is installed.
import { execFileSync } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';
import { serve, launch, phone } from './lib/harness.mjs';
import { openApp, playHand, outlet, button, answer, tagged, outputDir, resetGame, namePlayers } from './lib/player.mjs';

const docs = resolve(new URL('.', import.meta.url).pathname, '../docs');
const screens = resolve(outputDir, 'screens');
await mkdir(screens, { recursive: true });

const names = ['陳大文', '歐陽志強 Alexander', '李嘉欣', '司徒 Christopher Wong'];
const settled = (page) => page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
// SHOTS_AT=844x390,390x844 takes the screens at those sizes alone, and not
// the README's pictures.
const only = process.env.SHOTS_AT ? process.env.SHOTS_AT.split(',') : null;
const sizes = [[320, 568], [390, 844], [844, 390], [667, 375]].filter(([w, h]) => !only || only.includes(`${w}x${h}`));
const still = async (page) => {
  await page.waitForSelector('.modal.leaving', { state: 'detached' });
  await settled(page);
};

function squeeze(path) {
  try {
    execFileSync('optipng', ['-quiet', '-o5', '-strip', 'all', path]);
  } catch {
    console.warn(`optipng is not installed; ${path} is left as Chromium wrote it`);
  }
}

async function readme(page, name) {
  await still(page);
  const path = resolve(docs, `${name}.png`);
  await page.screenshot({ path });
  squeeze(path);
}

// A finished game and one in play, between the long names.
async function playEvening(page) {
  await namePlayers(page, names);
  await playHand(page, { winner: names[1], loser: names[3], fan: 7 });
  await playHand(page, { winner: names[3], loser: '自摸', fan: 5 });
  await resetGame(page);
  await playHand(page, { winner: names[0], loser: names[2], fan: 3 });
  await playHand(page, { winner: names[1], loser: names[0], fan: 4 });
  await playHand(page, { winner: names[2], loser: '自摸', fan: 6 });
  await page.waitForSelector('.modal', { state: 'detached' });
}

const server = await serve();
const browser = await launch();
try {
  for (const scheme of only ? [] : ['light', 'dark']) {
    const context = await browser.newContext({ ...phone, viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
                                               colorScheme: scheme });
    const { page } = await openApp(context, server.url);
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 5 });
    await readme(page, `counter-${scheme}`);
    await context.close();
  }
  if (!only) {
    const context = await browser.newContext({ ...phone, colorScheme: 'light' });
    const { page } = await openApp(context, server.url);
    await playEvening(page);
    await outlet(page, 'btnRecord').tap();
    await button(page, '結算').tap();
    await outlet(page, 'segStake').getByRole('radio', { name: '$1', exact: true }).tap();
    await readme(page, 'settle-up');
    await button(page, '返回').tap();
    await button(page, '圖表').tap();
    await readme(page, 'chart');
    await context.close();
  }

  for (const scheme of ['light', 'dark']) {
    for (const [width, height] of sizes) {
      const where = `${width}x${height}-${scheme}`;
      const shoot = async (name) => {
        await still(page);
        await page.screenshot({ path: resolve(screens, `${where}-${name}.png`) });
      };
      const context = await browser.newContext({ ...phone, viewport: { width, height }, deviceScaleFactor: 1,
                                                 colorScheme: scheme });
      const { page } = await openApp(context, server.url);
      await playEvening(page);
      await shoot('counter');
      // A fan tapped with the winner as the discarder says what is wrong.
      await page.locator('[data-outlet="segName"] [role="radio"]').first().tap();
      await page.locator('[data-outlet="segNameLoser"] [role="radio"]').first().tap();
      await tagged(page, 3).tap();
      await shoot('counter-no-winner');
      await answer(page, '確定');
      await outlet(page, 'btnDice').tap();
      await shoot('dice');
      await answer(page, '確認');

      await outlet(page, 'btnMenu').tap();
      await shoot('menu');
      await answer(page, '設定');
      await shoot('settings');
      await outlet(page, 'btnRules').tap();
      await shoot('house-rules');
      await button(page, '完成').tap();
      await button(page, '取消').tap();
      await outlet(page, 'btnMenu').tap();
      await answer(page, '換位');
      await shoot('seats');
      await answer(page, '自己揀位');
      await shoot('seats-east');
      await answer(page, '取消');
      await outlet(page, 'btnMenu').tap();
      await answer(page, '今晚');
      await shoot('evening');
      await button(page, '返回').tap();

      await outlet(page, 'btnRecord').tap();
      await shoot('list');
      await page.locator('.window .cell:not([data-covered] *)').last().tap();
      await shoot('editor');
      await button(page, '返回').tap();
      await button(page, '結算').tap();
      await shoot('settle-up');
      await outlet(page, 'segStake').getByRole('radio', { name: '自訂', exact: true }).tap();
      await page.keyboard.type('0,5');
      await page.keyboard.press('Tab');
      await shoot('settle-up-own-stake');
      await button(page, '返回').tap();
      for (const [title, name] of [['圖表', 'chart'], ['統計', 'statistics'], ['往績', 'finished-games']]) {
        await button(page, title).tap();
        await shoot(name);
        if (title !== '往績') await button(page, '返回').tap();
      }
      await page.locator('.window .cell:not([data-covered] *)').first().tap();
      await shoot('finished-game');
      await button(page, '結算').tap();
      await shoot('finished-game-settle-up');
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
