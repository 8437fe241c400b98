// The server of `make run` (web/tools/serve.py) and the compressed copies
// made at build time (web/tools/precompress.py), on a small bundle of the
// test's own and on the real one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, readdir, readFile, rm, stat, utimes, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { serveLikeProduction } from '../lib/host.mjs';
import { distDir } from '../lib/harness.mjs';

const precompress = resolve(new URL('.', import.meta.url).pathname, '../../web/tools/precompress.py');

// The raw response: no client in between that would decode it.
function get(url, headers = {}, method = 'GET') {
  return new Promise((ok, fail) => {
    const req = request(url, { method, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', fail);
    req.end();
  });
}

const decode = (res) => ({ br: brotliDecompressSync, gzip: gunzipSync }[res.headers['content-encoding']] || ((b) => b))(res.body);

const text = 'Tilewise '.repeat(400);
const files = {
  'index.html': `<!doctype html><title>${text}</title>`,
  'sw.js': `// ${text}`,
  'manifest.webmanifest': JSON.stringify({ name: text }),
  'app.0123abcd.wasm': Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(4000, 7)]),
  'app.0123abcd.js': `console.log(${JSON.stringify(text)});`,
  'style.css': `body { color: black; } /* ${text} */`,
  // Too short to gain from compression, and not compressible.
  'tiny.js': '1',
  'icon.png': Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10]),
  // Not hashed: 7 hex digits, or not lowercase hex.
  'app.0123abc.js': text,
  'app.0123ABCD.js': text,
};
const headersFile = `# the security headers
/*
  X-Test-One: first value
  Referrer-Policy: no-referrer

/sw.js
  Service-Worker-Allowed: /
`;

async function bundle(t) {
  const root = await mkdtemp(join(tmpdir(), 'tilewise-serve-'));
  t.after(() => rm(root, { recursive: true, force: true }));
  for (const [name, body] of Object.entries(files)) await writeFile(join(root, name), body);
  await writeFile(join(root, '_headers'), headersFile);
  execFileSync('python3', [precompress, root]);
  const server = await serveLikeProduction(root);
  t.after(() => server.close());
  return { root, server };
}

const immutable = 'public, max-age=31536000, immutable';
test('each file goes out in the coding the browser accepts, with its type and cache lifetime', async (t) => {
  const { server } = await bundle(t);
  const cases = [
    // path, Accept-Encoding, Content-Type, Content-Encoding, Cache-Control
    ['/', 'gzip, deflate, br', 'text/html; charset=utf-8', 'br', 'no-cache'],
    ['/index.html', 'gzip', 'text/html; charset=utf-8', 'gzip', 'no-cache'],
    ['/index.html', '', 'text/html; charset=utf-8', undefined, 'no-cache'],
    ['/sw.js', 'br;q=0, gzip', 'text/javascript; charset=utf-8', 'gzip', 'no-cache'],
    ['/manifest.webmanifest', 'br', 'application/manifest+json', 'br', 'no-cache'],
    ['/app.0123abcd.wasm', 'gzip, br', 'application/wasm', 'br', immutable],
    ['/app.0123abcd.wasm', 'identity', 'application/wasm', undefined, immutable],
    ['/app.0123abcd.js', 'GZIP', 'text/javascript; charset=utf-8', 'gzip', immutable],
    ['/style.css', 'gzip;q=0.5, br;q=1', 'text/css; charset=utf-8', 'br', 'no-cache'],
    ['/tiny.js', 'gzip, br', 'text/javascript; charset=utf-8', undefined, 'no-cache'],
    ['/icon.png', 'gzip, br', 'image/png', undefined, 'no-cache'],
    ['/app.0123abc.js', 'br', 'text/javascript; charset=utf-8', 'br', 'no-cache'],
    ['/app.0123ABCD.js', 'br', 'text/javascript; charset=utf-8', 'br', 'no-cache'],
  ];
  for (const [path, accept, type, coding, cache] of cases) {
    const res = await get(server.url + path.slice(1), { 'accept-encoding': accept });
    const what = `${path} (${accept})`;
    assert.equal(res.status, 200, what);
    assert.equal(res.headers['content-type'], type, what);
    assert.equal(res.headers['content-encoding'], coding, what);
    assert.equal(res.headers['cache-control'], cache, what);
    const compressed = !['/tiny.js', '/icon.png'].includes(path);
    assert.equal(res.headers.vary, compressed ? 'Accept-Encoding' : undefined, what);
    assert.equal(Number(res.headers['content-length']), res.body.length, what);
    const name = path === '/' ? 'index.html' : path.slice(1);
    assert.deepEqual(decode(res), Buffer.from(files[name]), what);
    assert.equal(res.headers['x-test-one'], 'first value', what);
    assert.equal(res.headers['referrer-policy'], 'no-referrer', what);
    assert.equal(res.headers['service-worker-allowed'], path === '/sw.js' ? '/' : undefined, what);
  }
});

test('what is not a file of the bundle is not served', async (t) => {
  const { root, server } = await bundle(t);
  await writeFile(join(root, '.secret'), 'no');
  for (const path of ['/nope.js', '/_headers', '/index.html.gz', '/app.0123abcd.wasm.br', '/.secret',
    '/../../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/sub/', '/index.html%00.js']) {
    const res = await get(server.url.slice(0, -1) + path, { 'accept-encoding': 'gzip, br' });
    assert.equal(res.status, 404, path);
    assert.equal(res.headers['x-test-one'], 'first value', path);
    assert.equal(res.body.toString(), 'not found\n', path);
  }
  const post = await get(server.url, {}, 'POST');
  assert.equal(post.status, 405);
  assert.equal(post.headers.allow, 'GET, HEAD');
  const head = await get(`${server.url}app.0123abcd.wasm`, { 'accept-encoding': 'gzip' }, 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.body.length, 0);
  assert.equal(head.headers['content-encoding'], 'gzip');
});

test('a page revalidated with its ETag costs a 304, and a rebuild makes fresh copies', async (t) => {
  const { root, server } = await bundle(t);
  const first = await get(`${server.url}index.html`, { 'accept-encoding': 'gzip' });
  const again = await get(`${server.url}index.html`, { 'accept-encoding': 'gzip', 'if-none-match': first.headers.etag });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  // The other coding is another body, so another tag.
  const br = await get(`${server.url}index.html`, { 'accept-encoding': 'br', 'if-none-match': first.headers.etag });
  assert.equal(br.status, 200);

  // A rebuild writes the file anew; its copies follow, and a copy whose
  // file is gone goes too.
  const later = new Date(Date.now() + 5000);
  await writeFile(join(root, 'style.css'), 'p { margin: 0 } '.repeat(50));
  await utimes(join(root, 'style.css'), later, later);
  await rm(join(root, 'sw.js'));
  execFileSync('python3', [precompress, root]);
  const css = await get(`${server.url}style.css`, { 'accept-encoding': 'gzip' });
  assert.equal(decode(css).toString(), 'p { margin: 0 } '.repeat(50));
  await assert.rejects(stat(join(root, 'sw.js.gz')));
  await assert.rejects(stat(join(root, 'sw.js.br')));
});

test('the real bundle goes out with the security headers of web/static/_headers and wasm as wasm', async (t) => {
  const server = await serveLikeProduction(distDir);
  t.after(() => server.close());
  const page = await get(server.url, { 'accept-encoding': 'gzip, deflate, br' });
  assert.equal(page.status, 200);
  assert.equal(page.headers['cache-control'], 'no-cache');
  assert.match(decode(page).toString(), /<meta name="description" content="[^"]{40,}">/);
  const csp = page.headers['content-security-policy'];
  assert.match(csp, /script-src 'self' 'wasm-unsafe-eval'/);
  assert.match(csp, /frame-ancestors 'none'/);
  assert.doesNotMatch(csp, /'unsafe-inline'|'unsafe-eval'/);
  assert.equal(page.headers['x-content-type-options'], 'nosniff');
  assert.equal(page.headers['referrer-policy'], 'no-referrer');
  // The header and the page's own meta policy say the same, but for what
  // only a header can say.
  const meta = decode(page).toString().match(/http-equiv="Content-Security-Policy" content="([^"]+)"/)[1];
  assert.equal(csp, `${meta}; frame-ancestors 'none'`);

  const wasm = (await readdir(distDir)).find((n) => /\.wasm$/.test(n));
  const res = await get(server.url + wasm, { 'accept-encoding': 'gzip, deflate, br' });
  assert.equal(res.headers['content-type'], 'application/wasm');
  assert.ok(['br', 'gzip'].includes(res.headers['content-encoding']), res.headers['content-encoding']);
  assert.ok(res.body.length < (await readFile(join(distDir, wasm))).length / 2);
  assert.deepEqual(decode(res), await readFile(join(distDir, wasm)));
});
