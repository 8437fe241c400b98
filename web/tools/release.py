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

The page's first scripts (pages-db.js, early.js) go into index.html itself,
so that they run while the page is parsed, with no request of their own, and
with the build's names of the files they mention (the wasm early.js starts
compiling); the page's policy (its <meta> and _headers) admits exactly those
scripts by their SHA-256.

    python3 web/tools/release.py STAGE DIST
"""
import base64
import hashlib
import json
import os
import re
import shutil
import sys

PLAIN = ('index.html', 'sw.js', 'manifest.webmanifest', '_headers')
INLINE = ('pages-db.js', 'early.js')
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


def inline_scripts(page, headers, scripts):
    """The page with each script of SCRIPTS written into it, and the page's
    and the headers' policies admitting those scripts by their digests."""
    digests = []
    for name, text in scripts.items():
        tag = f'<script src="{name}"></script>'
        if page.count(tag) != 1:
            sys.exit(f'release: index.html must load {name} once, as {tag}')
        if '</' in text:
            sys.exit(f'release: {name} cannot be written into the page')
        page = page.replace(tag, f'<script>{text}</script>')
        digest = base64.b64encode(hashlib.sha256(text.encode('utf-8')).digest()).decode()
        digests.append(f"'sha256-{digest}'")

    def admit(policy):
        admitted, count = re.subn(r'(script-src [^;"\n]*)', lambda m: m.group(1) + ' ' + ' '.join(digests), policy, count=1)
        if count != 1:
            sys.exit('release: a policy without script-src')
        return admitted
    if digests:
        page = re.sub(r'(<meta http-equiv="Content-Security-Policy" content=")([^"]*)', lambda m: m.group(1) + admit(m.group(2)), page)
        if headers is not None:
            headers = re.sub(r'(Content-Security-Policy: )(.*)', lambda m: m.group(1) + admit(m.group(2)), headers)
    return page, headers


def release(stage, dist):
    sources = {}
    for name in sorted(os.listdir(stage)):
        path = os.path.join(stage, name)
        if os.path.isfile(path) and not name.endswith(COMPRESSED):
            with open(path, 'rb') as f:
                sources[name] = f.read()
    assets = [n for n in sources if n not in PLAIN and n not in INLINE]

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
    if 'index.html' in outputs:
        # The scripts written into the page name the build's files as any other file does.
        scripts = {n: rename_in(sources[n].decode('utf-8'), names) for n in INLINE if n in sources}
        headers = outputs['_headers'].decode('utf-8') if '_headers' in outputs else None
        page, headers = inline_scripts(outputs['index.html'].decode('utf-8'), headers, scripts)
        outputs['index.html'] = page.encode('utf-8')
        if headers is not None:
            outputs['_headers'] = headers.encode('utf-8')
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
