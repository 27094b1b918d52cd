# Services for mod code that nothing in the game calls: mesh blobs (loader,
# queries, builder) with the software rasteriser, and guarded byte patches.
# Both stand alone: no dependency beyond the C++ library.
cyclovane_library(mods_mesh SOURCES host_mesh.cpp host_mesh_builder.cpp host_mesh_draw.cpp)
cyclovane_library(mods_patches SOURCES guarded_patch.cpp)
