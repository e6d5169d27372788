#!/usr/bin/env python3
"""The manual pages render without warnings and name every option that
wavforge-cli --help lists.  Usage: man_pages_test.py WAVFORGE_CLI MAN_DIR"""
import os
import re
import subprocess
import sys

cli, man_dir = sys.argv[1], sys.argv[2]
env = dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8", MAN_DISABLE_SECCOMP="1")
failures = []


def render(page):
    run = subprocess.run(["man", "--warnings", "-l", os.path.join(man_dir, page)],
                         capture_output=True, text=True, env=env)
    if run.returncode != 0 or run.stderr.strip():
        failures.append(f"{page}: man says: {run.stderr.strip() or run.returncode}")
    return run.stdout


pages = {page: render(page) for page in ("wavforge.1", "wavforge-cli.1")}

help_text = subprocess.run([cli, "--help"], capture_output=True, text=True, check=True).stdout
options = set()
for line in help_text.splitlines():
    # "  -b, --bitrate <kbps>   Bit rate..." and "  --lowpass   Filter..."
    m = re.match(r"^  (-\S)?(?:, )?(--[\w-]+)?(?:\s|$)", line)
    if m:
        options.update(o for o in m.groups() if o)
if len(options) < 10:
    failures.append(f"only {sorted(options)} read from --help: its layout changed")

for option in sorted(options):
    if not re.search(r"(^|[\s,\[(])" + re.escape(option) + r"($|[\s,\])=])", pages["wavforge-cli.1"], re.M):
        failures.append(f"wavforge-cli.1 does not name {option}")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
