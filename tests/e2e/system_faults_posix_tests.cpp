// The program on a system that fails it: a disk that reports a write error only when the data
// is synced, a system without libuchardet. The faults come from a library put in front of the
// C library (tests/shim/system_faults.cpp).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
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

// A file the send makes whose identity the system cannot read could not be erased safely
// later: it goes at once, and the run says it could not write, with nothing left behind.
TEST(SystemFaults, AFileWhoseIdentityCannotBeReadIsNotLeftBehind) {
  struct Row {
    const char* what;
    std::string order;  // given on the command line
    const char* file;   // the part of the made file's path that has no identity
  };
  const std::vector<Row> rows = {
      {"an order extended", "game.ord", "$tmp$.ord"},
      {"a new order", "new.ord", "new.ord.tmp-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Folder f;
    f.Put("s.txt", kSend);
    const auto before = f.Files();
    RunResult r = RunVeltamir(f.Args(row.order), f.Dir(), 30,
                              WithFaults(f, {std::string("VELTAMIR_NO_IDENTITY=") + row.file}));
    EXPECT_NE(r.out.find("(Input/output error)"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.out.find(kBye), std::string::npos) << r.out;
    EXPECT_EQ(f.Files(), before);
  }
}

// The sections a run adds to an order: a new order's first line, or an extended one's
// heading.
int Sections(const std::string& order) {
  int n = 0;
  for (const char* heading :
       {"#This order was created with VELTAMIR(tm)", "#The following section by VELTAMIR(tm)"})
    for (std::size_t at = order.find(heading); at != std::string::npos;
         at = order.find(heading, at + 1))
      ++n;
  return n;
}

// Two runs on one order, the second started while the first is under way, with every rename
// and every cutting of a file slowed down (the moments between a look at a name and the
// change are when another run gets in): each run is refused at its start, or ends as it
// would alone; the order holds one section for each run that said it wrote one, and nothing
// else is left in either folder.
TEST(SystemFaults, TwoRunsOnOneOrderWithSlowFileOperations) {
  struct Row {
    const char* what;
    std::string order;  // in the first folder; "" for the default name
    bool other_folder;  // the second run works in another folder
    int after_ms;       // when the second run starts
  };
  const std::vector<Row> rows = {
      {"an order extended, another folder", "game.ord", true, 20},
      {"an order extended, another folder, the first one writing", "game.ord", true, 150},
      {"an order extended, another folder, the first one over", "game.ord", true, 500},
      {"a new order, the same folder", "new.ord", false, 20},
      {"a new order, the same folder, the first one over", "new.ord", false, 500},
      {"a new order, another folder, the first one writing", "new.ord", true, 150},
      {"the default order, another folder", "", true, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Folder f, g;
    f.Put("s.txt", kSend);
    g.Put("s.txt", kSend);
    const std::string name = row.order.empty() ? "veltam.ord" : row.order;
    const int before = DiskFileExists(f.Path(name)) ? Sections(f.Get(name)) : 0;
    const auto files_f = f.Files(), files_g = g.Files();
    const RunOptions slow = WithFaults(f, {"VELTAMIR_SLOW_FILES=200"});
    StartedProgram first(VELTAMIR_EXE, f.Args(row.order), f.Dir(), slow);
    std::this_thread::sleep_for(std::chrono::milliseconds(row.after_ms));
    const Folder& at = row.other_folder ? g : f;
    StartedProgram second(VELTAMIR_EXE, at.Args(row.other_folder ? f.Path(name) : row.order),
                          at.Dir(), slow);
    // A run after the first one ended may end with a message instead (all is flown to, or
    // the program's own new order is no order to extend): it writes nothing.
    int wrote = 0;
    for (StartedProgram* run : {&first, &second}) {
      RunResult r = run->Wait(60);
      if (r.exit_code == 0) {
        EXPECT_EQ(r.err, "");
        wrote += r.out.find(kBye) != std::string::npos;
      } else {
        EXPECT_EQ(r.exit_code, 1) << r.out;
        EXPECT_EQ(r.err.rfind("veltamir: another run is working on ", 0), 0u) << r.err;
      }
    }
    EXPECT_EQ(Sections(f.Get(name)), before + wrote);
    auto now_f = f.Files();
    now_f.erase(name);
    auto was_f = files_f;
    was_f.erase(name);
    EXPECT_EQ(now_f, was_f);
    EXPECT_EQ(g.Files(), files_g);
  }
}

// Without libuchardet the letters alone tell a report's encoding: KOI8-R and CP1251 are each
// read as what they are.
TEST(SystemFaults, WithoutUchardetTheLettersTellKoi8rFromCp1251) {
  const std::string report = SmallGameReport(
      kCyrillicGame, GroupRows({{1, "10", "Дрон", "Земля", "20.00", "1.00"},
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
