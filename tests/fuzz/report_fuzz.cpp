// The report readers of the whole console phase on arbitrary bytes. Half of the inputs get
// a valid header line in front, so that the fuzzer gets past recognition easily, and half of
// those the version line of GalaxyNG's emulator after it, for that server's reading.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "run_once.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string report(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 2) report = "Galaxy PLUS version 1.0-NG-GPLUS-Emulator\n" + report;
  if (data[0] & 1) report = "Testers Report for Galaxy PLUS Fuzz Turn 3\n" + report;
  int code = RunOnce(report, nullptr);
  // Handled ends only: 0, or 3 when the empty script meets the first wait.
  if (code != 0 && code != 3) std::abort();
  return 0;
}
