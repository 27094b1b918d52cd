# The mesh sources are compiled into the harness itself, so libFuzzer's
# coverage reaches the loader and the rasteriser.
cyclovane_fuzz(mesh_load LABEL mods
  SOURCES mods_mesh_load.cpp ../mods/host_mesh.cpp ../mods/host_mesh_draw.cpp
  CORPUS corpus/mesh_load)
