// Stunt scoring by hand (listing: stunt_scoring.asm): the body is the
// listing's, except that a tally slot past the 80-byte StuntTally (twice the
// slot above 76) is not written. StuntTallySlots comes from the player's ROM
// and is indexed by the code alone, so a comment code of rider 2 ($C8-$F7,
// queued for the rival's profiles $11-$14) reads its slot from the code bytes
// behind the table; the count and points stores would then land in the race
// record and the saved bests behind the tally. Both stores of such a slot
// are left out here, and the interpreter leaves out the same instructions
// through a guard at their addresses (game_rtl.cpp), so the two agree to the
// clock.
#include "game/race/stunt_scoring_hand.h"

#include <cstdio>

#include "game/families.h"
#include "game/race/stunt_scoring.h"
#include "game/race/stunt_scoring_listing.h"
#include "runtime/recomp_hw.h"

using namespace kit;

KIT_LISTING(listing::race_stunt_scoring);

namespace game_hand {

bool stunt_tally_index_outside(uint16_t index) {
  if (index <= kStuntTallyLastIndex) return false;
  static bool said = false;
  if (!said) {
    said = true;
    std::fprintf(stderr,
                 "stunt scoring: tally slot %u lies past the 80-byte stunt tally; its count and points are not "
                 "written (here and for every later such slot)\n",
                 unsigned(index / 2));
  }
  return true;
}

bool stunt_tally_store_at(uint32_t pc24, uint32_t target) {
  const uint8_t* at = RomPtr(pc24);
  return at && at[0] == 0x9F && at[1] == uint8_t(target) && at[2] == uint8_t(target >> 8) &&
         at[3] == uint8_t(target >> 16);
}

RoutineResult Stunt_DequeueAndScore(Routine& k, [[maybe_unused]] uint16_t at) {
  KIT_RESUME(at, 0xC1B8);
  KIT_RESUME(at, 0xC1C7);
  KIT_RESUME(at, 0xC1D6);
  KIT_RESUME(at, 0xC1DF);
  KIT_RESUME(at, 0xC1EE);
  KIT_RESUME(at, 0xC1F7);
  KIT_RESUME(at, 0xC207);
  KIT_RESUME(at, 0xC20E);
  KIT_RESUME(at, 0xC2E0);
  KIT_RESUME(at, 0xC2EF);
  KIT_RESUME(at, 0xC2FE);
  KIT_RESUME(at, 0xC307);
  KIT_RESUME(at, 0xC316);
  KIT_RESUME(at, 0xC31F);
  KIT_RESUME(at, 0xC32F);
  KIT_RESUME(at, 0xC336);
  KIT_BLOCK(0xC0DD);  // Stunt_DequeueAndScore
  k.sep(0x30);  // sep #$30
  k.stz(dp(0x00));  // stz $00
  k.cpy(imm(0x00));  // cpy #$00
  KIT_BEQ(0xC0E8);  // beq Score1_Path
  KIT_BLOCK(0xC0E5);  // Score_ToRider2
  KIT_JMP(0xC211);  // jmp Score2_Path
  KIT_BLOCK(0xC0E8);  // Score1_Path
  k.lda(ab(0x0CE1));  // lda $0CE1               ; h = head + 1, mod 32
  k.inc_a();  // inc a
  k.and_(imm(0x1F));  // and #$1F
  k.cmp(ab(0x0CE3));  // cmp $0CE3
  KIT_BNE(0xC0F6);  // bne Score1_Take
  KIT_BLOCK(0xC0F3);  // Score1_Empty
  KIT_JMP(0xC194);  // jmp Score1_Cue         ; nothing waits: DP $00 stays 0
  KIT_BLOCK(0xC0F6);  // Score1_Take
  k.sta(ab(0x0CE1));  // sta $0CE1
  k.tax();  // tax
  k.lda(abx(0x0CBB));  // lda $0CBB,x
  k.sta(dp(0x00));  // sta $00                 ; the code, returned
  k.sec();  // sec
  k.sbc(imm(0x48));  // sbc #$48
  KIT_BMI(0xC107);  // bmi Score1_Slot
  KIT_BLOCK(0xC104);  // Score1_Comment
  KIT_JMP(0xC339);  // jmp Score_Tail          ; $48-$C7: returned only
  KIT_BLOCK(0xC107);  // Score1_Slot
  k.ldx(dp(0x00));  // ldx $00
  k.dex();  // dex
  k.lda(lngx(0x81C521));  // lda $81C521,x           ; StuntTallySlots[code - 1]
  k.cmp(imm(0xFF));  // cmp #$FF
  KIT_BNE(0xC115);  // bne Score1_Count
  KIT_BLOCK(0xC112);  // Score1_NoSlot
  KIT_JMP(0xC194);  // jmp Score1_Cue
  KIT_BLOCK(0xC115);  // Score1_Count
  k.asl_a();  // asl a
  k.sta(ab(0x0260));  // sta $0260               ; twice the slot
  k.tax();  // tax
  k.lda(lngx(0x77076B));  // lda $77076B,x            ; StuntTally: the slot's count, low byte
  k.inc_a();  // inc a
  if (stunt_tally_index_outside(k.s->X)) KIT_JMP(0xC123);  // the count store left out
  KIT_BLOCK(0xC11F);  // Score1_CountStore
  k.sta(lngx(0x77076B));  // sta $77076B,x
  KIT_BLOCK(0xC123);  // Score1_Value
  k.ldx(dp(0x00));  // ldx $00
  k.dex();  // dex
  k.lda(lngx(0x7E20E8));  // lda $7E20E8,x           ; StuntTables: the stunt's value
  KIT_BNE(0xC12F);  // bne Score1_Score
  KIT_BLOCK(0xC12C);  // Score1_Zero
  KIT_JMP(0xC194);  // jmp Score1_Cue
  KIT_BLOCK(0xC12F);  // Score1_Score
  k.pha();  // pha                     ; v, for the points
  k.rep(0x20);  // rep #$20
  k.and_(imm(0x00FF));  // and #$00FF
  k.clc();  // clc
  k.adc(lng(0x7707BB));  // adc $7707BB              ; the rider's stunt score
  k.sta(lng(0x7707BB));  // sta $7707BB
  k.sep(0x20);  // sep #$20
  k.lda(lngx(0x7E20E8));  // lda $7E20E8,x
  k.lsr_a();  // lsr a                   ; halved, never below 1
  KIT_BNE(0xC149);  // bne Score1_Halved
  KIT_BLOCK(0xC147);  // Score1_One
  k.lda(imm(0x01));  // lda #$01
  KIT_BLOCK(0xC149);  // Score1_Halved
  k.sta(lngx(0x7E20E8));  // sta $7E20E8,x
  k.rep(0x20);  // rep #$20
  k.lda(ab(0x11CF));  // lda $11CF              ; B + 1 negative: B in $7FFF-$FFFE
  k.inc_a();  // inc a
  KIT_BPL(0xC15F);  // bpl Score1_BoostTable
  KIT_BLOCK(0xC155);  // Score1_BoostHalve
  k.lda(ab(0x11CF));  // lda $11CF
  k.lsr_a();  // lsr a
  k.ora(imm(0x8000));  // ora #$8000
  k.sta(ab(0x11CF));  // sta $11CF
  KIT_BLOCK(0xC15F);  // Score1_BoostTable
  k.lda(dp(0x00));  // lda $00
  k.and_(imm(0x00FF));  // and #$00FF
  k.dec_a();  // dec a
  k.asl_a();  // asl a
  k.tax();  // tax
  k.lda(lngx(0x81C4AA));  // lda $81C4AA,x           ; StuntBoostTable[2 x (code - 1)]
  KIT_BMI(0xC17E);  // bmi Score1_Points
  KIT_BLOCK(0xC16D);  // Score1_Boost
  k.pha();  // pha
  k.clc();  // clc
  k.adc(ab(0x11CF));  // adc $11CF
  k.sta(ab(0x11CF));  // sta $11CF
  k.pla();  // pla
  k.lsr_a();  // lsr a
  k.clc();  // clc
  k.adc(ab(0x11D5));  // adc $11D5              ; the top-speed bonus
  k.sta(ab(0x11D5));  // sta $11D5
  KIT_BLOCK(0xC17E);  // Score1_Points
  k.sep(0x20);  // sep #$20
  k.pla();  // pla
  k.rep(0x20);  // rep #$20
  k.and_(imm(0x00FF));  // and #$00FF
  k.ldx(ab(0x0260));  // ldx $0260
  k.clc();  // clc
  k.adc(lngx(0x77076D));  // adc $77076D,x           ; StuntTally: the slot's points
  if (stunt_tally_index_outside(k.s->X)) KIT_JMP(0xC192);  // the points store left out
  KIT_BLOCK(0xC18E);  // Score1_PointsStore
  k.sta(lngx(0x77076D));  // sta $77076D,x
  KIT_BLOCK(0xC192);  // Score1_PointsDone
  k.sep(0x20);  // sep #$20
  KIT_BLOCK(0xC194);  // Score1_Cue
  k.lda(dp(0x00));  // lda $00
  KIT_BNE(0xC19B);  // bne Score1_CueRead
  KIT_BLOCK(0xC198);  // Score1_NoCue
  KIT_JMP(0xC339);  // jmp Score_Tail
  KIT_BLOCK(0xC19B);  // Score1_CueRead
  k.ldx(dp(0x00));  // ldx $00
  k.lda(lngx(0x81C458));  // lda $81C458,x           ; StuntSoundTable[code]
  k.cmp(imm(0xFF));  // cmp #$FF
  KIT_BNE(0xC1A8);  // bne Score1_Sound
  KIT_BLOCK(0xC1A5);  // Score1_Silent
  KIT_JMP(0xC339);  // jmp Score_Tail
  KIT_BLOCK(0xC1A8);  // Score1_Sound
  k.bit(imm(0x80));  // bit #$80
  KIT_BEQ(0xC1BB);  // beq Score1_Cue5
  KIT_BLOCK(0xC1AC);  // Score1_Effect
  k.rep(0x20);  // rep #$20
  k.and_(imm(0x007F));  // and #$007F
  k.ora(imm(0x0200));  // ora #$0200              ; command $02: the effect
  KIT_JSL(0xC1B4, game_callee<0x828000>());  // jsl $828000             ; Snd_QueueCommand
  KIT_BLOCK(0xC1B8);  // Score1_EffectDone
  KIT_JMP(0xC339);  // jmp Score_Tail
  KIT_BLOCK(0xC1BB);  // Score1_Cue5
  k.sta(ab(0x0200));  // sta $0200               ; the cue byte
  k.rep(0x20);  // rep #$20
  k.lda(imm(0x0B1E));  // lda #$0B1E
  KIT_JSL(0xC1C3, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC1C7);  // Score1_Cue1Done
  k.lda(ab(0x0200));  // lda $0200
  k.and_(imm(0x0001));  // and #$0001
  KIT_BEQ(0xC1D8);  // beq Score1_Cue2Clear
  KIT_BLOCK(0xC1CF);  // Score1_Cue2Set
  k.lda(imm(0x0B24));  // lda #$0B24
  KIT_JSL(0xC1D2, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC1D6);  // Score1_Cue2SetDone
  KIT_JMP(0xC1DF);  // bra Score1_Cue3
  KIT_BLOCK(0xC1D8);  // Score1_Cue2Clear
  k.lda(imm(0x0624));  // lda #$0624
  KIT_JSL(0xC1DB, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC1DF);  // Score1_Cue3
  k.lda(ab(0x0200));  // lda $0200
  k.and_(imm(0x0002));  // and #$0002
  KIT_BEQ(0xC1F0);  // beq Score1_Cue3Clear
  KIT_BLOCK(0xC1E7);  // Score1_Cue3Set
  k.lda(imm(0x0B23));  // lda #$0B23
  KIT_JSL(0xC1EA, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC1EE);  // Score1_Cue3SetDone
  KIT_JMP(0xC1F7);  // bra Score1_Cue4
  KIT_BLOCK(0xC1F0);  // Score1_Cue3Clear
  k.lda(imm(0x0623));  // lda #$0623
  KIT_JSL(0xC1F3, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC1F7);  // Score1_Cue4
  k.lda(ab(0x0200));  // lda $0200
  k.and_(imm(0x00FF));  // and #$00FF
  k.lsr_a();  // lsr a
  k.lsr_a();  // lsr a
  k.clc();  // clc
  k.adc(imm(0x0B20));  // adc #$0B20
  KIT_JSL(0xC203, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC207);  // Score1_Cue4Done
  k.lda(imm(0x0211));  // lda #$0211
  KIT_JSL(0xC20A, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC20E);  // Score1_Cue5Done
  KIT_JMP(0xC339);  // jmp Score_Tail
  KIT_BLOCK(0xC211);  // Score2_Path
  k.lda(ab(0x0D0B));  // lda $0D0B               ; h = head + 1, mod 32
  k.inc_a();  // inc a
  k.and_(imm(0x1F));  // and #$1F
  k.cmp(ab(0x0D0D));  // cmp $0D0D
  KIT_BNE(0xC21F);  // bne Score2_Take
  KIT_BLOCK(0xC21C);  // Score2_Empty
  KIT_JMP(0xC2BC);  // jmp Score2_Cue         ; nothing waits: DP $00 stays 0
  KIT_BLOCK(0xC21F);  // Score2_Take
  k.sta(ab(0x0D0B));  // sta $0D0B
  k.tax();  // tax
  k.lda(abx(0x0CE5));  // lda $0CE5,x
  k.sta(dp(0x00));  // sta $00                 ; the code, returned
  k.sec();  // sec
  k.sbc(imm(0x48));  // sbc #$48
  KIT_BMI(0xC230);  // bmi Score2_Slot
  KIT_BLOCK(0xC22D);  // Score2_Comment
  KIT_JMP(0xC339);  // jmp Score_Tail          ; $48-$C7: returned only
  KIT_BLOCK(0xC230);  // Score2_Slot
  k.ldx(dp(0x00));  // ldx $00
  k.dex();  // dex
  k.lda(lngx(0x81C521));  // lda $81C521,x           ; StuntTallySlots[code - 1]
  k.cmp(imm(0xFF));  // cmp #$FF
  KIT_BNE(0xC23E);  // bne Score2_Count
  KIT_BLOCK(0xC23B);  // Score2_NoSlot
  KIT_JMP(0xC2BC);  // jmp Score2_Cue
  KIT_BLOCK(0xC23E);  // Score2_Count
  k.asl_a();  // asl a
  k.sta(ab(0x0260));  // sta $0260               ; twice the slot
  k.tax();  // tax
  k.lda(lngx(0x7707D5));  // lda $7707D5,x            ; StuntTally: the slot's count, low byte
  k.inc_a();  // inc a
  if (stunt_tally_index_outside(k.s->X)) KIT_JMP(0xC24C);  // the count store left out
  KIT_BLOCK(0xC248);  // Score2_CountStore
  k.sta(lngx(0x7707D5));  // sta $7707D5,x
  KIT_BLOCK(0xC24C);  // Score2_Value
  k.ldx(dp(0x00));  // ldx $00
  k.dex();  // dex
  k.lda(lngx(0x7E2102));  // lda $7E2102,x           ; StuntTables: the stunt's value
  KIT_BNE(0xC258);  // bne Score2_Score
  KIT_BLOCK(0xC255);  // Score2_Zero
  KIT_JMP(0xC2BC);  // jmp Score2_Cue
  KIT_BLOCK(0xC258);  // Score2_Score
  k.pha();  // pha                     ; v, for the points
  k.rep(0x20);  // rep #$20
  k.and_(imm(0x00FF));  // and #$00FF
  k.clc();  // clc
  k.adc(lng(0x770825));  // adc $770825              ; the rider's stunt score
  k.sta(lng(0x770825));  // sta $770825
  k.sep(0x20);  // sep #$20
  k.lda(lngx(0x7E2102));  // lda $7E2102,x
  k.lsr_a();  // lsr a                   ; halved, never below 1
  KIT_BNE(0xC272);  // bne Score2_Halved
  KIT_BLOCK(0xC270);  // Score2_One
  k.lda(imm(0x01));  // lda #$01
  KIT_BLOCK(0xC272);  // Score2_Halved
  k.sta(lngx(0x7E2102));  // sta $7E2102,x
  k.rep(0x20);  // rep #$20
  k.lda(ab(0x11D1));  // lda $11D1              ; B + 1 negative: B in $7FFF-$FFFE
  k.inc_a();  // inc a
  KIT_BPL(0xC288);  // bpl Score2_BoostTable
  KIT_BLOCK(0xC27E);  // Score2_BoostHalve
  k.lda(ab(0x11D1));  // lda $11D1
  k.lsr_a();  // lsr a
  k.ora(imm(0x8000));  // ora #$8000
  k.sta(ab(0x11D1));  // sta $11D1
  KIT_BLOCK(0xC288);  // Score2_BoostTable
  k.lda(dp(0x00));  // lda $00
  k.and_(imm(0x00FF));  // and #$00FF
  k.dec_a();  // dec a
  k.asl_a();  // asl a
  k.tax();  // tax
  k.lda(lngx(0x81C4AA));  // lda $81C4AA,x           ; StuntBoostTable[2 x (code - 1)]
  KIT_BMI(0xC2A6);  // bmi Score2_Points
  KIT_BLOCK(0xC296);  // Score2_Boost
  k.pha();  // pha
  k.clc();  // clc
  k.adc(ab(0x11D1));  // adc $11D1
  k.sta(ab(0x11D1));  // sta $11D1
  k.pla();  // pla
  k.clc();  // clc
  k.adc(ab(0x11D7));  // adc $11D7              ; the top-speed bonus
  k.sta(ab(0x11D7));  // sta $11D7
  KIT_BLOCK(0xC2A6);  // Score2_Points
  k.sep(0x20);  // sep #$20
  k.pla();  // pla
  k.rep(0x20);  // rep #$20
  k.and_(imm(0x00FF));  // and #$00FF
  k.ldx(ab(0x0260));  // ldx $0260
  k.clc();  // clc
  k.adc(lngx(0x7707D7));  // adc $7707D7,x           ; StuntTally: the slot's points
  if (stunt_tally_index_outside(k.s->X)) KIT_JMP(0xC2BA);  // the points store left out
  KIT_BLOCK(0xC2B6);  // Score2_PointsStore
  k.sta(lngx(0x7707D7));  // sta $7707D7,x
  KIT_BLOCK(0xC2BA);  // Score2_PointsDone
  k.sep(0x20);  // sep #$20
  KIT_BLOCK(0xC2BC);  // Score2_Cue
  k.lda(dp(0x00));  // lda $00
  KIT_BNE(0xC2C3);  // bne Score2_CueRead
  KIT_BLOCK(0xC2C0);  // Score2_NoCue
  KIT_JMP(0xC339);  // jmp Score_Tail
  KIT_BLOCK(0xC2C3);  // Score2_CueRead
  k.ldx(dp(0x00));  // ldx $00
  k.lda(lngx(0x81C458));  // lda $81C458,x           ; StuntSoundTable[code]
  k.cmp(imm(0xFF));  // cmp #$FF
  KIT_BNE(0xC2D0);  // bne Score2_Sound
  KIT_BLOCK(0xC2CD);  // Score2_Silent
  KIT_JMP(0xC339);  // jmp Score_Tail
  KIT_BLOCK(0xC2D0);  // Score2_Sound
  k.bit(imm(0x80));  // bit #$80
  KIT_BEQ(0xC2E3);  // beq Score2_Cue5
  KIT_BLOCK(0xC2D4);  // Score2_Effect
  k.rep(0x20);  // rep #$20
  k.and_(imm(0x007F));  // and #$007F
  k.ora(imm(0x0200));  // ora #$0200              ; command $02: the effect
  KIT_JSL(0xC2DC, game_callee<0x828000>());  // jsl $828000             ; Snd_QueueCommand
  KIT_BLOCK(0xC2E0);  // Score2_EffectDone
  KIT_JMP(0xC339);  // jmp Score_Tail
  KIT_BLOCK(0xC2E3);  // Score2_Cue5
  k.sta(ab(0x0200));  // sta $0200               ; the cue byte
  k.rep(0x20);  // rep #$20
  k.lda(imm(0x0B1F));  // lda #$0B1F
  KIT_JSL(0xC2EB, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC2EF);  // Score2_Cue1Done
  k.lda(ab(0x0200));  // lda $0200
  k.and_(imm(0x0001));  // and #$0001
  KIT_BEQ(0xC300);  // beq Score2_Cue2Clear
  KIT_BLOCK(0xC2F7);  // Score2_Cue2Set
  k.lda(imm(0x0B29));  // lda #$0B29
  KIT_JSL(0xC2FA, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC2FE);  // Score2_Cue2SetDone
  KIT_JMP(0xC307);  // bra Score2_Cue3
  KIT_BLOCK(0xC300);  // Score2_Cue2Clear
  k.lda(imm(0x0629));  // lda #$0629
  KIT_JSL(0xC303, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC307);  // Score2_Cue3
  k.lda(ab(0x0200));  // lda $0200
  k.and_(imm(0x0002));  // and #$0002
  KIT_BEQ(0xC318);  // beq Score2_Cue3Clear
  KIT_BLOCK(0xC30F);  // Score2_Cue3Set
  k.lda(imm(0x0B28));  // lda #$0B28
  KIT_JSL(0xC312, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC316);  // Score2_Cue3SetDone
  KIT_JMP(0xC31F);  // bra Score2_Cue4
  KIT_BLOCK(0xC318);  // Score2_Cue3Clear
  k.lda(imm(0x0628));  // lda #$0628
  KIT_JSL(0xC31B, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC31F);  // Score2_Cue4
  k.lda(ab(0x0200));  // lda $0200
  k.and_(imm(0x00FF));  // and #$00FF
  k.lsr_a();  // lsr a
  k.lsr_a();  // lsr a
  k.clc();  // clc
  k.adc(imm(0x0B25));  // adc #$0B25
  KIT_JSL(0xC32B, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC32F);  // Score2_Cue4Done
  k.lda(imm(0x0211));  // lda #$0211
  KIT_JSL(0xC332, game_callee<0x828000>());  // jsl $828000
  KIT_BLOCK(0xC336);  // Score2_Cue5Done
  KIT_JMP(0xC339);  // jmp Score_Tail
  KIT_BLOCK(0xC339);  // Score_Tail
  k.rep(0x30);  // rep #$30
  k.lda(lng(0x77074B));  // lda $77074B             ; SaveRaceKind
  k.and_(imm(0x00FF));  // and #$00FF
  k.cmp(imm(0x0002));  // cmp #$0002
  KIT_BCS(0xC34A);  // bcs Score_Digits1
  KIT_BLOCK(0xC347);  // Score_NoDigits
  KIT_JMP(0xC41A);  // jmp Score_Result
  KIT_BLOCK(0xC34A);  // Score_Digits1
  k.lda(lng(0x7707BB));  // lda $7707BB             ; SaveP1StuntScore
  k.cmp(ab(0x12AF));  // cmp $12AF               ; StuntScoreShown
  KIT_BEQ(0xC3B2);  // beq Score_Digits2
  KIT_BLOCK(0xC353);  // Digits1_Convert
  k.sta(ab(0x12AF));  // sta $12AF
  k.ldx(imm(0x0000));  // ldx #$0000              ; the quotient
  k.ldy(imm(0xFFFF));  // ldy #$FFFF              ; the leading-digit counter
  KIT_BLOCK(0xC35C);  // Digits1_Hundreds
  k.cmp(imm(0x0064));  // cmp #$0064
  KIT_BMI(0xC369);  // bmi Digits1_HundredsDone
  KIT_BLOCK(0xC361);  // Digits1_Hundred
  k.sec();  // sec
  k.sbc(imm(0x0064));  // sbc #$0064
  k.inx();  // inx
  k.iny();  // iny
  KIT_JMP(0xC35C);  // bra Digits1_Hundreds
  KIT_BLOCK(0xC369);  // Digits1_HundredsDone
  k.stx(ab(0x12B3));  // stx $12B3
  k.sty(ab(0x12F1));  // sty $12F1
  k.ldx(imm(0x0000));  // ldx #$0000
  KIT_BLOCK(0xC372);  // Digits1_Tens
  k.cmp(imm(0x000A));  // cmp #$000A
  KIT_BMI(0xC37F);  // bmi Digits1_TensDone
  KIT_BLOCK(0xC377);  // Digits1_Ten
  k.sec();  // sec
  k.sbc(imm(0x000A));  // sbc #$000A
  k.inx();  // inx
  k.iny();  // iny
  KIT_JMP(0xC372);  // bra Digits1_Tens
  KIT_BLOCK(0xC37F);  // Digits1_TensDone
  k.stx(ab(0x12B7));  // stx $12B7
  k.sty(ab(0x12ED));  // sty $12ED
  k.sta(ab(0x12BB));  // sta $12BB
  k.ldx(ab(0x12B3));  // ldx $12B3               ; the tiles from HudCharTiles
  k.lda(abx(0x81F4));  // lda $81F4,x
  k.and_(imm(0x00FF));  // and #$00FF
  k.sta(ab(0x12B3));  // sta $12B3
  k.ldx(ab(0x12B7));  // ldx $12B7
  k.lda(abx(0x81F4));  // lda $81F4,x
  k.and_(imm(0x00FF));  // and #$00FF
  k.sta(ab(0x12B7));  // sta $12B7
  k.ldx(ab(0x12BB));  // ldx $12BB
  k.lda(abx(0x81F4));  // lda $81F4,x
  k.and_(imm(0x00FF));  // and #$00FF
  k.sta(ab(0x12BB));  // sta $12BB
  k.lda(imm(0x0001));  // lda #$0001
  k.sta(ab(0x12BF));  // sta $12BF               ; changed
  KIT_BLOCK(0xC3B2);  // Score_Digits2
  k.lda(lng(0x770825));  // lda $770825             ; SaveP2StuntScore
  k.cmp(ab(0x12B1));  // cmp $12B1
  KIT_BEQ(0xC41A);  // beq Score_Result
  KIT_BLOCK(0xC3BB);  // Digits2_Convert
  k.sta(ab(0x12B1));  // sta $12B1
  k.ldx(imm(0x0000));  // ldx #$0000
  k.ldy(imm(0xFFFF));  // ldy #$FFFF
  KIT_BLOCK(0xC3C4);  // Digits2_Hundreds
  k.cmp(imm(0x0064));  // cmp #$0064
  KIT_BMI(0xC3D1);  // bmi Digits2_HundredsDone
  KIT_BLOCK(0xC3C9);  // Digits2_Hundred
  k.sec();  // sec
  k.sbc(imm(0x0064));  // sbc #$0064
  k.inx();  // inx
  k.iny();  // iny
  KIT_JMP(0xC3C4);  // bra Digits2_Hundreds
  KIT_BLOCK(0xC3D1);  // Digits2_HundredsDone
  k.stx(ab(0x12B5));  // stx $12B5
  k.sty(ab(0x12F3));  // sty $12F3
  k.ldx(imm(0x0000));  // ldx #$0000
  KIT_BLOCK(0xC3DA);  // Digits2_Tens
  k.cmp(imm(0x000A));  // cmp #$000A
  KIT_BMI(0xC3E7);  // bmi Digits2_TensDone
  KIT_BLOCK(0xC3DF);  // Digits2_Ten
  k.sec();  // sec
  k.sbc(imm(0x000A));  // sbc #$000A
  k.inx();  // inx
  k.iny();  // iny
  KIT_JMP(0xC3DA);  // bra Digits2_Tens
  KIT_BLOCK(0xC3E7);  // Digits2_TensDone
  k.stx(ab(0x12B9));  // stx $12B9
  k.sty(ab(0x12EF));  // sty $12EF
  k.sta(ab(0x12BD));  // sta $12BD
  k.ldx(ab(0x12B5));  // ldx $12B5
  k.lda(abx(0x81F4));  // lda $81F4,x
  k.and_(imm(0x00FF));  // and #$00FF
  k.sta(ab(0x12B5));  // sta $12B5
  k.ldx(ab(0x12B9));  // ldx $12B9
  k.lda(abx(0x81F4));  // lda $81F4,x
  k.and_(imm(0x00FF));  // and #$00FF
  k.sta(ab(0x12B9));  // sta $12B9
  k.ldx(ab(0x12BD));  // ldx $12BD
  k.lda(abx(0x81F4));  // lda $81F4,x
  k.and_(imm(0x00FF));  // and #$00FF
  k.sta(ab(0x12BD));  // sta $12BD
  k.lda(imm(0x0001));  // lda #$0001
  k.sta(ab(0x12C1));  // sta $12C1
  KIT_BLOCK(0xC41A);  // Score_Result
  k.lda(dp(0x00));  // lda $00
  return k.rts(0xC41C);  // rts
}

}  // namespace game_hand
