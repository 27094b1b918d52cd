/*
 * Keeps the due times that pace emulation and drawing, and works out the rates behind them. A
 * reset starts both time lines at now; after that the caller asks whether a step is due, does it
 * and reports it done, which moves that due time on. Fast-forward has a due time of its own, held
 * by the caller.
 */
#include "host/host_clock.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <ctime>

double snes_host_now() {
  timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) == 0) return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
  return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void snes_host_clock_reset(HostClock* clock, double now, double simulation_hz, double presentation_hz) {
  *clock = HostClock{};
  clock->next_simulation = now;
  clock->next_presentation = now;
  clock->simulation_hz = std::isfinite(simulation_hz) && simulation_hz > 0 ? simulation_hz : kHostDefaultSimulationHz;
  clock->presentation_hz = std::isfinite(presentation_hz) && presentation_hz > 0 ? presentation_hz : 60.0;
}

bool snes_host_clock_simulation_due(const HostClock* clock, double now) { return now >= clock->next_simulation; }

void snes_host_clock_simulation_done(HostClock* clock, bool keep_phase, double now, double periods) {
  clock->next_simulation += periods / clock->simulation_hz;
  // With keep_phase a due time in the past stays there, so further frames are due at once until
  // the clock has caught up.
  if (!keep_phase && clock->next_simulation < now) clock->next_simulation = now + 1.0 / clock->simulation_hz;
  clock->simulations++;
}

bool snes_host_clock_presentation_due(const HostClock* clock, double now) { return now >= clock->next_presentation; }

double snes_host_clock_presentation_done(HostClock* clock, double now) {
  const double period = 1.0 / clock->presentation_hz;
  const double behind = now - clock->next_presentation;
  // At 60 Hz, 40 ms past due is 2.4 periods: 2 count as missed, the due time moves 3 periods to 10
  // ms after now, and 3 is returned.
  const double late = std::floor((behind > 0 ? behind : 0.0) / period);
  clock->presentations++;
  clock->missed_presentations += uint64_t(late);
  clock->next_presentation = std::fma(late + 1.0, period, clock->next_presentation);
  return late + 1.0;
}

double snes_host_clock_alpha(const HostClock* clock, double now) {
  // At 60 Hz with 5 ms to go this is 1 - 0.3 = 0.7; an overdue frame is held at 1.
  double alpha = 1.0 - (clock->next_simulation - now) * clock->simulation_hz;
  return alpha < 0 ? 0.0 : alpha > 1 ? 1.0 : alpha;
}

double snes_host_clock_next_deadline(const HostClock* clock) {
  return clock->next_simulation < clock->next_presentation ? clock->next_simulation : clock->next_presentation;
}

double snes_host_turbo_period(double simulation_hz, int speed) {
  // The negated comparison also catches a NaN rate.
  if (speed <= 0 || !(simulation_hz > 0)) return 0.0;
  return 1.0 / (simulation_hz * speed);
}

bool snes_host_turbo_due(double* due, double now, double period) {
  if (period <= 0) return true;
  if (now < *due) return false;
  const double next = *due + period;
  *due = next < now ? now + period : next;  // late: no backlog is run
  return true;
}

namespace {
constexpr int kDisplayRates[] = {60, 90, 120, 144, 165, 240, 360};
bool IsDisplayRate(int fps) {
  for (int r : kDisplayRates)
    if (fps == r) return true;
  return false;
}
}  // namespace

bool snes_host_valid_fps(int fps) { return fps == 0 || IsDisplayRate(fps); }

double snes_host_presentation_hz(int fps, double display_hz) {
  if (IsDisplayRate(fps)) return fps;
  // Reached for 0 and for a setting outside the list; a usable display rate then decides, capped
  // at 360.
  if (!std::isfinite(display_hz) || display_hz < 1) return 60.0;
  return display_hz < 360 ? display_hz : 360.0;
}
