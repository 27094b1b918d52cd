cyclovane_test(mods_mesh LABEL mods
  SOURCES mesh_blob_test.cpp mesh_builder_test.cpp mesh_draw_test.cpp
  DEPS cyc_mods_mesh stb)
cyclovane_test(mods_patches LABEL mods SOURCES guarded_patch_test.cpp DEPS cyc_mods_patches)
