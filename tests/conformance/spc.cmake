# SPC700 single-instruction vectors from the shared test data: every case
# must pass (the tool lists the deliberate departures it accepts). Skipped
# when the test data is absent.
add_test(NAME conformance.spc_vectors
  COMMAND spc_vectors ${PROJECT_SOURCE_DIR}/../shared/testdata/spc700)
set_tests_properties(conformance.spc_vectors PROPERTIES LABELS conformance SKIP_RETURN_CODE 77)
