// A test-side stand-in for the sound processor at the four APU ports.
//
// It sits on the runtime's port observers: every CPU write to a port is
// logged (with the guest master clock) and kept from the real APU, every CPU
// read of a port is answered from the responder's own output ports. What it
// answers follows the SPC700 side of the link the game speaks:
// - the boot ROM: $AA/$BB on ports 0/1 when ready; $CC on port 0 echoed and
//   the transfer begun (ports 2/3 the destination); then each index echoed
//   on port 0 with the port-1 byte stored; any other port-0 value ends the
//   block (echoed), and with port 1 = $00 the address on ports 2/3 is
//   started: $FFC0 restarts the boot ROM, anything else runs a program that
//   posts $80 on port 2;
// - a running program: $FF on port 0 hands back to the boot ROM; a port-2
//   write is answered on port 2 by its exact echo (the block-list stream)
//   or, in command mode, by its toggle bits alone (the command ring), the
//   command and its port-3 parameter noted.
// Scripts: an answer may come `late` (only after that many reads of its
// port, or `late_master` clocks), `never`, or `wrong` (the value + 1).
#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

struct KitListing;

// The sound link's four listings (command ring, data pointer, upload,
// block list), for a cartridge that runs the link on the ROM's bytes.
const std::vector<const KitListing*>& sound_link_listings();

class ApuResponder {
 public:
  enum class Answer { kOnTime, kNever, kWrong };
  enum class State { kRunning, kBootReady, kReceiving, kProgram };
  struct Access {
    char kind;  // 'w' write, 'r' read
    uint8_t port;
    uint8_t value;
    uint64_t master;
    bool operator==(const Access& o) const { return kind == o.kind && port == o.port && value == o.value; }
  };
  struct Command {
    uint8_t command, parameter;
    bool operator==(const Command& o) const = default;
  };

  ApuResponder();  // installs itself on the port observers
  ~ApuResponder();
  ApuResponder(const ApuResponder&) = delete;
  ApuResponder& operator=(const ApuResponder&) = delete;

  // Back to a known state: the logs empty, the given state, output ports
  // as that state shows them, the script on time.
  void reset(State state);

  // ---- the script
  int late = 0;                // reads of a port before an answer shows on it
  uint64_t late_master = 0;    // and master clocks after the write that asked for it
  Answer answer = Answer::kOnTime;
  bool command_mode = false;  // a running program acknowledges port-2 writes by their toggle bits
  bool program_posts_ready = true;  // a started program posts $80 on port 2

  // ---- what happened
  std::vector<Access> log;           // every write and read, in order
  std::vector<Access> writes() const;  // the writes alone
  std::vector<uint8_t> writes_to(uint8_t port) const;
  std::map<uint16_t, uint8_t> aram;  // bytes the boot ROM received
  std::vector<uint16_t> started;     // addresses the boot ROM jumped to
  std::vector<Command> commands;     // commands the program acknowledged
  uint8_t in[4] = {};                // what the CPU last wrote
  uint8_t out[4] = {};               // what the CPU reads now
  State state = State::kRunning;

 private:
  struct Pending {
    bool armed = false;
    uint8_t value = 0;
    int reads_left = 0;
    uint64_t due = 0;
  };
  static bool on_write(uint16_t address, uint8_t value);
  static bool on_read(uint16_t address, uint8_t* value);
  void write(uint8_t port, uint8_t value);
  uint8_t read(uint8_t port);
  void post(uint8_t port, uint8_t value);
  void boot_ready();

  Pending pending_[4];
  uint8_t index_ = 0;
  uint16_t dest_ = 0;
  uint32_t received_ = 0;
};

// Trace entries as gtest prints them: "w2=$81".
inline void PrintTo(const ApuResponder::Access& a, std::ostream* os) {
  static const char* hex = "0123456789ABCDEF";
  *os << a.kind << int(a.port) << "=$" << hex[a.value >> 4] << hex[a.value & 15];
}
