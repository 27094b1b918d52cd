#!/usr/bin/env python3
"""Writes the .snesmod packages the launcher's mods-page runs install.

usage: mod_demo_fixtures.py OUTDIR ROM

Both archives hold one package, "demo.racing" ("Racing Pack"), for the game
"cyclovane-usa" with the ROM's SHA-256, in versions 1.0.0 and 1.1.0
(racing-1.0.0.snesmod, racing-1.1.0.snesmod). Its features:

- "boost" ("Boost", no group): a whole-number option "level" from 0 to 10
  in steps of 2, 4 by default;
- "music" ("Music Pack", group "Audio"): two required files of 1024 bytes,
  "Intro track" and "Outro track".

A second package, "alpha.tweaks" (alpha-1.0.0.snesmod), has a feature also
named "Boost", so that equal names sort by package id.
"""
import hashlib
import os
import sys
import zipfile


def manifest(package_id, version, name, sha256, features):
    return (
        'format_version = 1\n'
        f'id = "{package_id}"\n'
        f'version = "{version}"\n'
        f'name = "{name}"\n'
        'author = "Demo Team"\n'
        '\n[[target]]\n'
        'game_id = "cyclovane-usa"\n'
        f'rom_sha256 = "{sha256}"\n' + features)


RACING_FEATURES = '''
[[feature]]
id = "boost"
name = "Boost"

[[feature]]
id = "music"
name = "Music Pack"
group = "Audio"

[[option]]
feature = "boost"
id = "level"
label = "Boost level"
type = "integer"
default = 4
min = 0
max = 10
step = 2

[[resource]]
feature = "music"
id = "intro"
label = "Intro track"
size = 1024

[[resource]]
feature = "music"
id = "outro"
label = "Outro track"
size = 1024
'''

ALPHA_FEATURES = '''
[[feature]]
id = "boost"
name = "Boost"
'''


def write(path, text):
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo("manifest.toml", date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, text.encode())


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out, rom = sys.argv[1], sys.argv[2]
    with open(rom, "rb") as f:
        sha256 = hashlib.sha256(f.read()).hexdigest()
    os.makedirs(out, exist_ok=True)
    for version in ("1.0.0", "1.1.0"):
        write(os.path.join(out, f"racing-{version}.snesmod"),
              manifest("demo.racing", version, "Racing Pack", sha256, RACING_FEATURES))
    write(os.path.join(out, "alpha-1.0.0.snesmod"),
          manifest("alpha.tweaks", "1.0.0", "Alpha Tweaks", sha256, ALPHA_FEATURES))


if __name__ == "__main__":
    main()
