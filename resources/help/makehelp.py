#!/usr/bin/env python3
"""Writes kelmar-help.html beside this script from the menu and string tables of strings/.

Help topics are anchors "topic<N>": N is 65536 + a command number or 131072 + a dialog number.
The build runs it as python3 makehelp.py OUT.html; without OUT it writes kelmar-help.html here.
"""
import os
import sys
import re

# Topics that have a section of their own (Getting Started, Contents).
SECTION_TOPICS = {65536 + 32793, 65536 + 57666}
HERE = os.path.dirname(os.path.abspath(__file__))


def read(name):
    with open(os.path.join(HERE, '..', '..', 'strings', name)) as f:
        return f.read()


def command_numbers():
    return {name: int(value) for name, value in re.findall(r'constexpr int (ID_\w+) = (\w+);', read('commandids.h'))
            if value.isdigit()}


def command_rows():
    ids = command_numbers()
    prompts = {int(n): t for n, t in re.findall(r'\{(\d+), "([^"]*)', read('stringtable.cpp'))}
    rows = []
    for popup, body in re.findall(r'constexpr MenuItem k(\w+)Menu\[\] = \{(.*?)\n\};', read('menutable.cpp'), re.S):
        rows.append(f'<h3>{popup} menu</h3>\n<table>')
        for name, text, accelerator in re.findall(r'\{(ID_\w+), "([^"]*)", "([^"]*)"\}', body):
            number = ids[name]
            prompt = prompts.get(number, '').split('\\n')[0]
            topic = 65536 + number
            anchor = '' if topic in SECTION_TOPICS else f' id="topic{topic}"'
            rows.append(f'<tr{anchor}><td>{text.replace("&", "")}</td>'
                        f'<td>{accelerator}</td><td>{prompt}</td></tr>')
        rows.append('</table>')
    return '\n'.join(rows)


PAGE = '''<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Kelmar Help</title>
<style>body{{font-family:sans-serif;background:#c0c0c0;margin:2em}} table{{border-collapse:collapse}}
td{{border:1px solid #808080;padding:2px 8px;background:#fff}}</style></head>
<body>
<h1>Kelmar Help</h1>
<h2 id="topic98329">Getting Started</h2>
<p>Kelmar keeps ZIP archives in archive windows: the directory tree of the archive on the left,
the entries of the chosen directory on the right. Open an archive with File Open (Ctrl+O) or make
one with File New (Ctrl+N); then add files with Edit Add (Ins), extract them with Edit Extract
(Ctrl+E), and test the archive with Edit Verify (Ctrl+V). Ostrel Manager windows (Window New Ostrel
Manager, F9) show the drives of the machine in the same two panes; drag files between the windows
to add them to an archive or to extract them.</p>
<h2 id="dragging">Dragging between windows</h2>
<p>Press the mouse button on a row and move the pointer off the row with the button held: the
selected entries go with the pointer. A press and release on a row without moving off it is an
ordinary click. What a drop does depends on where it lands:</p>
<ul>
<li>Files or a folder of an Ostrel Manager window (or of another program) on an archive's
directory tree: they are added below the directory under the pointer, keeping the folder's
structure; on the archive's file list: every file is added directly to the directory shown.</li>
<li>Archive entries on another archive: extracted and added the same way.</li>
<li>Archive entries on an Ostrel Manager window: extracted into the directory under the pointer
(directory tree) or the directory shown (file list). A directory deep in the archive arrives with
its last level only.</li>
<li>Files of one Ostrel Manager window on another: copied, asking before a file is replaced.</li>
<li>Archive entries on another program (a desktop file manager, an editor): they are extracted
for it into a private temporary directory, which goes when Kelmar ends.</li>
</ul>
<p>A drop copies. Hold <b>Shift</b> (or <b>Alt</b>, where the window manager leaves Alt-drag
alone) while dropping to move: after the drop has been done, what arrived whole is deleted where
it came from, with the usual delete confirmations; nothing is deleted after a drop that failed or
was cancelled. Nothing can be dropped back onto the window it came from, nor onto an existing
multi-volume archive. The directory trees scroll when the pointer rests near their top or bottom
edge.</p>
<h2 id="topic131189">Preferences: Archive Files</h2>
<p>What adding and extracting do with files that exist already, the files taken and left out when
adding, the compression level (0 stores, 9 compresses most), verification, and whether directories
are stored with their full path.</p>
<h2 id="topic131191">Preferences: Archive Window</h2>
<p>The columns and the sort order of archive file lists, their font, what the title bar shows and
what a double-click on an entry does.</p>
<h2 id="topic131193">Preferences: Ostrel Manager</h2>
<p>The columns, sort order and font of the file manager lists, whether deleting asks first, the
path in the title bar, and hidden and system files.</p>
<h2 id="topic131195">Preferences: General</h2>
<p>Reopening archives at start-up, the toolbar and status bars, lower-case names, tooltips and their
delay, and the directory for temporary files.</p>
<h2 id="topic123202">Commands</h2>
{rows}
</body></html>
'''


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, 'kelmar-help.html')
    with open(out, 'w') as f:
        f.write(PAGE.format(rows=command_rows()))


if __name__ == '__main__':
    main()
