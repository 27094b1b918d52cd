# The runtime kit: bus, call protocol, dispatch, scheduler, guest operations
# and the worked example of the routine kit.
cyclovane_test(runtime_kit LABEL runtime
  SOURCES kit_bus_test.cpp kit_protocol_test.cpp kit_dispatch_test.cpp kit_sched_test.cpp
          kit_ops_test.cpp kit_example_test.cpp kit_own_record_test.cpp rom_guard_test.cpp
  DEPS cyc_kit_doubles cyc_runtime_kit)
# Native block charges against the interpreter's count, opcode by opcode.
cyclovane_test(runtime_op_charge LABEL runtime SOURCES op_charge_test.cpp
  DEPS cyc_kit_doubles cyc_runtime_kit cyc_runtime_interp)
# Coverage rows, work-RAM routine notes and manifests.
cyclovane_test(runtime_tier2_rows LABEL runtime SOURCES tier2_rows_test.cpp DEPS cyc_kit_doubles cyc_runtime_kit)
