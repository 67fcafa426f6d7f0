#!/usr/bin/env bash
# Fails when an `#include "..."` under src/ or app/ is not written as a plain
# path (an empty, "." or ".." segment), points to a higher level, or
# to a folder of the same level, by the level table in src/README.md; when a
# folder under src/ has no row in that table; when a file of a folder includes
# the header of its folder's loop (the list in that README), which calls the
# folder's parts and is never called back by them; and when a file outside
# src/platform/ includes SDL or an operating-system header, or a file of
# src/formats/ anything in angle brackets but the standard library.
#
#   scripts/check-levels.sh [ROOT]    check the tree at ROOT (default: this one)
#   scripts/check-levels.sh --self-test
#                                     plant each kind of fault in a copy of the
#                                     table and show that the check finds it
#   scripts/check-levels.sh --include-paths BUILD
#                                     with the compile commands of the build in
#                                     BUILD, show that each library's include
#                                     path resolves its own headers and none of
#                                     a folder the table forbids it
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exec python3 - "$root" "$@" <<'PY'
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
ROW = re.compile(r'^\|\s*(\d+)\s*\|[^|]*\|\s*`([^`]+)/`\s*\|')
LOOP = re.compile(r'^- loop `([^`]+\.h)`')
SOURCE_SUFFIXES = ('.cpp', '.h')

# What a file outside platform/ may include in angle brackets: the C++
# standard library (no suffix, no folder), the compiler's vector intrinsics
# and the image libraries the converter and PNG writer use.
LIBRARY_HEADERS = {'png.h', 'gif_lib.h'}
# Files outside platform/ that may use POSIX headers, and which those are.
POSIX_ALLOWED = {'src/convert/file_io.cpp'}
# Folders whose files include nothing in angle brackets but the C++ standard
# library.
STANDARD_ONLY = ('src/formats/',)
POSIX_HEADERS = {'unistd.h', 'fcntl.h', 'dirent.h', 'sys/stat.h', 'sys/types.h', 'errno.h'}


def read_table(root):
    """Level of each folder (relative to src/, or 'app') from src/README.md."""
    levels = {}
    with open(os.path.join(root, 'src', 'README.md'), encoding='utf-8') as f:
        for line in f:
            m = ROW.match(line)
            if m:
                levels[m.group(2)] = int(m.group(1))
    return levels


def read_loops(root):
    """The loops' headers (relative to src/) that src/README.md lists."""
    with open(os.path.join(root, 'src', 'README.md'), encoding='utf-8') as f:
        return {m.group(1) for m in map(LOOP.match, f) if m}


def folder_of(path, levels):
    """The deepest folder of the table that holds `path` (relative to src/)."""
    parts = path.split('/')[:-1]
    while parts:
        name = '/'.join(parts)
        if name in levels:
            return name
        parts.pop()
    return None


def path_fault(header):
    """Why an include path is not a plain folder/name path, or None. The
    rules compare paths as written, so `editor/./loop.h`, `editor//loop.h` or
    `screen/../editor/loop.h` must not reach them."""
    for segment in header.split('/'):
        if segment in ('', '.', '..'):
            return f'has a segment "{segment}"' if segment else 'has an empty segment'
    return None


def may_include(src, dst, levels):
    if src == dst or levels[dst] < levels[src]:
        return True
    # A machine under platform/ implements the interface in platform/ above it.
    return levels[dst] == levels[src] and src.startswith(dst + '/') and dst == 'platform'


def allowed_angle(rel, header):
    if rel.startswith('src/platform/'):
        return True
    if '/' not in header and '.' not in header:
        return True  # the C++ standard library
    if rel.startswith(STANDARD_ONLY):
        return False
    if header.endswith('intrin.h') or header in LIBRARY_HEADERS:
        return True
    return rel in POSIX_ALLOWED and header in POSIX_HEADERS


def check(root):
    faults = []
    levels = read_table(root)
    if not levels:
        return ['src/README.md: no level table found']
    src_root = os.path.join(root, 'src')
    for dirpath, dirnames, _ in os.walk(src_root):
        dirnames.sort()
        for d in dirnames:
            name = os.path.relpath(os.path.join(dirpath, d), src_root)
            if name not in levels:
                faults.append(f'src/{name}/: no row in the level table of src/README.md')
    if 'app' not in levels:
        faults.append('app/: no row in the level table of src/README.md')
    loops = read_loops(root)
    for loop in sorted(loops):
        if not os.path.isfile(os.path.join(src_root, loop)):
            faults.append(f'src/README.md: the loop "{loop}" is not a header under src/')

    files = []
    for top in ('src', 'app'):
        for dirpath, dirnames, names in os.walk(os.path.join(root, top)):
            dirnames.sort()
            files += [os.path.join(dirpath, n) for n in sorted(names) if n.endswith(SOURCE_SUFFIXES)]
    for path in files:
        rel = os.path.relpath(path, root)
        if rel.startswith('app/'):
            here = 'app' if 'app' in levels else None
        else:
            here = folder_of(os.path.relpath(path, src_root), levels)
        with open(path, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, header = m.groups()
                where = f'{rel}:{number}'
                if kind == '<':
                    if not allowed_angle(rel, header):
                        if rel.startswith(STANDARD_ONLY):
                            faults.append(f'{where}: <{header}> is not the standard library, all '
                                          f'that {os.path.dirname(rel)}/ may use')
                        else:
                            faults.append(f'{where}: <{header}> is a system header; only src/platform/ '
                                          f'includes those')
                    continue
                why = path_fault(header)
                if why:
                    faults.append(f'{where}: "{header}" {why}; write it as folder/name.h')
                    continue
                if not os.path.isfile(os.path.join(src_root, header)):
                    faults.append(f'{where}: "{header}" is not a header under src/ (write it as folder/name.h)')
                    continue
                there = folder_of(header, levels)
                if here is None or there is None:
                    continue  # its folder has no row: reported above
                if not may_include(here, there, levels):
                    faults.append(f'{where}: "{header}" is {there}/ (level {levels[there]}), '
                                  f'above or beside {here}/ (level {levels[here]})')
                elif header in loops and here == there and \
                        os.path.splitext(rel)[0] != os.path.splitext('src/' + header)[0]:
                    faults.append(f'{where}: "{header}" is the loop of {there}/, which its '
                                  f'parts never call back')
    return faults


def self_test(root):
    """Each case plants one file into a copy of the real table; a clean case
    must pass, every other must fail naming the planted file."""
    cases = [
        ('down a level passes', 'src/editor/planted.cpp', '#include "screen/surface.h"\n', None),
        ('own folder passes', 'src/dialogs/planted.h', '#include "dialogs/ui.h"\n', None),
        ('machine uses the interface', 'src/platform/sdl/planted.cpp', '#include "platform/platform.h"\n', None),
        ('a program uses the shell', 'app/planted.cpp', '#include "shell/startup.h"\n', None),
        ('up a level fails', 'src/screen/planted.h', '#include "editor/pixel_editor.h"\n',
         'src/screen/planted.h:1'),
        ('beside on one level fails', 'src/files/planted.cpp', '#include "transforms/turn.h"\n',
         'src/files/planted.cpp:1'),
        ('one machine uses another', 'src/platform/headless/planted.cpp',
         '#include "platform/sdl/sdl_platform.h"\n', 'src/platform/headless/planted.cpp:1'),
        ('the interface uses a machine', 'src/platform/planted.cpp',
         '#include "platform/headless/session.h"\n', 'src/platform/planted.cpp:1'),
        ('the converter uses the editor', 'src/convert/planted.cpp', '#include "editor/mask.h"\n',
         'src/convert/planted.cpp:1'),
        ('an include without its folder', 'src/screen/planted.cpp', '#include "surface.h"\n',
         'src/screen/planted.cpp:1'),
        ('SDL outside platform', 'src/dialogs/planted.cpp', '#include <SDL.h>\n',
         'src/dialogs/planted.cpp:1'),
        ('an OS header outside platform', 'app/planted.cpp', '#include <string>\n#include <unistd.h>\n',
         'app/planted.cpp:2'),
        ('the formats use the standard library', 'src/formats/planted.cpp',
         '#include <vector>\n#include "formats/memory_image.h"\n', None),
        ('the formats use an image library', 'src/formats/planted.cpp', '#include <png.h>\n',
         'src/formats/planted.cpp:1'),
        ('the formats use a header in a folder', 'src/formats/planted.cpp',
         '#include <experimental/filesystem>\n', 'src/formats/planted.cpp:1'),
        ('the formats use the platform', 'src/formats/planted.h', '#include "platform/files.h"\n',
         'src/formats/planted.h:1'),
        ('the converter uses a screen', 'src/convert/planted.cpp', '#include "screen/surface.h"\n',
         'src/convert/planted.cpp:1'),
        ('the converter uses the formats', 'src/convert/planted.cpp',
         '#include "formats/sprite_file.h"\n#include "platform/png_writer.h"\n', None),
        ('a dot segment', 'src/editor/planted.cpp', '#include "editor/./pixel_editor.h"\n',
         'src/editor/planted.cpp:1'),
        ('an empty segment', 'src/editor/planted.cpp', '#include "editor//pixel_editor.h"\n',
         'src/editor/planted.cpp:1'),
        ('a dot-dot segment', 'src/screen/planted.h', '#include "screen/../editor/pixel_editor.h"\n',
         'src/screen/planted.h:1'),
        ('a dot-dot into its own folder', 'src/screen/planted.h',
         '#include "screen/../screen/surface.h"\n', 'src/screen/planted.h:1'),
        ('a leading dot', 'src/screen/planted.cpp', '#include "./screen/surface.h"\n',
         'src/screen/planted.cpp:1'),
        ('a trailing slash', 'src/screen/planted.cpp', '#include "screen/surface.h/"\n',
         'src/screen/planted.cpp:1'),
        ('an absolute path', 'src/screen/planted.cpp', '#include "/screen/surface.h"\n',
         'src/screen/planted.cpp:1'),
        ('a backslash', 'src/editor/planted.cpp', '#include "editor\\pixel_editor.h"\n',
         'src/editor/planted.cpp:1'),
        ('a folder with no row', 'src/gadgets/planted.cpp', '#include "screen/surface.h"\n', 'src/gadgets/'),
        ('a level above calls the loop', 'src/shell/planted.cpp', '#include "editor/pixel_editor.h"\n', None),
        ('a part calls its loop back', 'src/editor/planted.cpp', '#include "editor/pixel_editor.h"\n',
         'src/editor/planted.cpp:1'),
    ]
    failed = 0
    for name, rel, text, expected in cases:
        with tempfile.TemporaryDirectory() as tmp:
            shutil.copytree(os.path.join(root, 'src'), os.path.join(tmp, 'src'))
            shutil.copytree(os.path.join(root, 'app'), os.path.join(tmp, 'app'))
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            with open(os.path.join(tmp, rel), 'w', encoding='utf-8') as f:
                f.write(text)
            faults = check(tmp)
        if expected is None:
            ok = not faults
        else:
            ok = len(faults) == 1 and faults[0].startswith(expected)
        if not ok:
            failed += 1
            print(f'self-test "{name}": expected {expected or "no fault"}, got {faults}')
    if failed:
        print(f'Levels self-test: {failed} of {len(cases)} cases wrong')
        return 1
    print(f'Levels self-test: each of {len(cases)} planted includes judged as expected')
    return 0


def arguments_of(command):
    """A compile_commands.json entry's command line as a list."""
    return shlex.split(command['command']) if 'command' in command else list(command['arguments'])


def preprocesses(command, header, tmp):
    """Whether `#include "header"` resolves under a compile command's flags:
    the command with its source, output and dependency files replaced by a
    one-line probe, preprocessed only."""
    args = arguments_of(command)
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ('-o', '-MT', '-MF', '-MQ'):
            skip = True
        elif a not in ('-c', '-MD', '-MMD', command['file']):
            kept.append(a)
    probe = os.path.join(tmp, 'probe.cpp')
    with open(probe, 'w', encoding='utf-8') as f:
        f.write(f'#include "{header}"\n')
    run = subprocess.run(kept + ['-E', probe, '-o', os.devnull], cwd=command['directory'],
                         capture_output=True, text=True)
    return run.returncode == 0, run.stderr.strip()


def check_include_paths(root, command_of):
    """From a source of each folder (its compile command in `command_of`), a
    header of its own folder must resolve and none of a folder the table
    forbids it may. The faults, and how many includes were tried."""
    levels = read_table(root)
    src_root = os.path.join(root, 'src')
    header_of = {}
    for folder in levels:
        path = os.path.join(src_root, folder)
        headers = sorted(n for n in os.listdir(path) if n.endswith('.h')) if os.path.isdir(path) else []
        if headers:
            header_of[folder] = f'{folder}/{headers[0]}'
    faults, tried = [], 0
    with tempfile.TemporaryDirectory() as tmp:
        for here, command in sorted(command_of.items()):
            for there, header in sorted(header_of.items()):
                allowed = may_include(here, there, levels)
                if allowed and here != there:
                    continue  # a lower level need not be linked
                tried += 1
                ok, err = preprocesses(command, header, tmp)
                if here == there and not ok:
                    faults.append(f'src/{here}/: its own "{header}" does not resolve: {err}')
                elif not allowed and ok:
                    faults.append(f'src/{here}/ (level {levels[here]}): "{header}" of {there}/ '
                                  f'(level {levels[there]}) resolves on its include path')
    return faults, tried


def include_paths(root, build):
    """The level table as the compiler sees it, from the compile commands of
    the build in `build`; first a planted fault (the editor's headers put on
    the screen's path) must be found, then the real paths must be clean."""
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as f:
        commands = json.load(f)
    levels = read_table(root)
    src_root = os.path.join(root, 'src')
    command_of = {}  # one source lying directly in each folder of the table
    for c in commands:
        rel = os.path.relpath(c['file'], src_root)
        if not rel.startswith('..') and os.path.dirname(rel) in levels:
            command_of.setdefault(os.path.dirname(rel), c)
    if 'screen' not in command_of or 'editor' not in command_of:
        print(f'{build}: no compile commands of screen/ and editor/')
        return 1

    planted = dict(command_of['screen'])
    planted.pop('command', None)
    planted['arguments'] = arguments_of(command_of['screen']) + [
        '-I' + os.path.join(build, 'include', 'zorbit_editor')]
    faults, _ = check_include_paths(root, {'screen': planted})
    if len(faults) != 1 or not faults[0].startswith('src/screen/ (level 1): "editor/'):
        print(f'Include paths: the editor\'s headers planted on the screen\'s path gave {faults}')
        return 1

    faults, tried = check_include_paths(root, command_of)
    for fault in faults:
        print(fault)
    if faults:
        print(f'Include paths: {len(faults)} of {tried} includes judged wrong')
        return 1
    print(f'Include paths: in each of {len(command_of)} libraries its own header resolves and no '
          f'header the table forbids does ({tried} includes; a planted one was found)')
    return 0


def main():
    root = sys.argv[1]
    args = sys.argv[2:]
    if args == ['--self-test']:
        return self_test(root)
    if len(args) == 2 and args[0] == '--include-paths':
        return include_paths(root, os.path.abspath(args[1]))
    if args:
        root = os.path.abspath(args[0])
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f'Levels: {len(faults)} include(s) against the table of src/README.md')
        return 1
    print('Levels: every include of src/ and app/ points to its own folder or a lower level')
    return 0


sys.exit(main())
PY
