// The string renderer's drawing loop, by hand where it keeps the native
// depth (listing: draw_loop.asm; Text_CmdEnd is generated).
//
// One body runs DrawText, the loop and both glyph paths: the loop's inner
// rows enter it at their blocks, and going from one stretch of the loop to
// the next is a branch inside the body. A command's handler is entered the
// way a tail jump enters it (with the loop's return context) but from a
// loop that waits for it: its jump back (text_loop_again) ends the
// handler's frame and this loop goes on at its head, so neither characters
// nor commands stack native frames.
//
// Index:
//   [SECTION] nesting and hand-overs
//   [SECTION] DrawText and the loop
//   [SECTION] Text_CmdCallString
#include "game/text/draw_loop_hand.h"

#include "game/memory_map.h"
#include "game/rom_tables.h"
#include "game/text/centre_commands.h"
#include "game/text/draw_loop.h"
#include "game/text/draw_loop_listing.h"
#include "game/text/name_commands.h"
#include "game/text/number_commands.h"
#include "game/text/place_commands.h"

using namespace kit;

KIT_LISTING(listing::text_draw_loop);

namespace {
constexpr uint16_t kDrawTextEntry = 0xC3AB;
constexpr uint16_t kLoopHead = 0xC3AF;          // Text_DrawLoop
constexpr uint16_t kFirstCommand = 0xEE;        // bytes from here on are commands
constexpr uint16_t kUnderscore = 0x5F;          // what $60 is drawn as
constexpr uint16_t kFirstUnknown = 0x8C;        // $8C-$ED are drawn as ...
constexpr uint16_t kUnknown = 0x3F;             // ... this
constexpr uint16_t kNarrow = 0x80;              // CharClassTable: one cell wide
constexpr uint16_t kPriority = 0x2000;          // ORed into every glyph word
constexpr uint16_t kMirrored = 0x6000;          // narrow glyph $64: priority and horizontal flip
constexpr uint16_t kRowBelow = 0x0040;          // a cell's word one row down
constexpr uint16_t kWideLower = 0x004F;         // wide: 2g + 1 to 2g + $50
constexpr uint16_t kNarrowUpper = 0x009F;       // narrow n: n + $9F ...
constexpr uint16_t kNarrowLower = 0x003C;       // ... over n + $DB
constexpr uint16_t kGlyphMirrored = 0x64, kGlyphStretched = 0x65;

// Every handler TextCmdTable may name, but the loop head itself.
constexpr const RoutineVariants* kHandlers[] = {
    &kText_CmdEnd,          &kText_CmdPrintNum5,     &kText_CmdPrintNum2,     &kText_CmdSetPos,
    &kText_CmdCenterLine,   &kText_CmdCenterWord,    &kText_CmdCallString,    &kText_CmdSetPalette,
    &kText_CmdPlayerNameImm, &kText_CmdPlayerNameVar, &kText_CmdRomNameImm,    &kText_CmdRomNameVar,
    &kText_CmdLeagueNameImm, &kText_CmdLeagueNameVar, &kText_CmdPrintTime,     &kText_CmdPlaceSprite,
};

// ---------------------------------------------------------------- [SECTION] nesting and hand-overs

// The native DrawText levels of the running chain, by their entry S (a
// nested string's is lower). A level whose S is not above the S of a new
// one is not its ancestor: one the chain left without returning through it.
struct Nesting {
  uint16_t s[kTextNativeNesting];
  int count;
};
Nesting s_nesting;

// One DrawText call's native level, while its body runs.
class NativeLevel {
 public:
  NativeLevel(bool opens, uint16_t s) : s_(s) {
    if (!opens) return;
    while (s_nesting.count && s_nesting.s[s_nesting.count - 1] <= s) s_nesting.count--;
    if (s_nesting.count == kTextNativeNesting) {
      full_ = true;
      return;
    }
    s_nesting.s[s_nesting.count++] = s;
    held_ = true;
  }
  ~NativeLevel() {
    if (held_ && s_nesting.count && s_nesting.s[s_nesting.count - 1] == s_) s_nesting.count--;
  }
  NativeLevel(const NativeLevel&) = delete;
  NativeLevel& operator=(const NativeLevel&) = delete;
  bool full() const { return full_; }

 private:
  uint16_t s_;
  bool held_ = false;
  bool full_ = false;
};

// The loop waiting for the handler it entered: its return context and its
// shadow frame. `again`: the handler jumped back into it.
struct LoopWait {
  bool active;
  bool again;
  uint16_t entry_s;
  uint8_t kind;
  int32_t depth;
};
LoopWait s_wait;

// The handler variant at `target` for the live m/x (null: none).
RecompFunc handler_at(const CpuState* s, uint16_t target) {
  for (const RoutineVariants* v : kHandlers)
    if (uint16_t(v->addr24) == target) return v->pick(s);
  return nullptr;
}

// The handler entered as the loop's jump enters it: with the loop's return
// context. `again` when it ended by jumping back into this loop.
// The loop's fields come by value: its routine object never has its address
// taken, so the compiler keeps it in registers.
RoutineResult enter_handler(CpuState* s, uint16_t entry_s, uint8_t kind, RecompFunc handler, bool& again) {
  const LoopWait outer = s_wait;
  s_wait = LoopWait{g_hot_path.recomp_stack_overflow == 0 && s->PB < 0x80, false, entry_s, kind, g_recomp_stack_top};
  s->host_return_valid = kind;
  cpu_tailcall_inherit_return_context(entry_s, kind);
  const RoutineResult r = handler(s);
  again = s_wait.again;
  s_wait = outer;
  return r;
}

// Both glyph paths: X = the word of the cell at TextCursor in TilemapBuffer.
[[gnu::always_inline]] inline void cell_address(Routine& k) {
  k.lda<16, 16>(TextCursor);
  k.asl_a<16, 16>();
  k.clc();
  k.adc<16, 16>(imm(TilemapBuffer));
  k.tax<16, 16>();
}

}  // namespace

namespace game_hand {

// ---------------------------------------------------------------- [SECTION] DrawText and the loop

// The loop keeps its registers in a record of its own and runs in the usual
// modes (D = 0, binary, native mode, a plain bus), else the interpreter runs
// it from where it was entered; each operation is written at the widths the
// listing gives its instruction (16-bit indexes throughout).
RoutineResult DrawText(Routine& kit_entry_, uint16_t at) {
  KIT_OWN_RECORD(kit_entry_);
  uint16_t target = 0;
  RecompFunc handler = nullptr;
  RoutineResult r = 0;
  bool again = false;
  NativeLevel level(at == kDrawTextEntry, k.s->S);
  if (level.full()) {
    KIT_MEND("a DrawText nested deeper than kTextNativeNesting native levels runs in the interpreter");
    return k.jump_interp(kDrawTextEntry, uint32_t(k.rec->PB) << 16 | kDrawTextEntry);
  }
  KIT_USUAL_MODES(at);
  KIT_RESUME(at, 0xC3AF);
  KIT_RESUME(at, 0xC3B1);
  KIT_RESUME(at, 0xC3B9);
  KIT_RESUME(at, 0xC3C8);
  KIT_RESUME(at, 0xC3ED);
  KIT_RESUME(at, 0xC3F7);
  KIT_RESUME(at, 0xC3F9);
  KIT_RESUME(at, 0xC3FB);
  KIT_RESUME(at, 0xC403);
  KIT_RESUME(at, 0xC406);
  KIT_RESUME(at, 0xC40A);
  KIT_RESUME(at, 0xC40D);
  KIT_RESUME(at, 0xC570);
  KIT_RESUME(at, 0xC575);
  KIT_RESUME(at, 0xC581);
  KIT_RESUME(at, 0xC5B2);
  KIT_RESUME(at, 0xC5B4);
  KIT_BLOCK(0xC3AB);  // the frame Text_CmdEnd pulls
  k.sep(0x20);
  k.phy<8, 16>();
  k.pha<8, 16>();
  KIT_BLOCK(0xC3AF);  // the loop head
  k.sep(0x20);
  KIT_BLOCK(0xC3B1);  // the next byte: a character or a command
  k.lda<8, 16>(abx(0x0000));
  k.inx<8, 16>();
  k.cmp<8, 16>(imm(kFirstCommand));
  KIT_BCC(0xC3ED);
  KIT_BLOCK(0xC3B9);  // the command's handler word
  k.rep(0x20);
  k.and_<16, 16>(imm(0x00FF));
  k.eor<16, 16>(imm(0x00FF));
  k.asl_a<16, 16>();
  k.tay<16, 16>();
  k.lda<16, 16>(aby(uint16_t(TextCmdTable)));
  k.sta<16, 16>(JumpVector);
  KIT_BLOCK(0xC3C8);  // JMP (JumpVector)
  target = k.pointer16(JumpVector.o);
  if (target == kLoopHead) KIT_JMP(0xC3AF);  // the byte is skipped
  handler = handler_at(k.rec, target);
  if (!handler) return k.jump_interp(0xC3C8, uint32_t(k.rec->PB) << 16 | target);
  r = k.outside([&, entry_s = k.entry_s, kind = k.kind](CpuState* rec) KIT_LAMBDA {
    return enter_handler(rec, entry_s, kind, handler, again);
  });
  if (r == 0 && again) {
    // The handler may have left the usual modes: the interpreter goes on
    // at the loop head then.
    if (__builtin_expect(k.left_usual_state(), 0)) return k.jump_interp(0xC3C8, uint32_t(k.rec->PB) << 16 | kLoopHead);
    KIT_JMP(0xC3AF);
  }
  return k.leave(r);

  KIT_BLOCK(0xC3ED);  // a character
  k.sep(0x20);
  k.cmp<8, 16>(imm(0x60));
  KIT_BNE(0xC3F7);
  KIT_BLOCK(0xC3F3);
  k.lda<8, 16>(imm(kUnderscore));
  KIT_BRA(0xC3FB);
  KIT_BLOCK(0xC3F7);
  k.cmp<8, 16>(imm(kFirstUnknown));
  KIT_BLOCK(0xC3F9);
  KIT_BCS(0xC43C);
  KIT_BLOCK(0xC3FB);  // its class
  k.rep(0x20);
  k.and_<16, 16>(imm(0x00FF));
  k.tay<16, 16>();
  k.sep(0x20);
  KIT_BLOCK(0xC403);
  k.lda<8, 16>(aby(uint16_t(CharClassTable)));
  KIT_BLOCK(0xC406);
  k.bit<8, 16>(imm(kNarrow));
  KIT_BEQ(0xC40D);
  KIT_BLOCK(0xC40A);
  KIT_JMP(0xC55B);
  KIT_BLOCK(0xC40D);  // a wide glyph: two cells over two
  k.phx<8, 16>();
  k.rep(0x20);
  k.tay<16, 16>();
  cell_address(k);
  k.tya<16, 16>();
  k.asl_a<16, 16>();
  k.ora<16, 16>(TextPalette);
  k.ora<16, 16>(imm(kPriority));
  k.sta<16, 16>(abx(0x0000));
  k.inc_a<16, 16>();
  k.sta<16, 16>(abx(0x0002));
  k.clc();
  k.adc<16, 16>(imm(kWideLower));
  k.sta<16, 16>(abx(kRowBelow));
  k.inc_a<16, 16>();
  k.sta<16, 16>(abx(kRowBelow + 2));
  k.inc<16, 16>(TextCursor);
  k.inc<16, 16>(TextCursor);
  k.sep(0x20);
  k.plx<8, 16>();
  KIT_JMP(0xC3AF);
  KIT_BLOCK(0xC43C);
  k.lda<8, 16>(imm(kUnknown));
  KIT_BRA(0xC3FB);

  KIT_BLOCK(0xC55B);  // a narrow glyph: one cell over one
  k.phx<8, 16>();
  k.rep(0x20);
  k.tay<16, 16>();
  cell_address(k);
  k.tya<16, 16>();
  k.and_<16, 16>(imm(0x007F));
  k.cmp<16, 16>(imm(kGlyphMirrored));
  KIT_BEQ(0xC58A);
  KIT_BLOCK(0xC570);
  k.cmp<16, 16>(imm(kGlyphStretched));
  KIT_BEQ(0xC5A1);
  KIT_BLOCK(0xC575);
  k.clc();
  k.adc<16, 16>(imm(kNarrowUpper));
  k.ora<16, 16>(TextPalette);
  k.ora<16, 16>(imm(kPriority));
  k.sta<16, 16>(abx(0x0000));
  KIT_BLOCK(0xC581);
  k.clc();
  k.adc<16, 16>(imm(kNarrowLower));
  k.sta<16, 16>(abx(kRowBelow));
  KIT_BRA(0xC5B2);
  KIT_BLOCK(0xC58A);  // $64: glyph 5 flipped (the compare left the carry set)
  k.lda<16, 16>(imm(0x0004));
  k.adc<16, 16>(imm(kNarrowUpper));
  k.ora<16, 16>(TextPalette);
  k.ora<16, 16>(imm(kMirrored));
  k.sta<16, 16>(abx(0x0000));
  k.clc();
  k.adc<16, 16>(imm(kNarrowLower));
  k.sta<16, 16>(abx(kRowBelow));
  KIT_BRA(0xC5B2);
  KIT_BLOCK(0xC5A1);  // $65: glyph $3B's upper tile in both rows
  k.lda<16, 16>(imm(0x003A));
  k.adc<16, 16>(imm(kNarrowUpper));
  k.ora<16, 16>(TextPalette);
  k.ora<16, 16>(imm(kPriority));
  k.sta<16, 16>(abx(0x0000));
  k.sta<16, 16>(abx(kRowBelow));
  KIT_BLOCK(0xC5B2);
  k.inc<16, 16>(TextCursor);
  KIT_BLOCK(0xC5B4);
  k.sep(0x20);
  k.plx<8, 16>();
  KIT_JMP(0xC3AF);
}

// ---------------------------------------------------------------- [SECTION] Text_CmdCallString

RoutineResult Text_CmdCallString(Routine& kit_entry_, uint16_t at) {
  Routine k = kit_entry_.copy();  // a local the compiler keeps in registers
  KIT_BLOCK(0xC534);  // the sub-string
  k.rep(0x20);
  k.lda(abx(0x0000));
  k.phx();
  k.tax();
  KIT_JSR(0xC53B, kDrawText);
  KIT_BLOCK(0xC53E);  // on behind the operand
  k.plx();
  k.inx();
  k.inx();
  k.sep(0x20);
  return text_loop_again(k, 0xC543);
}

}  // namespace game_hand

RoutineResult text_loop_again(Routine& k, uint16_t site) {
  if (s_wait.active && !s_wait.again && k.s->PB < 0x80 && g_hot_path.recomp_stack_overflow == 0 &&
      g_recomp_stack_top == s_wait.depth + 1 && k.entry_s == s_wait.entry_s && k.kind == s_wait.kind) {
    s_wait.again = true;
    return k.leave(0);
  }
  return k.jump_table(site, uint32_t(k.s->PB) << 16 | kLoopHead);
}
