import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, tapFan, modal, answer, outlet, button, swipeLeft,
} from '../lib/player.mjs';

// Names a player could type: each must show as its own text everywhere, run
// nothing, and leave the screens usable.
const names = [
  ['markup', '<img src=x onerror=alert(1)>'],
  ['markup that sets a flag', '<img src=x onerror="window.__ran=1"><script>window.__ran=1</script>'],
  ['quotes', 'O\'Brien "the \\ quote" &amp;'],
  ['formats', '%d%@%%'],
  ['SQL', '\'); delete from score; --'],
  ['emoji', '🀄😀👩‍👩‍👧'],
  ['right to left', '\u202eשלום עליכם'],
  ['empty', ''],
  ['10,000 characters', '長'.repeat(10000)],
];

async function confirmNames(page, name0) {
  await outlet(page, 'btnMenu').tap();
  await answer(page, '設定');
  await outlet(page, 'txtName0').fill(name0);
  await outlet(page, 'txtName1').fill('乙');
  await button(page, '確定').tap();
}

const segment = (page, outletName, index) => outlet(page, outletName).getByRole('radio').nth(index);

// The segment's text is cut with an ellipsis inside its own width, by the
// box its title stands in (a tall segment lets that box wrap to two lines).
async function ellipsis(locator) {
  return locator.evaluate((el) => {
    const title = el.querySelector('.sgt') || el;
    const style = getComputedStyle(title);
    return { cut: title.scrollWidth > title.clientWidth || title.scrollHeight > title.clientHeight + 1,
      textOverflow: style.textOverflow, width: el.getBoundingClientRect().width };
  });
}

function within(box, viewport) {
  return box && box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
    box.y + box.height <= viewport.height + 0.5;
}

test('bad names show literally on every screen, run no script and keep the screens usable', async (t) => {
  const { server, browser } = await session(t);
  for (const [what, name] of names) {
    const context = await newPhone(browser);
    const { page, problems } = await openApp(context, server.url);
    const viewport = page.viewportSize();
    await confirmNames(page, name);
    assert.equal(await segment(page, 'segName', 0).textContent(), name, `${what}: winner segment`);
    assert.equal(await segment(page, 'segNameLoser', 0).textContent(), name, `${what}: loser segment`);

    if (name.length > 100) {
      const cut = await ellipsis(segment(page, 'segName', 0));
      assert.ok(cut.cut, `${what}: the name is longer than its segment`);
      assert.equal(cut.textOverflow, 'ellipsis', `${what}: a long name ends in an ellipsis`);
      const control = await outlet(page, 'segName').boundingBox();
      assert.ok(Math.abs(cut.width - control.width / 4) < 2, `${what}: the segment keeps its quarter`);
    }

    await segment(page, 'segName', 0).tap();
    await segment(page, 'segNameLoser', 1).tap();
    await tapFan(page, 3);
    assert.equal(await modal(page).locator('p').textContent(), `${name}驘了8點，乙輸了8點`, `${what}: hand alert`);
    assert.ok(within(await modal(page).getByRole('button', { name: '確定', exact: true }).boundingBox(), viewport),
      `${what}: the alert's buttons stay on screen`);
    await answer(page, '確定');

    await outlet(page, 'btnRecord').tap();
    const row = page.locator('.cell').first();
    assert.ok((await row.textContent()).includes(`${name}食胡，乙出銃，3番，8點。`), `${what}: list row`);
    await swipeLeft(page, row);
    await page.locator('.del').tap();
    assert.equal(await outlet(page, 'lblLine2').textContent(), `${name}食胡，乙出銃，3番，8點。`, `${what}: editor`);
    await tapFan(page, 3);
    assert.equal(await modal(page).locator('p').textContent(), `${name}驘了8點，乙輸了8點`, `${what}: correction alert`);
    await answer(page, '確定');
    await button(page, '返回').tap();

    const ran = await page.evaluate(() => ({
      flag: window.__ran,
      images: [...document.images].filter((i) => i.getAttribute('src') === 'x').length,
      scripts: [...document.scripts].filter((s) => s.textContent.includes('__ran')).length,
    }));
    assert.deepEqual(ran, { flag: undefined, images: 0, scripts: 0 }, `${what}: nothing from the name became markup`);
    assert.deepEqual(problems, [], `${what}: no dialog, page error or console error`);
    await context.close();
  }
});
