# The themed widgets and the panel registry in a headless Dear ImGui context.
if(TARGET cyc_launcher_widgets)
  cyclovane_test(launcher_widgets LABEL launcher SOURCES gui/widgets_test.cpp DEPS cyc_launcher_widgets)
endif()
if(TARGET cyc_launcher_panels)
  cyclovane_test(launcher_panels LABEL launcher SOURCES panels/panels_test.cpp DEPS cyc_launcher_panels)
endif()
if(TARGET cyc_launcher_fonts)
  cyclovane_test(launcher_fonts LABEL launcher SOURCES gui/fonts_test.cpp
    DEPS cyc_launcher_fonts cyc_launcher_emoji_text
    ENV SDL_VIDEODRIVER=dummy)
  cyclovane_launcher_fonts(test_launcher_fonts)
endif()
