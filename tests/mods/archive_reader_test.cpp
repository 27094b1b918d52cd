// The .snesmod reader on archives written by Python's zipfile: the names it
// takes, the central-directory limits, the end-record search, and entry data
// of every kind zipfile writes, checked against the payload zipfile stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mods/archive.h"
#include "tests/mods/archive_fixture.h"

namespace {

using Velkor::ZipEntry;
using archive_test::fixture_bytes;

// What one parse_zip call gave back, so a test can look at entries and error together.
struct Parsed {
  bool ok = false;
  std::vector<ZipEntry> entries;
  std::string error;
};

Parsed parse(const std::vector<uint8_t>& bytes) {
  Parsed p;
  p.ok = Velkor::parse_zip(bytes, p.entries, p.error);
  return p;
}

Parsed parse_fixture(const std::string& name) { return parse(fixture_bytes(name)); }

// Every file entry read back, keyed by name.
std::vector<std::pair<std::string, std::vector<uint8_t>>> read_all(const std::string& name) {
  // The archive bytes are kept for the whole loop: a parsed entry holds only offsets and sizes,
  // and read_zip_entry needs the bytes again to find the data.
  std::vector<uint8_t> bytes = fixture_bytes(name);
  Parsed p = parse(bytes);
  EXPECT_TRUE(p.ok) << name << ": " << p.error;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  for (const ZipEntry& e : p.entries) {
    // Folder entries have no data and are left out, so indexes into the result count files only,
    // unlike indexes into the parsed entries.
    if (e.directory) continue;
    std::vector<uint8_t> data;
    std::string error;
    EXPECT_TRUE(Velkor::read_zip_entry(bytes, e, data, error)) << name << ": " << error;
    EXPECT_EQ(data.size(), e.uncompressed_size);
    out.emplace_back(e.name, std::move(data));
  }
  return out;
}

TEST(ArchiveNames, SafeAndUnsafe) {
  // A name may contain ".." as long as it never climbs above its start and still names something
  // at the end: "a/../b" passes, "a/../.." and "a/.." do not. "C:/x" is a drive but "1:/x" is not,
  // since a drive is a letter. The length limit of 512 is inclusive. The explicit length 3 keeps
  // the NUL byte, which would otherwise end the string after "a".
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {
      {"manifest.toml", true},  {"a/../b", true},   {"dir/sub/f", true},   {"a./b", true},
      {"..a", true},            {"C", true},        {"1:/x", true},        {"", false},
      {"/x", false},            {"\\x", false},     {"C:/x", false},       {"c:", false},
      {"../b", false},          {"a/../..", false}, {".", false},          {"a/", false},
      {"a//b", true},           {"a/./b", true},    {"a/..", false},       {"./", false},
      {std::string(512, 'n'), true},                {std::string(513, 'n'), false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Velkor::safe_archive_name(c.name), c.safe) << '"' << c.name << '"';
}

TEST(ArchiveDirectory, EndRecordOnly) {
  std::vector<uint8_t> bytes = {0x50, 0x4B, 0x05, 0x06};
  // The signature plus 18 zero bytes is a complete end record of 22 bytes with no entries and no
  // comment, the smallest valid archive.
  bytes.resize(22);
  Parsed p = parse(bytes);
  EXPECT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.entries.empty());
  // With 21 bytes there is no room for an end record at all, which has its own message. The 40
  // zero bytes are long enough, so there the search runs and finds nothing.
  bytes.pop_back();
  EXPECT_EQ(parse(bytes).error, "not a ZIP archive");
  EXPECT_EQ(parse(std::vector<uint8_t>(40, 0)).error, "ZIP end record is missing");
}

// The comment length is a 16-bit field, so an end record can lie at most 65535 bytes before the
// final 22. One comment byte more puts it out of the search's reach.
TEST(ArchiveDirectory, CommentLengthsAndSignatureInComment) {
  Parsed p = parse_fixture("comment-65535.snesmod");
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.entries.size(), 1u);
  EXPECT_EQ(p.entries[0].name, "manifest.toml");
  EXPECT_EQ(parse_fixture("comment-65536.snesmod").error, "ZIP end record is missing");
  // The highest signature wins: the comment's own end record counts nothing.
  p = parse_fixture("comment-signature.snesmod");
  // The parse succeeds with no entries, which is why the installer refuses this same fixture for
  // having no root manifest and not as a broken archive.
  EXPECT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.entries.empty());
}

TEST(ArchiveDirectory, RefusalsWithTheirMessages) {
  // The zip64-central fixture gets the size-limit message and none of its own: ZIP64 puts
  // 0xFFFFFFFF in a 32-bit size field to say the size is elsewhere, and read as a plain size that
  // is far over the limit.
  struct Case {
    const char* fixture;
    const char* error;
  } cases[] = {
      {"entries-4097.snesmod", "ZIP archive has 4097 entries, more than the 4096 a package may hold"},
      {"expanded-256m-plus1.snesmod", "expanded archive exceeds the size limit"},
      {"zip64-central.snesmod", "expanded archive exceeds the size limit"},
      {"encrypted.snesmod", "encrypted ZIP entries are not supported"},
      {"bzip2.snesmod", "ZIP compression method is not supported"},
      {"name-dotdot.snesmod", "unsafe ZIP path: ../x"},
      {"name-absolute.snesmod", "unsafe ZIP path: /x"},
      {"name-drive.snesmod", "unsafe ZIP path: C:/x"},
      {"name-empty.snesmod", "unsafe ZIP path: "},
  };
  for (const Case& c : cases) {
    Parsed p = parse_fixture(c.fixture);
    EXPECT_FALSE(p.ok) << c.fixture;
    EXPECT_EQ(p.error, c.error) << c.fixture;
  }
}

TEST(ArchiveDirectory, AcceptedLimitsAndNames) {
  Parsed p = parse_fixture("entries-4096.snesmod");
  ASSERT_TRUE(p.ok) << p.error;
  // 4096 entries pass and 4097 are refused above, so the limit is inclusive.
  EXPECT_EQ(p.entries.size(), 4096u);
  p = parse_fixture("expanded-256m.snesmod");
  ASSERT_TRUE(p.ok) << p.error;
  // 268435456 is 256 * 1024 * 1024, exactly the limit and still accepted. The limit is on the sum
  // over all entries, added here in 64 bits so that it cannot wrap.
  EXPECT_EQ(uint64_t(p.entries[0].uncompressed_size) + p.entries[1].uncompressed_size, 268435456u);

  p = parse_fixture("name-backslash.snesmod");
  ASSERT_TRUE(p.ok) << p.error;
  // Backslashes in a stored name come out as forward slashes, so code after the parser has one
  // separator to deal with.
  EXPECT_EQ(p.entries[1].name, "dir/sub/f");
  EXPECT_FALSE(p.entries[1].directory);
  p = parse_fixture("name-inner.snesmod");
  ASSERT_TRUE(p.ok) << p.error;
  // The parser checks the name but does not resolve it. Turning "a/../b" into "b" is left to the
  // installer.
  EXPECT_EQ(p.entries[1].name, "a/../b");
  p = parse_fixture("name-manifestdir.snesmod");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.entries[1].name, "manifest.toml/");
  // A trailing slash makes an entry a folder, even when it is called manifest.toml. Such an entry
  // does not count as the manifest when installing.
  EXPECT_TRUE(p.entries[1].directory);
}

TEST(ArchiveDirectory, RecordsOutsideTheArchive) {
  std::vector<uint8_t> bytes = fixture_bytes("only-manifest.snesmod");
  // The fixture has no archive comment, so the end record is exactly the last 22 bytes and its
  // fields can be patched by offset.
  const size_t end = bytes.size() - 22;
  // Directory offset past the end.
  std::vector<uint8_t> b = bytes;
  b[end + 16] = 0xFF;
  EXPECT_EQ(parse(b).error, "ZIP central directory is invalid");
  // A count of two where one record follows.
  b = bytes;
  // Offset 10 is the total entry count. The reader goes on to a second record and meets the end
  // record's signature where an entry's should be.
  b[end + 10] = 2;
  EXPECT_EQ(parse(b).error, "ZIP entry record is invalid");
  // A name running past the end.
  b = bytes;
  // The two low bytes of the directory offset are enough for an archive this small.
  const size_t dir = bytes[end + 16] | (bytes[end + 17] << 8);
  // Byte 29 is the high byte of the entry's name length. The 13 of "manifest.toml" becomes 0xFF0D,
  // or 65293, far past the end of the data.
  b[dir + 29] = 0xFF;
  EXPECT_EQ(parse(b).error, "ZIP entry name is truncated");
}

TEST(ArchiveEntries, StoredDeflateLevelsAndDescriptorsReadBack) {
  const auto stored = read_all("stored.snesmod");
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1].first, "dir/data.bin");
  EXPECT_EQ(stored[1].second.size(), 3000u);
  EXPECT_TRUE(stored[2].second.empty());

  // Level 0 serves as the reference. The pairs hold name and data, so every other level must give
  // back the same files in the same order.
  const auto reference = read_all("deflate-0.snesmod");
  ASSERT_EQ(reference.size(), 3u);
  EXPECT_EQ(reference[1].second.size(), 200000u);
  for (int level = 1; level <= 9; level++) {
    EXPECT_EQ(read_all("deflate-" + std::to_string(level) + ".snesmod"), reference) << "level " << level;
  }
  const auto described = read_all("descriptor.snesmod");
  ASSERT_EQ(described.size(), 2u);
  EXPECT_EQ(described[1], reference[1]);
  // ZIP64 extra fields in the local header are skipped; the 32-bit central
  // fields hold the real sizes, so the entry reads.
  EXPECT_EQ(read_all("zip64-forced.snesmod")[0].second, stored[0].second);
}

TEST(ArchiveEntries, EntryDataRefusals) {
  std::vector<uint8_t> bytes = fixture_bytes("stored.snesmod");
  Parsed p = parse(bytes);
  ASSERT_TRUE(p.ok);
  // Expects the read to fail, and also that no partial data is left in the output, then hands back
  // the message.
  auto read_error = [&](const std::vector<uint8_t>& b, const ZipEntry& e) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_FALSE(Velkor::read_zip_entry(b, e, out, error));
    EXPECT_TRUE(out.empty());
    return error;
  };
  ZipEntry e = p.entries[0];
  // Each case spoils one field in a fresh copy of the parsed entry and leaves the archive bytes
  // alone, so the message can come from that field only.
  e.crc32 ^= 1;
  EXPECT_EQ(read_error(bytes, e), "ZIP entry checksum failed: manifest.toml");
  e = p.entries[0];
  // A stored entry is not compressed, so its two sizes must be equal.
  e.uncompressed_size++;
  EXPECT_EQ(read_error(bytes, e), "stored ZIP entry has inconsistent size");
  e = p.entries[0];
  // A local header has 30 fixed bytes and only 29 are left here. Offset 1 below has the room but
  // no signature.
  e.local_header_offset = uint32_t(bytes.size() - 29);
  EXPECT_EQ(read_error(bytes, e), "ZIP local entry is invalid");
  e = p.entries[0];
  e.local_header_offset = 1;
  EXPECT_EQ(read_error(bytes, e), "ZIP local entry is invalid");
  e = p.entries[0];
  // Both sizes are raised together to get past the stored-size check, so what fails is the payload
  // running over the end of the archive.
  e.compressed_size = e.uncompressed_size = uint32_t(bytes.size());
  EXPECT_EQ(read_error(bytes, e), "ZIP entry payload is invalid");

  std::vector<uint8_t> deflated = fixture_bytes("deflate-6.snesmod");
  p = parse(deflated);
  ASSERT_TRUE(p.ok);
  e = p.entries[1];
  // The stream now yields one byte more than the entry declares. That is refused while inflating,
  // before any checksum message.
  e.uncompressed_size--;
  EXPECT_EQ(read_error(deflated, e), "cannot inflate ZIP entry: data.bin");
}

}  // namespace
