// The host clock: when the next emulated frame and the next presentation are due.
//
// Pacing revolves around two due times on one monotonic time line, in
// seconds: the next simulation (one emulated frame every 1/simulation_hz)
// and the next presentation (one picture every 1/presentation_hz). The main
// loop sleeps until the earlier one, runs or presents, and moves the due time
// on with `..._done`. A late frame does not replay the backlog: without
// `keep_phase` its next due time becomes "now plus one period". Everything
// here is a pure function of the record and the times handed in.
#pragma once
#include <cstdint>

constexpr double kHostDefaultSimulationHz = 60.098811862;

struct HostClock {
  double next_simulation;    // time the next emulated frame is due
  double next_presentation;  // time the next presentation is due
  double simulation_hz;
  double presentation_hz;
  uint64_t simulations;           // frames simulated since reset
  uint64_t presentations;         // presentations since reset
  uint64_t missed_presentations;  // presentation periods skipped while late
};

// Monotonic seconds (CLOCK_MONOTONIC; SDL's performance counter if that fails).
double snes_host_now();

// Zeroes the record; both due times = now. A non-finite or non-positive
// simulation rate becomes 60.098811862, such a presentation rate 60.
void snes_host_clock_reset(HostClock* clock, double now, double simulation_hz, double presentation_hz);
bool snes_host_clock_simulation_due(const HostClock* clock, double now);
// next_simulation += periods / simulation_hz; without keep_phase a due time
// left behind now becomes now + one period.
void snes_host_clock_simulation_done(HostClock* clock, bool keep_phase, double now, double periods);
bool snes_host_clock_presentation_due(const HostClock* clock, double now);
// Counts the periods missed while late, moves the due time past now; returns
// missed + 1.
double snes_host_clock_presentation_done(HostClock* clock, double now);
// How far the next frame is towards due: 1 - (next_simulation - now) * hz, in 0..1.
double snes_host_clock_alpha(const HostClock* clock, double now);
// The earlier of the two due times.
double snes_host_clock_next_deadline(const HostClock* clock);

// The fast-forward's cap: one frame every 1 / (simulation_hz x speed)
// seconds; 0 (no cap) for a speed of 0 or less.
double snes_host_turbo_period(double simulation_hz, int speed);
// Whether the next fast-forward frame is due at `now` (always without a
// cap); when it is, `due` moves one period on, or to one period after now
// when the frames fell behind.
bool snes_host_turbo_due(double* due, double now, double period);

// Frame-rate settings: 0 (follow the display) and the common display rates.
bool snes_host_valid_fps(int fps);
// The presentation rate for a frame-rate setting and a display rate.
double snes_host_presentation_hz(int fps, double display_hz);
