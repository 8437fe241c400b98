#!/usr/bin/env python3
"""Turns a built bundle into a release whose files are named by their content.

Every file of STAGE but index.html, sw.js, manifest.webmanifest and _headers
is written to DIST as <stem>.<hash>.<ext> (12 lowercase hex digits of its
SHA-256), after the names of the files it mentions were replaced by theirs:
the script names its wasm file, the page its script, styles and icons. A
page therefore always loads the script and wasm of one build,
whatever the server or a cache holds of another. sw.js learns the build's
name and every file with its digest, so that it installs a build whole or
not at all. Files of earlier releases are removed from DIST.

    python3 web/tools/release.py STAGE DIST
"""
import hashlib
import json
import os
import re
import shutil
import sys

PLAIN = ('index.html', 'sw.js', 'manifest.webmanifest', '_headers')
TEXT = ('.html', '.js', '.css', '.webmanifest', '.json', '.svg')
COMPRESSED = ('.gz', '.br')


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f'{stem}.{hashlib.sha256(data).hexdigest()[:12]}{ext}'


def mentions(text, name):
    return re.search(r'(?<![\w.-])' + re.escape(name) + r'(?![\w-])', text) is not None


def rename_in(text, names):
    for plain, hashed in names.items():
        text = re.sub(r'(?<![\w.-])' + re.escape(plain) + r'(?![\w-])', hashed, text)
    return text


def release(stage, dist):
    sources = {}
    for name in sorted(os.listdir(stage)):
        path = os.path.join(stage, name)
        if os.path.isfile(path) and not name.endswith(COMPRESSED):
            with open(path, 'rb') as f:
                sources[name] = f.read()
    assets = [n for n in sources if n not in PLAIN]

    # A file is named once every asset it mentions has its name.
    names = {}
    outputs = {}
    pending = list(assets)
    while pending:
        progressed = False
        for name in list(pending):
            data = sources[name]
            if name.endswith(TEXT):
                text = data.decode('utf-8')
                needs = [a for a in assets if a != name and mentions(text, a)]
                if any(a not in names for a in needs):
                    continue
                data = rename_in(text, {a: names[a] for a in needs}).encode('utf-8')
            names[name] = hashed_name(name, data)
            outputs[names[name]] = data
            pending.remove(name)
            progressed = True
        if not progressed:
            sys.exit(f'release: files that mention each other: {pending}')

    build = hashlib.sha256(''.join(sorted(outputs)).encode()).hexdigest()[:12]
    for name in ('index.html', 'manifest.webmanifest', '_headers'):
        if name in sources:
            data = sources[name]
            if name != '_headers':
                data = rename_in(data.decode('utf-8'), names).encode('utf-8')
            outputs[name] = data
    digests = {n: hashlib.sha256(d).hexdigest() for n, d in outputs.items() if n != '_headers'}
    if 'sw.js' in sources:
        worker = sources['sw.js'].decode('utf-8')
        manifest = 'var BUILD = ' + json.dumps(build) + ';\nvar DIGESTS = ' + json.dumps(digests, indent=0, sort_keys=True) + ';'
        if "var BUILD = 'dev';\nvar DIGESTS = {};" not in worker:
            sys.exit('release: sw.js lacks the build placeholder')
        outputs['sw.js'] = worker.replace("var BUILD = 'dev';\nvar DIGESTS = {};", manifest).encode('utf-8')

    os.makedirs(dist, exist_ok=True)
    for name, data in outputs.items():
        path = os.path.join(dist, name)
        if os.path.exists(path):
            with open(path, 'rb') as f:
                if f.read() == data:
                    continue
        with open(path + '.part', 'wb') as f:
            f.write(data)
        os.replace(path + '.part', path)
    for name in os.listdir(dist):
        base = name[:-3] if name.endswith(COMPRESSED) else name
        path = os.path.join(dist, name)
        if base not in outputs and os.path.isfile(path):
            os.remove(path)
        elif os.path.isdir(path):
            shutil.rmtree(path)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    release(sys.argv[1], sys.argv[2])
