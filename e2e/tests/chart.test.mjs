import { test } from 'node:test';
import assert from 'node:assert/strict';
import { session, openApp, playHand, outlet, button, screenshot, namePlayers } from '../lib/player.mjs';

const phoneOf = ({ width, height }) =>
  ({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK' });

const names = ['陳大文', '歐陽志強 Alexander', '李嘉欣', '司徒 Christopher Wong'];

// Every text of the chart as drawn: its words and its box, the chart's own
// box and the frame the lines run in.
const chartTexts = (page) => page.evaluate(() => {
  const svg = document.querySelector('.window svg[role="img"]');
  const box = (r) => ({ left: r.left, top: r.top, right: r.right, bottom: r.bottom });
  return {
    svg: box(svg.getBoundingClientRect()),
    frame: box(svg.querySelector('.frame').getBoundingClientRect()),
    texts: [...svg.querySelectorAll('text')].map((t) => ({ text: t.textContent, ...box(t.getBoundingClientRect()) })),
    viewport: { right: innerWidth, bottom: innerHeight },
  };
});

test('on a narrow phone the chart\'s labels and legend fit, and the hands are numbered along the bottom', async (t) => {
  const { server, browser } = await session(t);
  let charted = 0;
  for (const size of [{ width: 320, height: 568 }, { width: 375, height: 667 }]) {
    const where = `${size.width}×${size.height}`;
    const { page, problems } = await openApp(await browser.newContext(phoneOf(size)), server.url);
    await namePlayers(page, names);
    // 12 fan self-drawn: 4096 from each of the others, so the highest total is +12288.
    await playHand(page, { winner: names[3], loser: '自摸', fan: 12 });
    for (let i = 0; i < 4; ++i) await playHand(page, { winner: names[0], loser: names[2], fan: 1 });
    await outlet(page, 'btnRecord').tap();
    await button(page, '圖表').tap();
    await page.locator('.window svg[role="img"] text').first().waitFor();
    const chart = await chartTexts(page);
    await screenshot(page, `chart-${size.width}x${size.height}`);

    for (const text of chart.texts) {
      const inside = text.left >= chart.svg.left - 0.5 && text.right <= chart.svg.right + 0.5 &&
        text.top >= chart.svg.top - 0.5 && text.bottom <= chart.svg.bottom + 0.5 &&
        text.left >= -0.5 && text.right <= chart.viewport.right + 0.5;
      assert.ok(inside, `${where}: "${text.text}" is drawn at ${JSON.stringify(text)}, the chart at ${JSON.stringify(chart.svg)}`);
    }
    const words = chart.texts.map((x) => x.text);
    assert.ok(words.includes('+12288'), `${where}: ${words}`);
    // Each name in the legend, whole or cut with an ellipsis.
    for (const name of names) {
      const shown = words.find((w) => {
        const bare = w.replace(/^★ /, '');
        return bare === name || (bare.endsWith('…') && name.startsWith(bare.slice(0, -1)) && bare.length > 1);
      });
      assert.ok(shown, `${where}: ${name} is not in the legend: ${words}`);
    }
    // Five hands, numbered 1 to 5 under the lines, left to right.
    const numbers = chart.texts.filter((x) => /^\d+$/.test(x.text) && x.top >= chart.frame.bottom - 0.5);
    assert.deepEqual(numbers.map((x) => x.text), ['1', '2', '3', '4', '5'], where);
    for (let i = 1; i < numbers.length; ++i) assert.ok(numbers[i].left > numbers[i - 1].right, `${where}: numbers overlap`);
    assert.deepEqual(problems, [], where);
    charted += 1;
  }
  assert.equal(charted, 2);
});
