#include <gtest/gtest.h>

#include "platform/encoding/cp866.h"
#include "platform/io/stdout_console.h"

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

// The console and the loading skip ASCII a block at a time; the span must end at the first
// byte from 0x80 up wherever it lies, in texts of every length.
TEST(AsciiSpan, EndsAtTheFirstByteBeyondAscii) {
  for (std::size_t size = 0; size < 200; ++size) {
    const std::string ascii(size, 'a');
    EXPECT_EQ(AsciiSpan(ascii), size);
    for (std::size_t at = 0; at < size; ++at) {
      std::string text = ascii;
      text[at] = '\x80';
      if (at + 1 < size) text[size - 1] = '\xff';
      EXPECT_EQ(AsciiSpan(text), at) << size << " " << at;
    }
  }
}

}  // namespace
