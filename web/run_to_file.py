#!/usr/bin/env python3
"""Build step: runs a command and writes what it prints to a file, which is left alone when the
command fails, so that a half-written file never passes for a made one.

    run_to_file.py OUTPUT COMMAND [ARGUMENT...]
"""

import pathlib
import subprocess
import sys

output, *command = sys.argv[1:]
done = subprocess.run(command, stdout=subprocess.PIPE, check=False)
if done.returncode != 0:
    sys.exit(f"run_to_file.py: {command[0]} exited with {done.returncode}")
if not done.stdout.strip():
    sys.exit(f"run_to_file.py: {command[-1]} printed nothing")
pathlib.Path(output).write_bytes(done.stdout)
