#!/usr/bin/env python3
"""Writes the .snesmod package the C end-to-end program installs.

usage: c_program_fixture.py OUT.snesmod

One package, demo.pack 1.0.0, for the test game: a music feature with an
integer option and an MSU-1 pack resource, a visuals feature whose resource
shares the pack's key, and an alternate build (a content variant) whose
source ROM resource carries no digest.
"""
import sys
import zipfile

MANIFEST = b'''format_version = 1
id = "demo.pack"
version = "1.0.0"
name = "Demo Pack"
author = "Cyclovane tests"
description = "End-to-end fixture"
license = "MIT"

[[target]]
game_id = "cyclovane"
rom_sha256 = "''' + b"a" * 64 + b'''"

[[feature]]
id = "music"
name = "Music"
description = "MSU-1 soundtrack"

[[feature]]
id = "visuals"
name = "Visuals"

[[feature]]
id = "alt"
name = "Alternate build"

[[option]]
feature = "music"
id = "volume"
label = "Volume"
type = "integer"
default = 50
min = 0
max = 100

[[resource]]
feature = "music"
id = "pack"
label = "Soundtrack pack"
identity = "snes.msu1.pack"
shared_key = "soundtrack"

[[resource]]
feature = "visuals"
id = "tracks"
label = "Soundtrack for visuals"
shared_key = "soundtrack"

[[external_rom]]
feature = "alt"
id = "base"
label = "Base ROM"
required = false

[[variant]]
feature = "alt"
id = "alt-build"
module = "alt"
source_rom = "base"
boot_pokes = "0x7e0010=0x01"
'''

with zipfile.ZipFile(sys.argv[1], "w", compression=zipfile.ZIP_DEFLATED) as z:
    z.writestr("manifest.toml", MANIFEST)
