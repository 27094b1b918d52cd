# The machine core: master clock, beam and interrupts, the CPU I/O registers
# and the bus, DMA/HDMA, the cartridge with its board mappings (coprocessor
# chips stand in until their own modules land), ROM loading, the joypads and
# the machine's CPU record. It drives the PPU and the APU; the APU ports'
# timeline is the runtime's, passed in (snes_set_apu_port_layer).
#
# The DMA unit's objects and the rest of the core's come apart too
# (cyc_snes_dma_objects, cyc_snes_core_objects): the core's tests stand in
# for DMA, the PPU's tests for the core's bus.
add_library(cyc_snes_dma_objects OBJECT dma.cpp)
cyclovane_apply_common(cyc_snes_dma_objects)
# Each coprocessor chip is a feature with an off form of its own
# (snes/<chip>_off.cpp). Its real form is snes/<chip>.cpp, together with any
# snes/<chip>_<part>.cpp beside it, all built into the core.
set(_coprocessors "")
foreach(_chip superfx cx4 dsp1 sa1 sdd1)
  cyclovane_feature(_form ${_chip} OFF ${_chip}_off.cpp REAL ${_chip}.cpp)
  if(_form)
    list(APPEND _coprocessors ${_form})
  else()
    file(GLOB _parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_chip}_*.cpp)
    list(APPEND _coprocessors ${CMAKE_CURRENT_SOURCE_DIR}/${_chip}.cpp ${_parts})
  endif()
endforeach()
cyclovane_library(snes_core OBJECTS
  SOURCES snes.cpp cart.cpp cpu.cpp joypad.cpp snes_other.cpp ${_coprocessors}
  PUBLIC_DEPS cyc_snes_ppu cyc_snes_apu cyc_base)
target_sources(cyc_snes_core PRIVATE $<TARGET_OBJECTS:cyc_snes_dma_objects>)
