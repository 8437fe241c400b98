import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  session, newPhone, openApp, reload, totals, answer, outlet, button, synced,
} from '../lib/player.mjs';

// A burst of confirmed hands cut short by a reload at a random moment, again
// and again: every hand whose sync had resolved is there after the reload,
// and the store holds whole hands only (the listed hands and the wheels agree).
// The same with the tab closed and a new one opened, which must take the
// store over from the tab that went. 30 reloads and 10 closes inside
// `make test`; `make soak` runs 100 of each.
const reloads = Number(process.env.TILEWISE_WEB_RELOADS || 30);
const closes = Number(process.env.TILEWISE_WEB_CLOSES || 10);
const names = ['玩家甲', '玩家乙', '玩家丙', '玩家丁'];

// Six hands of every kind, different in each round; score type 0, no halving.
function burstOf(round) {
  return Array.from({ length: 6 }, (_, i) => {
    const winner = (round + i) % 4;
    const loser = (winner + 1 + ((round + i * 3) % 4)) % 5;
    return { winner, loser, fan: 1 + ((round * 5 + i) % 12) };
  });
}

function changesOf({ winner, loser, fan }) {
  const points = 2 ** fan;
  const changes = [0, 0, 0, 0];
  if (loser === 4) {
    changes.fill(-points);
    changes[winner] = 3 * points;
  } else {
    changes[winner] = points;
    changes[loser] = -points;
  }
  return changes;
}

const line = ({ winner, loser, fan }) => loser === 4
  ? `${names[winner]}自摸，${fan}番，${3 * 2 ** fan}點。`
  : `${names[winner]}食胡，${names[loser]}出銃，${fan}番，${2 ** fan}點。`;

// A seeded generator, so that a failing round can be played again.
function random(seed) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}

// Plays the hands inside the page, a frame apart, as fast as a player's taps
// reach it, until the test stops it; nothing of it is left to run on the
// reloaded page. Each confirmed hand notes the sync
// request that its write made.
async function startBurst(page, hands) {
  await page.evaluate((burst) => {
    const root = document.documentElement;
    const live = (selector) => [...document.querySelectorAll(selector)].find((el) => !el.closest('[data-covered]'));
    const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
    const stopped = () => window.__stop;
    const tap = async (el) => { if (!stopped()) el.click(); await frame(); };
    window.__confirmed = [];
    window.__started = 0;
    window.__stop = false;
    window.__refused = null;
    (async () => {
      for (const h of burst) {
        if (stopped()) return;
        window.__started += 1;
        await tap(live('[data-outlet="segName"]').querySelectorAll('.sg')[h.winner]);
        await tap(live('[data-outlet="segNameLoser"]').querySelectorAll('.sg')[h.loser]);
        await tap(live(`.window [data-tag="${h.fan}"]`));
        const ok = [...document.querySelectorAll('.modal:not([data-covered]) .mb')].find((b) => b.textContent === '確定');
        if (stopped()) return;
        // Taps that found the screen still busy: the burst would end here
        // and keep nothing, however long the round waited.
        if (!ok) { window.__refused = `hand ${window.__started}: no alert asked 確定`; return; }
        ok.click();
        window.__confirmed.push(Number(root.dataset.syncRequested || 0));
        // The screen takes no taps while the alert fades away.
        while (document.querySelector('.modal')) await frame();
      }
    })();
  }, hands);
}

const syncRequests = (page) =>
  page.evaluate(() => Number(document.documentElement.dataset.syncRequested || 0));

// The burst must start on a reset that is stored. "Every sync asked for has
// resolved" proves nothing if it is read before the reset's click has asked
// for its own (the first page of a profile has a finished sync of its own,
// and a click can reach the page after the tap that made it returned), so
// wait for the reset's request first. Returns what went wrong, if anything.
async function newGame(page) {
  await outlet(page, 'btnMenu').tap();
  await answer(page, '重置');
  const before = await syncRequests(page);
  await answer(page, '是');
  await page.waitForFunction((n) => Number(document.documentElement.dataset.syncRequested || 0) > n,
    before, { timeout: 10000 });
  await synced(page);
  // The screen takes no taps until the reset's alert has faded away and its
  // layer has gone; a burst started earlier would have its taps refused.
  await page.waitForFunction(() => !document.querySelector('.modal'), null, { timeout: 10000 });
  const wheels = await totals(page);
  return wheels.every((total) => total === 0) ? null : `the reset did not take: wheels ${wheels}`;
}

async function listedLines(page) {
  await outlet(page, 'btnRecord').tap();
  const lines = await page.locator('.cell').allTextContents();
  await button(page, '返回').tap();
  return lines;
}

async function soak(t, rounds, seed, restart) {
  const { server, browser } = await session(t);
  const context = await newPhone(browser);
  const opened = await openApp(context, server.url);
  let page = opened.page;
  const problems = [opened.problems];
  const next = random(seed);
  const faults = [];
  const seen = { kept: [0, 0, 0, 0, 0, 0, 0], unsyncedLost: 0, noneConfirmed: 0 };
  let before = [];
  for (let round = 0; round < rounds; ++round) {
    const unreset = await newGame(page);
    if (unreset) faults.push(`round ${round}: ${unreset}`);
    const hands = burstOf(round);
    await startBurst(page, hands);
    // A moment anywhere in the burst: each hand takes a few frames and the
    // fade of its alert, about 400 ms in all.
    await page.waitForTimeout(Math.floor(next() * hands.length * 400));
    // The burst stops where it stands, so that no hand starts between this
    // reading and the reload; syncs still in flight are cut by the reload.
    const { confirmed, started, resolved, refused } = await page.evaluate(() => {
      window.__stop = true;
      return { confirmed: window.__confirmed, started: window.__started, refused: window.__refused,
               resolved: Number(document.documentElement.dataset.synced || 0) };
    });
    if (refused) faults.push(`round ${round}: the burst's taps were refused at ${refused}`);
    if (confirmed.length === 0) seen.noneConfirmed += 1;
    const durable = confirmed.filter((request) => request <= resolved).length;
    page = await restart(page, context, server.url, problems);

    const lines = await listedLines(page);
    const kept = lines.length;
    const expected = [0, 0, 0, 0];
    hands.slice(0, kept).forEach((hand) => changesOf(hand).forEach((c, i) => { expected[i] += c; }));
    const problem =
      kept < durable ? `${durable} hands had their sync resolved, ${kept} came back`
      : kept > started ? `${kept} hands listed, only ${started} were played${
        JSON.stringify(lines) === JSON.stringify(before) ? ' (the game before the reset came back)' : ''}: ${lines.join(' | ')}`
      : lines.some((text, i) => !text.includes(line(hands[i]))) ? `the list is not the hands played: ${lines.join(' | ')}`
      : JSON.stringify(await totals(page)) !== JSON.stringify(expected) ? `wheels ${await totals(page)} for ${kept} hands`
      : null;
    if (problem) faults.push(`round ${round}: ${problem}`);
    before = lines;
    seen.kept[kept] += 1;
    if (kept < confirmed.length) seen.unsyncedLost += 1;
  }
  t.diagnostic(`hands kept after each round (0 to 6): ${seen.kept.join(', ')}; rounds that confirmed no hand: ${seen.noneConfirmed}; rounds that lost a confirmed hand whose sync had not resolved: ${seen.unsyncedLost}`);
  assert.deepEqual(faults, []);
  // A round cut before its first hand proves nothing; most rounds must have
  // confirmed a hand for the reloads to have cut into stored play.
  assert.ok(seen.noneConfirmed * 2 < rounds, `${seen.noneConfirmed} of ${rounds} rounds confirmed no hand`);
  assert.deepEqual(problems.flat(), []);
}

test(`hands survive ${reloads} reloads at random moments, and none is half-stored`, async (t) => {
  await soak(t, reloads, 8, async (page) => { await reload(page); return page; });
});

test(`hands survive ${closes} tab closes at random moments, and the next tab takes the store over`, async (t) => {
  await soak(t, closes, 9, async (page, context, url, problems) => {
    await page.close();
    const { page: next, problems: more } = await openApp(context, url);
    problems.push(more);
    return next;
  });
});
