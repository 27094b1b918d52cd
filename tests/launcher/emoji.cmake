# Emoji sequence scanning as a table of texts.
cyclovane_test(launcher_emoji LABEL launcher SOURCES emoji_scan_test.cpp DEPS cyc_launcher_emoji)
