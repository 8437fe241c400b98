// WebKit for the browser tests: Debian's WebKitGTK driver (webkit2gtk-driver)
// on an X server of its own (Xvfb), both started here on a display and a port
// that were free, and stopped when the test's process is done with them.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import { resolve } from 'node:path';
import { WebDriver } from './webdriver.mjs';

const gtkConfig = resolve(new URL('.', import.meta.url).pathname, 'webkit-config');

export function webkitDriverPath() {
  if (process.env.WEBKIT_DRIVER) return process.env.WEBKIT_DRIVER;
  try { return execFileSync('which', ['WebKitWebDriver']).toString().trim(); } catch { return null; }
}

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.on('error', fail);
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => ok(port)); });
  });
}

// Xvfb picks a free display itself and writes its number to the pipe.
function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((ok, fail) => {
    let out = '';
    xvfb.on('error', fail);
    xvfb.on('exit', (code) => fail(new Error(`Xvfb exited (${code}) before it had a display`)));
    xvfb.stdout.on('data', (d) => {
      out += d;
      if (!out.includes('\n')) return;
      xvfb.stdout.destroy();
      xvfb.removeAllListeners('exit');
      ok({ process: xvfb, display: `:${out.trim()}` });
    });
  });
}

async function waitUntilListening(base, driver) {
  for (let i = 0; i < 100; ++i) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited (${driver.exitCode})`);
    try { if ((await fetch(`${base}/status`)).ok) return; } catch { /* not yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error('WebKitWebDriver did not start listening');
}

// One X server and driver per test file; each session in it is a fresh,
// ephemeral profile.
export async function startWebKit() {
  const path = webkitDriverPath();
  if (!path) throw new Error('no WebKitWebDriver on PATH (Debian: webkit2gtk-driver); set WEBKIT_DRIVER');
  const x = await startXvfb();
  const port = await freePort();
  // Software GL: on a display without a GPU, WebKit's accelerated
  // compositing otherwise paints nothing into screenshots. The GTK style
  // sheet of webkit-config/ lets the browser's window be as narrow as a phone.
  const env = { ...process.env, DISPLAY: x.display, LIBGL_ALWAYS_SOFTWARE: '1', XDG_CONFIG_HOME: gtkConfig };
  const driver = spawn(path, [`--port=${port}`], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  // Neither keeps the test's process alive; both go when it ends.
  driver.unref();
  x.process.unref();
  const stop = () => {
    driver.kill();
    x.process.kill();
  };
  process.once('exit', stop);
  for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => { stop(); process.exit(130); });
  try {
    await waitUntilListening(base, driver);
  } catch (e) {
    await stop();
    throw e;
  }
  return {
    async newSession() {
      const wd = new WebDriver(base);
      await wd.start({ browserName: 'MiniBrowser', 'webkitgtk:browserOptions': { args: ['--automation'] } });
      return wd;
    },
    stop,
  };
}
