cyclovane_test(host_services LABEL host SOURCES services_test.cpp DEPS cyc_base)
