// The name-entry keyboard (see name_entry.h; listing: name_entry.asm).
//
// One body for both copies; the callees are the copies of the running bank.
#include "game/text/name_entry.h"

#include "game/input/pad_predicates.h"
#include "game/input/sound_cues.h"
#include "game/memory_map.h"
#include "game/menu/frame_wait.h"
#include "game/menu/pad_latch.h"
#include "game/rom_tables.h"
#include "game/save/name_filter.h"
#include "game/screen/uploads.h"
#include "game/text/draw_loop.h"
#include "game/text/name_entry_listing.h"

using namespace kit;

// Runs a name keyboard as a frame loop of its own: wait, upload the tilemap, read the pads, place
// the box, then act on one button. Column and row are kept as negative pixel offsets, which give
// the box position, the cursor targets and the index into the key table. Confirm looks up a key
// code there and shares the delete and finish paths with cancel and Start. Edits keep the buffer,
// NameEntryLength and TextCursor in step. Finishing sets NameEntryDone, and the next pass leaves
// unless a rejection has cleared it.
KIT_LISTING(listing::text_name_entry);

namespace {

constexpr Dp kRowTable = DpScratch;                          // DP $00-$01: the key row being read
constexpr Dp kOneChar = dp(0x02);                            // DP $02-$03: a character and $FF
constexpr uint16_t kOneCharText = 0x0002;                    // ... as DrawText's string
constexpr uint8_t kLeftLock = 0x01, kRightLock = 0x02, kDownLock = 0x04, kUpLock = 0x08, kConfirmLock = 0x10,
                  kCancelLock = 0x20;
constexpr uint16_t kColumnStep = 0x0010, kRowStep = 0x0018;  // -16 a column, -24 a row
constexpr uint16_t kFirstRepeat = 0x0012, kNextRepeat = 0x0006;
constexpr uint8_t kChoiceRing = 0x27;                        // MenuChoice: 0-38 by Left, 39 by Right
constexpr uint8_t kEndKey = 0x40, kDeleteKey = 0x3C, kEmptyMark = 0x2E, kEndByte = 0xFF;
constexpr uint16_t kCancelTargetX = 0x0100, kCancelTargetY = 0x04E0;
constexpr Abs kKeyCursorX = KeyCursorSprite, kKeyCursorY = ab(KeyCursorSprite.o + 1),
              kKeyCursorTile = ab(KeyCursorSprite.o + 2), kKeyCursorAttr = ab(KeyCursorSprite.o + 3);

// Lock bit `lock` set: Z clear.
void IsLocked(Routine& k, uint8_t lock) {
  k.lda(NameEntryHeld);
  k.and_(imm(lock));
}

// Sets lock bit `lock`.
void Lock(Routine& k, uint8_t lock) {
  k.lda(imm(lock));
  k.tsb(NameEntryHeld);
}

// TransitionStep = `frames` (16-bit store).
void SetRepeat(Routine& k, uint16_t frames) {
  k.ldx(imm(frames));
  k.stx(TransitionStep);
}

// A cursor word stepped by `delta` (16-bit A), `from` wrapping to `to`;
// leaves the result in A and the flags of the compare.
void Step(Routine& k, Dp cursor, int delta, uint16_t from) {
  // A is left 16 bits wide: the caller loads the wrap value if the compare matched, stores the
  // word and only then goes back to 8 bits.
  k.rep(0x20);
  k.lda(cursor);
  if (delta > 0) {
    k.clc();
    k.adc(imm(uint16_t(delta)));
  } else {
    k.sec();
    k.sbc(imm(uint16_t(-delta)));
  }
  k.cmp(imm(from));
}

// TextCursor one cell back (16-bit A), then 8-bit A.
void CursorBack(Routine& k) {
  k.rep(0x20);
  k.lda(TextCursor);
  k.dec_a();
  k.sta(TextCursor);
  k.sep(0x20);
}

// A = (0 - NameEntryColumn) (16-bit): 16 x column.
void ColumnTimes16(Routine& k) {
  k.rep(0x20);
  k.lda(NameEntryColumn);
  // Inverting and adding one negates the word: column 6 is $FFA0, which becomes $0060, or 96.
  k.eor(imm(0xFFFF));
  k.inc_a();
}

RoutineResult Text_NameEntry(Routine& k, uint16_t at) {
  KIT_RESUME(at, 0xA203);
  KIT_RESUME(at, 0xA225);
  KIT_BLOCK(0xA1E3);
  k.stx(NameEntryDest);
  // Confirm starts out locked, so a button already held on entry types nothing until a frame with
  // no button held.
  k.lda(imm(kConfirmLock));
  k.sta(NameEntryHeld);
  k.ldx(imm(0x0000));
  k.stx(TransitionStep);
  // $FFA0 is -96, column 6 of 0-12; $FFE8 below is -24, row 1 of 0-3.
  k.ldx(imm(0xFFA0));
  k.stx(NameEntryColumn);
  k.ldx(imm(0xFFE8));
  k.stx(NameEntryRow);
  k.stz(MenuChoice);
  k.stz(NameEntryDone);
  k.stz(NameEntryLength);
  k.stz(MenuIdleTimer);
  KIT_JSR(0xA200, kWaitVBlank);
  KIT_BLOCK(0xA203);
  k.lda(imm(0x5F));
  k.sta(kKeyCursorX);
  k.lda(imm(0x03));
  k.sta(kKeyCursorY);
  k.lda(imm(0x0C));
  k.sta(kKeyCursorTile);
  k.lda(imm(0x0B));
  k.sta(kKeyCursorAttr);
  k.lda(MenuOamHighTable);
  k.and_(imm(0x3F));
  k.sta(KeyCursorHigh);
  KIT_JSR(0xA21F, kInput_ReadPads);

  KIT_BLOCK(0xA222);  // a frame
  KIT_JSR(0xA222, kWaitVBlank);
  KIT_BLOCK(0xA225);
  KIT_JSR(0xA225, kVram_UploadTilemap);
  KIT_BLOCK(0xA228);
  k.sep(0x20);
  KIT_JSR(0xA22A, kInput_ReadPads);
  KIT_BLOCK(0xA22D);  // the box on its key
  // The low bytes are enough: at column 6, X = $18 - $A0 = $78, and at row 1, Y = $17 - $E8 = $2F.
  k.lda(imm(0x18));
  k.sec();
  k.sbc(NameEntryColumn);
  k.sta(kKeyCursorX);
  k.lda(imm(0x17));
  k.sec();
  k.sbc(NameEntryRow);
  k.sta(kKeyCursorY);
  // Tested after the upload, so the last character drawn reaches the screen before the routine
  // returns.
  k.lda(NameEntryDone);
  KIT_BEQ(0xA244);
  KIT_BLOCK(0xA241);
  KIT_JMP(0xA247);
  KIT_BLOCK(0xA244);
  KIT_JMP(0xA250);
  KIT_BLOCK(0xA247);  // accepted: the box off screen
  k.lda(KeyCursorHigh);
  // Bit 6 is sprite 123's ninth X bit, which moves the box 256 pixels to the right.
  k.ora(imm(0x40));
  k.sta(KeyCursorHigh);
  return k.rts(0xA24F);

  // The buttons in order; the first held one acts.
  KIT_BLOCK(0xA250);
  // Each predicate answers in Z: set means not held, and the chain goes on to the next button.
  KIT_JSR(0xA250, kInput_IsLeftHeld);
  KIT_BLOCK(0xA253);
  KIT_BEQ(0xA258);
  KIT_BLOCK(0xA255);
  KIT_JMP(0xA291);
  KIT_BLOCK(0xA258);
  KIT_JSR(0xA258, kInput_IsRightHeld);
  KIT_BLOCK(0xA25B);
  KIT_BEQ(0xA260);
  KIT_BLOCK(0xA25D);
  KIT_JMP(0xA2D0);
  KIT_BLOCK(0xA260);
  KIT_JSR(0xA260, kInput_IsUpHeld2);
  KIT_BLOCK(0xA263);
  KIT_BEQ(0xA268);
  KIT_BLOCK(0xA265);
  KIT_JMP(0xA331);
  KIT_BLOCK(0xA268);
  KIT_JSR(0xA268, kInput_IsDownHeld);
  KIT_BLOCK(0xA26B);
  KIT_BEQ(0xA270);
  KIT_BLOCK(0xA26D);
  KIT_JMP(0xA30D);
  KIT_BLOCK(0xA270);
  KIT_JSR(0xA270, kInput_IsStartHeld);
  KIT_BLOCK(0xA273);
  KIT_BEQ(0xA278);
  KIT_BLOCK(0xA275);
  KIT_JMP(0xA482);
  KIT_BLOCK(0xA278);
  KIT_JSR(0xA278, kInput_IsCancelHeld);
  KIT_BLOCK(0xA27B);
  KIT_BEQ(0xA280);
  KIT_BLOCK(0xA27D);
  KIT_JMP(0xA355);
  KIT_BLOCK(0xA280);
  KIT_JSR(0xA280, kInput_IsConfirmHeld);
  KIT_BLOCK(0xA283);
  KIT_BEQ(0xA288);
  KIT_BLOCK(0xA285);
  KIT_JMP(0xA38B);
  KIT_BLOCK(0xA288);  // none: every lock opens
  // Going from Left to Right and back without a free frame never gets here, so Left's lock is
  // still set and the second Left counts as held.
  k.ldx(imm(0x0000));
  k.stx(TransitionStep);
  k.stz(NameEntryHeld);
  KIT_BLOCK(0xA28F);
  KIT_BRA(0xA222);

  KIT_BLOCK(0xA291);  // Left
  IsLocked(k, kLeftLock);
  KIT_BEQ(0xA2A2);
  KIT_BLOCK(0xA297);
  // A held direction steps when the counter drops below 0: 18 gives the first repeat on the 19th
  // pass after the press, and 6 gives one on each 7th pass after that.
  k.dec(TransitionStep);
  KIT_BPL(0xA28F);
  KIT_BLOCK(0xA29B);
  SetRepeat(k, kNextRepeat);
  KIT_BRA(0xA2AB);
  KIT_BLOCK(0xA2A2);
  Lock(k, kLeftLock);
  SetRepeat(k, kFirstRepeat);
  KIT_BLOCK(0xA2AB);
  KIT_JSR(0xA2AB, kSnd_PlayCursor);
  KIT_BLOCK(0xA2AE);
  // Left adds because the offsets are negative: column 6, $FFA0, becomes $FFB0, column 5. Column 0
  // reaches $0010 and wraps to $FF40, column 12.
  Step(k, NameEntryColumn, kColumnStep, 0x0010);
  KIT_BNE(0xA2BE);
  KIT_BLOCK(0xA2BB);
  k.lda(imm(0xFF40));
  KIT_BLOCK(0xA2BE);
  k.sta(NameEntryColumn);
  k.sep(0x20);
  k.lda(MenuChoice);
  k.inc_a();
  // 38 + 1 meets the compare and wraps to 0; 39, which Right can leave here, gives 40 and wraps
  // too.
  k.cmp(imm(kChoiceRing));
  KIT_BCC(0xA2CB);
  KIT_BLOCK(0xA2C9);
  k.lda(imm(0x00));
  KIT_BLOCK(0xA2CB);
  k.sta(MenuChoice);
  KIT_JMP(0xA222);

  KIT_BLOCK(0xA2D0);  // Right
  IsLocked(k, kRightLock);
  KIT_BEQ(0xA2E1);
  KIT_BLOCK(0xA2D6);
  k.dec(TransitionStep);
  KIT_BPL(0xA352);
  KIT_BLOCK(0xA2DA);
  SetRepeat(k, kNextRepeat);
  KIT_BRA(0xA2EA);
  KIT_BLOCK(0xA2E1);
  Lock(k, kRightLock);
  SetRepeat(k, kFirstRepeat);
  KIT_BLOCK(0xA2EA);
  KIT_JSR(0xA2EA, kSnd_PlayCursor);
  KIT_BLOCK(0xA2ED);
  Step(k, NameEntryColumn, -kColumnStep, 0xFF30);
  KIT_BNE(0xA2FD);
  KIT_BLOCK(0xA2FA);
  k.lda(imm(0x0000));
  KIT_BLOCK(0xA2FD);
  k.sta(NameEntryColumn);
  k.sep(0x20);
  k.lda(MenuChoice);
  k.dec_a();
  KIT_BPL(0xA308);
  KIT_BLOCK(0xA306);
  k.lda(imm(kChoiceRing));
  KIT_BLOCK(0xA308);
  k.sta(MenuChoice);
  KIT_JMP(0xA222);

  KIT_BLOCK(0xA30D);  // Down
  IsLocked(k, kDownLock);
  KIT_BNE(0xA352);
  KIT_BLOCK(0xA313);
  Lock(k, kDownLock);
  KIT_JSR(0xA317, kSnd_PlayCursor);
  KIT_BLOCK(0xA31A);
  Step(k, NameEntryRow, -kRowStep, 0xFFA0);
  KIT_BNE(0xA32A);
  KIT_BLOCK(0xA327);
  k.lda(imm(0x0000));
  KIT_BLOCK(0xA32A);
  k.sta(NameEntryRow);
  k.sep(0x20);
  KIT_JMP(0xA222);

  KIT_BLOCK(0xA331);  // Up
  IsLocked(k, kUpLock);
  KIT_BNE(0xA352);
  KIT_BLOCK(0xA337);
  Lock(k, kUpLock);
  KIT_JSR(0xA33B, kSnd_PlayCursor);
  KIT_BLOCK(0xA33E);
  Step(k, NameEntryRow, kRowStep, 0x0018);
  KIT_BNE(0xA34E);
  KIT_BLOCK(0xA34B);
  k.lda(imm(0xFFB8));
  KIT_BLOCK(0xA34E);
  k.sta(NameEntryRow);
  k.sep(0x20);
  KIT_BLOCK(0xA352);
  KIT_JMP(0xA222);

  KIT_BLOCK(0xA355);  // cancel
  IsLocked(k, kCancelLock);
  KIT_BNE(0xA352);
  KIT_BLOCK(0xA35B);
  Lock(k, kCancelLock);
  k.ldx(imm(kCancelTargetX));
  k.stx(MenuCursorTargetX);
  k.ldx(imm(kCancelTargetY));
  k.stx(MenuCursorTargetY);
  KIT_JMP(0xA407);

  KIT_BLOCK(0xA38B);  // confirm
  IsLocked(k, kConfirmLock);
  KIT_BNE(0xA352);
  KIT_BLOCK(0xA391);
  // Target X is 256 x column. Target Y is 16 x (24 x row + 31), since inverting without adding one
  // gives 24 x row - 1. Column 6, row 1 makes $0600 and $0370.
  ColumnTimes16(k);
  for (int i = 0; i < 4; i++) k.asl_a();
  k.sta(MenuCursorTargetX);
  k.lda(NameEntryRow);
  k.eor(imm(0xFFFF));
  k.clc();
  k.adc(imm(0x0020));
  for (int i = 0; i < 4; i++) k.asl_a();
  k.sta(MenuCursorTargetY);
  k.sep(0x20);
  Lock(k, kConfirmLock);
  KIT_BLOCK(0xA3B6);  // the row
  // The low byte tells the rows apart: $00, $E8, $D0 and $B8 are rows 0 to 3, and any other value
  // falls through to row 0.
  k.lda(NameEntryRow);
  KIT_BEQ(0xA3C6);
  KIT_BLOCK(0xA3BA);
  k.cmp(imm(0xE8));
  KIT_BEQ(0xA3CB);
  KIT_BLOCK(0xA3BE);
  k.cmp(imm(0xD0));
  KIT_BEQ(0xA3D0);
  KIT_BLOCK(0xA3C2);
  k.cmp(imm(0xB8));
  KIT_BEQ(0xA3D5);
  KIT_BLOCK(0xA3C6);
  k.ldx(imm(uint16_t(KeyRowTable[0])));
  KIT_BRA(0xA3E8);
  KIT_BLOCK(0xA3CB);
  k.ldx(imm(uint16_t(KeyRowTable[1])));
  KIT_BRA(0xA3E8);
  KIT_BLOCK(0xA3D0);
  k.ldx(imm(uint16_t(KeyRowTable[2])));
  KIT_BRA(0xA3E8);
  KIT_BLOCK(0xA3D5);  // row 3: 2 x column + 1
  // This row is read at odd offsets: column 6 gives 96 / 8 + 1 = 13, where the other rows use 96 /
  // 16 = 6.
  k.ldx(imm(uint16_t(KeyRowTable[3])));
  k.stx(kRowTable);
  ColumnTimes16(k);
  for (int i = 0; i < 3; i++) k.lsr_a();
  k.inc_a();
  KIT_BRA(0xA3F6);
  KIT_BLOCK(0xA3E8);
  k.stx(kRowTable);
  ColumnTimes16(k);
  for (int i = 0; i < 4; i++) k.lsr_a();
  KIT_BLOCK(0xA3F6);  // the key code, kept in Y
  k.tay();
  k.sep(0x20);
  k.lda(indy(kRowTable.o));
  // Y carries the key code to the typing path, so the sound call on the way there must leave Y
  // alone.
  k.tay();
  k.cmp(imm(kEndKey));
  KIT_BNE(0xA403);
  KIT_BLOCK(0xA400);
  KIT_JMP(0xA482);
  KIT_BLOCK(0xA403);
  k.cmp(imm(kDeleteKey));
  KIT_BNE(0xA439);

  KIT_BLOCK(0xA407);  // delete
  // Stopping at an empty name keeps the length from wrapping from 0 to 255.
  k.lda(NameEntryLength);
  KIT_BNE(0xA411);
  KIT_BLOCK(0xA40B);
  KIT_JSR(0xA40B, kSnd_PlayError);
  KIT_BLOCK(0xA40E);
  KIT_JMP(0xA222);
  KIT_BLOCK(0xA411);
  KIT_JSR(0xA411, kSnd_PlayToggle);
  KIT_BLOCK(0xA414);
  k.lda(imm(kEmptyMark));
  k.sta(kOneChar);
  k.lda(imm(kEndByte));
  k.sta(dp(kOneChar.o + 1));
  // One step back stands on the last character; drawing the mark moves the cursor on again, so a
  // second step back follows.
  CursorBack(k);
  k.ldx(imm(kOneCharText));
  KIT_JSR(0xA428, kDrawText);
  KIT_BLOCK(0xA42B);
  k.dec(NameEntryLength);
  CursorBack(k);
  KIT_JMP(0xA222);

  KIT_BLOCK(0xA439);  // type the key in Y
  KIT_JSR(0xA439, kSnd_PlayToggle);
  KIT_BLOCK(0xA43C);
  k.tya();
  KIT_BLOCK(0xA43D);
  k.lda(NameEntryLength);
  k.inc_a();
  // Checked before the store: with a limit of 9, a length of 8 gives 9 and the key is dropped,
  // which keeps room for the end bytes.
  k.cmp(NameEntryLimit);
  KIT_BEQ(0xA40E);
  KIT_BLOCK(0xA444);
  k.rep(0x20);
  k.lda(NameEntryLength);
  // The length is one byte, so the mask drops its neighbour from the 16-bit load. X takes the
  // index because Y still holds the key.
  k.and_(imm(0x00FF));
  k.tax();
  k.sep(0x20);
  k.tya();
  k.cmp(imm(0x20));
  KIT_BNE(0xA457);
  KIT_BLOCK(0xA453);  // space
  k.lda(imm(0x60));
  KIT_BRA(0xA46E);
  KIT_BLOCK(0xA457);
  k.cmp(imm(0x41));
  KIT_BCC(0xA463);
  KIT_BLOCK(0xA45B);
  k.cmp(imm(0x5B));
  KIT_BCS(0xA463);
  KIT_BLOCK(0xA45F);  // a letter
  k.ora(imm(0x20));
  KIT_BRA(0xA46E);
  KIT_BLOCK(0xA463);
  k.cmp(imm(0x16));
  KIT_BCC(0xA46E);
  KIT_BLOCK(0xA467);
  k.cmp(imm(0x20));
  KIT_BCS(0xA46E);
  KIT_BLOCK(0xA46B);  // a digit
  k.clc();
  k.adc(imm(0x1A));
  KIT_BLOCK(0xA46E);
  k.txy();
  k.sta(indy(NameEntryDest.o));
  k.sta(kOneChar);
  k.lda(imm(kEndByte));
  k.sta(dp(kOneChar.o + 1));
  k.ldx(imm(kOneCharText));
  KIT_JSR(0xA47A, kDrawText);
  KIT_BLOCK(0xA47D);
  k.inc(NameEntryLength);
  KIT_BLOCK(0xA47F);
  KIT_JMP(0xA222);

  KIT_BLOCK(0xA482);  // finish
  k.lda(NameEntryLength);
  KIT_BEQ(0xA40B);
  KIT_BLOCK(0xA486);
  KIT_JSR(0xA486, kSnd_PlayConfirm);
  KIT_BLOCK(0xA489);
  k.rep(0x20);
  k.lda(NameEntryLength);
  k.and_(imm(0x00FF));
  k.tay();
  k.sep(0x20);
  // Y stands just past the name; for the longest name the second $FF lands at offset
  // NameEntryLimit, the buffer's last byte.
  k.lda(imm(kEndByte));
  k.sta(indy(NameEntryDest.o));
  k.iny();
  k.sta(indy(NameEntryDest.o));
  k.lda(imm(0x01));
  k.sta(NameEntryDone);
  k.ldx(ab(NameEntryDest.o));
  k.lda(NameEntryLength);
  KIT_JSL(0xA4A3, kName_CheckProfanityLong);
  KIT_BLOCK(0xA4A7);
  // Z clear means the name is accepted: NameEntryDone stays 1 and the next pass of the loop
  // returns.
  KIT_BNE(0xA47F);
  KIT_BLOCK(0xA4A9);  // a forbidden word: the message, the cursor kept
  // Drawing the message moves TextCursor, so it is saved and put back for the next edit to land in
  // the name field.
  k.ldx(TextCursor);
  k.phx();
  k.ldx(imm(uint16_t(NameRejectedText)));
  KIT_JSR(0xA4AE, kDrawText);
  KIT_BLOCK(0xA4B2);
  k.plx();
  k.stx(TextCursor);
  k.stz(NameEntryDone);
  KIT_JMP(0xA222);
}

}  // namespace

KIT_FAMILY_DEFINE(TEXT_NAME_ENTRY)
