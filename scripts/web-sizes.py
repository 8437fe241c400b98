#!/usr/bin/env python3
"""Where the web bundle's bytes go.

Reads the built wasm with the symbol map the link writes beside it
(tilewise.js.symbols: function index to name), sorts every function body
into SQLite, the app, libc++, the JSON library (nlohmann; the web build
should hold none of it), or libc and the runtime, and prints raw and gzip -9
bytes for each, then the data segments (the built-in resources among
them) and the other files of a first load. A function counts as SQLite or the app when the
SQLite or app archive defines its name; template instances count as libc++
or the JSON library by their demangled name, wherever they were instantiated,
except the operations of the app's own foundation::Function, which hold the
bodies of the app's lambdas.

usage: scripts/web-sizes.py [build/web]
"""
import glob
import gzip
import os
import re
import subprocess
import sys

CATEGORIES = ['SQLite', 'app', 'libc++', 'JSON library', 'libc and runtime']


def leb(data, pos):
    result = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        result |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return result, pos


def sections(wasm):
    pos = 8
    while pos < len(wasm):
        kind = wasm[pos]
        size, start = leb(wasm, pos + 1)
        yield kind, wasm[start:start + size]
        pos = start + size


def imported_functions(payload):
    count, pos = leb(payload, 0)
    functions = 0
    for _ in range(count):
        for _ in range(2):  # module and field names
            length, pos = leb(payload, pos)
            pos += length
        kind = payload[pos]
        pos += 1
        if kind == 0:  # function: type index
            _, pos = leb(payload, pos)
            functions += 1
        elif kind == 1:  # table: element type, limits
            pos += 1
            flags, pos = leb(payload, pos)
            _, pos = leb(payload, pos)
            if flags & 1:
                _, pos = leb(payload, pos)
        elif kind == 2:  # memory: limits
            flags, pos = leb(payload, pos)
            _, pos = leb(payload, pos)
            if flags & 1:
                _, pos = leb(payload, pos)
        elif kind == 3:  # global: type, mutability
            pos += 2
    return functions


def function_bodies(payload):
    count, pos = leb(payload, 0)
    for _ in range(count):
        size, start = leb(payload, pos)
        yield payload[start:start + size]
        pos = start + size


def defined_names(archives):
    names = set()
    for archive in archives:
        if not os.path.exists(archive):
            continue
        out = subprocess.run(['llvm-nm', '--defined-only', '--no-sort', '--demangle', archive],
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split(' ', 2)
            if len(parts) == 3 and parts[1] in 'TtWw':
                names.add(parts[2])
    return names


def unescape(name):
    # The symbol map writes names demangled, with bytes outside identifiers as \\xx.
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def category(readable, sqlite, app):
    if 'nlohmann' in readable:
        return 'JSON library'
    # The app's callables: each lambda's body lives in its Function's operations.
    if readable.startswith('foundation::Function<'):
        return 'app'
    if readable.startswith('std::') or readable.startswith('void std::') or 'std::__2::' in readable.split('(')[0]:
        return 'libc++'
    if readable in sqlite:
        return 'SQLite'
    if readable in app:
        return 'app'
    if readable.startswith('operator new') or readable.startswith('operator delete') or '__cxa' in readable:
        return 'libc++'
    return 'libc and runtime'


def gz(data):
    return len(gzip.compress(data, 9))


def kb(n):
    return f'{n / 1024:8.1f} KB'


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else 'build/web'
    # The build's files before the release step names them by content.
    dist = os.path.join(build, 'stage')
    wasm = open(os.path.join(dist, 'tilewise.wasm'), 'rb').read()
    symbols_file = os.path.join(build, 'tilewise.js.symbols')
    symbols = {}
    for line in open(symbols_file, encoding='utf-8'):
        index, _, name = line.rstrip('\n').partition(':')
        symbols[int(index)] = unescape(name)
    sqlite = defined_names([os.path.join(build, 'libsqlite3.a')])
    entries = glob.glob(os.path.join(build, 'CMakeFiles/tilewise.dir/**/*.o'), recursive=True)
    app = defined_names([os.path.join(build, 'libtilewise_core.a')] + entries)

    imports = 0
    bodies = {c: bytearray() for c in CATEGORIES}
    data = bytearray()
    other = 0
    for kind, payload in sections(wasm):
        if kind == 2:
            imports = imported_functions(payload)
        elif kind == 10:
            for i, body in enumerate(function_bodies(payload)):
                name = symbols.get(imports + i, '')
                bodies[category(name, sqlite, app)] += body
        elif kind == 11:
            data += payload
        else:
            other += len(payload)

    total_gzip = gz(wasm)
    parts = [(c, bodies[c]) for c in CATEGORIES] + [('data segments', data)]
    alone = {c: gz(bytes(b)) for c, b in parts}
    scale = total_gzip / sum(alone.values())
    print(f'tilewise.wasm {kb(len(wasm))} raw {kb(total_gzip)} gzip -9')
    print(f'  {"part":<20}{"raw":>11}{"gzip alone":>14}{"share of gzip":>15}')
    for c, b in parts:
        print(f'  {c:<20}{kb(len(b))}{kb(alone[c]):>14}{kb(alone[c] * scale):>15}')
    print(f'  {"other sections":<20}{kb(other)}')

    print('first-load files besides the wasm:')
    for name in ['tilewise.js', 'boot.js', 'styles.css', 'tilewise.data']:
        path = os.path.join(dist, name)
        if os.path.exists(path):
            body = open(path, 'rb').read()
            print(f'  {name:<20}{kb(len(body))}{kb(gz(body)):>14}')


if __name__ == '__main__':
    main()
