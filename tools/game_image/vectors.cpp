// The vectors of the synthetic image.
#include "game/families.h"
#include "tools/game_image/game_data.h"

namespace game_image {

void lay_vectors(DataContext& d) {
  Image& im = d.image;
  const uint16_t reset = uint16_t(kI_RESET.addr24);
  const uint16_t nmi = uint16_t(kI_NMI.addr24);
  const uint16_t irq = uint16_t(kI_IRQ.addr24);
  // The game never enables an IRQ source; the IRQ vector's code, which no
  // listing gives, returns at once.
  im.put8(kI_IRQ.addr24, 0x40, "the IRQ vector's code");  // RTI
  // Native mode: COP, BRK, ABORT, NMI, (reset unused), IRQ.
  im.put16(0x00FFE4, irq, "vectors");
  im.put16(0x00FFE6, irq, "vectors");
  im.put16(0x00FFE8, irq, "vectors");
  im.put16(0x00FFEA, nmi, "vectors");
  im.put16(0x00FFEE, irq, "vectors");
  // Emulation mode: COP, ABORT, NMI, RESET, IRQ/BRK.
  im.put16(0x00FFF4, irq, "vectors");
  im.put16(0x00FFF8, irq, "vectors");
  im.put16(0x00FFFA, nmi, "vectors");
  im.put16(0x00FFFC, reset, "vectors");
  im.put16(0x00FFFE, irq, "vectors");
}

}  // namespace game_image
