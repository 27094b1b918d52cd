#!/usr/bin/env python3
"""Every public test ROM's picture, sound and log from romrun, kept or compared.

Runs romrun on each ROM under ../shared/testdata/roms (.sfc and .smc) for a
number of frames with --png and --wav, and keeps the last frame's PNG, the
WAV and the log (standard output and standard error, without the time romrun
took) of each under a folder, with the exit status. A speed-up must leave all of them as they were:

  scripts/romrun_outputs.py save DIR [--romrun PATH] [--frames 300]
  scripts/romrun_outputs.py compare DIR [--romrun PATH] [--frames 300]

`save` writes DIR/<rom path>.png, .wav, .log and .status; `compare` runs
the ROMs again into a temporary folder and lists every file that differs
from DIR's (exit status 1 when any does, 2 when DIR holds no outputs). The
romrun program defaults to this tree's build/release/tools/romrun; save
one program's outputs, then compare another's against them.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROMS = os.path.join(os.path.dirname(ROOT), 'shared', 'testdata', 'roms')
KINDS = ('.png', '.wav', '.log', '.status')


def roms():
    found = []
    for folder, _, files in os.walk(ROMS):
        for name in files:
            if name.lower().endswith(('.sfc', '.smc')):
                found.append(os.path.relpath(os.path.join(folder, name), ROMS))
    return sorted(found)


def run_one(romrun, rom, frames, out):
    stem = os.path.join(out, rom)
    os.makedirs(os.path.dirname(stem), exist_ok=True)
    for kind in ('.png', '.wav'):
        if os.path.exists(stem + kind):
            os.unlink(stem + kind)
    with open(stem + '.log', 'wb') as log:
        done = subprocess.run([romrun, '--frames', str(frames), '--png', stem + '.png', '--wav', stem + '.wav',
                               os.path.join(ROMS, rom)], stdout=log, stderr=subprocess.STDOUT)
    # romrun's closing line tells the time it took: not part of the output.
    with open(stem + '.log', 'rb') as log:
        text = log.read()
    with open(stem + '.log', 'wb') as log:
        log.write(re.sub(rb' in [0-9.]+ s \([0-9.]+ frames/s\)', b'', text))
    with open(stem + '.status', 'w') as status:
        status.write(f'{done.returncode}\n')


def run_all(romrun, frames, out, jobs):
    listed = roms()
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        list(pool.map(lambda rom: run_one(romrun, rom, frames, out), listed))
    return listed


def same_file(a, b):
    if os.path.exists(a) != os.path.exists(b):
        return False
    if not os.path.exists(a):
        return True
    with open(a, 'rb') as fa, open(b, 'rb') as fb:
        return fa.read() == fb.read()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('mode', choices=('save', 'compare'))
    ap.add_argument('dir', help='the folder of kept outputs')
    ap.add_argument('--romrun', default=os.path.join(ROOT, 'build', 'release', 'tools', 'romrun'))
    ap.add_argument('--frames', type=int, default=300)
    ap.add_argument('--jobs', type=int, default=4, help='ROMs run at once (default 4)')
    a = ap.parse_args()
    if not os.path.isdir(ROMS):
        print(f'romrun_outputs: no test ROMs at {ROMS}: nothing to do', file=sys.stderr)
        return 0
    if not os.access(a.romrun, os.X_OK):
        sys.exit(f'romrun_outputs: {a.romrun} is not a program')

    if a.mode == 'save':
        listed = run_all(a.romrun, a.frames, a.dir, a.jobs)
        print(f'{len(listed)} ROMs, {a.frames} frames: outputs kept in {a.dir}')
        return 0

    kept = [rom for rom in roms() if os.path.exists(os.path.join(a.dir, rom + '.status'))]
    if not kept:
        print(f'romrun_outputs: {a.dir} holds no outputs', file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory(prefix='romrun-outputs-') as tmp:
        listed = run_all(a.romrun, a.frames, tmp, a.jobs)
        differ = []
        for rom in listed:
            for kind in KINDS:
                if not same_file(os.path.join(a.dir, rom + kind), os.path.join(tmp, rom + kind)):
                    differ.append(rom + kind)
        for name in differ:
            print(f'differs: {name}')
        missing = sorted(set(listed) - set(kept))
        for rom in missing:
            print(f'not kept before: {rom}')
        print(f'{len(listed)} ROMs, {a.frames} frames: {len(differ)} files differ')
        return 1 if differ or missing else 0


if __name__ == '__main__':
    sys.exit(main())
