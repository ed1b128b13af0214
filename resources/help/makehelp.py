#!/usr/bin/env python3
"""Writes the help folder: copies the pages of pages/ and writes commands.html, the list of every
menu command with its shortcut, its status-bar prompt and a link to the page that explains it,
from the menu and string tables of strings/ and the topic map pages/topics.txt.

Help contexts are 65536 + a command number and 131072 + a dialog number; topics.txt maps each to
a page and an optional anchor. The build runs it as python3 makehelp.py OUTDIR.
"""
import html
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, 'pages')
COMMAND_BASE = 65536


def read(name):
    with open(os.path.join(HERE, '..', '..', 'strings', name)) as f:
        return f.read()


def command_numbers():
    return {name: int(value) for name, value in re.findall(r'constexpr int (ID_\w+) = (\w+);', read('commandids.h'))
            if value.isdigit()}


def topic_map():
    topics = {}
    with open(os.path.join(PAGES, 'topics.txt')) as f:
        for line in f:
            words = line.split()
            if len(words) >= 2 and words[0].isdigit():
                topics[int(words[0])] = words[1]
    return topics


def command_rows():
    ids = command_numbers()
    topics = topic_map()
    prompts = {int(n): t for n, t in re.findall(r'\{(\d+), "([^"]*)', read('stringtable.cpp'))}
    rows = []
    for popup, body in re.findall(r'constexpr MenuItem k(\w+)Menu\[\] = \{(.*?)\n\};', read('menutable.cpp'), re.S):
        rows.append(f'<h2 id="{popup.lower()}-menu">{popup} menu</h2>\n<table>')
        rows.append('<tr><th>Command</th><th>Keys</th><th>What it does</th></tr>')
        for name, text, accelerator in re.findall(r'\{(ID_\w+), "([^"]*)", "([^"]*)"\}', body):
            number = ids[name]
            prompt = html.escape(prompts.get(number, '').split('\\n')[0])
            label = html.escape(text.replace('&', ''))
            target = topics.get(COMMAND_BASE + number)
            cell = f'<a href="{target}">{label}</a>' if target else label
            rows.append(f'<tr><td>{cell}</td><td>{accelerator}</td><td>{prompt}</td></tr>')
        rows.append('</table>')
    return '\n'.join(rows)


PAGE = '''<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>All Commands</title>
<link rel="stylesheet" href="help.css"></head>
<body>
<p class="nav"><a href="index.html">Contents</a></p>
<h1>All Commands</h1>
<p>Every command of the menus, the keys that give it and the text the status bar shows for it.
Choose a command for the page that explains it.</p>
{rows}
</body></html>
'''


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, 'out')
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(PAGES):
        shutil.copyfile(os.path.join(PAGES, name), os.path.join(out, name))
    with open(os.path.join(out, 'commands.html'), 'w') as f:
        f.write(PAGE.format(rows=command_rows()))


if __name__ == '__main__':
    main()
