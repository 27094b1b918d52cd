# The recompiler on every instruction form (tools/recomp_forms.h): each form
# the build generates runs natively and in the interpreter from the same
# states. The public vector files' starts join the states where they are
# found (../shared/testdata); without them the suite runs on its own tables.
cyclovane_test(runtime_recomp_forms LABEL runtime SOURCES recomp_forms_test.cpp recomp_call_frames_test.cpp DEPS cyc_recomp_forms)
