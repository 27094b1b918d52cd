// The recompiler: a routine family's listing, with its directives, to the
// C++ that runs it natively.
//
// The listing (game/<feature>/<family>.asm) is the one source of a routine.
// Its directives say what the bytes cannot: which routines there are, where
// the dispatch table enters them and how. From them the build writes, into
// its own tree,
//   game/<feature>/<family>.h    the family's table (KIT_FAMILY), one row a
//                                line: what callers and tests name;
//   game/<feature>/<family>.cpp  one body per routine in the routine kit's
//                                form (runtime/routine_kit.h): a block at
//                                every label, one guest operation per
//                                instruction, branches, calls, returns.
//
// Directives (a line of their own; the assembler never sees them):
//   .family Id "title"           once: the family's id and title
//   .routine Name MX COPIES KIND [hand "why"]
//                                a body starts at the next instruction, with
//                                its main dispatch row there
//   .entry Name [MX] [COPIES] [KIND] [$bbhhll] [@Label]
//                                another row of the current body, at the next
//                                instruction (a resume point); MX and KIND
//                                default to the routine's, COPIES to one;
//                                $bbhhll gives the row's address where it is
//                                the same bytes through the bank's mirror
//                                (a return row in bank $02 of code listed in
//                                $82), @Label puts the row at a label of
//                                bytes spliced in by .include
//   .call_pushed                 the next instruction (JMP/JML, direct or
//                                through a pointer) is a call whose return
//                                address the guest pushed before it; the body
//                                goes on at the instruction after it
//   .mend Predicate "why"        before a labelled block of a routine: a
//                                mend (KIT_MEND) - where
//                                `bool game_mend::Predicate(const CpuState*)`
//                                (written by hand, <family>_mend.cpp) holds,
//                                the block is left out and the flow goes on
//                                at the next block. Asked at the block's
//                                label, before its charge and deadline poll;
//                                the family's header lists the site
//                                (k<Id>MendSites, game/mends.h) with the
//                                listing's bytes up to the next block, from
//                                which the interpreter's guard is laid
//   .interpreter "why"           before a label: its bytes, up to the next
//                                label, are the interpreter's (data the flow
//                                runs into, an instruction without a native
//                                form). Flow that reaches them hands over
//                                there, uncharged (the interpreter charges
//                                the bytes): `return k.jump_interp(site,
//                                PB:addr)`; no row may enter them
//   .live_widths m|x|mx "why"    before a labelled block reached with more
//                                than one width (a callee that returns with
//                                its own): its instructions run at the live
//                                widths and, up to the REP/SEP that sets a
//                                named width, are charged at the live one; an
//                                operand as long as a named width (an
//                                immediate) is refused
//   .live_layout MX join Label... "why"
//                                before a labelled block after a call: where
//                                the flow comes to it with live flags in MX,
//                                the joined labels (block starts that follow
//                                in a straight run) start no block - one
//                                charge, one deadline poll; with other flags
//                                each label is a block
//   .end                         the current body ends here (what follows
//                                until the next .routine is left to the
//                                interpreter, or is data)
//   .filler "why"                the instruction or data on the next line is
//                                kept only to reach the address the next
//                                code lies at (the ROM layout check counts
//                                them, game/listing/rom_layout.h); nothing
//                                for the recompiler
// A row's further words on .entry:
//   inside                       the row enters a block in its middle: its
//                                first block runs from its address to the
//                                block's end, then the body goes on there
//   divides                      `inside`, and the row's copy divides the
//                                block it enters: wherever the row's flow
//                                comes round to the block's start (while it
//                                runs as that row), the head up to the row
//                                is a block of its own and the row's
//                                instruction starts the entry block, with its
//                                own watchdog check, poll (a yield at the
//                                row) and charge; other rows keep the block
//                                whole. The flow must come round, and no
//                                mend, layout or join may shape the block
//   via Label                    where the row's flow comes to Label (another
//                                row of the routine), the row goes on through
//                                that row: a tail continuation, the other
//                                row's poll, its result passed on
//   join Label                   Label starts no block in the row (only code
//                                outside the row's reach branches there): its
//                                instructions join the block before
//   over Label                   where the row's flow comes to Label (another
//                                row of the routine, at a block start), it
//                                hands over inside the body: the taken branch
//                                charged, that row's name on the frame, a
//                                poll at Label, then the body runs as that row
//                                (its own words apply from there on). No
//                                native level is added, so a chain of such
//                                hand-overs runs at one frame's depth;
//                                `over Label m0x0` hands over only where the
//                                flow comes there with those widths
// The rows' words are checked against the code: a row stands at an
// instruction of its routine, at a block start unless `inside`; a `via` or an
// `over` names another row that the row's flow comes to; a `join` a block
// start its own code never branches to. Two rows at one instruction (the
// routine's start in two banks) are told apart by the running bank.
// MX: m1x0, m0x0, m0x1, m1x1 joined by '|', or any. COPIES: one (this
// address) or fastrom (also the bank-$80 copy, <Name>_FastRom). KIND: call,
// poll (a routine waiting on hardware, which also yields to a polling
// scheduler run), interrupt, nmi.
// `hand "why"` leaves the body to hand-written C++ (a function
// `game_hand::Name(Routine&, uint16_t)` beside the listing); the row stays
// here and the reason stands in the listing.
//
// Test seams stand in one table for the whole game (game/seams.txt, the
// tool's last argument): a line `$bbhhll Row Family ...` sends the named
// families' calls to that address through the dispatch table, where a
// test's stand-in takes the native row's place. A line naming this family
// whose address no call of the family reaches fails the build; the
// generated source asserts the row is still there under its name.
//
// Calls name their callee by address (`game_callee<0xbbhhll>()`,
// game/entries.h): a native row anywhere in the program is called directly,
// any other address through the dispatch table, so nothing changes in a
// caller when its callee becomes native.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One statement of the listing: an instruction (opcode >= 0) or data.
struct ListingStatement {
  uint32_t addr24;
  std::vector<uint8_t> bytes;
  int opcode;  // -1 for data
  bool m16, x16;
  int line;  // in the listing text, 1-based
};

struct ListingDirective {
  int line;
  std::string name;  // "routine", "entry", ...
  std::vector<std::string> args;
};

// A line of the seam table.
struct SeamLine {
  uint32_t addr24;
  std::string row;                    // the native row's name there
  std::vector<std::string> families;  // whose calls go through the dispatch table
  std::string where;                  // "file:line"
};

// Reads the seam table; false with `error` ("file:line: message").
bool read_seam_table(const std::string& path, std::vector<SeamLine>& seams, std::string& error);

// What a routine's call row comes back with, for the calls of every family:
// entered at the row's widths (`mx`), every return comes either at fixed
// widths (m16, x16) or, where the routine keeps P (`keeps`: PHP ... PLP
// before each return), at the widths it was entered with.
struct ExitSummary {
  uint32_t addr24 = 0;  // the routine's first instruction, bank bit 7 clear
  std::string mx;       // its row's widths ("m0x0", "m0x0|m1x0", "any")
  bool keeps = false;
  bool m16 = false, x16 = false;  // where it does not keep them
  bool operator==(const ExitSummary&) const = default;
};

// The summaries file (one line a routine: address, row widths, exit) the
// build writes from every listing before any family's bodies.
std::string write_exit_summaries(const std::vector<ExitSummary>& exits);
bool read_exit_summaries(const std::string& path, std::vector<ExitSummary>& exits, std::string& error);

struct ListingModel {
  std::string path;      // the listing's file, as the build names it
  std::string header;    // "game/<feature>/<family>.h"
  std::string listing;   // "game/<feature>/<family>_listing.h"
  std::string ns;        // the listing header's namespace
  std::vector<std::string> lines;                // the listing text (includes spliced)
  std::vector<ListingStatement> statements;      // in listing order
  std::map<uint32_t, std::string> labels;        // block starts, by 24-bit address
  std::map<std::string, uint32_t> label_names;   // every label's address, by name
  std::vector<ListingDirective> directives;      // in listing order
  std::vector<SeamLine> seams;                   // the game's seam table
  std::vector<ExitSummary> exits;                // the whole game's exit summaries (other families' are used)
};

// True when the listing holds directives (a generated family).
bool listing_has_family(const ListingModel& model);

// Writes the family's header and source; false with `error` ("file:line:
// message") when the listing cannot be recompiled.
bool recompile_family(const ListingModel& model, std::string& header, std::string& source, std::string& error);

// The exit summaries of every family's routines, taken together until none
// is added: a routine's summary may rest on those of the routines it calls,
// of its own family or another.
bool summarise_families(const std::vector<const ListingModel*>& models, std::vector<ExitSummary>& exits,
                        std::string& error);
