// The snapshot guard envelope: binds a snapshot image to a game identity and
// detects damage.
//
// A game that answers a snapshot identity (a short name) has its snapshots
// wrapped: a 48-byte header (the magic "RSGUARD" + $01, the u64 payload
// length, the identity zero-padded to 32 bytes), the payload, and a CRC-32
// of everything before it. Opening refuses an envelope made for another
// identity, one that was cut short or extended, and one whose checksum does
// not match; a game with an identity refuses unwrapped images and a game
// without one refuses wrapped images.
//
//   offset 0   magic       8 bytes
//          8   length P    u64
//          16  identity    32 bytes
//          48  payload     P bytes
//          48+P  CRC-32    u32 of bytes 0 .. 48+P-1
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint64_t kSnapshotGuardHeaderBytes = 48;
constexpr uint64_t kSnapshotGuardOverheadBytes = 52;  // header and checksum
constexpr size_t kSnapshotGuardIdentityMax = 31;

// True for a non-null text of 1 to 31 characters.
bool snes_snapshot_guard_identity_valid(const char* name);

// Wraps a payload the caller has already written at buffer + 48. With a null
// buffer it only measures. Answers the total size (payload + 52), or 0 for
// an invalid name, a capacity that is too small, or a length that would
// overflow.
uint64_t snes_snapshot_guard_finish(uint8_t* buffer, uint64_t capacity, uint64_t payload_length,
                                    const char* name);

// Checks an envelope made for `name` and points at its payload. Without a
// name, any buffer that does not start with the magic is the payload whole.
bool snes_snapshot_guard_open(const uint8_t* buffer, uint64_t size, const char* name,
                              const uint8_t** payload_out, uint64_t* payload_size_out);
