#!/usr/bin/env python3
"""Writes the compressed copies of a built bundle, once, at build time.

For every file of DIST that compresses (text, wasm, the data file), a .gz
(gzip -9) and, where Debian's brotli is installed, a .br (quality 11) beside
it, each kept only when it is smaller than the file itself. A server that
reads them (serve.py, nginx's gzip_static and brotli_static) sends the bytes
as they stand. Copies whose file is gone or newer are rewritten or removed,
so a rebuild never serves stale bytes.

    python3 web/tools/precompress.py DIST
"""
import gzip
import os
import shutil
import subprocess
import sys

COMPRESSIBLE = ('.html', '.js', '.mjs', '.css', '.wasm', '.data', '.json', '.webmanifest', '.svg', '.txt')
SUFFIXES = ('.gz', '.br')


def fresh(copy, source):
    return os.path.exists(copy) and os.stat(copy).st_mtime_ns >= os.stat(source).st_mtime_ns


def keep_if_smaller(copy, source):
    if os.path.getsize(copy) >= os.path.getsize(source):
        os.remove(copy)
        return False
    return True


def write_gzip(source):
    copy = source + '.gz'
    if fresh(copy, source):
        return
    with open(source, 'rb') as f:
        data = f.read()
    # mtime 0 and no name: the same input always gives the same bytes.
    with open(copy + '.tmp', 'wb') as raw:
        with gzip.GzipFile(filename='', mode='wb', compresslevel=9, fileobj=raw, mtime=0) as z:
            z.write(data)
    os.replace(copy + '.tmp', copy)
    keep_if_smaller(copy, source)


def write_brotli(source, brotli):
    copy = source + '.br'
    if fresh(copy, source):
        return
    subprocess.run([brotli, '--quality=11', '--force', '--output=' + copy + '.tmp', source], check=True)
    os.replace(copy + '.tmp', copy)
    keep_if_smaller(copy, source)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    root = sys.argv[1]
    brotli = shutil.which('brotli')
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if name.endswith(SUFFIXES + ('.tmp',)):
                base = path[:-4] if name.endswith('.tmp') else path.rsplit('.', 1)[0]
                if name.endswith('.tmp') or not os.path.exists(base):
                    os.remove(path)
                continue
            if not name.endswith(COMPRESSIBLE):
                continue
            write_gzip(path)
            if brotli:
                write_brotli(path, brotli)
            elif os.path.exists(path + '.br'):
                os.remove(path + '.br')


if __name__ == '__main__':
    main()
