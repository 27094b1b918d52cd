# 65816 conformance: the public single-instruction vectors through the
# cpu_vectors tool, and gilyon's cputest list through the bare interpreter.
# Both read the shared test data at run time and skip when it is absent.
add_test(NAME conformance.cpu_vectors
         COMMAND cpu_vectors ${PROJECT_SOURCE_DIR}/../shared/testdata/cpu65816)
set_tests_properties(conformance.cpu_vectors PROPERTIES LABELS conformance SKIP_RETURN_CODE 77)
cyclovane_test(conformance_cpu LABEL conformance SOURCES gilyon_cpu_test.cpp
               DEPS cyc_runtime_interp cyc_test_asm816)
# The same vectors through the recompiled instruction forms.
add_test(NAME conformance.recomp_vectors
         COMMAND recomp_vectors ${PROJECT_SOURCE_DIR}/../shared/testdata/cpu65816)
set_tests_properties(conformance.recomp_vectors PROPERTIES LABELS conformance SKIP_RETURN_CODE 77)
