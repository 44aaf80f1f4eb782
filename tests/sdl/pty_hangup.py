#!/usr/bin/env python3
"""pty_hangup.py GO_FILE COMMAND...: runs COMMAND as the session leader of a
pseudo-terminal of its own, as a terminal window runs a program, passes its
output on, writes its process id into GO_FILE.pid, and closes the terminal
once GO_FILE exists, as a terminal window does when it is closed: its own
hangup to the program, then the terminal closed, whose hangup the kernel
sends a moment later. That second hangup comes when the kernel gets to it;
here it is also sent 1 ms after the first, as it comes on a desktop, so that
every run sees the two.
Exits with COMMAND's status, or 128 + N when signal N ended it."""
import os
import pty
import select
import signal
import sys
import time

go_file, command = sys.argv[1], sys.argv[2:]
pid, master = pty.fork()
if pid == 0:
    os.execvp(command[0], command)
with open(go_file + ".pid", "w") as pid_file:
    pid_file.write(f"{pid}\n")
open_terminal = True
while not os.path.exists(go_file):
    ready, _, _ = select.select([master] if open_terminal else [], [], [], 0.05)
    if ready:
        try:
            data = os.read(master, 4096)
        except OSError:
            # Nothing holds the terminal any more (nohup let go of it); the
            # hangups still go to the program when the window closes.
            open_terminal = False
            continue
        sys.stdout.buffer.write(data)
        sys.stdout.flush()
for pause in (0.001, 0):
    try:
        os.kill(pid, signal.SIGHUP)
    except ProcessLookupError:
        pass
    time.sleep(pause)
os.close(master)
_, status = os.waitpid(pid, 0)
sys.exit(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))
