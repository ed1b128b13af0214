#!/usr/bin/env python3
"""Fails when a source file includes a file of a folder on its own floor or above.

Floors, lowest first, as the README's layout table gives them. A folder belongs to the longest
listed folder that is a prefix of it; a folder may always include its own files.
"""
import os
import re
import sys

FLOORS = {
    'host': 1, 'strings': 1,
    'resources': 2, 'vantzip/zip': 2,
    'vantzip': 3,
    'appcore': 4,
    'bridge': 5,
    'bridge/widgets': 6, 'filemgr': 6,
    'archive': 7,
    'archive/widgets': 8, 'controls': 8, 'dragdrop': 8,
    'controls/widgets': 9, 'archivewin': 9, 'dragdrop/widgets': 9,
    'archivewin/widgets': 10, 'filemgr/widgets': 10,
    'shell': 11, 'setup': 11, 'sfx': 11,
    'sfx/widgets': 12,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    d = os.path.dirname(path)
    while d and d not in FLOORS:
        d = os.path.dirname(d)
    return d or None


def resolve(top, source, inc):
    for cand in (os.path.join(os.path.dirname(source), inc), inc):
        cand = os.path.normpath(cand)
        if os.path.isfile(os.path.join(top, cand)):
            return cand
    return None


def wrong_way_includes(top):
    for root in FLOORS:
        for dirpath, _, files in os.walk(os.path.join(top, root)):
            for name in files:
                if not name.endswith(('.h', '.cpp')):
                    continue
                source = os.path.relpath(os.path.join(dirpath, name), top)
                own = folder_of(source)
                if own != root:
                    continue  # walked again from its own folder
                with open(os.path.join(top, source), encoding='utf-8') as f:
                    text = f.read()
                for inc in INCLUDE.findall(text):
                    target = resolve(top, source, inc)
                    other = folder_of(target) if target else None
                    if other is None or other == own:
                        continue
                    if FLOORS[other] >= FLOORS[own]:
                        yield f'{source}: includes {target} ({other}/ is not below {own}/)'


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    faults = list(wrong_way_includes(os.path.abspath(top)))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
