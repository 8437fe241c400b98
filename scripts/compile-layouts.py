#!/usr/bin/env python3
"""Compiles the layout files to the compact form the web build reads.

The web app carries no JSON parser of its own: each resources/layouts/*.json
becomes <name>.layout, a tree of tagged values that
src/platform/ui/CompiledLayout.cpp reads back. A file that is not valid JSON
fails the build instead of failing on the phone.

Form: "TWL1", then one value. A value is a tag byte and its payload:
  n null, t true, f false,
  i a signed integer (zigzag varint), d a double (8 bytes, little-endian),
  s text (varint byte length, UTF-8),
  a an array (varint count, values),
  o an object (varint count, then per member a varint key length, the key's
    UTF-8 and the value); a key given twice keeps its last value.

usage: scripts/compile-layouts.py SOURCE_DIR OUTPUT_DIR
       scripts/compile-layouts.py --replace DIR   (each .json gives way to its .layout)
"""
import json
import os
import struct
import sys

MAGIC = b'TWL1'


def varint(n):
    out = bytearray()
    while True:
        byte = n & 0x7F
        n >>= 7
        if n:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def text(s):
    data = s.encode('utf-8')
    return varint(len(data)) + data


def value(v):
    if v is None:
        return b'n'
    if v is True:
        return b't'
    if v is False:
        return b'f'
    if isinstance(v, int):
        if -(1 << 63) <= v < (1 << 63):
            return b'i' + varint(v << 1 if v >= 0 else ((-v) << 1) - 1)
        return b'd' + struct.pack('<d', float(v))
    if isinstance(v, float):
        return b'd' + struct.pack('<d', v)
    if isinstance(v, str):
        return b's' + text(v)
    if isinstance(v, list):
        return b'a' + varint(len(v)) + b''.join(value(x) for x in v)
    members = dict(v)
    return b'o' + varint(len(members)) + b''.join(text(k) + value(x) for k, x in members.items())


def refuse_constant(name):
    raise ValueError(f'{name} is not JSON')


def compile_file(source, output):
    with open(source, encoding='utf-8') as f:
        tree = json.load(f, parse_constant=refuse_constant)
    with open(output, 'wb') as f:
        f.write(MAGIC + value(tree))


def main():
    replace = sys.argv[1] == '--replace'
    source_dir = sys.argv[2] if replace else sys.argv[1]
    output_dir = source_dir if replace else sys.argv[2]
    os.makedirs(output_dir, exist_ok=True)
    for name in sorted(os.listdir(source_dir)):
        if name.endswith('.json'):
            source = os.path.join(source_dir, name)
            try:
                compile_file(source, os.path.join(output_dir, name[:-len('.json')] + '.layout'))
            except (ValueError, UnicodeError) as e:
                sys.exit(f'{name}: {e}')
            if replace:
                os.remove(source)


if __name__ == '__main__':
    main()
