#include "report/candidates.h"

#include <algorithm>

#include "report/order_check.h"
#include "run/exit.h"
#include "text/fields.h"
#include "text/line_finders.h"

namespace {

// The planet a candidate stands at: "#" and a number from 0 to PlanetCount, or the first
// planet of that name among 1 .. PlanetCount; anything else is ErrorExit 0. The range is
// the candidate walk's own, one entry shorter than the order's look-ups, and kept so: a
// candidate is a group the report shows in orbit, so it always stands at a listed planet.
long CandidatePlanet(Program& p, std::string_view field) {
  const std::string_view d = field.substr(0, 10);
  const long count = p.galaxy.PlanetCount;
  if (!d.empty() && d[0] == '#') {
    const long n = StrToLong(d.substr(1));
    if (n < 0 || n > count || p.galaxy.Planet(n) == nullptr) ErrorExit(kMessageTrouble);
    return n;
  }
  const long last = std::min<long>(count, static_cast<long>(p.galaxy.PlanetTable.size()) - 1);
  for (long i = 1; i <= last; ++i) {
    if (p.galaxy.PlanetTable[i].Name == d) return i;
  }
  ErrorExit(kMessageTrouble);
}

}  // namespace

bool NextCandidateGroup(Program& p) {
  CandidateSearch& s = p.search;
  if (!p.files.ReportFile) ErrorExit(kMessageTrouble);
  TextReader& file = *p.files.ReportFile;
  // The pending line is a copy: the rows read as views point into the report.
  std::string_view line = s.PendingLine.empty() ? file.ReadLine() : std::string_view(s.PendingLine);
  while (true) {
    FieldList f;
    std::int32_t g = 0;
    std::int32_t n = 0;
    double speed = 0.0;
    double mass = 0.0;
    do {
      // Only a group in orbit can be a candidate: a row without the word anywhere is passed
      // over unsplit.
      if (line.find("In_Orbit") == std::string_view::npos) {
        n = 1;
        line = file.ReadLine();
        continue;
      }
      f = SplitFields(line);
      g = StrToLong(f[1]);
      n = StrToLong(f[2]);
      speed = StrToReal(f[13]);
      mass = StrToReal(f[14]);
      if (n > 5 && p.order.OrderExists) {
        n = ShipsLeft(p, g, n);
        speed = GroupSpeedAfterOrder(p, g, speed);
      }
      // A group number outside the 16-bit range could only be written as another group.
      if (f[16] != "In_Orbit" || speed == 0.0 || mass > 3.0 || (s.FirstPass && mass > 1.0) ||
          (!s.FirstPass && mass == 1.0) || g < 0 || g > 65535) {
        n = 1;
      }
      line = file.ReadLine();
    } while (n <= 5 && !line.empty());

    if (n > 5) {
      const long planet = CandidatePlanet(p, f[10]);
      const PlanetRecord& rec = p.galaxy.PlanetTable[planet];
      GroupRecord& c = s.CandidateGroup;
      c = GroupRecord{};
      c.GroupNo = static_cast<std::uint16_t>(g);
      c.Ships = static_cast<std::uint16_t>(std::min<std::int32_t>(n, 65535));
      c.Speed = speed;
      c.Mass = mass;
      c.TypeName = f[3].substr(0, 10);
      c.PlanetNo = static_cast<std::uint16_t>(planet);
      c.X = rec.X;
      c.Y = rec.Y;
      s.PendingLine = line;
      return true;
    }
    if (!s.FirstPass) {
      s.PendingLine.clear();
      return false;
    }
    // The light ships have been offered: the second pass starts at the table's first row.
    s.FirstPass = false;
    std::string_view header;
    if (!FindLineAfter(file, "YourPlanets", "YourGroups") ||
        !FindLinePrefix(file, "G#TDW", header)) {
      ErrorExit(kMessageTrouble);
    }
    line = file.ReadLine();
  }
}
