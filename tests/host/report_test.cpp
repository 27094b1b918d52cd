// Run report: breadcrumbs, the JSON document written at exit and on a crash
// (in child processes), crash copies, the crash drill, and the execution-mode
// and PPU/DMA hooks the report reads.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/execution_mode.h"
#include "host/host_report.h"
#include "base/host_services.h"
#include "host/post_mortem.h"
#include "base/ppu_dma_trace.h"
#include "tests/host/host_test_util.h"

namespace {

using namespace hosttest;
using nlohmann::json;

// Selects files by prefix only: `rfind(..., 0)` can match nowhere but at position 0. Directory
// order is unspecified, so callers rely on the number of names, or on the name when there is
// exactly one.
std::vector<std::string> CrashCopies(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("crash_report_", 0) == 0) names.push_back(e.path().filename().string());
  return names;
}

// `pattern` with "#" standing for any decimal digit.
bool Matches(const std::string& text, const std::string& pattern) {
  // Equal lengths come first because the loop indexes both strings with the same `i`; it also
  // makes the match cover the whole text, so trailing characters fail.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); i++)
    if (pattern[i] == '#' ? !isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
  return true;
}

// `atexit` accepts only a function without arguments, so the reason is bound here. A report whose
// reason is "atexit" came through this path unless a test passes that string itself.
void WriteAtExit() { recomp_post_mortem_dump("atexit", nullptr); }

// Called inside child processes only, so the exit handler never gets registered in the test
// process. Initialisation leaves one breadcrumb of its own at index 0, which is why the tests find
// their first message at index 1.
void StartReport() {
  host_report_install();
  host_report_init("Cyclovane", "0.1.0");
  atexit(WriteAtExit);
}

class ReportTest : public ScratchDirTest {
 protected:
  // Reads and parses the file afresh on each call, so after a second child it shows that child's
  // report. Malformed JSON throws, which fails the test.
  json Report() { return json::parse(ReadFile("last_run_report.json")); }
};

TEST_F(ReportTest, NormalExitWritesEveryFieldInOrderAndNoCrashCopy) {
  ChildResult r = RunInChild([] {
    StartReport();
    host_report_breadcrumb("entering main loop");
    // `exit` rather than `_exit`: the report is written by the `atexit` handler, which `_exit`
    // would skip.
    exit(0);
  });
  ASSERT_EQ(r.exit_code, 0);
  // Only the first line is compared. Without a newline, `npos + 1` wraps to 0 and the empty
  // substring fails the match. The literal "0." also requires the line to be logged within the
  // first second.
  EXPECT_TRUE(Matches(r.err.substr(0, r.err.find('\n') + 1), "[host +0.###s] host_report: Cyclovane 0.1.0\n"))
      << r.err;
  std::string text = ReadFile("last_run_report.json");
  json j = json::parse(text);  // valid JSON
  // The array order is the expected order in the file. It has to be checked on the raw text, since
  // the parsed object does not keep the order of its keys.
  const char* keys[] = {"reason", "timestamp", "build", "os", "sdl", "modules", "breadcrumbs", "seh", "status",
                        "cpu", "wram", "recomp_stack", "stack_balance", "stack_balance_disabled",
                        "unresolved_abandons", "dispatch_log", "ppu_frames", "wram_probes", "dma_events",
                        "trace_recent", "dbpb_recent", "scoped_tripwire", "px_tripwire", "threads"};
  size_t at = 0;
  for (const char* key : keys) {
    EXPECT_TRUE(j.contains(key)) << key;
    // The newline and two-space indent restrict the search to top-level keys, so a nested key of
    // the same name is not picked up. "reason" is found at offset 1, just after the opening brace,
    // which already exceeds the initial `at` of 0.
    size_t found = text.find(std::string("\n  \"") + key + "\":");
    EXPECT_NE(found, std::string::npos) << key;
    EXPECT_GT(found, at) << key << " out of order";
    // A missing key sets `at` to `npos`, the largest value, so the order check then fails for the
    // keys after it too. The first failure reported is the one to look at.
    at = found;
  }
  EXPECT_FALSE(j.contains("fatal"));
  EXPECT_EQ(text.rfind("{\n", 0), 0u);
  EXPECT_EQ(j["reason"], "atexit");
  EXPECT_TRUE(Matches(j["timestamp"].get<std::string>(), "####-##-##T##:##:##Z"));
  EXPECT_EQ(j["build"], json({{"game", "Cyclovane"}, {"version", "0.1.0"}, {"pe_timestamp", 0}}));
  EXPECT_EQ(j["os"]["platform"], "Linux");
  EXPECT_EQ(j["os"]["cpu_brand"], "");
  EXPECT_EQ(j["sdl"]["compiled"].get<std::string>().rfind("3.", 0), 0u);
  EXPECT_EQ(j["sdl"]["linked"], j["sdl"]["compiled"]);
  EXPECT_EQ(j["sdl"]["video_driver"], "(none)");
  ASSERT_GT(j["modules"].size(), 1u);
  EXPECT_EQ(j["modules"][0]["path"], "(main)");
  // Two entries: the one from initialisation and "entering main loop".
  EXPECT_EQ(j["breadcrumbs"]["write_idx"], 2);
  EXPECT_EQ(j["breadcrumbs"]["events"][1]["msg"], "entering main loop");
  EXPECT_EQ(j["seh"], nullptr);
  // No machine was installed in this child, so counters and registers read as zero and the memory
  // sections still have their full length.
  EXPECT_EQ(j["status"], json({{"frame", 0}, {"main_cycles", 0}, {"trace_write_idx", 0}, {"dbpb_write_idx", 0}}));
  EXPECT_EQ(j["cpu"]["A"], 0);
  EXPECT_EQ(j["wram"]["GameMode_0100"].size(), 16u);
  EXPECT_EQ(j["wram"]["init_sig_7F8000"].size(), 4u);
  EXPECT_EQ(j["recomp_stack"], json({{"top", 0}, {"last_func", "(none)"}, {"frames", json::array()}}));
  EXPECT_EQ(j["ppu_frames"], json({{"disabled", true}, {"snaps", json::array()}}));
  EXPECT_EQ(j["wram_probes"], json({{"disabled", true}}));
  EXPECT_EQ(j["dma_events"], json({{"disabled", true}, {"events", json::array()}}));
  EXPECT_EQ(j["px_tripwire"], json({{"disabled", true}}));
  EXPECT_EQ(j["threads"], json::array());
  EXPECT_TRUE(CrashCopies(dir_).empty());
}

TEST_F(ReportTest, MachineStateComesFromTheInstalledProbe) {
  ChildResult r = RunInChild([] {
    // 0x20000 bytes covers banks 7E and 7F, so address 7F8000 is offset 0x18000 and the byte set
    // at 0x18003 comes back as index 3 of `init_sig_7F8000`.
    static uint8_t wram[0x20000];
    wram[0x0100] = 7;
    wram[0x18003] = 0xAB;
    wram[0x1925 + 31] = 200;
    static uint32_t frame = 42;
    // A value above 32 bits, so a cycle count truncated on its way into the JSON would show up as
    // 0.
    static uint64_t cycles = 1ull << 40;
    // Depth 3 makes entries 0 to 2 live. They are reported from index 2 down, the null name at
    // index 1 becomes "?", and the quotes in the last name exercise escaping.
    static int32_t top = 3;
    static const char* names[64] = {"I_RESET", nullptr, "Menu_\"Main\""};
    static const char* last = "Menu_Main";
    PostMortemMachine m{};
    // The initialiser is positional: A, X, Y, S, D, DB, PB, P, then the m, x and emulation flags.
    // The distinct register values reveal most swapped fields.
    m.read_cpu = [](PostMortemCpu* c) {
      *c = PostMortemCpu{0x1234, 0x10, 0x20, 0x01FF, 0x0000, 0x80, 0x81, 0x34, 1, 0, 1};
    };
    m.wram = wram;
    m.frame_counter = &frame;
    m.main_cycles = &cycles;
    m.stack_top = &top;
    m.stack_names = names;
    m.last_func = &last;
    recomp_post_mortem_set_machine(m);
    recomp_post_mortem_dump("atexit", nullptr);
  });
  ASSERT_EQ(r.exit_code, 0);
  json j = Report();
  EXPECT_EQ(j["status"]["frame"], 42);
  EXPECT_EQ(j["status"]["main_cycles"], 1ull << 40);
  EXPECT_EQ(j["cpu"], json({{"A", 0x1234}, {"X", 0x10}, {"Y", 0x20}, {"S", 0x1FF}, {"D", 0}, {"DB", 0x80},
                            {"PB", 0x81}, {"P", 0x34}, {"m_flag", 1}, {"x_flag", 0}, {"emulation", 1}}));
  EXPECT_EQ(j["wram"]["GameMode_0100"][0], 7);
  EXPECT_EQ(j["wram"]["init_sig_7F8000"][3], 0xAB);
  EXPECT_EQ(j["wram"]["player_state_1925"][31], 200);
  EXPECT_EQ(j["recomp_stack"]["last_func"], "Menu_Main");
  EXPECT_EQ(j["recomp_stack"]["frames"], json({"Menu_\"Main\"", "?", "I_RESET"}));  // innermost first
}

TEST_F(ReportTest, RingKeepsTheLast160AndCutsLongMessages) {
  ChildResult r = RunInChild([] {
    StartReport();
    // 199 messages plus the one from initialisation make 200 writes. The ring holds 160, so writes
    // 40 to 199 remain, and since "bc i" is write number i, the oldest left is "bc 40".
    for (int i = 1; i < 200; i++) host_report_breadcrumb("bc %d", i);
    exit(0);
  });
  ASSERT_EQ(r.exit_code, 0);
  json j = Report();
  EXPECT_EQ(j["breadcrumbs"]["write_idx"], 200);
  auto& events = j["breadcrumbs"]["events"];
  ASSERT_EQ(events.size(), 160u);
  EXPECT_EQ(events[0]["msg"], "bc 40");
  EXPECT_EQ(events[159]["msg"], "bc 199");
  // Not strictly increasing, because several breadcrumbs can fall within the same millisecond.
  for (size_t i = 1; i < events.size(); i++) EXPECT_LE(events[i - 1]["t_ms"], events[i]["t_ms"]);

  r = RunInChild([] {
    StartReport();
    host_report_breadcrumb("%s", std::string(300, 'm').c_str());
    host_report_breadcrumb("quote\" tab\t ctl\x01 bs\\ nl\n end\xC3\xA9");
    exit(0);
  });
  j = Report();
  EXPECT_EQ(j["breadcrumbs"]["events"][1]["msg"], std::string(191, 'm'));
  EXPECT_NE(r.err.find("s] " + std::string(191, 'm') + "\n"), std::string::npos);
  EXPECT_EQ(j["breadcrumbs"]["events"][2]["msg"], "quote\" tab\t ctl\x01 bs\\ nl\n end\xC3\xA9");
  std::string text = ReadFile("last_run_report.json");
  EXPECT_NE(text.find(R"("quote\" tab\t ctl\u0001 bs\\ nl\n end)"), std::string::npos);
}

// The longest escape takes 6 bytes. With 16 bytes, writing goes on while fewer than 10 are used,
// so the worst case is 9 + 6 + 1 for the terminator = 16. Two control characters use 12 bytes, so
// the third is dropped.
TEST(ReportEscape, StopsBeforeTheBufferRunsOut) {
  char out[16];
  host_report_json_escape("abcdefghijklmnopqrstuvwxyz", out, sizeof(out));
  EXPECT_STREQ(out, "abcdefghij");  // stops once n - 6 bytes are used
  host_report_json_escape("\x01\x02\x03", out, sizeof(out));
  EXPECT_STREQ(out, "\\u0001\\u0002");
  host_report_json_escape(nullptr, out, sizeof(out));
  EXPECT_STREQ(out, "");
}

TEST_F(ReportTest, DieRecordsTheFatalMessageAndKeepsACrashCopy) {
  ChildResult r = RunInChild([] {
    StartReport();
    Die("unable to load rom");
  });
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("] FATAL: unable to load rom\n"), std::string::npos);
  EXPECT_NE(r.err.find("Error: unable to load rom\n"), std::string::npos);
  EXPECT_NE(r.err.find("[post_mortem] crash report preserved: ./crash_report_"), std::string::npos);
  json j = Report();
  // The reason remains "atexit" after a fatal error; the `fatal` field is what tells this report
  // from that of a normal exit, which leaves no crash copy.
  EXPECT_EQ(j["reason"], "atexit");
  EXPECT_EQ(j["fatal"], "unable to load rom");
  auto copies = CrashCopies(dir_);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(Matches(copies[0], "crash_report_########_######.json"));
  EXPECT_EQ(ReadFile(dir_ / copies[0]), ReadFile("last_run_report.json"));
}

TEST_F(ReportTest, CrashSignalWritesTheReportAndACrashCopy) {
  ChildResult r = RunInChild([] {
    StartReport();
    // Set after `StartReport`, so this handler is the one in force when the signal is raised.
    // `_exit` keeps the `atexit` writer from replacing the "signal" report with an "atexit" one.
    // The exit code is 128 + 11 = 139.
    signal(SIGSEGV, [](int sig) {
      recomp_post_mortem_dump("signal", nullptr);
      _exit(128 + sig);
    });
    host_report_breadcrumb("about to fault");
    raise(SIGSEGV);
  });
  EXPECT_EQ(r.exit_code, 139);
  json j = Report();
  EXPECT_EQ(j["reason"], "signal");
  EXPECT_FALSE(j.contains("fatal"));
  EXPECT_EQ(j["breadcrumbs"]["events"].back()["msg"], "about to fault");
  EXPECT_EQ(CrashCopies(dir_).size(), 1u);
}

TEST_F(ReportTest, CrashDrill) {
  ChildResult die = RunInChild([] {
    ScopedEnv env("VELKOR_CRASH_TEST", "die");
    StartReport();
    // Counts 1 to 119, one short of the tick that fires. The line printed next proves that none
    // fired early, and exit code 5 would mean that the 120th did not fire either.
    for (int i = 1; i < 120; i++) host_report_crash_test_tick();
    fprintf(stderr, "119 ticks survived\n");
    host_report_crash_test_tick();
    exit(5);
  });
  EXPECT_EQ(die.exit_code, 1);
  EXPECT_NE(die.err.find("119 ticks survived\n"), std::string::npos);
  EXPECT_NE(die.err.find("VELKOR_CRASH_TEST firing (mode=die)"), std::string::npos);
  EXPECT_EQ(Report()["fatal"], "VELKOR_CRASH_TEST=die drill");

  ChildResult segv = RunInChild([] {
    ScopedEnv env("VELKOR_CRASH_TEST", "1");
    // Restores the default action so that the child really dies of the signal and the parent sees
    // `SIGSEGV` rather than an exit code.
    signal(SIGSEGV, SIG_DFL);
    for (int i = 0; i < 120; i++) host_report_crash_test_tick();
    exit(5);
  });
  EXPECT_EQ(segv.signal, SIGSEGV);

  ChildResult off = RunInChild([] {
    ScopedEnv env("VELKOR_CRASH_TEST", "");
    for (int i = 0; i < 500; i++) host_report_crash_test_tick();
  });
  EXPECT_EQ(off.exit_code, 0);
}

// Runs in the test process, not in a child, so the output directory set here outlasts each call.
// The first null result comes from a missing source, the second from a missing destination.
TEST_F(ReportTest, CrashCopyNeedsBothFiles) {
  EXPECT_EQ(host_report_preserve_crash_copy("missing.json"), nullptr);
  WriteFile("r.json", "{}");
  host_report_set_output_directory("no/such/dir");
  EXPECT_EQ(host_report_preserve_crash_copy("r.json"), nullptr);
  fs::create_directory("out");
  host_report_set_output_directory((dir_ / "out").c_str());
  const char* copy = host_report_preserve_crash_copy("r.json");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ReadFile(copy), "{}");
  // Puts the directory back for later tests in this process; otherwise their crash copies would be
  // aimed at this test's scratch directory.
  host_report_set_output_directory(".");
  host_report_set_output_directory("");  // ignored
  EXPECT_EQ(host_report_write_minidump(nullptr), 0);
}

TEST_F(ReportTest, UnwritableReportIsReported) {
  // A directory under the report's name makes opening it for writing fail even for root, which
  // permission bits would not.
  fs::create_directory("last_run_report.json");
  testing::internal::CaptureStderr();
  recomp_post_mortem_dump("atexit", nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[post_mortem] cannot write last_run_report.json: Is a directory\n");
}

// ------------------------------------------------------------------ hooks

TEST(ExecutionMode, PolicyFromTheEnvironment) {
  // The policy is settled by the first call in a process, so each case needs its own child. The
  // second call passes another default and must return the same mode; 99 signals a disagreement.
  // The exact match on standard error also shows that the policy is announced once.
  ChildResult verify = RunInChild([] {
    ScopedEnv mode("VELKOR_EXECUTION_MODE", "Verify");
    // Removes any value inherited from the caller's environment, since this variable overrides the
    // mode, as the next case shows.
    ScopedEnv floor("VELKOR_FORCE_FLOOR", std::nullopt);
    int m = velkor_execution_mode(kExecAuto);
    exit(m == velkor_execution_mode(kExecOff) ? m : 99);
  });
  EXPECT_EQ(verify.exit_code, kExecVerify);
  EXPECT_EQ(verify.err,
            "[execution_mode] policy=verify (default auto, from VELKOR_EXECUTION_MODE) \xE2\x80\x94 optimized=allowed "
            "publishes=floor registered=0\n[execution_mode] no optimized replacements are registered in this build "
            "\xE2\x80\x94 every policy runs the faithful floor.\n");

  ChildResult floor = RunInChild([] {
    ScopedEnv mode("VELKOR_EXECUTION_MODE", "hle");
    ScopedEnv floor("VELKOR_FORCE_FLOOR", "1");
    velkor_execution_register_optimization("Fast_Math");
    velkor_execution_register_optimization("");
    // The forced floor wins over both the mode variable and the default of on, so the result is
    // off, and the log names the variable that decided.
    exit(velkor_execution_mode(kExecOn));
  });
  EXPECT_EQ(floor.exit_code, kExecOff);
  EXPECT_NE(floor.err.find("[execution_mode] registered optimization: Fast_Math\n"), std::string::npos);
  EXPECT_NE(floor.err.find("policy=off (default on, from VELKOR_FORCE_FLOOR) \xE2\x80\x94 optimized=blocked "
                           "publishes=floor registered=1\n[execution_mode]   optimization[0]=Fast_Math\n"),
            std::string::npos);

  ChildResult bad = RunInChild([] {
    ScopedEnv mode("VELKOR_EXECUTION_MODE", "turbo");
    // "0" does not force the floor, and the unknown mode name is reported and ignored, so the
    // default passed in is what comes back.
    ScopedEnv floor("VELKOR_FORCE_FLOOR", "0");
    exit(velkor_execution_mode(kExecForce));
  });
  EXPECT_EQ(bad.exit_code, kExecForce);
  EXPECT_NE(bad.err.find("ignoring VELKOR_EXECUTION_MODE='turbo' (expected off|on|force|verify|auto)\n"),
            std::string::npos);

  EXPECT_STREQ(velkor_execution_mode_name(7), "off");
  EXPECT_TRUE(velkor_execution_fallback_is_failure(kExecForce));
  EXPECT_FALSE(velkor_execution_publishes_floor(kExecAuto));
  EXPECT_TRUE(velkor_execution_optimized_allowed(kExecAuto));
}

TEST(ExecutionMode, FallbackLinesAreThinnedOut) {
  ChildResult r = RunInChild([] {
    // The first 8 fallbacks are logged, then those whose total is 256 and 512: 10 lines out of
    // 512. Index 255 is the 256th call, so the null name lands on a line that is printed.
    for (int i = 0; i < 512; i++) velkor_execution_note_fallback(i == 255 ? nullptr : "Fn");
  });
  EXPECT_EQ(CountOf(r.err, "FALLBACK to floor"), 10);
  EXPECT_NE(r.err.find("FALLBACK to floor: Fn (total 8)\n[execution_mode] FALLBACK to floor: (unnamed) (total 256)\n"),
            std::string::npos);
  EXPECT_NE(r.err.find("(total 512)"), std::string::npos);
}

TEST(PpuDmaTrace, RecordsNothing) {
  ppudma_record_dma(1, 0x7E0000, 16);
  ppudma_frame_snapshot(3);
  ppudma_note_interrupt(1, 0x008588);
  ppudma_set_frame_phase(3, 1);
  EXPECT_EQ(ppudma_frame_count() + ppudma_dma_count() + ppudma_frame_at(0) + ppudma_dma_at(0), 0);
  PpuDmaEvent events[4];
  // Starts at a nonzero value so that the 0 expected below proves the call wrote it. The last call
  // shows that this output may be omitted.
  int evicted = 9;
  EXPECT_EQ(ppudma_dma_collect(3, events, 4, &evicted), 0);
  EXPECT_EQ(evicted, 0);
  EXPECT_EQ(ppudma_dma_collect(3, events, 4, nullptr), 0);
}

}  // namespace
