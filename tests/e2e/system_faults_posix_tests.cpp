// The program on a system that fails it: a disk that reports a write error only when the data
// is synced, a system without libuchardet. The faults come from a library put in front of the
// C library (tests/shim/system_faults.cpp).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "order_safety_fixture.h"
#include "support/encodings.h"
#include "support/report_text.h"

namespace {

// The options of a run with the faults NAMES (NAME=VALUE) in place.
RunOptions WithFaults(const Folder& f, const std::vector<std::string>& faults) {
  RunOptions o = f.Options();
  o.environment = faults;
  o.environment.push_back(std::string("LD_PRELOAD=") + VELTAMIR_SYSTEM_FAULTS);
  // The sanitizers' library would want to come first.
  const char* asan = std::getenv("ASAN_OPTIONS");
  o.environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                          ":verify_asan_link_order=0");
  return o;
}

// Each file the send writes is synced before it counts as written: where the sync fails,
// the run stops with exit code 1 and leaves the player's files as they were.
TEST(SystemFaults, ASyncThatFailsLeavesTheOrderAsItWas) {
  struct Row {
    const char* what;
    std::string order;  // given on the command line
    std::string err;    // the start of stderr; the whole of it is one line
  };
  const std::vector<Row> rows = {
      {"an order extended", "game.ord",
       "veltamir: write error on $tmp$.ord: Input/output error; game.ord was not touched"},
      {"a new order", "new.ord", "veltamir: write error on new.ord.tmp-"},
      {"the default order over an earlier one", "", "veltamir: write error on veltam.ord.tmp-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Folder f;
    f.Put("s.txt", kSend);  // no picture: it would be synced too
    if (row.order.empty()) f.Put("veltam.ord", "#an earlier result\r\n#end\r\n");
    const auto before = f.Files();
    RunResult r =
        RunVeltamir(f.Args(row.order), f.Dir(), 30, WithFaults(f, {"VELTAMIR_FAIL_FSYNC=1"}));
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(r.err.rfind(row.err, 0), 0u) << r.err;
    EXPECT_TRUE(r.err.ends_with(": Input/output error; " +
                                (row.order.empty() ? std::string("veltam.ord") : row.order) +
                                " was not touched\n"))
        << r.err;
    EXPECT_EQ(r.out.find(kBye), std::string::npos) << r.out;
    EXPECT_EQ(f.Files(), before);
  }
}

// Without libuchardet the letters alone tell a report's encoding: KOI8-R and CP1251 are each
// read as what they are.
TEST(SystemFaults, WithoutUchardetTheLettersTellKoi8rFromCp1251) {
  const std::string report =
      SmallGameReport({.race = "Ящерицы",
                       .game = "Тест",
                       .enemy = "Бельтейцы",
                       .home = "Земля",
                       .colony = "Колонияпервая",
                       .enemy_planet = "Вражина",
                       .waste = "Пустошь",
                       .produced = "Дрон"},
                      GroupRows({{1, "10", "Дрон", "Земля", "20.00", "1.00"},
                                 {2, "8", "Зонд", "Колонияпервая", "10.00", "1.00"}}));
  for (const char* charset : {"KOI8-R", "CP1251"}) {
    SCOPED_TRACE(charset);
    Folder f;
    f.Put("r.rep", Encoded(report, charset));
    f.Put("s.txt", "key Esc\nkey y\n");
    RunResult r = RunVeltamir({"--script", "s.txt", "r.rep", "x.ord"}, f.Dir(), 30,
                              WithFaults(f, {"VELTAMIR_NO_LIBRARY=libuchardet.so.0"}));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("* G+ Тест turn 7, Ящерицы (" + std::string(charset) + ")"),
              std::string::npos)
        << r.out;
  }
}

}  // namespace
