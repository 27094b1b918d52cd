// The panel slides: Slide_Forward and Slide_Back with their default steps.
//
// A menu screen change slides the BG2 panel one screen width: forward the
// view moves 256 pixels right (Snd_PlayWipe), back 256 left
// (Snd_PlayWipeAlt). TransitionStep counts 38 passes down through 0; each
// pass the loop head steps SlideSpeed's low byte (+1 while the count is 31
// or more, -1 below 7) and jumps through SlideFwdHook / SlideBackHook, read
// again every pass. The default steps: (forward: Menu_AnimateSprites) a
// frame wait and the sprite upload, (back: WH0/WH1 from SlideParam)
// PanelScrollX plus or minus the SlideSpeed word to BG2HOFS, the count down;
// at its end the front and back map addresses are exchanged and the RTS
// returns to the slide's caller. With the defaults a slide takes 39 frames
// (speeds 1-8, 8, 7-1). A step of another address (the records screens')
// is entered through the dispatch table with the slide's return context;
// nothing is pushed for a step. m = 1, x = 0.
#pragma once
#include "game/entries.h"

// name, address, body, m/x, copies, kind
#define MENU_SLIDES(ROW)                                                                              \
  ROW(Slide_Forward, 0x00E21D, Slide_Forward, kM1X0, FASTROM, CALL)                                   \
  ROW(Slide_DefaultFwdStep, 0x00E23B, Slide_Forward, kM1X0, FASTROM, CALL)                            \
  ROW(Slide_DefaultFwdStep_E242, 0x00E242, Slide_Forward, kM1X0, ONE, CALL) /* after the wait */      \
  ROW(Slide_Back, 0x00E268, Slide_Back, kM1X0, FASTROM, CALL)                                         \
  ROW(Slide_DefaultBackStep, 0x00E286, Slide_Back, kM1X0, FASTROM, CALL)                              \
  ROW(Slide_DefaultBackStep_E289, 0x00E289, Slide_Back, kM1X0, ONE, CALL) /* after the wait */
KIT_FAMILY(MenuSlides, "panel slides", MENU_SLIDES)
