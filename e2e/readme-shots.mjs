// The README's pictures of the counter in light and dark surroundings:
//   node e2e/readme-shots.mjs    (after make web)
// A few hands are played first so the wheels show a game in progress.
import { resolve } from 'node:path';
import { serve, launch, phone } from './lib/harness.mjs';
import { openApp, playHand } from './lib/app.mjs';

const docs = resolve(new URL('.', import.meta.url).pathname, '../docs');
const server = await serve();
const browser = await launch();
try {
  for (const scheme of ['light', 'dark']) {
    const context = await browser.newContext({ ...phone, viewport: { width: 390, height: 844 }, deviceScaleFactor: 1,
                                               colorScheme: scheme });
    const { page } = await openApp(context, server.url);
    await playHand(page, { winner: '玩家甲', loser: '玩家乙', fan: 3 });
    await playHand(page, { winner: '玩家丙', loser: '自摸', fan: 5 });
    await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
    await page.screenshot({ path: resolve(docs, `counter-${scheme}.png`) });
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
