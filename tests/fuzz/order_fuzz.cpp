// The existing-order check, its traffic accounting and the free-ships count on arbitrary
// order bytes against a fixed valid report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "run_once.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string report = ReadTestData("fuzz/report.rep");
  std::string order(reinterpret_cast<const char*>(data), size);
  // Half of the inputs start with the right header line.
  if (size > 0 && (data[0] & 1)) order = "#order Fuzz Testerspw turn 3\n" + order.substr(1);
  int code = RunOnce(report, &order);
  if (code != 0 && code != 3) std::abort();
  return 0;
}
