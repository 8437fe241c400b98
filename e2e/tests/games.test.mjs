import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, writeFile, readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { phone } from '../lib/harness.mjs';
import {
  session, newPhone, openApp, totals, modal, answer, playHand, outlet, button, tagged, synced, screenshot,
  accessibilityProblems, resetGame, reload,
} from '../lib/player.mjs';

const text = async (locator) => (await locator.textContent()).trim();
const cells = (page) => page.locator('.cell:not([inert]):not([inert] *)');

// The four rows of the settle-up: name, points, money, as the player reads them.
async function settleRows(page) {
  const rows = [];
  for (let i = 0; i < 4; ++i)
    rows.push([await text(tagged(page, 2000 + i)), await text(tagged(page, 2010 + i)), await text(tagged(page, 2020 + i))].join(' ').trim());
  return rows;
}

async function transfers(page) {
  const lines = [];
  // Who pays whom, and the amount in its own column.
  for (let i = 0; i < 3; ++i) lines.push(`${await text(tagged(page, 2030 + i))} ${await text(tagged(page, 2040 + i))}`.trim());
  return lines.filter((l) => l);
}

// Every record of every IndexedDB database of the page, as bytes: what the
// browser keeps for the store, whichever way it is laid out.
async function storedBytes(page) {
  return page.evaluate(async () => {
    const out = [];
    const names = (await indexedDB.databases()).map((d) => d.name).sort();
    for (const name of names) {
      const db = await new Promise((ok, fail) => { const r = indexedDB.open(name); r.onsuccess = () => ok(r.result); r.onerror = fail; });
      for (const store of [...db.objectStoreNames].sort()) {
        const rows = await new Promise((ok, fail) => {
          const all = [];
          const r = db.transaction(store).objectStore(store).openCursor();
          r.onsuccess = () => { const c = r.result; if (!c) { ok(all); return; } all.push([String(c.key), c.value]); c.continue(); };
          r.onerror = fail;
        });
        for (const [key, value] of rows) {
          const seen = [];
          const flat = JSON.stringify(value, (k, v) => {
            if (v instanceof Uint8Array || v instanceof ArrayBuffer) return Array.from(new Uint8Array(v.buffer || v)).join(',');
            if (v instanceof Date) return 'date';
            if (k === 'timestamp' || k === 'mtime' || k === 'atime' || k === 'ctime') return 'time';
            return v;
          });
          seen.push(flat);
          out.push(`${name}/${store}/${key}=${seen.join('')}`);
        }
      }
      db.close();
    }
    return out;
  });
}

async function openFinishedGames(page) {
  await outlet(page, 'btnRecord').tap();
  await button(page, '往績').tap();
}

async function backToCounter(page) {
  while (await button(page, '返回').count()) await button(page, '返回').first().tap();
}

test('an evening settled, kept, backed up, cleared and restored', async (t) => {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
  const { page, problems } = await openApp(context, server.url);
  await page.evaluate(() => { delete Navigator.prototype.share; });
  await playHand(page, { winner: '玩家甲', loser: '玩家丙', fan: 3 });
  await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 3 });
  await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 4 });
  assert.deepEqual(await totals(page), [-16, 24, -16, 8]);

  await outlet(page, 'btnRecord').tap();
  await button(page, '結算').tap();
  await outlet(page, 'segStake').getByRole('radio', { name: '$1', exact: true }).tap();
  assert.deepEqual(await settleRows(page), ['玩家甲 -16點 -$16', '玩家乙 +24點 $24', '玩家丙 -16點 -$16', '玩家丁 +8點 $8']);
  assert.deepEqual(await transfers(page), ['玩家甲 → 玩家乙 $16', '玩家丙 → 玩家乙 $8', '玩家丙 → 玩家丁 $8']);
  await screenshot(page, 'settle-up');
  assert.deepEqual(await accessibilityProblems(page), []);

  await button(page, '分享').tap();
  assert.match(await text(modal(page).locator('p')), /結算已複製/);
  await answer(page, '確定');
  const shared = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(shared, /^麻雀結算 \d{4}-\d\d-\d\d \d\d:\d\d（每點 \$1）\n玩家甲 -16點 -\$16\n玩家乙 \+24點 \$24\n/);
  assert.match(shared, /玩家甲 → 玩家乙 \$16\n玩家丙 → 玩家乙 \$8\n玩家丙 → 玩家丁 \$8\n$/);
  await button(page, '返回').tap();

  // The game on one picture: four lines, the leader marked, the names in the legend.
  await button(page, '圖表').tap();
  const chart = page.locator('.chart:not([inert] *) svg');
  assert.equal(await chart.locator('polyline.series').count(), 4);
  assert.equal(await chart.locator('circle.leader').count(), 1);
  const legend = await chart.locator('text').allTextContents();
  for (const name of ['玩家甲', '★ 玩家乙', '玩家丙', '玩家丁']) assert.ok(legend.includes(name), legend.join('|'));
  assert.equal(await chart.getAttribute('aria-label'), '玩家甲 -16，玩家乙 +24，玩家丙 -16，玩家丁 +8');
  const points = (await chart.locator('polyline.series').nth(1).getAttribute('points')).split(' ');
  assert.equal(points.length, 4, 'one point before the first hand and one after each');
  await screenshot(page, 'chart');
  assert.deepEqual(await accessibilityProblems(page), []);
  await backToCounter(page);

  await resetGame(page);
  await playHand(page, { winner: '玩家丙', loser: '玩家乙', fan: 2 });
  await openFinishedGames(page);
  const games = cells(page);
  assert.equal(await games.count(), 1);
  assert.match(await text(games.first()), /勝：玩家乙.*玩家甲 -16點　玩家乙 \+24點　玩家丙 -16點　玩家丁 \+8點/);
  await games.first().tap();
  assert.equal(await text(tagged(page, 3011)), '★ 玩家乙 +24點');
  assert.equal(await cells(page).count(), 3);
  await screenshot(page, 'finished-game');
  await button(page, '返回').tap();

  await synced(page);
  const [download] = await Promise.all([page.waitForEvent('download'), button(page, '備份').tap()]);
  assert.match(download.suggestedFilename(), /^tilewise-\d{8}-\d{4}\.sqlite$/);
  const dir = await mkdtemp(join(tmpdir(), 'tilewise-e2e-'));
  const backup = join(dir, download.suggestedFilename());
  await download.saveAs(backup);
  assert.equal((await readFile(backup)).subarray(0, 15).toString(), 'SQLite format 3');
  await answer(page, '確定');
  assert.deepEqual(problems, []);

  // A phone whose store was cleared: a fresh profile.
  const fresh = await newPhone(browser);
  await page.close();
  const { page: again, problems: againProblems } = await openApp(fresh, server.url);
  assert.deepEqual(await totals(again), [0, 0, 0, 0]);
  await openFinishedGames(again);
  assert.equal(await cells(again).count(), 0);
  const [chooser] = await Promise.all([again.waitForEvent('filechooser'), button(again, '還原').tap()]);
  await chooser.setFiles(backup);
  await again.waitForSelector('.modal [role="alertdialog"]');
  assert.equal(await text(modal(again).locator('h2')), '還原備份');
  assert.match(await text(modal(again).locator('p')), /備份內有 1 手牌及 1 局往績/);
  await answer(again, '是');
  // The restored game shows under the word that it came back.
  await again.waitForSelector('.modal [role="alertdialog"]');
  assert.equal(await text(modal(again).locator('h2')), '已還原');
  assert.equal(await text(modal(again).locator('p')), '已換上備份：1 手牌及 1 局往績。');
  await answer(again, '確定');
  await synced(again);
  assert.deepEqual(await totals(again), [0, -4, 4, 0]);
  // The alert's history entry is dropped once its closing frame painted; a
  // reload that meets that step is cancelled, as the helper knows.
  await reload(again);
  assert.deepEqual(await totals(again), [0, -4, 4, 0], 'the restored store was kept');
  await openFinishedGames(again);
  assert.match(await text(cells(again).first()), /玩家乙 \+24點/);
  assert.deepEqual(againProblems, []);
});

test('files that are no backup are refused and the stored bytes stay as they were', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家丙', fan: 3 });
  await synced(page);
  const dir = await mkdtemp(join(tmpdir(), 'tilewise-e2e-'));
  const files = [
    ['empty.sqlite', Buffer.alloc(0), '檔案是空的。'],
    ['notes.sqlite', Buffer.from('time,wind\n1,東\n'), '這不是 Tilewise 的備份檔：檔案不是資料庫。'],
    ['noise.sqlite', randomBytes(100 * 1024 * 1024), '檔案太大，不是 Tilewise 的備份。'],
    ['cut.sqlite', Buffer.concat([Buffer.from('SQLite format 3\0'), randomBytes(3000)]), '備份檔不完整，可能只下載或複製了一部分。'],
  ];
  await openFinishedGames(page);
  const before = await storedBytes(page);
  assert.ok(before.length > 0);
  for (const [name, bytes, reason] of files) {
    const path = join(dir, name);
    await writeFile(path, bytes);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button(page, '還原').tap()]);
    await chooser.setFiles(path);
    await page.waitForSelector('.modal [role="alertdialog"]', { timeout: 30000 });
    assert.equal(await text(modal(page).locator('h2')), '未能還原', name);
    assert.equal(await text(modal(page).locator('p')), `${reason}裝置上的紀錄沒有改變。`, name);
    await answer(page, '確定');
    assert.deepEqual(await storedBytes(page), before, name);
  }
  await backToCounter(page);
  assert.deepEqual(await totals(page), [8, 0, -8, 0]);
  assert.deepEqual(problems, []);
});

// Copies of `good` changed the way an attacker would, each by SQLite itself
// (Python's sqlite3) or by a byte of the header: [name, statements] and
// [name, offset, value].
function hostileCopies(good, dir, changes, patches) {
  const script = `
import json, shutil, sqlite3, sys
good, out, changes, patches = sys.argv[1], sys.argv[2], json.loads(sys.argv[3]), json.loads(sys.argv[4])
for name, statements in changes:
    path = out + '/' + name
    shutil.copy(good, path)
    con = sqlite3.connect(path)
    newest = con.execute('select max(time) from score').fetchone()[0]
    for sql in statements:
        con.execute(sql.replace('NEWEST', repr(newest)))
    con.commit()
    con.close()
for name, offset, value in patches:
    data = bytearray(open(good, 'rb').read())
    data[offset] = value
    open(out + '/' + name, 'wb').write(data)
`;
  execFileSync('python3', ['-c', script, good, dir, JSON.stringify(changes), JSON.stringify(patches)]);
}

// Each file was once taken and then every hand was rolled back, money
// changed or absurd numbers showed; a damaged one marked the player's own
// store damaged, so saving stopped. Each is refused for its reason, the
// stored bytes stay, no notice shows, and the next hand survives a reload.
test('hostile backups are refused and the store keeps saving', async (t) => {
  const { server, browser } = await session(t);
  const { page, problems } = await openApp(await newPhone(browser), server.url);
  await playHand(page, { winner: '玩家甲', loser: '玩家丙', fan: 3 });
  await resetGame(page);
  await playHand(page, { winner: '玩家乙', loser: '自摸', fan: 2 });
  assert.deepEqual(await totals(page), [-4, 12, -4, -4]);
  await synced(page);
  await openFinishedGames(page);
  const [download] = await Promise.all([page.waitForEvent('download'), button(page, '備份').tap()]);
  const dir = await mkdtemp(join(tmpdir(), 'tilewise-e2e-'));
  const good = join(dir, 'good.sqlite');
  await download.saveAs(good);
  await answer(page, '確定');

  const layout = '備份檔的資料表不是 Tilewise 的格式。';
  const header = '這不是 Tilewise 製作的備份檔：資料庫的設定不同。';
  const changes = [
    ['raise.sqlite', ["create trigger refuse before insert on score begin select raise(abort, 'no'); end"]],
    ['check.sqlite', ['create table s (player1 integer, player2 integer, player3 integer, player4 integer, time double, ' +
      'gameId text, multipler integer, jong integer, wind integer, round integer, winIdx integer, loserIdx integer, ' +
      'check (player1 < 1000))', 'insert into s select * from score', 'drop table score', 'alter table s rename to score']],
    ['view.sqlite', ['drop table score', 'create view score as select * from finishedScore']],
    ['overflow.sqlite', ['create index boom on score (abs(-9223372036854775807 - (time > NEWEST)))']],
    ['wipe.sqlite', ['create trigger wipe after insert on score begin delete from finishedGame; end']],
    ['absurd.sqlite', ['update finishedGame set total1 = 2147483647']],
    ['raw-name.sqlite', ["update finishedGame set player2 = x'e78e'"]],
    ['stake.sqlite', ['update ruleSet set stake = 1000001']],
  ];
  const patches = [['read-only.sqlite', 18, 2], ['auto-vacuum.sqlite', 55, 1]];
  hostileCopies(good, dir, changes, patches);
  const damaged = await readFile(good);
  for (let i = 100; i < 4096; ++i) damaged[i] = (i * 7) & 0xff;
  await writeFile(join(dir, 'damaged.sqlite'), damaged);
  const reasons = {
    'raise.sqlite': layout, 'check.sqlite': layout, 'view.sqlite': layout, 'overflow.sqlite': layout,
    'wipe.sqlite': layout, 'absurd.sqlite': '備份檔內的紀錄不合理：有分數超出牌局可達的範圍。',
    'raw-name.sqlite': '備份檔內的紀錄不合理：有玩家名稱不是有效的文字。',
    'stake.sqlite': '備份檔內的紀錄不合理：每點的金額超出範圍。',
    'read-only.sqlite': header, 'auto-vacuum.sqlite': header, 'damaged.sqlite': '備份檔已損壞。',
  };

  const before = await storedBytes(page);
  // The backup and the checked copies lived in the temporary folder: the
  // browser keeps none of them.
  assert.deepEqual(before.filter((line) => line.includes('/tmp/')), []);
  let refused = 0;
  for (const [name, reason] of Object.entries(reasons)) {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), button(page, '還原').tap()]);
    await chooser.setFiles(join(dir, name));
    await page.waitForSelector('.modal [role="alertdialog"]');
    const shown = [await text(modal(page).locator('h2')), await text(modal(page).locator('p'))];
    // A file let through is not taken, so that the next starts alike.
    await answer(page, shown[0] === '還原備份' ? '否' : '確定');
    assert.deepEqual(shown, ['未能還原', `${reason}裝置上的紀錄沒有改變。`], name);
    assert.equal(await page.locator('#notice').isVisible(), false, `${name}: ${await page.locator('#notice').textContent()}`);
    assert.deepEqual(await storedBytes(page), before, name);
    refused += 1;
  }
  assert.equal(refused, Object.keys(reasons).length);

  await backToCounter(page);
  await playHand(page, { winner: '玩家丁', loser: '玩家甲', fan: 1 });
  assert.deepEqual(await totals(page), [-6, 12, -4, -2]);
  await synced(page);
  await reload(page);
  assert.deepEqual(await totals(page), [-6, 12, -4, -2], 'the hand after the refused files was kept');
  await openFinishedGames(page);
  assert.match(await text(cells(page).first()), /玩家甲 \+8點/);
  assert.deepEqual(problems, []);
});

// The phones the app is tried on, portrait and one landscape.
const phones = [
  { width: 320, height: 568 }, { width: 375, height: 667 }, { width: 390, height: 844 },
  { width: 412, height: 915 }, { width: 844, height: 390 },
];

// What of the screen on top a player could not read: a control, or the
// glyphs of a text, past the viewport's edges, or a text cut short in its
// box. Where the page or a list scrolls, what lies below or above is in
// reach; past the sides never is. A text's box may be wider than its glyphs, so a text is judged
// by where its glyphs are drawn.
async function unreadable(page) {
  return page.evaluate(() => {
    const faults = [];
    const width = innerWidth, height = innerHeight;
    const shown = (el) => {
      const style = getComputedStyle(el);
      const box = el.getBoundingClientRect();
      return style.visibility !== 'hidden' && style.display !== 'none' && box.width > 0 && box.height > 0;
    };
    // Past the top or foot is in reach where the page or a box around scrolls.
    const scrolling = (box) => ['auto', 'scroll'].includes(getComputedStyle(box).overflowY) &&
      box.scrollHeight > box.clientHeight + 1;
    const scrollsWithin = (el) => {
      for (let box = el.parentElement; box; box = box.parentElement) if (scrolling(box)) return true;
      return false;
    };
    const pageScrolls = document.scrollingElement.scrollHeight > innerHeight + 1;
    for (const el of document.querySelectorAll('.window .v:not([data-covered]):not([data-covered] *)')) {
      if (!shown(el) || el.closest('.modal')) continue;
      const texty = el.classList.contains('label') || el.classList.contains('button');
      let box = el.getBoundingClientRect();
      if (texty && el.textContent.trim()) {
        const range = document.createRange();
        range.selectNodeContents(el);
        box = range.getBoundingClientRect();
      }
      const name = `${el.className} "${(el.textContent || '').trim().slice(0, 24)}"`;
      const scrolled = pageScrolls || scrollsWithin(el);
      if (box.left < -1 || box.right > width + 1) faults.push(`${name} runs past a side`);
      if (!scrolled && (box.top < -1 || box.bottom > height + 1)) faults.push(`${name} runs past the top or foot`);
      if (texty && el.textContent.trim() && el.scrollWidth > el.clientWidth + 1) faults.push(`${name} is cut short`);
    }
    return faults;
  });
}

test('every games screen is whole and readable on each phone', async (t) => {
  const { server, browser } = await session(t);
  for (const size of phones) {
    const context = await browser.newContext({ ...phone, viewport: size });
    const { page, problems } = await openApp(context, server.url);
    const at = `${size.width}×${size.height}`;
    await playHand(page, { winner: '玩家甲', loser: '玩家丙', fan: 3 });
    await playHand(page, { winner: '玩家丁', loser: '自摸', fan: 5 });
    await resetGame(page);
    await playHand(page, { winner: '玩家乙', loser: '玩家甲', fan: 2 });
    const seen = {};
    const look = async (name) => {
      seen[name] = await unreadable(page);
      if (size.width === 320 || size.width === 844) await screenshot(page, `games-${name}-${at}`);
    };
    for (const name of ['結算', '圖表', '統計']) {
      await outlet(page, 'btnRecord').tap();
      await button(page, name).tap();
      await look(name);
      await backToCounter(page);
    }
    await openFinishedGames(page);
    await look('往績');
    await cells(page).first().tap();
    await look('一局');
    for (const name of ['結算', '圖表', '統計']) {
      await button(page, name).tap();
      await look(`一局${name}`);
      await button(page, '返回').tap();
    }
    const chart = page.locator('.chart:not([inert] *) svg');
    assert.equal(await chart.count(), 0, 'the chart closed with its screen');
    await backToCounter(page);
    for (const [name, faults] of Object.entries(seen)) assert.deepEqual(faults, [], `${name} at ${at}`);
    assert.deepEqual(problems, [], at);
    await context.close();
  }
});
