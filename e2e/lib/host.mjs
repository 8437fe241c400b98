// The bundle served by web/tools/serve.py, the server of `make run`: the
// compressed copies, cache lifetimes and security headers a production host
// sends, on a port of its own.
import { spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { distDir } from './harness.mjs';

export const serveScript = resolve(new URL('.', import.meta.url).pathname, '../../web/tools/serve.py');

export function serveLikeProduction(root = distDir, extra = []) {
  const server = spawn('python3', [serveScript, '--host', '127.0.0.1', '--port', '0', '--quiet', ...extra, root],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  server.stderr.on('data', (d) => { errors += d; });
  return new Promise((ok, fail) => {
    let out = '';
    server.on('error', fail);
    server.on('exit', (code) => fail(new Error(`serve.py exited (${code}): ${errors.trim()}`)));
    server.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/http:\/\/[\d.]+:(\d+)\//);
      if (!m) return;
      server.removeAllListeners('exit');
      let gone = false;
      server.once('exit', () => { gone = true; });
      ok({
        url: m[0],
        // The timer keeps node's loop alive until the exit is seen; node does
        // not always count the dying child as something to wait for.
        close: () => new Promise((done) => {
          if (gone) { done(); return; }
          const timer = setTimeout(done, 5000);
          server.once('exit', () => { clearTimeout(timer); done(); });
          server.kill();
        }),
      });
    });
  });
}
