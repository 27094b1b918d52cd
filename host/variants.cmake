# Content variants on the host's side (checks, activation, save roots, the
# last selection) and the variant selector. The registry itself is in the
# base layer (base/snes_variant_registry.h), where the mod runtime declares
# into it.
cyclovane_library(host_variants
  SOURCES content_variants.cpp variant_selector.cpp
  PUBLIC_DEPS cyc_host_settings cyc_host_pixels cyc_mods_runtime cyc_runtime_run cyc_base)
