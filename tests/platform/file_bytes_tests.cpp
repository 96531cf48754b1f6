#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/files/file_bytes.h"

namespace {

// Bytes that show a byte out of place: every position has its own value pattern.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// The bytes of a file grow from a string into the system's memory as they come in (a file
// that grows while it is read, a stream): every byte read so far stays, whichever memory
// holds it, and every way out gives them all back.
TEST(FileBytes, KeepsEveryByteWhileGrowingPastTheLargeFileSize) {
  const std::string want = Pattern((std::size_t{5} << 20) + 123);
  for (const std::size_t first : {std::size_t{0}, std::size_t{1000}, std::size_t{2} << 20}) {
    FileBytes b;
    std::size_t got = 0;
    std::size_t room = first;
    while (got < want.size()) {
      b.Reserve(room);
      const std::size_t n = std::min(b.Room() - got, want.size() - got);
      std::copy_n(want.data() + got, n, b.Data() + got);
      got += n;
      b.SetSize(got);
      room = 2 * b.Room() + 1;
    }
    EXPECT_EQ(b.View(), want) << first;
    FileBytes moved(std::move(b));
    EXPECT_EQ(b.Size(), 0u);
    EXPECT_EQ(moved.View(), want);
    FileBytes assigned(std::string("old"));
    assigned = std::move(moved);
    EXPECT_EQ(assigned.View(), want);
    EXPECT_EQ(assigned.TakeString(), want);
    EXPECT_EQ(assigned.Size(), 0u);
  }
}

TEST(FileBytes, AStringIsHeldAsItIs) {
  FileBytes b(std::string("a\0b", 3));
  EXPECT_EQ(b.View(), std::string_view("a\0b", 3));
  b.SetSize(2);
  EXPECT_EQ(b.TakeString(), std::string("a\0", 2));
  FileBytes empty;
  EXPECT_EQ(empty.View(), "");
  EXPECT_EQ(empty.TakeString(), "");
}

}  // namespace
