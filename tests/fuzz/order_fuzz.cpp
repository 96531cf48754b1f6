// The existing-order check, its traffic accounting and the free-ships count on arbitrary
// order bytes against a fixed valid report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/driver.h"
#include "platform/files/io_error.h"
#include "report/order_check.h"
#include "support/rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string report = ReadTestData("fuzz/report.rep");
  std::string order(reinterpret_cast<const char*>(data), size);
  // Half of the inputs start with the right header line.
  if (size > 0 && (data[0] & 1)) order = "#order Fuzz Testerspw turn 3\n" + order.substr(1);
  Rig r;
  r.files.files["r.rep"] = report;
  r.files.files["o.ord"] = order;
  r.p.order.ReportName = "r.rep";
  r.p.order.OrderName = "o.ord";
  r.p.files.ReportFile = OpenTextFile(r.files, "r.rep");
  try {
    RunReadingPhases(r.p);
    if (r.p.order.OrderExists) {
      for (long g = 0; g <= r.p.traffic.MaxGroupNo + 1; ++g) ShipsLeft(r.p, g, 100);
      ShipsLeft(r.p, 65535, 65535);
    }
  } catch (const ExitRequest&) {
  } catch (const IoError&) {
    // An order the program refuses to use (a Ctrl-Z that hides commands): exit 1 in the driver.
  }
  return 0;
}
