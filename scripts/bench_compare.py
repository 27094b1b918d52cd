#!/usr/bin/env python3
"""Speed of this tree against an older commit, as ratios from one run.

Builds the older commit's romrun and benchmark programs in a temporary git
worktree (its own build directory, the same configuration as
scripts/configure.sh, ccache shared), brings this tree's build up to date,
then runs each measurement old, new, old, new ... and prints the median of
each side and old/new (above 1: this tree is faster). Machines of one kind
differ 2-4x in speed and a shared machine's load moves from minute to
minute, so only the ratio of alternated runs means anything.

  scripts/bench_compare.py OLD_COMMIT [--rounds N] [--jobs N] [--keep]
      [--bench PROGRAM:FILTER]... [--romrun ROM:FRAMES]... [--markdown]

Without --bench/--romrun it measures the default table of
docs/BENCHMARKS.md (the lines between its bench-compare-default markers:
PROGRAM:FILTER for a benchmark program, "romrun ROM:FRAMES" for the
headless runner). The test ROMs are read from ../shared/testdata/roms (a
missing ROM is left out with a note). Benchmarks that the older commit does
not have are left out of its side and shown as "-".
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROMS = os.path.join(os.path.dirname(ROOT), 'shared', 'testdata', 'roms')

BENCHMARKS_DOC = os.path.join(ROOT, 'docs', 'BENCHMARKS.md')


def default_table(path=BENCHMARKS_DOC):
    """The default measurements: (benches, romruns) from the lines between
    <!-- bench-compare-default --> and <!-- /bench-compare-default -->."""
    try:
        text = open(path, encoding='utf-8').read()
    except OSError as e:
        sys.exit(f'bench_compare: cannot read the default table in {path}: {e.strerror}')
    start, end = text.find('<!-- bench-compare-default -->'), text.find('<!-- /bench-compare-default -->')
    if start < 0 or end < start:
        sys.exit(f'bench_compare: {path} has no bench-compare-default block')
    benches, romruns = [], []
    for line in text[start:end].splitlines()[1:]:
        line = line.strip()
        if not line or line.startswith('```'):
            continue
        if line.startswith('romrun '):
            romruns.append(line[len('romrun '):].strip())
        else:
            benches.append(line)
    if not benches and not romruns:
        sys.exit(f'bench_compare: the default table in {path} is empty')
    return benches, romruns


def log(*args):
    print(*args, file=sys.stderr, flush=True)


def run(cmd, **kw):
    log('+', ' '.join(cmd))
    subprocess.run(cmd, check=True, **kw)


def configure(src, build):
    """Configures `build` for the tree at `src` as scripts/configure.sh does."""
    if os.path.exists(os.path.join(build, 'build.ninja')):
        return
    env_file = os.path.join(os.environ.get('XDG_CACHE_HOME', os.path.expanduser('~/.cache')),
                            'cyclovane-deps', 'paths.env')
    paths = {}
    if os.path.exists(env_file):
        for line in open(env_file):
            line = line.strip()
            if line.startswith('export '):
                line = line[len('export '):]
            if '=' in line and not line.startswith('#'):
                k, v = line.split('=', 1)
                paths[k] = v.strip('"\'')
    args = ['cmake', '-S', src, '-B', build, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release']
    for key in ('CYCLOVANE_SDL3_PREFIX', 'CYCLOVANE_IMGUI_DIR'):
        if key in paths:
            args.append(f'-D{key}={paths[key]}')
    if shutil.which('ccache'):
        args += ['-DCMAKE_C_COMPILER_LAUNCHER=ccache', '-DCMAKE_CXX_COMPILER_LAUNCHER=ccache']
    run(args, stdout=subprocess.DEVNULL)


def build(build_dir, targets, jobs):
    run(['cmake', '--build', build_dir, f'-j{jobs}', '--target', *targets], stdout=subprocess.DEVNULL)


def known_targets(build_dir):
    out = subprocess.run(['ninja', '-C', build_dir, '-t', 'targets', 'all'], capture_output=True, text=True).stdout
    return {line.split(':')[0].rsplit('/', 1)[-1] for line in out.splitlines()}


def bench_once(build_dir, program, filt, per_item=None):
    """{benchmark name: nanoseconds per iteration} for one run of a program;
    `per_item` (a dict) gets the nanoseconds per item where one is counted."""
    path = os.path.join(build_dir, 'bench', program)
    if not os.path.exists(path):
        return {}
    # The report goes to a file: some programs print to standard output.
    with tempfile.NamedTemporaryFile(suffix='.json') as report:
        subprocess.run([path, f'--benchmark_out={report.name}', '--benchmark_out_format=json',
                        f'--benchmark_filter={filt}', '--benchmark_min_time=0.2'],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            doc = json.load(open(report.name))
        except (OSError, json.JSONDecodeError):
            return {}
    scale = {'ns': 1, 'us': 1e3, 'ms': 1e6, 's': 1e9}
    if per_item is not None:
        for b in doc.get('benchmarks', []):
            if b.get('items_per_second'):
                per_item.setdefault(b['name'], []).append(1e9 / b['items_per_second'])
    return {b['name']: b['real_time'] * scale[b['time_unit']] for b in doc.get('benchmarks', [])
            if 'real_time' in b and not b.get('error_occurred')}


def romrun_once(build_dir, rom, frames):
    """Seconds romrun takes for `frames` frames of `rom` (None if it fails)."""
    path = os.path.join(build_dir, 'tools', 'romrun')
    started = time.perf_counter()
    done = subprocess.run([path, '--frames', str(frames), rom], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - started
    return seconds if done.returncode == 0 else None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('old', help='the older commit (any name git knows)')
    ap.add_argument('--rounds', type=int, default=5, help='alternated runs of each side (default 5)')
    ap.add_argument('--jobs', type=int, default=4, help='parallel build jobs (default 4)')
    ap.add_argument('--new-build', default=os.path.join(ROOT, 'build', 'release'),
                    help="this tree's build directory (default build/release)")
    ap.add_argument('--bench', action='append', help='PROGRAM:FILTER, e.g. bench_apu:BM_ApuFrame')
    ap.add_argument('--romrun', action='append', help='ROM:FRAMES, the ROM under ../shared/testdata/roms or a path')
    ap.add_argument('--keep', action='store_true', help='keep the temporary worktree and its build')
    ap.add_argument('--old-build', help="an existing build directory of the older commit (no worktree is made; "
                    "what it lacks is built there)")
    ap.add_argument('--markdown', action='store_true', help='print the table as Markdown')
    a = ap.parse_args()
    if a.rounds < 1:
        ap.error('--rounds must be at least 1')

    default_bench, default_romrun = default_table()
    benches = [b.split(':', 1) for b in (a.bench or default_bench)]
    for b in benches:
        if len(b) != 2 or not b[0].startswith('bench_'):
            ap.error(f'--bench wants PROGRAM:FILTER with a bench_ program, not {":".join(b)!r}')
    romruns = []
    for r in (a.romrun or default_romrun):
        rom, _, frames = r.rpartition(':')
        if not rom or not frames.isdigit():
            ap.error(f'--romrun wants ROM:FRAMES, not {r!r}')
        path = rom if os.path.isabs(rom) else os.path.join(ROMS, rom)
        if not os.path.exists(path):
            log(f'[bench_compare] {path} is not there: left out')
            continue
        romruns.append((rom, path, int(frames)))

    old_sha = subprocess.run(['git', '-C', ROOT, 'rev-parse', '--short', a.old], capture_output=True,
                             text=True).stdout.strip()
    if not old_sha:
        sys.exit(f'bench_compare: {a.old!r} is not a commit of this repository')
    new_sha = subprocess.run(['git', '-C', ROOT, 'rev-parse', '--short', 'HEAD'], capture_output=True,
                             text=True).stdout.strip()
    dirty = subprocess.run(['git', '-C', ROOT, 'status', '--porcelain', '--untracked-files=no'], capture_output=True,
                           text=True).stdout.strip()
    if dirty:
        new_sha += ' with uncommitted changes'
    programs = sorted({p for p, _ in benches})
    targets = programs + (['romrun'] if romruns else [])

    tmp = None if a.old_build else tempfile.mkdtemp(prefix=f'bench-{old_sha}-')
    tree = os.path.join(tmp, 'tree') if tmp else None
    try:
        if tree:
            run(['git', '-C', ROOT, 'worktree', 'add', '--detach', tree, old_sha], stdout=subprocess.DEVNULL)
            old_build = os.path.join(tree, 'build', 'release')
            configure(tree, old_build)
        else:
            old_build = os.path.abspath(a.old_build)
        have = known_targets(old_build)
        missing = [t for t in targets if t not in have]
        if missing:
            log(f'[bench_compare] {old_sha} has no {", ".join(missing)}: its side is left empty there')
        build(old_build, [t for t in targets if t in have], a.jobs)
        configure(ROOT, a.new_build)
        build(a.new_build, targets, a.jobs)

        times = {'old': {}, 'new': {}}
        items = {'old': {}, 'new': {}}
        for r in range(a.rounds):
            log(f'[bench_compare] round {r + 1} of {a.rounds}')
            for side, d in (('old', old_build), ('new', a.new_build)):
                for program, filt in benches:
                    for name, ns in bench_once(d, program, filt, items[side]).items():
                        times[side].setdefault((program, name), []).append(ns)
                for rom, path, frames in romruns:
                    seconds = romrun_once(d, path, frames)
                    if seconds is not None:
                        times[side].setdefault(('romrun', f'{rom} {frames} frames'), []).append(seconds * 1e9)

        rows = []
        for key in sorted(set(times['old']) | set(times['new']), key=lambda k: (k[0], k[1])):
            o = statistics.median(times['old'][key]) if key in times['old'] else None
            n = statistics.median(times['new'][key]) if key in times['new'] else None
            ratio = f'{o / n:.2f}' if o and n else '-'
            rows.append((key[0], key[1], o, n, ratio))
    finally:
        if not tree:
            pass
        elif a.keep:
            log(f'[bench_compare] the older tree stays at {tree}')
        else:
            subprocess.run(['git', '-C', ROOT, 'worktree', 'remove', '--force', tree], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            shutil.rmtree(tmp, ignore_errors=True)

    # The interpreted step in the machine against the bare step, per side.
    # Against NOPs (BM_InterpretedStep) and against the machine's own loop
    # run bare (BM_InterpretedStepLoop, the same instructions).
    step_ratio = {}
    loop_ratio = {}
    for side in ('old', 'new'):
        bare = items[side].get('BM_InterpretedStep')
        loop = items[side].get('BM_InterpretedStepLoop')
        machine = items[side].get('BM_InterpretedStepInMachine')
        if bare and machine:
            step_ratio[side] = statistics.median(machine) / statistics.median(bare)
        if loop and machine:
            loop_ratio[side] = statistics.median(machine) / statistics.median(loop)

    def us(v):
        return f'{v / 1e3:.2f}' if v else '-'

    title = f'old {old_sha}, new {new_sha}, medians of {a.rounds} alternated runs'
    if a.markdown:
        print(f'{title}\n')
        print('| program | measurement | old µs | new µs | old/new |')
        print('|---|---|---:|---:|---:|')
        for p, name, o, n, ratio in rows:
            print(f'| {p} | {name} | {us(o)} | {us(n)} | {ratio} |')
    else:
        print(title)
        for p, name, o, n, ratio in rows:
            print(f'{p:14s} {name:58s} old {us(o):>12s} us  new {us(n):>12s} us  old/new {ratio:>5s}')
    if step_ratio:
        shown = ', '.join(f'{side} {r:.2f}' for side, r in step_ratio.items())
        print(f'\nInterpreted step in the machine / bare step (items per second, medians): {shown}')
    if loop_ratio:
        shown = ', '.join(f'{side} {r:.2f}' for side, r in loop_ratio.items())
        print(f'Interpreted step in the machine / the same loop bare (items per second, medians): {shown}')


if __name__ == '__main__':
    main()
