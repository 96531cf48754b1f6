#include "report/order_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/encoding/text_encoding.h"
#include "platform/files/io_error.h"
#include "report/galaxy.h"
#include "report/galaxyng_order.h"
#include "report/groups.h"
#include "report/travel_geometry.h"
#include "run/exit.h"
#include "text/fields.h"
#include "text/line_finders.h"

// The order's commands that commit ships, by group. ShipsLeft is asked once per candidate
// row and per typed group; reading the order anew for each costs a walk of the order per
// question. The index is taken in one such walk and gives exactly its result and position.
struct OrderCommandIndex {
  ReaderStamp taken_from;
  int header_line = -1;
  std::size_t end_pos = 0;  // position after the walk's last read
  // One entry per G, X, S or K line of the walk: its place and its ship count, and the next
  // entry of the same group (-1: none).
  struct Command {
    std::size_t line;
    std::int32_t count;  // 0: the whole group
    int next = -1;
  };
  std::vector<Command> commands;
  // Each group's first and last entry, by the group number field 2 is written as
  // (LongToStr's spelling; any other is never asked for): the usual numbers in a table, any
  // other in a map.
  struct Chain {
    int first = -1, last = -1;
  };
  static constexpr std::int32_t kTableGroups = 1 << 16;
  std::vector<Chain> small_groups = std::vector<Chain>(kTableGroups);
  std::unordered_map<std::int32_t, Chain> other_groups;
  std::vector<Command> max_alias;  // field 2 is "MAX" in any case

  Chain& ChainOf(std::int32_t group) {
    return group >= 0 && group < kTableGroups ? small_groups[static_cast<std::size_t>(group)]
                                              : other_groups[group];
  }
  const Chain* Find(std::int32_t group) const {
    if (group >= 0 && group < kTableGroups) return &small_groups[static_cast<std::size_t>(group)];
    const auto found = other_groups.find(group);
    return found == other_groups.end() ? nullptr : &found->second;
  }
  // The walk that takes the index, a line at a time: line N (from 0, after the header) has
  // just been read from ORDER; true once the walk has ended (at an end line or the file's
  // end, the line not taken).
  // FIRST is the line's first word when the caller has cut it already.
  bool Take(std::size_t n, std::string_view line, const TextReader& order,
            const std::string_view* first = nullptr);
  void Add(std::int32_t group, std::size_t line, std::int32_t count) {
    const int at = static_cast<int>(commands.size());
    commands.push_back({line, count});
    Chain& c = ChainOf(group);
    if (c.last >= 0) commands[static_cast<std::size_t>(c.last)].next = at;
    if (c.first < 0) c.first = at;
    c.last = at;
  }
};

namespace {

// The kind of an order command: the first letter of its first word, upper-cased.
char CommandKind(std::string_view first_word) {
  if (first_word.empty()) return 0;
  const char c = first_word[0];
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char CommandKind(const FieldList& f) {
  return CommandKind(f[1]);
}

// A group number as a GalaxyNG order writes it; any other word names a fleet.
bool IsGroupNumber(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The line, counted from 1, that holds byte AT: CR LF, a lone CR and a lone LF each end one.
int LineOf(std::string_view bytes, std::size_t at) {
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= at || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

// The order is read up to its first Ctrl-Z, as DOS text files are. Commands behind it, before
// an end line, would be neither counted nor seen by the check, yet they stay in the file the
// server reads: the run stops rather than send drones after ships it cannot see. Comments and
// empty lines there are only kept.
void RefuseHiddenCommands(const std::string& name, std::string_view bytes) {
  const std::size_t z = bytes.find('\x1a');
  if (z == std::string_view::npos) return;
  for (std::size_t at = z + 1; at < bytes.size();) {
    std::size_t stop = bytes.find_first_of("\r\n", at);
    if (stop == std::string_view::npos) stop = bytes.size();
    const FieldList f = SplitFields(bytes.substr(at, stop - at));
    if (UpperEquals(f[1], "#END")) return;
    const char c = f[1].empty() ? 0 : f[1][0];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
      throw IoError{name + ": a Ctrl-Z at line " + std::to_string(LineOf(bytes, z)) +
                    " hides the commands after it; nothing written"};
    at = stop + 1;
  }
}

bool MayBeMarked(std::uint8_t kind) {
  return kind == kKindUnvisited || (kind >= kKindDue + 2 && kind <= kKindDue + 9);
}

}  // namespace

void CheckOrder(Program& p) {
  OrderState& o = p.order;
  o.OrderExists = false;
  o.OrderName = OrderNameOrDefault(o.OrderName);
  FileService& files = p.io.files;
  // The default name is the program's own result of an earlier run: it is replaced, not
  // extended, and not read; it only has to be a file that can be replaced.
  // Any spelling of that name in this folder is the same file ("./veltam.ord" too).
  if (files.SamePlace(o.OrderName, kDefaultOrderName)) {
    const FileStatus status = files.Probe(o.OrderName);
    if (status.kind == FileStatus::kNotRegular)
      throw IoError{FileProblem("replace", o.OrderName, status) + "; nothing was written"};
    o.ReplacesResult = status.kind == FileStatus::kOk;
    return;
  }
  // Only a missing file means that there is no order yet. An order that is there but cannot
  // be read is never taken for none: that would replace it by the new section alone.
  FileBytes bytes;
  const FileStatus status = files.LoadFile(o.OrderName, bytes);
  if (status.kind == FileStatus::kMissing) return;
  if (!status)
    throw IoError{FileProblem("read the order", o.OrderName, status) + "; nothing was written"};
  // The order writer copies the order's lines from the file itself, so they keep their own
  // bytes; the text read here has the same lines in CP866. The bytes are kept apart only
  // when they are converted; a CP866 order's text is its bytes (RawBytes stays empty).
  const std::string_view all = bytes.View();
  const std::string_view text = all.substr(0, all.find('\x1a'));
  const Encoding encoding = p.encodings.Requested ? *p.encodings.Requested : DetectEncoding(text);
  o.RawBytes.clear();
  if (encoding != Encoding::kCp866) o.RawBytes = all;
  p.files.OrderFile = DecodePlayerText(std::move(bytes), false, encoding, p.encodings.Order);
  TextReader& order = *p.files.OrderFile;
  p.io.console.WriteLine(Cp866("Типа эта... Щас проверим ваш ордер...") +
                         OriginNote(p.encodings.Order));

  int n = 0;
  FieldList f;
  bool plus = false;
  bool header = false;
  do {
    ++n;
    f = SplitFields(order.ReadLine());
    plus = UpperEquals(f[1], "#ORDER");
    header = plus || UpperEquals(f[1], "#GALAXY");
  } while (!header && !order.AtEnd());
  if (!header) ErrorExit(kMessageNotAnOrder);

  // GalaxyNG takes only "#GALAXY game race password [turn]" orders, also from the players of
  // its Galaxy Plus emulator; the turn is the one the orders are for, the report's next.
  const bool galaxyng = !plus && p.header.GalaxyNG;
  if (!galaxyng && plus != (p.header.Kind == ReportKind::kGalaxyPlus))
    ErrorExit(kMessageOtherVersion);
  // The report's names are kept cut (game 10, race 20 characters); the order's are compared
  // after the same cut.
  if (f[2].substr(0, 10) != p.header.GameName) ErrorExit(kMessageOtherGame);
  if (plus && UpperEquals(f[4], "TURN") && StrToLong(f[5]) != p.header.TurnNumber) {
    ErrorExit(kMessageOtherTurn);
  }
  if (galaxyng && !f[5].empty() && StrToLong(f[5]) != p.header.TurnNumber + 1L)
    ErrorExit(kMessageOtherTurn);
  if (!plus && !galaxyng && f[3].substr(0, 20) != p.header.RaceName) ErrorExit(kMessageOtherRace);
  o.HeaderLine = n;

  // One walk for the later ones too: only the first word of each line is needed to find the
  // end line; the S commands are noted for the order's traffic, and the index of the ships
  // the order commits is taken on the way (its walk may go on past the end line).
  std::string_view first;
  o.SendLines.clear();
  auto index = p.header.GalaxyNG ? nullptr : std::make_shared<OrderCommandIndex>();
  bool indexed = !index;
  std::size_t start = 0;
  for (int i = 0;; ++i) {
    start = order.Position();
    const std::string_view line = order.ReadLine();
    FirstWords(line, &first, 1);
    if (CommandKind(first) == 'S') o.SendLines.push_back({i, start});
    if (!indexed) indexed = index->Take(static_cast<std::size_t>(i), line, order, &first);
    ++n;
    if (UpperEquals(first, "#END") || order.AtEnd()) break;
  }
  o.EndLineStart = start;
  o.SendLinesFrom = ReaderStamp::Of(order);
  const std::size_t after_end = order.Position();
  for (std::size_t i = static_cast<std::size_t>(n - o.HeaderLine); !indexed; ++i)
    indexed = index->Take(i, order.ReadLine(), order);
  if (index) {
    index->taken_from = ReaderStamp::Of(order);
    index->header_line = o.HeaderLine;
    p.order_index = std::move(index);
  }
  order.Seek(after_end);
  if (!UpperEquals(first, "#END"))
    RefuseHiddenCommands(o.OrderName, o.RawBytes.empty() ? order.Bytes() : o.RawBytes);
  o.EndLine = n;
  o.OrderExists = true;
}

void OrderTraffic(Program& p) {
  if (!p.order.OrderExists || !p.files.OrderFile) return;
  Console& console = p.io.console;
  console.Write(Cp866("Типа то же проверяем в приказе"));
  console.Flush();
  TextReader& order = *p.files.OrderFile;
  SkipOrderHeader(order, p.order.HeaderLine);
  const int commands = p.order.EndLine - p.order.HeaderLine - 1;
  // The names do not change while the order is read: they are gathered once, at the first
  // send command.
  std::optional<PlanetNames> names;
  auto number = [&](std::string_view text) {
    if (!names) names.emplace(p);
    return names->PlanetNumber(text);
  };
  const bool galaxyng = p.header.GalaxyNG;
  bool message = false;  // GalaxyNG: inside the text of a message
  // One dot per line, written a few at a time: the same text, without a call per line.
  int dots = 0;
  auto show_dots = [&] {
    if (dots == 0) return;
    console.Write(std::string(static_cast<std::size_t>(dots), '.'));
    console.FlushProgress();
    dots = 0;
  };
  // A Galaxy Plus command other than S sends nothing: the walk goes from S line to S line
  // when the order check noted them in this reader.
  const bool noted = !galaxyng && p.order.SendLinesFrom.Fits(order);
  std::size_t next_send = 0;
  for (int i = 0; i < commands; ++i) {
    std::string_view line;
    if (noted) {
      const auto& sends = p.order.SendLines;
      if (next_send == sends.size() || sends[next_send].first >= commands) {
        dots += commands - i;
        order.Seek(p.order.EndLineStart);
        break;
      }
      dots += sends[next_send].first - i + 1;
      i = sends[next_send].first;
      order.Seek(sends[next_send++].second);
      line = order.ReadLine();
    } else {
      if (++dots == 64) show_dots();
      line = order.ReadLine();
      if (!galaxyng && CommandKind(NthWord(line, 1)) != 'S') continue;
    }
    // The dots up to this line are out before it is looked at (a report it stops on says so
    // after them).
    show_dots();
    if (galaxyng) {
      // The server skips messages and whatever follows a semicolon.
      const FieldList first = SplitFields(line);
      if (!first[1].empty() && first[1][0] == '@') message = !message;
      if (message || (!first[1].empty() && first[1][0] == '@')) continue;
      line = line.substr(0, line.find(';'));
    }
    const FieldList f = SplitFields(line);
    if (CommandKind(f) != 'S') continue;
    const std::int32_t dest = number(f[3]);
    const PlanetRecord* target = p.galaxy.Planet(dest);
    if (target == nullptr || !MayBeMarked(target->PlanetKind)) continue;
    const bool max = UpperEquals(f[2], "MAX");
    long start = -1;
    double speed = 0.0;
    if (galaxyng && !max && !IsGroupNumber(f[2])) {
      // A fleet flies from its groups' planet at the speed of its slowest group.
      if (!NgFleetStart(p, f[2], start, speed)) continue;
    } else {
      const long g = max ? p.traffic.MaxGroupNo : StrToLong(f[2]);
      const FieldList group = SplitFields(GroupLine(p, g));
      start = number(group[10]);
      speed = StrToReal(group[13]);
      if (galaxyng) speed = NgGroupSpeed(p, g, speed);
    }
    // A group whose planet number is outside the table has no place to start from.
    const PlanetRecord* source = p.galaxy.Planet(start);
    if (source == nullptr) continue;
    const double distance = GalaxyDistance(p.galaxy, target->X, target->Y, source->X, source->Y);
    const std::int32_t turns = ArrivalTurns(p.galaxy, distance, speed);
    if (turns <= 9) MarkDue(p, dest, turns);
  }
  show_dots();
}

double GroupSpeedAfterOrder(Program& p, long group_no, double row_speed) {
  if (!p.header.GalaxyNG || !p.order.OrderExists) return row_speed;
  return NgGroupSpeed(p, group_no, row_speed);
}

namespace {

// A negative count sends no ships: it cannot give the group more than it has.
void Commit(std::int64_t& left, std::int32_t count) {
  if (count < 0) return;
  if (count == 0) {
    left = 0;
  } else {
    left -= count;
  }
}

std::int16_t ClampShips(std::int64_t left) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(left, 0, 32767));
}

// The line without its blanks and control bytes is "#END" in any case; no copy is made.
bool EndsCommands(std::string_view line) {
  constexpr std::string_view kEnd = "#END";
  std::size_t k = 0;
  for (char c : line) {
    if (static_cast<unsigned char>(c) <= 32) continue;
    if (k == kEnd.size()) return false;
    const char u = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (u != kEnd[k++]) return false;
  }
  return k == kEnd.size();
}

// G, X, S and K commit ships; a line of any other kind is not split.
bool MayCommit(char kind) {
  return kind == 'G' || kind == 'X' || kind == 'S' || kind == 'K';
}

// The number a group's field must be written as to be asked for: ShipsLeft asks for
// LongToStr of a 32-bit number, so any other spelling is never asked for.
bool AskedAs(std::string_view s, std::int32_t& number) {
  std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  if (i == s.size() || s.size() > i + 10 || (s[i] == '0' && s.size() > i + 1)) return false;
  std::int64_t v = 0;
  for (std::size_t k = i; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    v = v * 10 + (s[k] - '0');
  }
  if (i == 1) v = -v;
  if (v < INT32_MIN || v > INT32_MAX || (i == 1 && v == 0)) return false;
  number = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace

bool OrderCommandIndex::Take(std::size_t n, std::string_view line, const TextReader& order,
                             const std::string_view* first) {
  if (n > 0 && (EndsCommands(line) || order.AtEnd())) {
    end_pos = order.Position();
    return true;
  }
  std::string_view w[4];
  if (first)
    w[0] = *first;
  else
    FirstWords(line, w, 1);
  const char kind = CommandKind(w[0]);
  if (!MayCommit(kind)) return false;
  // Only the group and the count are needed: the words are cut as SplitFields cuts them.
  FirstWords(line, w, 4);
  const std::int32_t count = StrToLong(w[kind == 'K' ? 2 : 3]);
  std::int32_t group = 0;
  if (UpperEquals(w[1], "MAX")) {
    max_alias.push_back({n, count, -1});
  } else if (AskedAs(w[1], group)) {
    Add(group, n, count);
  }
  return false;
}

std::int16_t ShipsLeft(Program& p, long group_no, long ships) {
  // A GalaxyNG order is counted as that server carries it out.
  if (p.header.GalaxyNG) return NgShipsLeft(p, group_no, ships);
  std::int64_t left = ships;
  if (!p.files.OrderFile) return ClampShips(left);
  TextReader& order = *p.files.OrderFile;
  if (!p.order_index) p.order_index = std::make_shared<OrderCommandIndex>();
  OrderCommandIndex& x = *p.order_index;
  if (!x.taken_from.Fits(order) || x.header_line != p.order.HeaderLine) {
    x = OrderCommandIndex{};
    SkipOrderHeader(order, p.order.HeaderLine);
    for (std::size_t n = 0; !x.Take(n, order.ReadLine(), order); ++n) {
    }
    x.taken_from = ReaderStamp::Of(order);
    x.header_line = p.order.HeaderLine;
  }

  const OrderCommandIndex::Chain* chain = x.Find(static_cast<std::int32_t>(group_no));
  int own = chain ? chain->first : -1;
  static const std::vector<OrderCommandIndex::Command> kNone;
  const auto& alias = group_no == p.traffic.MaxGroupNo ? x.max_alias : kNone;
  // The commands of both lists in the order's line order.
  std::size_t j = 0;
  while (own >= 0 || j < alias.size()) {
    const OrderCommandIndex::Command* c =
        own >= 0 ? &x.commands[static_cast<std::size_t>(own)] : nullptr;
    if (j == alias.size() || (c && c->line < alias[j].line)) {
      Commit(left, c->count);
      own = c->next;
    } else {
      Commit(left, alias[j++].count);
    }
  }
  order.Seek(x.end_pos);
  return ClampShips(left);
}
