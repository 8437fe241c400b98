#!/usr/bin/env python3
"""Serves the built web app the way a production host does.

The files of build/web/dist go out with their real types, in the
compressed form the browser accepts (the .br and .gz copies that
precompress.py made at build time, never compressed per request), with
Vary: Accept-Encoding, a cache lifetime by name (a name that carries the
build's hash never changes, every other name is revalidated on each use),
and the security headers of the _headers file, the same file a static
host reads.

    python3 web/tools/serve.py [--host 127.0.0.1] [--port 8000] [DIST]
"""
import argparse
import email.utils
import fnmatch
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
    '.txt': 'text/plain; charset=utf-8',
}

# The compressed copies, best first, by the Content-Encoding they are sent with.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))

# <stem>.<hash>.<ext>: the build names a file by its content, so that name is
# never served with other bytes.
HASHED = re.compile(r'^[^/]+\.[0-9a-f]{8,}\.[A-Za-z0-9]+$')
IMMUTABLE = 'public, max-age=31536000, immutable'

# Files of the bundle that are for the host, not for the browser.
PRIVATE = {'_headers', '_redirects'}


def parse_headers_file(text):
    """The rules of a _headers file: a path pattern on its own line, then the
    headers that apply to it, indented, as "Name: value"."""
    rules = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        if not line[0].isspace():
            rules.append((line.strip(), []))
            continue
        name, sep, value = line.strip().partition(':')
        if not rules or not sep or not name.strip():
            raise ValueError(f'_headers line {number}: expected "Name: value" under a path')
        rules[-1][1].append((name.strip(), value.strip()))
    return rules


def headers_for(rules, path):
    found = []
    for pattern, headers in rules:
        if fnmatch.fnmatchcase(path, pattern):
            found.extend(headers)
    return found


def accepted(header):
    """The content codings an Accept-Encoding header allows (q > 0)."""
    allowed = set()
    for item in (header or '').split(','):
        coding, _, params = item.strip().partition(';')
        coding = coding.strip().lower()
        if not coding:
            continue
        q = 1.0
        for param in params.split(';'):
            key, _, value = param.strip().partition('=')
            if key.strip().lower() == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if q > 0:
            allowed.add(coding)
    return allowed


def cache_control(name):
    return IMMUTABLE if HASHED.match(name) else 'no-cache'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def version_string(self):
        return 'tilewise'
    root = '.'
    rules = []

    def do_GET(self):
        self.respond(send_body=True)

    def do_HEAD(self):
        self.respond(send_body=False)

    def refuse(self, code, message, extra=()):
        body = (message + '\n').encode()
        self.send_response(code)
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'no-cache')
        for name, value in list(extra) + headers_for(self.rules, '/'):
            self.send_header(name, value)
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)

    def do_POST(self):
        self.refuse(405, 'method not allowed', [('Allow', 'GET, HEAD')])

    do_PUT = do_DELETE = do_PATCH = do_OPTIONS = do_POST

    def resolve(self):
        """The file a request path names inside the root, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if not path.startswith('/') or '\0' in path or '\\' in path:
            return None, path
        if path.endswith('/'):
            path += 'index.html'
        parts = [p for p in path.split('/') if p]
        if any(p in ('.', '..') or p.startswith('.') for p in parts) or not parts:
            return None, path
        if parts[-1] in PRIVATE or parts[-1].endswith(('.br', '.gz')):
            return None, path
        file = os.path.join(self.root, *parts)
        real = os.path.realpath(file)
        if not real.startswith(self.root + os.sep) or not os.path.isfile(real):
            return None, path
        return real, path

    def respond(self, send_body):
        file, path = self.resolve()
        if file is None:
            self.refuse(404, 'not found')
            return
        name = os.path.basename(file)
        variants = [(coding, file + suffix) for coding, suffix in ENCODINGS if os.path.isfile(file + suffix)]
        allowed = accepted(self.headers.get('Accept-Encoding'))
        coding, body_file = next(((c, f) for c, f in variants if c in allowed), (None, file))
        stat = os.stat(body_file)
        etag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}{"-" + coding if coding else ""}"'

        headers = [('Content-Type', TYPES.get(os.path.splitext(name)[1].lower(), 'application/octet-stream')),
                   ('Cache-Control', cache_control(name)),
                   ('ETag', etag),
                   ('Last-Modified', email.utils.formatdate(stat.st_mtime, usegmt=True))]
        if variants:
            headers.append(('Vary', 'Accept-Encoding'))
        if coding:
            headers.append(('Content-Encoding', coding))
        headers += headers_for(self.rules, path)

        if etag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            self.send_response(304)
            for h in headers:
                if h[0] not in ('Content-Type', 'Content-Encoding'):
                    self.send_header(*h)
            self.end_headers()
            return
        self.send_response(200)
        for h in headers:
            self.send_header(*h)
        self.send_header('Content-Length', str(stat.st_size))
        self.end_headers()
        if send_body:
            with open(body_file, 'rb') as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def log_message(self, format, *args):
        if not self.server.quiet:
            sys.stderr.write('%s %s\n' % (self.log_date_time_string(), format % args))


def make_server(root, host, port, headers_file=None, quiet=False):
    root = os.path.realpath(root)
    headers_file = headers_file or os.path.join(root, '_headers')
    with open(headers_file, encoding='utf-8') as f:
        rules = parse_headers_file(f.read())
    handler = type('BundleHandler', (Handler,), {'root': root, 'rules': rules})
    server = http.server.ThreadingHTTPServer((host, port), handler)
    server.daemon_threads = True
    server.quiet = quiet
    return server


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('dist', nargs='?', default='build/web/dist')
    parser.add_argument('--host', default='127.0.0.1')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--headers', help='the _headers file (default: DIST/_headers)')
    parser.add_argument('--quiet', action='store_true', help='no line per request')
    args = parser.parse_args()
    try:
        server = make_server(args.dist, args.host, args.port, args.headers, args.quiet)
    except (OSError, ValueError) as e:
        sys.exit(f'serve.py: {e}')
    # The port actually bound, for a caller that asked for port 0.
    print(f'Tilewise: http://{args.host}:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
