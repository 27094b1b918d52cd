# Emoji sequence scanning as a table of texts.
cyclovane_test(launcher_emoji LABEL launcher SOURCES text/emoji_scan_test.cpp DEPS cyc_launcher_emoji)
if(TARGET cyc_launcher_emoji_render)
  # Rendering: flag sheets made by the test; the colour font when installed.
  cyclovane_test(launcher_emoji_render LABEL launcher SOURCES text/emoji_render_test.cpp
    DEPS cyc_launcher_emoji_render stb)
  # The font search is once per process: an outline font in its own run.
  cyclovane_test(launcher_emoji_nocolour LABEL launcher SOURCES text/emoji_nocolour_test.cpp
    DEPS cyc_launcher_emoji_render ENV HOLVEK_EMOJI_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
endif()
if(TARGET cyc_launcher_emoji_text)
  # Sprites in launcher text and the text field callback, headless ImGui.
  cyclovane_test(launcher_emoji_text LABEL launcher SOURCES text/emoji_text_test.cpp
    DEPS cyc_launcher_emoji_text stb)
endif()
