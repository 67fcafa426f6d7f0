#!/usr/bin/env python3
"""Types each line of standard input into an interactive bash, presses Tab,
and prints the command line as bash then holds it, one a line.

    tab_in_bash.py RCFILE < TYPED_LINES

RCFILE sets up the completion; it must set PS1 to "PROMPT> " and bind Ctrl-T
to print the line as LINE=[...] (bind -x with READLINE_LINE). Each step waits
for what bash shows (the prompt, the printed line), at most 20 seconds."""
import os
import pty
import re
import select
import signal
import sys
import time


def main():
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp('bash', ['bash', '--noprofile', '--rcfile', sys.argv[1], '-i'])
    try:
        talk(fd)
    finally:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)


def talk(fd):
    seen = b''

    def wait_for(pattern, start):
        nonlocal seen
        deadline = time.time() + 20
        while time.time() < deadline:
            m = re.compile(pattern).search(seen, start)
            if m:
                return m
            if select.select([fd], [], [], 0.1)[0]:
                try:
                    seen += os.read(fd, 4096)
                except OSError:
                    break
        sys.exit(f'bash did not show {pattern!r}; its last words: {seen[start:][-300:]!r}')

    at = wait_for(rb'PROMPT> ', 0).end()
    for typed in sys.stdin.read().splitlines():
        os.write(fd, typed.encode() + b'\t\x14')
        m = wait_for(rb'LINE=\[(.*)\]\r?\n', at)
        print(m.group(1).decode(), flush=True)
        # Ctrl-U empties the line; the next step starts once bash says so.
        os.write(fd, b'\x15\x14')
        at = wait_for(rb'LINE=\[\]\r?\n', m.end()).end()


main()
