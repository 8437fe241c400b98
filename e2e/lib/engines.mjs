// The browsers a test can run in, behind one small surface: a tab goes to an
// address, runs a function in the page, taps and drags at page coordinates,
// types, and takes a screenshot. Chromium is driven by playwright-core as a
// touch phone; WebKit over W3C WebDriver, with a mouse, which is the pointer
// its GTK driver has. Tests written against this surface (see player.mjs)
// run unchanged in both.
import { mkdir, writeFile } from 'node:fs/promises';
import { resolve } from 'node:path';
import { launch, phone, watch } from './harness.mjs';
import { startWebKit, webkitDriverPath } from './webkit.mjs';

export const outputRoot = resolve(new URL('.', import.meta.url).pathname, '../output');

// A function and its arguments as one expression, the form both drivers run.
const call = (fn, args) => `(${fn})(...${JSON.stringify(args)})`;

// Errors the page raises after it has loaded, kept where a test can read them
// in either engine.
const catchProblems = () => {
  if (window.__problems) return;
  window.__problems = [];
  window.addEventListener('error', (e) => window.__problems.push(`pageerror: ${e.message}`));
  window.addEventListener('unhandledrejection', (e) => window.__problems.push(`unhandled: ${e.reason}`));
};

class ChromiumTab {
  constructor(engine, page) {
    this.engine = engine;
    this.page = page;
    this.watched = watch(page);
  }
  goto(url) { return this.page.goto(url); }
  reload() { return this.page.reload(); }
  goBack() { return this.page.goBack(); }
  evaluate(fn, ...args) { return this.page.evaluate(call(fn, args)); }
  tap(x, y) { return this.page.touchscreen.tap(x, y); }
  // A finger as CDP touch events: the page sees touch and pointer events.
  async drag(points, restMs = 100) {
    const cdp = await this.page.context().newCDPSession(this.page);
    const at = ([x, y]) => [{ x, y, id: 1 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(points[0]) });
    for (const p of points.slice(1)) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(p) });
      await this.page.waitForTimeout(16);
    }
    await this.page.waitForTimeout(restMs);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
  }
  type(text) { return this.page.keyboard.type(text); }
  press(key) { return this.page.keyboard.press({ SelectAll: 'Control+A' }[key] || key); }
  screenshot() { return this.page.screenshot(); }
  async problems() { return [...this.watched, ...(await this.evaluate(() => window.__problems || []))]; }
  close() { return this.page.close(); }
}

class ChromiumBrowser {
  constructor(browser, context) { this.browser = browser; this.context = context; }
  async newTab() { return new ChromiumTab('chromium', await this.context.newPage()); }
  close() { return this.browser.close(); }
}

const keys = { Enter: '\uE007', Backspace: '\uE003', Control: '\uE009', Escape: '\uE00C' };

class WebKitTab {
  constructor(browser, handle) {
    this.engine = 'webkit';
    this.browser = browser;
    this.wd = browser.wd;
    this.handle = handle;
  }
  // WebDriver has one current window; a tab makes itself current first.
  async focus() {
    if (this.browser.current !== this.handle) {
      await this.wd.switchToWindow(this.handle);
      this.browser.current = this.handle;
    }
  }
  async goto(url) { await this.focus(); await this.wd.navigate(url); }
  async reload() { await this.focus(); await this.wd.refresh(); }
  async goBack() { await this.focus(); await this.wd.back(); }
  async evaluate(fn, ...args) {
    await this.focus();
    return this.wd.execute(`() => ${call(fn, args)}`);
  }
  async pointer(actions) {
    await this.focus();
    await this.wd.performActions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]);
  }
  tap(x, y) {
    return this.pointer([
      { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 },
      { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 },
    ]);
  }
  drag(points, restMs = 100) {
    const [first, ...rest] = points.map(([x, y]) => ({ x: Math.round(x), y: Math.round(y) }));
    return this.pointer([
      { type: 'pointerMove', origin: 'viewport', ...first, duration: 0 },
      { type: 'pointerDown', button: 0 },
      ...rest.map((p) => ({ type: 'pointerMove', origin: 'viewport', ...p, duration: 16 })),
      { type: 'pause', duration: restMs },
      { type: 'pointerUp', button: 0 },
    ]);
  }
  async keys(actions) {
    await this.focus();
    await this.wd.performActions([{ type: 'key', id: 'keyboard', actions }]);
  }
  type(text) {
    return this.keys([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }]));
  }
  press(key) {
    if (key === 'SelectAll') {
      return this.keys([{ type: 'keyDown', value: keys.Control }, { type: 'keyDown', value: 'a' },
        { type: 'keyUp', value: 'a' }, { type: 'keyUp', value: keys.Control }]);
    }
    return this.keys([{ type: 'keyDown', value: keys[key] }, { type: 'keyUp', value: keys[key] }]);
  }
  async screenshot() { await this.focus(); return this.wd.screenshot(); }
  problems() { return this.evaluate(() => window.__problems || []); }
  async close() {
    await this.focus();
    await this.wd.closeWindow();
    this.browser.current = null;
  }
}

class WebKitBrowser {
  constructor(wd, first, screen) {
    this.wd = wd;
    this.first = first;
    this.current = first;
    this.used = false;
    this.screen = screen;
  }
  async newTab() {
    // The session's own window is the first tab.
    if (!this.used) { this.used = true; return new WebKitTab(this, this.first); }
    // A window of its own, not a background tab: WebKit paints (and so
    // screenshots) only what is on screen.
    const { handle } = await this.wd.newWindow('window');
    const tab = new WebKitTab(this, handle);
    await tab.focus();
    await fitWindow(this.wd, this.screen);
    return tab;
  }
  close() { return this.wd.quit(); }
}

let webkitService = null;

// The phones' screens WebKit runs at, as the page sees them (CSS pixels):
// the two portrait phones each test runs on, and a phone turned on its side
// that a test may ask for. Chromium runs as the 320 x 480 phone of harness.mjs.
export const screens = {
  tall: { name: '390x844', width: 390, height: 844 },
  small: { name: '375x667', width: 375, height: 667 },
  landscape: { name: '844x390', width: 844, height: 390 },
};

// The window is the page's size plus what is left of the browser's toolbar
// above it; the page must then see exactly the screen's size, or the test
// would run at a size it does not name.
async function fitWindow(wd, screen) {
  const inner = () => wd.execute(() => [window.innerWidth, window.innerHeight]);
  // On a busy machine the window takes its new size a moment after it was
  // asked for: the page's size is read once two readings agree.
  const settled = async () => {
    let last = await inner();
    for (let i = 0; i < 20; ++i) {
      await new Promise((done) => setTimeout(done, 50));
      const now = await inner();
      if (now[0] === last[0] && now[1] === last[1]) return now;
      last = now;
    }
    return last;
  };
  const rect = { width: screen.width, height: screen.height };
  let width = 0, height = 0;
  for (let attempt = 0; attempt < 4; ++attempt) {
    await wd.setWindowRect(rect);
    [width, height] = await settled();
    if (width === screen.width && height === screen.height) return;
    rect.width += screen.width - width;
    rect.height += screen.height - height;
  }
  throw new Error(`WebKit's page is ${width} x ${height}, not the ${screen.width} x ${screen.height} asked for`);
}

// The engines a test runs in: both by default, or those TILEWISE_ENGINES
// names (comma-separated).
export const engineNames = (process.env.TILEWISE_ENGINES || 'chromium,webkit').split(',').map((s) => s.trim()).filter(Boolean);

export function engineMissing(name) {
  if (name === 'webkit' && !webkitDriverPath()) return 'WebKitWebDriver is not installed (Debian: webkit2gtk-driver, xvfb)';
  return null;
}

// A fresh browser, and so a fresh profile, for one test; closed after it.
// WebKit's window has the size of `screen` (one of `screens`).
export async function openBrowser(t, name, screen = screens.tall) {
  if (name === 'chromium') {
    const browser = await launch();
    const context = await browser.newContext(phone);
    const b = new ChromiumBrowser(browser, context);
    t.after(() => b.close());
    return b;
  }
  if (name === 'webkit') {
    webkitService ||= await startWebKit();
    const wd = await webkitService.newSession();
    await wd.setTimeouts({ script: 20000, pageLoad: 20000 });
    await fitWindow(wd, screen);
    const b = new WebKitBrowser(wd, await wd.windowHandle(), screen);
    t.after(() => b.close().catch(() => {}));
    return b;
  }
  throw new Error(`unknown engine ${name}`);
}

export async function installProblemCatcher(tab) {
  await tab.evaluate(catchProblems);
}

export async function saveScreenshot(tab, name) {
  const screen = tab.browser && tab.browser.screen;
  const dir = resolve(outputRoot, screen ? `${tab.engine}-${screen.name}` : tab.engine);
  await mkdir(dir, { recursive: true });
  await writeFile(resolve(dir, `${name}.png`), await tab.screenshot());
}
