#include <gtest/gtest.h>

#include "app/driver.h"
#include "support/rig.h"

namespace {

const char kBanner[] =
    "VELTAMIR(tm)\n"
    "v1.21  drone dispatch for Galaxy Plus players; free software, no warranty\n";

TEST(RunProgram, WithoutAReportNameOnlyTheBannerAndTheHint) {
  Rig r;
  EXPECT_EQ(RunProgram(r.p, "", ""), 0);
  EXPECT_EQ(r.Out(), std::string(kBanner) + "Типа эта... Надо в командной строке репу указать!\n");
}

TEST(RunProgram, AReportThatCannotBeOpenedIsNamed) {
  for (const char* name : {"missing.rep", "dir", "Отчёт 1.rep"}) {
    Rig r;
    r.files.unreadable.insert("dir");
    EXPECT_EQ(RunProgram(r.p, name, "x.ord"), 0);
    EXPECT_EQ(r.Out(), std::string(kBanner) + "Типа эта... Репка эта, типа " + name +
                           ", не нашлась аднака.\n");
  }
}

TEST(RunProgram, NotAReportEndsWith201AndTouchesNoFile) {
  Rig r;
  const char kBytes[] = "\x01\x02\xff\x00 binary\r\nno header here\n";
  r.files.files["r.rep"] = std::string(kBytes, sizeof kBytes - 1);
  EXPECT_EQ(RunProgram(r.p, "r.rep", ""), 0);
  EXPECT_EQ(r.Out(), std::string(kBanner) +
                         "Щас проверим типа, што эта за репа такая... Никакая эта не репа...\n"
                         "Если это реп, то конвертните его плиз в кодировку ALT.\n");
  EXPECT_EQ(r.files.files.size(), 1u);
  EXPECT_EQ(r.p.order.OrderName, "veltam.ord");
  EXPECT_EQ(r.p.files.ReportFile, nullptr);
}

}  // namespace
