#!/usr/bin/env python3
"""Takes the comments and the spacing out of a style sheet, in place.

Only what no rule reads: comments, runs of white space, the spaces around
braces, semicolons, commas and child combinators, and after colons. Spaces
elsewhere (descendant selectors, before a pseudo-class, calc() operators,
quoted font names) stay.

usage: web/tools/minify-css.py styles.css
"""
import re
import sys


def minify(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    text = re.sub(r'\s+', ' ', text)
    text = re.sub(r' ?([{};,>]) ?', r'\1', text).replace(': ', ':')
    return text.replace(';}', '}').strip() + '\n'


if __name__ == '__main__':
    path = sys.argv[1]
    with open(path, encoding='utf-8') as f:
        text = f.read()
    with open(path, 'w', encoding='utf-8') as f:
        f.write(minify(text))
