// A small W3C WebDriver client on node's fetch: only the commands the
// browser tests use. Each method is one endpoint; errors carry the driver's
// own error code and message.
export class WebDriver {
  constructor(base) {
    this.base = base.replace(/\/$/, '');
    this.id = null;
  }

  async command(method, path, body) {
    if (process.env.WEBDRIVER_TRACE) console.error(method, path, JSON.stringify(body)?.slice(0, 120));
    const url = `${this.base}${path.startsWith('/session') || !this.id ? path : `/session/${this.id}${path}`}`;
    const res = await fetch(url, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
      // A driver that stopped answering fails the command, not the whole run.
      signal: AbortSignal.timeout(60000),
    });
    const text = await res.text();
    const reply = text ? JSON.parse(text) : {};
    const value = reply.value;
    if (!res.ok || (value && typeof value === 'object' && 'error' in value && value.error)) {
      const e = new Error(`${method} ${path}: ${value?.error}: ${value?.message}`);
      e.code = value?.error;
      throw e;
    }
    return value;
  }

  async start(capabilities) {
    const value = await this.command('POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    this.id = value.sessionId;
    this.capabilities = value.capabilities;
    return value;
  }

  async quit() {
    if (!this.id) return;
    try { await this.command('DELETE', `/session/${this.id}`); } finally { this.id = null; }
  }

  navigate(url) { return this.command('POST', '/url', { url }); }
  refresh() { return this.command('POST', '/refresh', {}); }
  back() { return this.command('POST', '/back', {}); }
  url() { return this.command('GET', '/url'); }
  setWindowRect(rect) { return this.command('POST', '/window/rect', rect); }
  windowHandle() { return this.command('GET', '/window'); }
  windowHandles() { return this.command('GET', '/window/handles'); }
  newWindow(type = 'tab') { return this.command('POST', '/window/new', { type }); }
  switchToWindow(handle) { return this.command('POST', '/window', { handle }); }
  closeWindow() { return this.command('DELETE', '/window'); }
  setTimeouts(t) { return this.command('POST', '/timeouts', t); }

  // A function's source and its arguments, run in the page; a returned
  // promise is awaited by the driver.
  execute(fn, ...args) {
    return this.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve((${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
          .then((v) => done({ ok: v === undefined ? null : v }), (e) => done({ error: String(e && e.stack || e) }));`,
      args,
    }).then((r) => {
      if (r && 'error' in r) throw new Error(`in the page: ${r.error}`);
      return r ? r.ok : r;
    });
  }

  findElement(css) {
    return this.command('POST', '/element', { using: 'css selector', value: css });
  }

  sendKeys(element, text) {
    const id = Object.values(element)[0];
    return this.command('POST', `/element/${id}/value`, { text });
  }

  clear(element) {
    const id = Object.values(element)[0];
    return this.command('POST', `/element/${id}/clear`, {});
  }

  performActions(actions) { return this.command('POST', '/actions', { actions }); }
  releaseActions() { return this.command('DELETE', '/actions'); }

  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }
}
