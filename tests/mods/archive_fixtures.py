#!/usr/bin/env python3
"""Writes the .snesmod fixture archives of the archive tests into a folder.

usage: archive_fixtures.py OUTDIR

Every archive is made with Python's zipfile (patched a byte or two where a
case needs a field zipfile will not write). The data is derived from fixed
seeds, so every run writes the same files.
"""
import io
import os
import random
import struct
import sys
import zipfile
import zlib

TAIL = (b'\n[[target]]\ngame_id = "cyclovane"\nrom_sha256 = "' + b"a" * 64 + b'"\n'
        b'\n[[feature]]\nid = "main"\nname = "Main"\n')
MANIFEST = b'format_version = 1\nid = "demo.pack"\nversion = "1.0.0"\nname = "Demo"\n' + TAIL
COVERAGE_MANIFEST = (b'format_version = 1\nid = "velkor.diagnostics.coverage"\n'
                     b'version = "1.0.0"\nname = "Fake"\n' + TAIL)


def payload(seed, size):
    """Text, repeats, zeros and noise, so every compression path is taken."""
    rng = random.Random(seed)
    out = bytearray()
    words = [b"track", b"ramp", b"boost", b"loop", b"stunt", b"driver", b"\n"]
    while len(out) < size:
        kind = rng.randrange(4)
        if kind == 0:
            out += b" ".join(rng.choice(words) for _ in range(rng.randrange(1, 40)))
        elif kind == 1:
            out += rng.randbytes(rng.randrange(1, 300))
        elif kind == 2:
            out += bytes(rng.randrange(1, 2000))
        else:
            start = max(0, len(out) - rng.randrange(1, 32768))
            out += out[start:start + rng.randrange(3, 300)]
    return bytes(out[:size])


def archive(entries, compression=zipfile.ZIP_STORED, level=None, comment=b""):
    """entries: (name, bytes) pairs; a name ending in "/" is a directory."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", compression=compression, compresslevel=level) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = compression
            z.writestr(info, data, compresslevel=level)
        z.comment = comment
    return bytearray(buf.getvalue())


def central_records(data):
    """Offsets of the central-directory records, in order."""
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    at, out = offset, []
    for _ in range(count):
        out.append(at)
        n, e, c = struct.unpack_from("<HHH", data, at + 28)
        at += 46 + n + e + c
    return out


def many_entries(count):
    """The manifest and count - 1 empty stored files, laid out directly
    (zipfile takes seconds for thousands of entries)."""
    entries = [("manifest.toml", MANIFEST)] + [("f%04d" % i, b"") for i in range(count - 1)]
    local, central = bytearray(), bytearray()
    for name, data in entries:
        n = name.encode()
        crc = zlib.crc32(data)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0, crc, len(data), len(data),
                               len(n), 0, 0, 0, 0, 0, len(local)) + n
        local += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 0, 0, 0, crc, len(data), len(data), len(n), 0)
        local += n + data
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central), len(local), 0)
    return local + central + end


class Unseekable(io.RawIOBase):
    """A write-only stream: zipfile then writes data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def main(out):
    os.makedirs(out, exist_ok=True)
    files = {}
    data = payload(1, 200000)
    small = payload(2, 3000)

    files["stored.snesmod"] = archive(
        [("manifest.toml", MANIFEST), ("dir/", b""), ("dir/data.bin", small), ("empty.txt", b"")])
    for level in range(10):
        files["deflate-%d.snesmod" % level] = archive(
            [("manifest.toml", MANIFEST), ("data.bin", data), ("empty.txt", b"")],
            zipfile.ZIP_DEFLATED, level)

    stream = Unseekable()
    with zipfile.ZipFile(stream, "w", compression=zipfile.ZIP_DEFLATED) as z:
        z.writestr("manifest.toml", MANIFEST)
        z.writestr("data.bin", data)
    files["descriptor.snesmod"] = stream.data

    base = archive([("manifest.toml", MANIFEST)])
    files["comment-65535.snesmod"] = archive([("manifest.toml", MANIFEST)], comment=b"c" * 65535)
    files["comment-65536.snesmod"] = files["comment-65535.snesmod"] + b"c"
    # The comment is an end record of its own that counts no entry.
    files["comment-signature.snesmod"] = archive(
        [("manifest.toml", MANIFEST)], comment=b"PK\x05\x06" + bytes(18))

    names = {"backslash": "dir\\sub\\f", "dotdot": "../x", "absolute": "/x", "drive": "C:/x",
             "inner": "a/../b", "empty": "", "manifestdir": "manifest.toml/",
             # A name the reader takes (under 512 bytes) with one part longer
             # than a file system's 255 bytes.
             "longpart": "d/" + "n" * 256}
    for tag, name in names.items():
        files["name-%s.snesmod" % tag] = archive([("manifest.toml", MANIFEST), (name, b"" if name.endswith("/") else b"B")])
    files["manifestdir-only.snesmod"] = archive([("manifest.toml/", b""), ("other.txt", b"x")])
    files["sub-manifest.snesmod"] = archive([("sub/manifest.toml", MANIFEST)])
    files["only-manifest.snesmod"] = base
    files["coverage-id.snesmod"] = archive([("manifest.toml", COVERAGE_MANIFEST)])

    files["entries-4097.snesmod"] = many_entries(4097)
    files["entries-4096.snesmod"] = many_entries(4096)

    # Declared sizes only: the central directory claims 128 MiB per entry.
    for tag, extra in (("256m", 0), ("256m-plus1", 1)):
        z = archive([("manifest.toml", b"a"), ("big.bin", b"b")])
        recs = central_records(z)
        struct.pack_into("<I", z, recs[0] + 24, 134217728)
        struct.pack_into("<I", z, recs[1] + 24, 134217728 + extra)
        files["expanded-%s.snesmod" % tag] = z

    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as z:
        with z.open("manifest.toml", "w", force_zip64=True) as f:
            f.write(MANIFEST)
    files["zip64-forced.snesmod"] = buf.getvalue()
    # What a writer puts in the 32-bit fields once ZIP64 is needed.
    z = archive([("manifest.toml", MANIFEST)])
    rec = central_records(z)[0]
    struct.pack_into("<II", z, rec + 20, 0xFFFFFFFF, 0xFFFFFFFF)
    files["zip64-central.snesmod"] = z

    z = archive([("manifest.toml", MANIFEST), ("data.bin", small)])
    z[central_records(z)[1] + 8] |= 1
    files["encrypted.snesmod"] = z
    files["bzip2.snesmod"] = archive([("manifest.toml", MANIFEST)], zipfile.ZIP_BZIP2)

    z = archive([("manifest.toml", MANIFEST), ("a/one.bin", small), ("b/two.bin", small)])
    rec = central_records(z)[2]
    struct.pack_into("<I", z, rec + 16, struct.unpack_from("<I", z, rec + 16)[0] ^ 1)
    files["badcrc-last.snesmod"] = z

    files["pack.zip"] = base
    files["pack.SNESMOD"] = base

    for name, content in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(content)


if __name__ == "__main__":
    main(sys.argv[1])
