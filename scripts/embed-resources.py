#!/usr/bin/env python3
"""Writes the web build's resources into a C source, as the table of files
the app reads straight from its memory (src/platform/ui/web/ResourceFile.cpp),
so that the page fetches and unpacks no separate data file.

usage: scripts/embed-resources.py <resources folder> <path the app reads them under> <out.c>
"""
import os
import sys


def main():
    folder, mount, out = sys.argv[1], sys.argv[2].rstrip('/'), sys.argv[3]
    files = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            files.append((mount + '/' + os.path.relpath(path, folder).replace(os.sep, '/'), path))
    lines = ['// Written by scripts/embed-resources.py at build time.',
             'struct tw_resource { const char* path; const unsigned char* data; unsigned size; };']
    for i, (_, path) in enumerate(files):
        data = open(path, 'rb').read()
        body = ','.join(str(b) for b in data) or '0'
        lines.append(f'static const unsigned char r{i}[] = {{{body}}};')
    entries = ',\n'.join(f'  {{"{name}", r{i}, {os.path.getsize(path)}u}}' for i, (name, path) in enumerate(files))
    lines.append(f'const struct tw_resource tw_resources[] = {{\n{entries}\n}};')
    lines.append(f'const int tw_resource_count = {len(files)};')
    with open(out + '.tmp', 'w') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(out + '.tmp', out)


if __name__ == '__main__':
    main()
