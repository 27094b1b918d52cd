#!/usr/bin/env python3
"""CI fails without the shared test data; elsewhere the tests skip without it.

Copies .ci/run into a scratch checkout whose scripts/test.sh only notes
that it ran, and runs it: with CI=true and no ../shared/testdata beside the
checkout it must fail before the tests, naming the folders it looked for;
with CI=true and a folder lacking the vector files too; with the data
present, or outside CI, it must hand over to the tests. The scratch tree is
removed.

Usage: ci_shared_data.py REPOSITORY_ROOT
"""
import os
import shutil
import subprocess
import sys
import tempfile


def run(checkout, ci):
    env = dict(os.environ)
    env.pop("CI", None)
    if ci:
        env["CI"] = "true"
    return subprocess.run([os.path.join(checkout, ".ci", "run")], capture_output=True, text=True, env=env)


def main():
    root = sys.argv[1]
    scratch = tempfile.mkdtemp(prefix="ci_shared_data_")
    failures = []
    try:
        checkout = os.path.join(scratch, "checkout")
        os.makedirs(os.path.join(checkout, ".ci"))
        os.makedirs(os.path.join(checkout, "scripts"))
        shutil.copy(os.path.join(root, ".ci", "run"), os.path.join(checkout, ".ci", "run"))
        with open(os.path.join(checkout, "scripts", "test.sh"), "w", encoding="utf-8") as f:
            f.write("#!/usr/bin/env bash\necho tests ran\n")
        os.chmod(os.path.join(checkout, "scripts", "test.sh"), 0o755)
        data = os.path.join(scratch, "shared", "testdata")

        r = run(checkout, ci=True)
        if r.returncode == 0 or "tests ran" in r.stdout or data not in r.stderr:
            failures.append("CI without the data: exit %d, stderr %r" % (r.returncode, r.stderr))
        r = run(checkout, ci=False)
        if r.returncode != 0 or "tests ran" not in r.stdout:
            failures.append("outside CI without the data: exit %d, stdout %r" % (r.returncode, r.stdout))

        for folder in ("cpu65816", "roms"):
            os.makedirs(os.path.join(data, folder))
            open(os.path.join(data, folder, "file"), "w").close()
        r = run(checkout, ci=True)
        if r.returncode == 0 or os.path.join(data, "spc700") not in r.stderr:
            failures.append("CI with the SPC700 vectors missing: exit %d, stderr %r" % (r.returncode, r.stderr))

        os.makedirs(os.path.join(data, "spc700"))
        open(os.path.join(data, "spc700", "file"), "w").close()
        r = run(checkout, ci=True)
        if r.returncode != 0 or "tests ran" not in r.stdout:
            failures.append("CI with the data: exit %d, stderr %r" % (r.returncode, r.stderr))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in failures:
        print(f)
    if not failures:
        print("CI stops without the shared test data and runs the tests with it")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
