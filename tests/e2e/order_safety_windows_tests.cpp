// The player's files on Windows: files that another program holds open, and the program's
// own names, which Windows takes in any case of letters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "order_safety_fixture.h"
#include "support/held_open.h"

namespace {

const std::string kEarlier =
    "#This order was created with VELTAMIR(tm). Happy conquering!\r\n#end\r\n";

// A file held open by another program (an editor that shares neither writing nor deleting,
// or nothing at all) is found before the window opens and named with its reason; nothing is
// touched.
TEST(OrderSafety, FilesHeldOpenByAnotherProgram) {
  const std::string busy = "in use by another program";
  struct Row {
    const char* what;
    std::string file;  // held open
    int share;
    std::string order;
    int code;
    std::string err, tail;
  };
  const std::vector<Row> rows = {
      {"veltam.ord open without sharing its deletion", "veltam.ord",
       HeldOpen::kRead | HeldOpen::kWrite, "", 0, "",
       "Эта... Файл veltam.ord не записать (" + busy + "), ничего не записано.\n" + kGeneric},
      {"the order open without sharing writing", "game.ord", HeldOpen::kRead, "game.ord", 0, "",
       "Эта... Файл game.ord не записать (" + busy + "), ничего не записано.\n" + kGeneric},
      {"the report open without sharing", "r.rep", HeldOpen::kNothing, "game.ord", 1,
       "veltamir: cannot read the report r.rep: " + busy + "\n", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Folder f;
    f.Script(kSend);
    f.Put("veltam.ord", kEarlier);
    const auto before = f.Files();
    RunResult r;
    {
      HeldOpen held(f.Path(row.file), row.share);
      ASSERT_TRUE(held.Held());
      r = f.Run(row.order);
    }
    EXPECT_EQ(r.exit_code, row.code) << r.out << r.err;
    EXPECT_EQ(r.err, row.err);
    EXPECT_TRUE(r.out.ends_with(row.tail)) << r.out;
    EXPECT_FALSE(f.ScreenShown());
    EXPECT_EQ(f.Files(), before);
  }
}

// The program's own names are one file in any case of letters: "VELTAM.ORD" is the result
// file, replaced and never read as an order; "$TMP$.ORD" is the temporary file, never an
// order.
TEST(OrderSafety, TheProgramsNamesInAnyCase) {
  const std::string made = MadeOrder("");
  {
    Folder f;
    f.Script(kSend);
    f.Put("veltam.ord", kEarlier);
    RunResult r = f.Run("VELTAM.ORD");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with(kBye + std::string("VELTAM.ORD\n"))) << r.out;
    EXPECT_EQ(f.Get("veltam.ord"), made);
    EXPECT_EQ(f.Files().size(), 4u);  // the report, the orders, the script
  }
  ExpectEachStateStopsTheRun({
      {"$TMP$.ORD as a new order", [](Folder&) {}, "$TMP$.ORD", 1,
       "veltamir: $TMP$.ORD is the name of the program's temporary file $tmp$.ord, not one for "
       "an order: give the order another name. Nothing was written\n",
       ""},
  });
}

}  // namespace
