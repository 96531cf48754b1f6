#include <gtest/gtest.h>

#include "platform/cp866.h"
#include "platform/stdout_console.h"

namespace {

TEST(StdoutConsole, WritesCp866AsUtf8AndContinuesAnUnfinishedLine) {
  StdoutConsole console;
  testing::internal::CaptureStdout();
  console.Write(Cp866("Щас проверим типа... "));
  console.Flush();
  console.Write(Cp866("ну и репа"));
  console.WriteLine(Cp866("! ёЁ №"));
  console.Write(std::string("\xB0\xC9\xCD\xBB|\xF0\xF1", 7));  // box drawing, Ё, ё
  console.WriteLine("");
  console.WriteLine("");
  console.Flush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Щас проверим типа... ну и репа! ёЁ №\n░╔═╗|Ёё\n\n");
}

TEST(StdoutConsole, ProgressFlushedSeldomLosesNothing) {
  StdoutConsole console;
  testing::internal::CaptureStdout();
  console.Write("steps");
  for (int i = 0; i < 2000; ++i) {
    console.Write(".");
    console.FlushProgress();
  }
  console.WriteLine("");
  console.Flush();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "steps" + std::string(2000, '.') + "\n");
}

}  // namespace
