// The README's pictures of the counter in light and dark surroundings, and
// a picture of every screen in both, on a small phone, a tall one and a tall
// one turned sideways, into e2e/output/screens/ to look at:
//   node e2e/readme-shots.mjs    (after make web)
// A few hands are played first so the wheels show a game in progress. The
// README's copies are squeezed with optipng when it is installed.
import { execFileSync } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import { resolve } from 'node:path';
import { serve, launch, phone } from './lib/harness.mjs';
import { openApp, playHand, outlet, button, answer, swipeLeft, outputDir } from './lib/player.mjs';

const docs = resolve(new URL('.', import.meta.url).pathname, '../docs');
const screens = resolve(outputDir, 'screens');
await mkdir(screens, { recursive: true });

const settled = (page) => page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
const sizes = [[320, 568], [390, 844], [844, 390]];
const shoot = async (page, where, name) => {
  await page.waitForSelector('.modal.leaving', { state: 'detached' });
  await settled(page);
  await page.screenshot({ path: resolve(screens, `${where}-${name}.png`) });
};

function squeeze(path) {
  try {
    execFileSync('optipng', ['-quiet', '-o5', '-strip', 'all', path]);
  } catch {
    console.warn(`optipng is not installed; ${path} is left as Chromium wrote it`);
  }
}

const server = await serve();
const browser = await launch();
try {
  for (const scheme of ['light', 'dark']) {
    for (const [width, height] of sizes) {
      const where = `${width}x${height}-${scheme}`;
      const context = await browser.newContext({ ...phone, viewport: { width, height }, deviceScaleFactor: 1,
                                                 colorScheme: scheme });
      const { page } = await openApp(context, server.url);
      await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
      await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 5 });
      await settled(page);
      if (width === 390 && height === 844) {
        const readme = resolve(docs, `counter-${scheme}.png`);
        await page.screenshot({ path: readme });
        squeeze(readme);
      }
      await shoot(page, where, 'counter');

      await outlet(page, 'btnRecord').tap();
      await shoot(page, where, 'list');
      await swipeLeft(page, page.locator('.cell').first());
      await page.locator('.del').tap();
      await shoot(page, where, 'editor');
      await button(page, '返回').tap();
      for (const [title, name] of [['結算', 'settle-up'], ['圖表', 'chart'], ['統計', 'statistics'], ['往績', 'finished-games']]) {
        await button(page, title).tap();
        await shoot(page, where, name);
        await button(page, '返回').tap();
      }
      await button(page, '返回').tap();
      await outlet(page, 'btnMenu').tap();
      await shoot(page, where, 'menu');
      await answer(page, '設定');
      await shoot(page, where, 'settings');
      await button(page, '取消').tap();
      await context.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
