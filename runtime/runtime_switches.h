// The runtime's diagnostic switches, read from the environment into one
// record.
//
// Every VELKOR_* variable (and SNES_MULTITAP) that a trace, report, limit or
// dump of the runtime looks at is one row of RUNTIME_SWITCHES below: its
// name without VELKOR_, and its effect (the "Runtime switches" table of
// docs/SWITCHES.md lists the same). The record takes them all at the first look after
// start-up, and again at the first look after a machine set-up or after a
// part is reset for a test (`runtime_switches_mark_unread`); in between,
// the parts read the record, never the environment. A value is the text as
// the environment holds it, null when unset; each part keeps its own rule
// for what the text means (any value, a value not starting with "0", a
// number), as before.
#pragma once

// X(enumerator, name without VELKOR_ (SNES_MULTITAP as it stands), effect)
#define RUNTIME_SWITCHES(X)                                                                                            \
  /* The interpreter. */                                                                                               \
  X(kPhaseMs, "PHASE_MS",                                                                                              \
    "any value: sample every eighth interpreted instruction's PC and time the frame-boundary sound sync")              \
  X(kInterpOpcodeHist, "INTERP_OPCODE_HIST",                                                                           \
    "a value not starting with `0`: time every 64th interpreted instruction, by opcode")                               \
  /* The interpreter's bus. */                                                                                         \
  X(kInterpNoApu, "INTERP_NOAPU", "any value: the sound unit's debt from interpreted code is dropped, never paid")     \
  X(kRegwriteDiag, "REGWRITE_DIAG", "any value: log interpreted writes to the I/O registers ($2100-$43FF)")            \
  X(kApuPortDiag, "APU_PORT_DIAG", "any value: log interpreted sound port writes and changed $2140 reads")             \
  X(kLleApuFlushThresh, "LLE_APU_FLUSH_THRESH",                                                                        \
    "master clocks of sound-unit debt paid at once (any base; default 16384)")                                         \
  /* The run core. */                                                                                                  \
  X(kInterpStepCap, "INTERP_STEP_CAP", "steps an interpreted run may take (base 10, at least 1000; default 2000000)")  \
  X(kLleBounce, "LLE_BOUNCE",                                                                                          \
    "a value starting with `0`: calls made by the scheduler's interpreted runs stay interpreted by default")           \
  X(kInterpTrace, "INTERP_TRACE",                                                                                      \
    "any value: log interpreted jumps from ROM into low memory and COP instructions, with the steps before them")      \
  X(kInterpDtrace, "INTERP_DTRACE", "any value: log every change of D by an interpreted instruction")                  \
  X(kInterpPctrace, "INTERP_PCTRACE",                                                                                  \
    "a number n (base 10): log every n-th step of an interpreted run (0: its first)")                                  \
  X(kIbrwatch, "IBRWATCH", "`lo-hi` (hexadecimal): log interpreted runs entered in this range")                        \
  X(kIbrwatchFrame, "IBRWATCH_FRAME", "a frame (any base): `VELKOR_IBRWATCH` only in this frame")                      \
  X(kHandoffDiag, "HANDOFF_DIAG", "any value: log each hand-off from interpreted to native code")                      \
  X(kXceTrace, "XCE_TRACE", "any value: log each interpreted XCE")                                                     \
  X(kC2watch, "C2WATCH", "any value: log interpreted steps in $C2FC40-$C2FF00")                                        \
  X(kCycWatch, "CYC_WATCH", "`lo-hi` (hexadecimal): log each interpreted step's cycles and bus time in this range")    \
  X(kTrapBadpb, "TRAP_BADPB",                                                                                          \
    "any value: end the program (exit code 43) with the traces when interpreted code runs in banks $40-$7D or "        \
    "$C0-$FF")                                                                                                         \
  X(kYieldDiag, "YIELD_DIAG", "any value: log the spin detectors' yields")                                             \
  X(kInterpRecent, "INTERP_RECENT", "any value: keep the per-step rings without the other traces")                     \
  X(kYieldStackDiag, "YIELD_STACK_DIAG", "any value: print the shadow stack at yields after frame 5389")               \
  X(kLleInterpTarget, "LLE_INTERP_TARGET",                                                                             \
    "an address (hexadecimal): the interpreter keeps it, neither bouncing nor handing it off")                         \
  X(kLleInterpTargetFile, "LLE_INTERP_TARGET_FILE", "a file of addresses (hexadecimal, one a line) kept as above")     \
  X(kWlogInterpTarget, "WLOG_INTERP_TARGET",                                                                           \
    "an address (hexadecimal): an interpreted run that starts there is one write-log scope")                           \
  /* The spin detectors. */                                                                                            \
  X(kNoD9ff, "NO_D9FF", "a value not starting with `0`: turn the wait detector for bank $C0 off")                      \
  X(kNoVblankFf, "NO_VBLANK_FF", "a value not starting with `0`: turn the fast-forward to vertical blank off")         \
  X(kNoPollgate, "NO_POLLGATE",                                                                                        \
    "a value not starting with `0`: turn the poll gate off (a stable polling loop runs on)")                           \
  X(kVffLog, "VFF_LOG", "a value not starting with `0`: log each fast-forward to vertical blank")                      \
  /* The scheduler and the shadow stack. */                                                                            \
  X(kDeadlineDiag, "DEADLINE_DIAG", "a value: report deadlines reached, or passed while their unwind was held back")   \
  X(kTrapYield, "TRAP_YIELD", "`lo-hi` (hexadecimal): report each yield whose resume address is in this range")        \
  X(kStackCapAbort, "STACK_CAP_ABORT", "a value: abort with a dump when the shadow stack is full")                     \
  X(kTrapAncestor, "TRAP_ANCESTOR",                                                                                    \
    "routine names, comma-separated: dump the shadow stack at an ancestor return under one of them")                   \
  X(kTrapAncestorFrames, "TRAP_ANCESTOR_FRAMES",                                                                       \
    "`lo-hi` (decimal frames): `VELKOR_TRAP_ANCESTOR` only in these frames")                                           \
  /* The bus logs of native code. */                                                                                   \
  X(kPacelog, "PACELOG", "a value: log each paced bus access of native code")                                          \
  X(kWlog, "WLOG", "a file: the writes of routines named with `VELKOR_WLOG_FUNC_PREFIX`")                              \
  X(kWlogFuncPrefix, "WLOG_FUNC_PREFIX", "the routine name prefix that opens a write-log scope")                       \
  X(kWlogMaxcalls, "WLOG_MAXCALLS", "the number of write-log scopes logged (default 3)")                               \
  X(kWlogAddr, "WLOG_ADDR", "`lo:hi:file` (hexadecimal work-RAM offsets): log every write in the range to the file")   \
  X(kWlogAddrCap, "WLOG_ADDR_CAP", "the lines `VELKOR_WLOG_ADDR` writes at most (default 2000000)")                    \
  X(kWlogAddrHalt, "WLOG_ADDR_HALT",                                                                                   \
    "`offset:min` (hexadecimal): end the program (exit code 42) when that work-RAM byte is written with at least min") \
  X(kWlogState, "WLOG_STATE", "a value: the address log's lines also give the registers and some direct-page words")   \
  X(kOffrailsStderr, "OFFRAILS_STDERR",                                                                                \
    "a value not starting with `0`: report each ROM pointer asked for outside the ROM")                                \
  /* The frame API and the sound pacing. */                                                                            \
  X(kApuTouchCycles, "APU_TOUCH_CYCLES",                                                                               \
    "the sound unit's clocks per port access, in 256ths, for the estimated pacing (default 256)")                      \
  X(kFps, "FPS", "any value: print the frame rate once a second")                                                      \
  X(kWramTraceFile, "WRAM_TRACE_FILE", "a file: each frame's changed bytes of low work RAM as JSON lines")             \
  X(kApuramTraceFile, "APURAM_TRACE_FILE", "a file: each frame's changed bytes of sound RAM as JSON lines")            \
  X(kDspregTraceFile, "DSPREG_TRACE_FILE", "a file: each frame's changed S-DSP registers as JSON lines")               \
  X(kDspout, "DSPOUT", "a file: the raw S-DSP output, 16-bit little-endian left and right samples")                    \
  X(kMultitap, "SNES_MULTITAP", "`port1`, `port2`, `both` or `off`: a multitap in that port, from the first frame")    \
  X(kFrameBmp, "FRAME_BMP", "a file: every 60th presented picture overwrites it as BMP")                               \
  X(kFrameBmpFrame, "FRAME_BMP_FRAME", "a frame: `VELKOR_FRAME_BMP` only once, at the first presentation from it")     \
  X(kFrameBmpDir, "FRAME_BMP_DIR",                                                                                     \
    "a folder: presented pictures as `frame_NNNNNN.bmp`, from START to END every STEP frames")                         \
  X(kFrameBmpStart, "FRAME_BMP_START", "see `VELKOR_FRAME_BMP_DIR` (default 0)")                                       \
  X(kFrameBmpEnd, "FRAME_BMP_END", "see `VELKOR_FRAME_BMP_DIR` (default 2147483647)")                                  \
  X(kFrameBmpStep, "FRAME_BMP_STEP", "see `VELKOR_FRAME_BMP_DIR` (default 60)")                                        \
  /* Program start-up. */                                                                                              \
  X(kGuardAll, "GUARD_ALL", "any value: print every native routine's check against the ROM")                           \
  X(kTier2Verbose, "TIER2_VERBOSE", "a value not starting with `0`: note where the coverage manifest goes")

enum class RuntimeSwitch : int {
#define RUNTIME_SWITCH_ENUM(id, name, effect) id,
  RUNTIME_SWITCHES(RUNTIME_SWITCH_ENUM)
#undef RUNTIME_SWITCH_ENUM
  kCount
};
constexpr int kRuntimeSwitchCount = int(RuntimeSwitch::kCount);

// The switch's text as the record holds it: null when unset. Takes the
// environment first when the record is unread.
const char* runtime_switch(RuntimeSwitch which);

// Takes every switch from the environment now (`lookup`: getenv when null,
// for tests a table).
void runtime_switches_read(const char* (*lookup)(const char*) = nullptr);
// The record is taken again at the next look (machine set-up, the parts'
// resets for tests).
void runtime_switches_mark_unread();

struct RuntimeSwitchInfo {
  const char* name;  // without VELKOR_ (SNES_MULTITAP whole)
  const char* effect;
};
extern const RuntimeSwitchInfo kRuntimeSwitchList[kRuntimeSwitchCount];

// The variable's full name ("VELKOR_PHASE_MS", "SNES_MULTITAP").
const char* runtime_switch_variable(RuntimeSwitch which);
