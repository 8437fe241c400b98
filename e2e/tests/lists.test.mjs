// The record list, its editor and the settle-up with the long names a real
// table types in, at the five phones (one of them on its side): every line is read
// whole, a row opens its correction with one tap, and the stake field says
// what it makes of what is typed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { outputDir, session, openApp, totals, answer, answerable, outlet, button, tagged, playHand, namePlayers } from '../lib/player.mjs';

const names = ['陳大文', '歐陽志強 Alexander', '李嘉欣', '司徒 Christopher Wong'];
const sizes = [
  { width: 320, height: 568 }, { width: 375, height: 667 }, { width: 390, height: 844 }, { width: 412, height: 915 },
  { width: 844, height: 390 },
];
const phoneOf = ({ width, height }, extra = {}) =>
  ({ viewport: { width, height }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, locale: 'zh-HK', ...extra });

async function shoot(page, name) {
  await mkdir(outputDir, { recursive: true });
  await page.screenshot({ path: join(outputDir, `${name}.png`) });
}

// Under 辣辣上 a hand of n fan is worth 2^n points.
//   歐陽志強 Alexander 7 fan on 司徒's discard: +128 / -128
//   司徒 Christopher Wong 10 fan self-drawn:    +3072, -1024 from each other
//   司徒 Christopher Wong 12 fan self-drawn:    +12288, -4096 from each other
//   陳大文 3 fan on 李嘉欣's discard:           +8 / -8
const hands = [
  { winner: names[1], loser: names[3], fan: 7 },
  { winner: names[3], loser: '自摸', fan: 10 },
  { winner: names[3], loser: '自摸', fan: 12 },
  { winner: names[0], loser: names[2], fan: 3 },
];
const played = [-1024 - 4096 + 8, 128 - 1024 - 4096, -1024 - 4096 - 8, -128 + 3072 + 12288];

async function playEvening(page) {
  await namePlayers(page, names);
  for (const hand of hands) await playHand(page, hand);
  assert.deepEqual(await totals(page), played);
}

// What of each label in the list (not covered by a screen over it) the
// player cannot read: a character drawn outside its label or past the
// viewport, cut by the ellipsis, or pushed onto a line the label hides. A
// list's row is first scrolled into sight, as a player would; nothing else is.
async function cutText(page, css) {
  return page.evaluate((selector) => {
    const faults = [];
    for (const el of document.querySelectorAll(selector)) {
      if (el.closest('[data-covered]') || el.closest('[hidden]') || !el.getClientRects().length) continue;
      const text = el.querySelector('.lt') ? el.querySelector('.lt').firstChild : el.firstChild;
      if (!text || text.nodeType !== Node.TEXT_NODE) continue;
      // A row of a list that scrolls is read once the player scrolled to it.
      if (el.closest('.table')) el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = el.getBoundingClientRect();
      const cut = [];
      for (let i = 0; i < text.length; ++i) {
        if (/\s/.test(text.data[i])) continue;
        const range = document.createRange();
        range.setStart(text, i);
        range.setEnd(text, i + 1);
        const r = range.getBoundingClientRect();
        // A glyph's box may stand out of a tight label by a pixel or two; a
        // line pushed past the label's top or foot stands out by half a line.
        const inside = r.width > 0 && r.left >= box.left - 0.5 && r.right <= box.right + 0.5 &&
          r.top >= box.top - 2 && r.bottom <= box.bottom + 2;
        const inView = r.left >= -0.5 && r.right <= innerWidth + 0.5 && r.top >= -0.5 && r.bottom <= innerHeight + 0.5;
        if (!inside || !inView) cut.push(text.data[i]);
      }
      if (cut.length) faults.push(`${JSON.stringify(text.data)} loses ${cut.join('')}`);
    }
    return faults;
  }, css);
}

// The rect of the characters of `needle` inside the label that reads `text`.
async function rectOf(page, css, needle) {
  return page.evaluate(([selector, part]) => {
    for (const el of document.querySelectorAll(selector)) {
      if (el.closest('[data-covered]')) continue;
      const node = el.querySelector('.lt') ? el.querySelector('.lt').firstChild : el.firstChild;
      if (!node || node.nodeType !== Node.TEXT_NODE) continue;
      const at = node.data.indexOf(part);
      if (at < 0) continue;
      if (el.closest('.table')) el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const range = document.createRange();
      range.setStart(node, at);
      range.setEnd(node, at + part.length);
      const r = range.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, lines: range.getClientRects().length };
    }
    return null;
  }, [css, needle]);
}

function inViewport(rect, size, what) {
  assert.ok(rect, `${what} is not on screen`);
  assert.ok(rect.left >= -0.5 && rect.right <= size.width + 0.5 && rect.top >= -0.5 && rect.bottom <= size.height + 0.5,
    `${what} lies at ${JSON.stringify(rect)}, outside ${size.width}×${size.height}`);
}

const cellLabels = '.window .cell .label';
const settleLabels = '.window .label';

// Runs the steps on a fresh phone of each size, after the evening above was
// played there, and fails unless every size ran them to the end.
async function onEachPhone(t, steps) {
  const { server, browser } = await session(t);
  let checked = 0;
  for (const size of sizes) {
    const at = `${size.width}×${size.height}`;
    const context = await browser.newContext(phoneOf(size));
    const { page, problems } = await openApp(context, server.url);
    await playEvening(page);
    await steps(page, size, at);
    assert.deepEqual(problems, [], at);
    checked += 1;
    await context.close();
  }
  assert.equal(checked, sizes.length);
}

test('with long names every record line and every settle-up amount is read whole', (t) => onEachPhone(t, async (page, size, at) => {

    await outlet(page, 'btnRecord').tap();
    const cells = page.locator('.window .cell:not([data-covered] *)');
    assert.equal(await cells.count(), hands.length, at);
    const lines = await cells.evaluateAll((all) => all.map((c) => [...c.querySelectorAll('.label')].map((l) => l.textContent)));
    assert.deepEqual(lines.map((l) => l[1]), [
      '歐陽志強 Alexander食胡，司徒 Christopher Wong出銃，7番，128點。',
      '司徒 Christopher Wong自摸，10番，3072點。',
      '司徒 Christopher Wong自摸，12番，12288點。',
      '陳大文食胡，李嘉欣出銃，3番，8點。',
    ], at);
    assert.match(lines[1][0], /-東圈南局，庒：歐陽志強 Alexander$/);
    assert.deepEqual(await cutText(page, cellLabels), [], `${at} 紀錄`);
    for (const part of ['7番，128點。', '10番，3072點。', '12番，12288點。', '庒：司徒 Christopher Wong'])
      inViewport(await rectOf(page, cellLabels, part), size, `${at} ${part}`);
    if (size.width === 390) await shoot(page, 'lists-records-390x844');

    await button(page, '結算').tap();
    await outlet(page, 'segStake').getByRole('radio', { name: '$0.1', exact: true }).tap();
    const read = (tag) => tagged(page, tag).innerText();
    const rows = [];
    for (let i = 0; i < 4; ++i) rows.push([await read(2000 + i), await read(2010 + i), await read(2020 + i)]);
    // At $0.1 a point: a tenth of each total, in dollars and cents.
    assert.deepEqual(rows.map((r) => [r[0].replace(/\s+/g, ' '), r[1], r[2]]), [
      [names[0], '-5112點', '-$511.20'], [names[1], '-4992點', '-$499.20'],
      [names[2], '-5128點', '-$512.80'], [names[3], '+15232點', '$1523.20'],
    ], at);
    const payments = [];
    for (let i = 0; i < 3; ++i) payments.push([(await read(2030 + i)).replace(/\s+/g, ' '), await read(2040 + i)]);
    assert.deepEqual(payments, [
      [`${names[2]} → ${names[3]}`, '$512.80'], [`${names[0]} → ${names[3]}`, '$511.20'],
      [`${names[1]} → ${names[3]}`, '$499.20'],
    ], at);
    assert.deepEqual(await cutText(page, settleLabels), [], `${at} 結算`);
    for (const amount of ['+15232點', '$1523.20', '$512.80', '$511.20', '$499.20', '-$511.20'])
      inViewport(await rectOf(page, settleLabels, amount), size, `${at} ${amount}`);
    for (let i = 0; i < 3; ++i)
      inViewport(await rectOf(page, `.window [data-tag="${2040 + i}"]`, payments[i][1]), size, `${at} payment ${i + 1}`);
    // Each amount on one line, right of its names.
    for (let i = 0; i < 3; ++i) {
      const who = await tagged(page, 2030 + i).boundingBox();
      // By its own tag: a player's money may read the same, as "-$512.80" does.
      const amount = await rectOf(page, `.window [data-tag="${2040 + i}"]`, payments[i][1]);
      assert.equal(amount.lines, 1, `${at} ${payments[i][1]} wraps`);
      assert.ok(amount.left >= who.x + who.width - 0.5, `${at} ${payments[i][1]} overlaps its names`);
    }
    if (size.width === 390) await shoot(page, 'lists-settle-390x844');
}));

test('a tap on the newest row opens its correction, and the saved correction says so and changes the totals', (t) => onEachPhone(t, async (page, size, at) => {

    // From the counter: 紀錄, the newest row, the right fan, 確定.
    let taps = 0;
    await outlet(page, 'btnRecord').tap(); taps += 1;
    await page.locator('.window .cell:not([data-covered] *)').last().tap(); taps += 1;
    assert.equal(await outlet(page, 'lblLine2').innerText(), '陳大文食胡，李嘉欣出銃，3番，8點。', at);
    // The editor shows the row's two lines as whole as the list does.
    assert.match(await outlet(page, 'lblLine1').innerText(), /庒：司徒\s+Christopher\s+Wong$/, at);
    assert.deepEqual(await cutText(page, '.window [data-outlet="lblLine1"], .window [data-outlet="lblLine2"]'), [], at);
    if (size.width === 390) await shoot(page, 'lists-editor-390x844');
    await tagged(page, 5).tap(); taps += 1;
    await answerable(page).waitFor();
    await answer(page, '確定'); taps += 1;
    assert.ok(taps <= 4, `${at} took ${taps} taps`);
    await page.waitForSelector('.modal', { state: 'detached' });

    // 5 fan is worth 32 where 3 fan was worth 8: 陳大文 +24, 李嘉欣 -24.
    const notice = outlet(page, 'lblNotice');
    await notice.waitFor();
    assert.equal(await notice.innerText(), '已儲存更正：陳大文食胡，李嘉欣出銃，5番，32點。', at);
    assert.deepEqual(await cutText(page, '.window [data-outlet="lblNotice"]'), [], at);
    const last = page.locator('.window .cell:not([data-covered] *)').last();
    assert.match(await last.innerText(), /陳大文食胡，李嘉欣出銃，5番，32點。/);
    if (size.width === 390) await shoot(page, 'lists-corrected-390x844');
    await button(page, '返回').tap();
    assert.deepEqual(await totals(page), [played[0] + 24, played[1], played[2] - 24, played[3]], at);
}));

test('今晚 and a finished game with long names are read whole, every line of 今晚 in view', (t) => onEachPhone(t, async (page, size, at) => {

    // The evening above ends as a game; 陳大文 then wins 3 fan (8) from 李嘉欣.
    await outlet(page, 'btnMenu').tap();
    await answer(page, '重置');
    await answer(page, '是');
    await playHand(page, { winner: names[0], loser: names[2], fan: 3 });
    await page.waitForSelector('.modal', { state: 'detached' });
    const evening = [played[0] + 8, played[1], played[2] - 8, played[3]];
    assert.deepEqual(evening, [-5104, -4992, -5136, 15232]);

    await outlet(page, 'btnMenu').tap();
    await answer(page, '今晚');
    await page.waitForSelector('.modal', { state: 'detached' });
    const lines = await page.locator('[data-outlet="tvEvening"] .cell').evaluateAll((cs) => cs.map((c) => {
      const r = c.getBoundingClientRect();
      return { text: c.innerText.replace(/\s+/g, ' ').trim(), inside: r.top >= -0.5 && r.bottom <= innerHeight + 0.5 && r.left >= -0.5 && r.right <= innerWidth + 0.5 };
    }));
    assert.deepEqual(lines.slice(0, 4).map((l) => l.text), names.map((n, i) => `${n} ${i === 3 ? '+' : ''}${evening[i]}點`), at);
    // The one who is owed takes from the other three.
    assert.deepEqual(lines.slice(4).map((l) => l.text).sort(), [
      `${names[0]} → ${names[3]} 5104點`, `${names[1]} → ${names[3]} 4992點`, `${names[2]} → ${names[3]} 5136點`,
    ].sort(), at);
    for (const line of lines) assert.ok(line.inside, `${at} 今晚: "${line.text}" is out of view`);
    assert.deepEqual(await cutText(page, '.window .cell .label'), [], `${at} 今晚`);
    if (size.width === 844) await shoot(page, 'lists-evening-844x390');
    await button(page, '返回').tap();

    await outlet(page, 'btnRecord').tap();
    await button(page, '往績').tap();
    const kept = page.locator('.window .cell:not([data-covered] *)').first();
    assert.match((await kept.innerText()).replace(/\s+/g, ' '), /勝：司徒 Christopher Wong/, at);
    assert.deepEqual(await cutText(page, '.window .cell .label'), [], `${at} 往績`);
    await kept.tap();
    await page.locator('.window [data-tag="3013"]:not([data-covered] *)').waitFor();
    assert.equal((await tagged(page, 3013).innerText()).replace(/\s+/g, ' '), `★ ${names[3]} +15232點`, at);
    const hands = await page.locator('.window .cell:not([data-covered] *)').allInnerTexts();
    assert.equal(hands.length, 4, at);
    assert.match(hands[0].replace(/\s+/g, ' '), /歐陽志強 Alexander食胡，司徒 Christopher Wong出銃，7番，\+128點/);
    assert.deepEqual(await cutText(page, '.window .label'), [], `${at} 一局`);
    if (size.width === 390) await shoot(page, 'lists-finished-game-390x844');
}));

test('the stake field opens a decimal keypad, says what it makes of the text, and takes it from its own 確定', async (t) => {
  const { server, browser } = await session(t);
  const size = { width: 320, height: 568 };
  const { page, problems } = await openApp(await browser.newContext(phoneOf(size)), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家丙', fan: 3 });
  await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 3 });
  await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 4 });
  assert.deepEqual(await totals(page), [-16, 24, -16, 8]);
  await outlet(page, 'btnRecord').tap();
  await button(page, '結算').tap();
  await outlet(page, 'segStake').getByRole('radio', { name: '自訂', exact: true }).tap();

  const field = outlet(page, 'txtStake');
  assert.equal(await field.getAttribute('inputmode'), 'decimal');
  const hint = outlet(page, 'lblStakeHint');
  const cases = [
    { typed: 'abc', says: '只可輸入數字和一個小數點，例如 0.3。' },
    { typed: '0.1234', says: '金額最多三位小數，例如 0.125。' },
    { typed: '5000', says: '每點金額要在 $0.001 至 $1000 之間。' },
  ];
  let told = 0;
  for (const { typed, says } of cases) {
    await field.fill(typed);
    assert.equal(await hint.innerText(), says, typed);
    await outlet(page, 'btnStakeDone').tap();
    const alert = answerable(page);
    await alert.waitFor();
    assert.ok((await alert.innerText()).includes(says), `${typed}: ${await alert.innerText()}`);
    await answer(page, '確定');
    await page.waitForSelector('.modal', { state: 'detached' });
    // Nothing taken: no money shown yet.
    assert.equal(await tagged(page, 2021).innerText(), '', typed);
    told += 1;
  }
  assert.equal(told, cases.length);

  // A decimal comma is a decimal point, and the line says it read it so.
  await field.fill('0,5');
  assert.equal(await hint.innerText(), '逗號當作小數點：每點 $0.5，按確定使用。');
  await shoot(page, 'lists-stake-320x568');
  await outlet(page, 'btnStakeDone').tap();
  // Half a dollar a point: -16 is -$8, +24 is $12, +8 is $4.
  const money = [];
  for (let i = 0; i < 4; ++i) money.push(await tagged(page, 2020 + i).innerText());
  assert.deepEqual(money, ['-$8', '$12', '-$8', '$4']);
  assert.equal(await tagged(page, 2040).innerText(), '$8');
  assert.equal(await modalCount(page), 0, 'a stake taken asks nothing');
  assert.deepEqual(problems, []);
});

const modalCount = (page) => page.locator('.modal').count();

test('the lists, the editor and the settle-up in dark surroundings', async (t) => {
  const { server, browser } = await session(t);
  const size = { width: 390, height: 844 };
  const { page, problems } = await openApp(await browser.newContext(phoneOf(size, { colorScheme: 'dark' })), server.url);
  await playEvening(page);
  await outlet(page, 'btnRecord').tap();
  assert.deepEqual(await cutText(page, cellLabels), []);
  await shoot(page, 'lists-records-dark-390x844');
  await page.locator('.window .cell:not([data-covered] *)').last().tap();
  await shoot(page, 'lists-editor-dark-390x844');
  await tagged(page, 4).tap();
  await answer(page, '確定');
  await outlet(page, 'lblNotice').waitFor();
  await page.waitForSelector('.modal', { state: 'detached' });
  await shoot(page, 'lists-corrected-dark-390x844');
  await button(page, '結算').tap();
  await outlet(page, 'segStake').getByRole('radio', { name: '自訂', exact: true }).tap();
  await outlet(page, 'txtStake').fill('0,5');
  assert.deepEqual(await cutText(page, settleLabels), []);
  await shoot(page, 'lists-settle-dark-390x844');
  assert.deepEqual(problems, []);
});
