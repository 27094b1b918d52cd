// The test-side sound processor stand-in (see apu_responder.h).
#include "tests/game/apu_responder.h"

#include <cassert>

#include "game/sound/block_list_listing.h"
#include "game/sound/command_ring_listing.h"
#include "game/sound/data_pointer_listing.h"
#include "game/sound/upload_listing.h"
#include "runtime/common_rtl.h"
#include "runtime/cpu_state.h"

namespace {
// The port observers are static functions, so they reach the responder through this pointer; that
// is why one instance at a time is the rule.
ApuResponder* s_active = nullptr;
}  // namespace

const std::vector<const KitListing*>& sound_link_listings() {
  static const std::vector<const KitListing*> all = {
      &listing::sound_command_ring::kListing, &listing::sound_data_pointer::kListing,
      &listing::sound_upload::kListing, &listing::sound_block_list::kListing};
  return all;
}

ApuResponder::ApuResponder() {
  assert(!s_active);
  s_active = this;
  RtlAddApuPortObserver(&ApuResponder::on_write);
  RtlAddApuPortReadObserver(&ApuResponder::on_read);
  reset(State::kRunning);
}

ApuResponder::~ApuResponder() {
  RtlRemoveApuPortObserver(&ApuResponder::on_write);
  RtlRemoveApuPortReadObserver(&ApuResponder::on_read);
  s_active = nullptr;
}

// The ports for the new state are set directly instead of through post(), so a reset shows them at
// once and no script can delay them.
void ApuResponder::reset(State s) {
  log.clear();
  aram.clear();
  started.clear();
  commands.clear();
  for (int p = 0; p < 4; p++) {
    in[p] = out[p] = 0;
    pending_[p] = Pending{};
  }
  late = 0;
  late_master = 0;
  answer = Answer::kOnTime;
  command_mode = false;
  program_posts_ready = true;
  index_ = 0;
  dest_ = 0;
  received_ = 0;
  state = s;
  if (s == State::kBootReady) boot_ready();
  if (s == State::kProgram) out[2] = 0x80;
}

std::vector<ApuResponder::Access> ApuResponder::writes() const {
  std::vector<Access> w;
  for (const Access& a : log)
    if (a.kind == 'w') w.push_back(a);
  return w;
}

std::vector<uint8_t> ApuResponder::writes_to(uint8_t port) const {
  std::vector<uint8_t> v;
  for (const Access& a : log)
    if (a.kind == 'w' && a.port == port) v.push_back(a.value);
  return v;
}

bool ApuResponder::on_write(uint16_t address, uint8_t value) {
  if (!s_active) return false;
  // The low two address bits pick the port, so $2140 and its mirror $2144 both arrive as port 0.
  s_active->write(uint8_t(address & 3), value);
  return true;  // the real APU never sees it
}

bool ApuResponder::on_read(uint16_t address, uint8_t* value) {
  if (!s_active) return false;
  *value = s_active->read(uint8_t(address & 3));
  return true;
}

void ApuResponder::boot_ready() {
  state = State::kBootReady;
  out[0] = 0xAA;
  out[1] = 0xBB;
}

// An answer on a port: now, after `late` reads, never, or off by one.
void ApuResponder::post(uint8_t port, uint8_t value) {
  if (answer == Answer::kNever) return;
  if (answer == Answer::kWrong) value = uint8_t(value + 1);
  // Asking again for a value already under way keeps the first countdown. Restarting it would let
  // a caller that repeats its write push the answer back forever.
  if (pending_[port].armed && pending_[port].value == value) return;  // already on its way
  if (late <= 0 && late_master == 0) {
    out[port] = value;
    pending_[port] = Pending{};
    return;
  }
  pending_[port] = Pending{true, value, late, g_cpu.master_cycles + late_master};
}

uint8_t ApuResponder::read(uint8_t port) {
  Pending& p = pending_[port];
  // The count drops on each read while an answer is armed, even if its clock is not yet due. With
  // late = 2 the first two reads still see the old value (2, then 1 left) and the third shows the
  // new one, provided master_cycles has reached due.
  if (p.armed && p.reads_left-- <= 0 && g_cpu.master_cycles >= p.due) {
    out[port] = p.value;
    p = Pending{};
  }
  log.push_back(Access{'r', port, out[port], g_cpu.master_cycles});
  return out[port];
}

void ApuResponder::write(uint8_t port, uint8_t value) {
  log.push_back(Access{'w', port, value, g_cpu.master_cycles});
  in[port] = value;
  switch (state) {
    case State::kRunning:
    case State::kProgram:
      if (port == 0 && value == 0xFF) {  // back to the boot ROM
        state = State::kBootReady;
        post(0, 0xAA);
        post(1, 0xBB);
        return;
      }
      if (state == State::kProgram && port == 2) {
        if (command_mode) {
          // The parameter is whatever port 3 holds at this moment, so the CPU has to write port 3
          // before port 2.
          commands.push_back(Command{uint8_t(value & 0x3F), in[3]});
          post(2, uint8_t(value & 0xC0));
        } else {
          post(2, value);
        }
      }
      return;
    case State::kBootReady:
      if (port == 0 && value == 0xCC) {
        state = State::kReceiving;
        index_ = 0;
        received_ = 0;
        dest_ = uint16_t(in[2] | in[3] << 8);
        post(0, 0xCC);
      }
      return;
    case State::kReceiving:
      if (port != 0) return;
      if (value == 0xCC && index_ == 0) {  // the kick written again
        post(0, 0xCC);
        return;
      }
      // The index is eight bits wide and wraps from 255 to 0, while received_ keeps counting. Byte
      // 256 of a block is therefore expected with index 0 and stored at dest_ + 256.
      if (value == index_) {
        aram[uint16_t(dest_ + received_++)] = in[1];
        index_++;
        post(0, value);
        return;
      }
      // The end of the block: start the address on ports 2/3.
      post(0, value);
      if (in[1] == 0) {
        const uint16_t start = uint16_t(in[2] | in[3] << 8);
        started.push_back(start);
        if (start == 0xFFC0) {
          boot_ready();
        } else {
          state = State::kProgram;
          // A started program begins with ports 0 and 1 cleared directly, whereas its $80 goes
          // through post() and obeys the script.
          out[0] = out[1] = 0;
          if (program_posts_ready) post(2, 0x80);
        }
      }
      return;
  }
}
