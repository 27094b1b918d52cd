// The generic frame driver: a simpler frame driver for content variants.
//
// A frame is a fixed deadline of one frame (357368 master clocks) from the
// guest clock, and always a whole frame of machine time; the NMI handler
// runs at the start of every frame after the first while NMI is enabled,
// the guest runs through the interpreter bridge in at most 64 passes, and
// the IRQ handler runs only between those passes. A guest that goes quiet
// before the deadline idles as under the beam driver
// (snes_frame_driver_advance_idle): a WAI until an IRQ or the deadline,
// any other quiet end one idle step before it runs again; an IRQ falling
// due in idle time is taken there. Whatever is left of the frame when the
// passes run out passes idle.
// The picture is built by a simple HDMA walk over the channels' tables
// (runtime/simple_hdma.h), with the V-IRQ handler run at its line.
//
// The first frame can be shaped by a boot policy: up to eight byte pokes
// into the guest's address space and an entry address in place of the reset
// vector.
//
//   GameInfo* info = snes_generic_frame_driver_game_info("my-variant");
//   RtlRegisterGame(info);        // run, draw and reset through this driver
#pragma once
#include <cstdint>

struct GameInfo;

struct SnesGenericBootPoke {
  uint32_t address;  // 24-bit guest address
  uint8_t value;     // the byte after the address
  uint8_t pad[3];
};
static_assert(sizeof(SnesGenericBootPoke) == 8);

struct BootPolicy {
  SnesGenericBootPoke pokes[8];
  uint32_t poke_count;  // at most 8
  uint32_t entry;       // 24-bit; 0 = the reset vector
};

void snes_generic_frame_driver_run_frame();
void snes_generic_frame_driver_draw_ppu_frame();
// The next frame starts again from the reset vector (the boot policy stays).
void snes_generic_frame_driver_reset();
// Copies the policy (null clears it); a count above 8 becomes 8.
void snes_generic_frame_driver_set_boot_policy(const BootPolicy* policy);
const BootPolicy* snes_generic_frame_driver_boot_policy();
// The driver's own GameInfo, every field cleared but: id = the variant id
// when it is not empty (up to 63 characters; "variant" until one is given),
// the three hooks above and the save stem "save".
GameInfo* snes_generic_frame_driver_game_info(const char* variant_id);

// The continuation, for tests and the snapshot block (beam_frame_driver.h).
uint32_t snes_generic_frame_driver_resume_pc();
void snes_generic_frame_driver_set_resume_pc(uint32_t pc24);
