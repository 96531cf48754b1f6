// Whole-program random runs: the built program in script mode on generated reports, driven
// by random key and click sequences biased toward the keys of each screen, about half of
// them with --plan best. After every run the program must have ended on a handled path
// (exit 0, or 3 when the script ran out), without a sanitizer report, leaving the order
// either as it was or as the old commands plus one well-formed new section (a new order:
// absent, or the earlier result under the default name, or one complete new section), and
// no other file behind.
//
//   random_runs --exe PROGRAM --gen GENERATOR [--runs N] [--seed S] [--jobs J] [--work DIR]

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/campaign.h"
#include "support/disk.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

using Options = CampaignOptions;

// Lines the DOS way: LF, CR LF or a lone CR end a line; Ctrl-Z ends the file.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t end = bytes.find('\x1a');
  if (end == std::string::npos) end = bytes.size();
  std::size_t i = 0;
  while (i < end) {
    std::size_t j = i;
    while (j < end && bytes[j] != '\n' && bytes[j] != '\r') ++j;
    lines.push_back(bytes.substr(i, std::min<std::size_t>(j - i, 255)));
    if (j < end && bytes[j] == '\r' && j + 1 < end && bytes[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return lines;
}

// The line end of the last of the first COUNT lines that has one: the end the program's own
// lines take in an order extended, whose first COUNT lines are copied; CR LF when none has.
std::string LineEndOfFirst(const std::string& bytes, std::size_t count) {
  std::string found = "\r\n";
  std::size_t end = bytes.find('\x1a');
  if (end == std::string::npos) end = bytes.size();
  std::size_t i = 0;
  for (std::size_t n = 0; i < end && n < count; ++n) {
    std::size_t j = i;
    while (j < end && bytes[j] != '\n' && bytes[j] != '\r') ++j;
    if (j == end) break;
    const std::size_t ending = bytes[j] == '\r' && j + 1 < end && bytes[j + 1] == '\n' ? 2 : 1;
    found = bytes.substr(j, ending);
    i = j + ending;
  }
  return found;
}

bool IsEndMarker(const std::string& line) {
  if (line.size() < 4) return false;
  std::string head = line.substr(0, 4);
  for (char& c : head)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return head == "#END";
}

bool IsSend(const std::string& line) {
  // "S <group> #<planet> 1"
  std::istringstream in(line);
  std::string s, g, p, n, extra;
  in >> s >> g >> p >> n;
  if (s != "S" || n != "1" || (in >> extra)) return false;
  if (g.empty() || g.find_first_not_of("0123456789") != std::string::npos) return false;
  if (p.size() < 2 || p[0] != '#' || p.find_first_not_of("0123456789", 1) != std::string::npos)
    return false;
  return line == s + " " + g + " " + p + " 1";
}

std::string Heading(int t, bool several) {
  std::string ships = several ? "#Ships to come in " : "#To come in ";
  return t == 1 ? ships + "one turn..." : ships + std::to_string(t) + " turns...";
}

// The new section from line FROM on: title, headings for 1..t with send commands, "#end".
std::string CheckSection(const std::vector<std::string>& lines, std::size_t from,
                         const std::string& title) {
  if (from >= lines.size()) return "no new section";
  if (lines[from] != title) return "section title is \"" + lines[from] + "\"";
  std::size_t i = from + 1;
  int t = 0;
  bool several = false;
  while (i < lines.size() && lines[i] != "#end") {
    if (IsSend(lines[i])) {
      if (t == 0) return "send command before the first heading";
    } else if (t == 0 && (lines[i] == Heading(1, false) || lines[i] == Heading(1, true))) {
      several = lines[i] == Heading(1, true);
      t = 1;
    } else if (lines[i] == Heading(t + 1, several)) {
      ++t;
    } else {
      return "unexpected line \"" + lines[i] + "\"";
    }
    ++i;
  }
  if (i == lines.size()) return "no #end";
  if (t < 1 || t > 9) return "bad number of passes";
  if (i + 1 != lines.size()) return "lines after #end";
  return "";
}

struct Game {
  std::string report, order;  // file names in the shared input folder
};

const char* kKeys[] = {
    // the browser
    "key C", "key D", "key d", "key U", "key R", "key Esc", "key [",
    // the main menu
    "key p", "key e", "key l", "key j", "key з", "key у", "key д", "key о", "key P", "key 1",
    "key 2", "key 3", "key 5", "key 0", "key Space", "key Delete",
    // the sort dialog
    "key c", "key h", "key Enter",
    // fields and questions
    "key 1", "key 2", "key 7", "key 9", "text 12", "text 3.5", "key Backspace", "key Enter",
    "key Enter", "key y", "key Y", "key n", "key N", "key y", "key y",
    // anything else
    "key F1", "key Left", "key z", "key Tab", "shift down", "shift up"};

std::string RandomScript(std::mt19937& rng) {
  static const int kButtonsY[] = {81,  85,  95,  120, 135, 140, 145, 160, 165, 170,
                                  185, 110, 360, 380, 400, 420, 440, 430, 89,  90};
  std::uniform_int_distribution<int> length(1, 90);
  std::uniform_int_distribution<int> pick(0, 99);
  std::uniform_int_distribution<std::size_t> key(0, sizeof kKeys / sizeof kKeys[0] - 1);
  std::uniform_int_distribution<std::size_t> button(0, sizeof kButtonsY / sizeof kButtonsY[0] - 1);
  std::uniform_int_distribution<int> coord(0, 639);
  std::ostringstream s;
  int n = length(rng);
  for (int i = 0; i < n; ++i) {
    int r = pick(rng);
    if (r < 72) {
      s << kKeys[key(rng)] << "\n";
    } else if (r < 90) {
      s << "click " << 470 + coord(rng) % 150 << " " << kButtonsY[button(rng)] << "\n";
    } else if (r < 96) {
      s << "click " << coord(rng) % 451 << " " << coord(rng) % 451 << "\n";
    } else {
      s << "click " << coord(rng) << " " << coord(rng) % 480 << "\n";
    }
  }
  return s.str();
}

// A script that follows a plausible turn with noise in between: browse and choose, the
// menu, the send with its fields and questions, the result screen.
std::string GuidedScript(std::mt19937& rng) {
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
  auto noise = [&](int most) {
    std::string s = RandomScript(rng);
    std::istringstream in(s);
    std::string line, out;
    int n = static_cast<int>(rng() % (most + 1));
    for (int i = 0; i < n && std::getline(in, line); ++i) out += line + "\n";
    return out;
  };
  auto browse = [&] {
    std::string s = noise(4);
    int picks = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < picks; ++i) {
      if (chance(40)) s += "key C\n";
      if (chance(20)) s += "key R\nkey Backspace\nkey 3\nkey Enter\n";
      if (chance(10)) s += "key U\nkey Esc\ntext " + std::to_string(rng() % 20) + "\nkey Enter\n";
      s += chance(90) ? "key D\n" : "click 540 160\n";
      // The choice by number asks for the ships and whether to add another.
      if (chance(30)) s += "key Enter\nkey n\n";
    }
    s += chance(85) ? "key Esc\n" : "click 540 185\n";
    return s;
  };
  std::string s = browse();
  s += noise(3);
  if (chance(20)) s += "key l\n" + browse();
  if (chance(15)) s += "key 1\nkey e\n";
  s += chance(85) ? "key p\n" : "click 540 80\n";
  static const char* turns[] = {"key Enter\n", "key Backspace\nkey 1\nkey Enter\n",
                                "key Backspace\nkey 9\nkey Enter\n", "key 5\nkey Enter\n",
                                "key Backspace\nkey 4\nkey Enter\n"};
  s += turns[rng() % 5];
  static const char* sorts[] = {"key c\n", "key h\n", "key j\n", "key Enter\n", "click 540 145\n"};
  s += sorts[rng() % 5];
  if (chance(50)) s += "key Backspace\nkey 2\n";
  s += "key Enter\n";
  int answers = static_cast<int>(rng() % 25);
  for (int i = 0; i < answers; ++i) s += chance(60) ? "key y\n" : "key n\n";
  s += noise(2);
  if (chance(90)) s += "key Esc\n";
  return s;
}

// One run; returns an empty string when all is well, else what went wrong.
std::atomic<long> g_written{0}, g_script_ended{0}, g_other_end{0};

std::string OneRun(const Options& o, const fs::path& inputs, const Game& game, int order_mode,
                   const fs::path& dir, std::mt19937& rng) {
  RemoveTree(dir.string());
  fs::create_directories(dir);
  fs::copy_file(inputs / game.report, dir / "r.rep");
  std::vector<std::string> args = {"--script", "run.script"};
  std::string order_name, old_order;
  bool existing = false;
  switch (order_mode) {
    case 0:  // an existing order of the same game
      order_name = "o.ord";
      old_order = ReadDiskFile((inputs / game.order).string());
      WriteDiskFile((dir / order_name).string(), old_order);
      existing = true;
      break;
    case 1:  // no order: the default name, not there yet
      order_name = "veltam.ord";
      break;
    case 2:  // a named order that does not exist yet
      order_name = "new.ord";
      break;
    case 3:  // the default name, where the result of an earlier run is
      order_name = "veltam.ord";
      old_order = "#This order was created with VELTAMIR(tm). Happy conquering!\r\n#end\r\n";
      WriteDiskFile((dir / order_name).string(), old_order);
      break;
  }
  std::string script = rng() % 100 < 70 ? GuidedScript(rng) : RandomScript(rng);
  WriteDiskFile((dir / "run.script").string(), script);
  // About half the runs send by the best plan; chosen by the script, not by a draw, so that
  // a seed still gives the scripts it always gave.
  if (script.size() % 2 == 1) args.insert(args.begin(), {"--plan", "best"});
  args.push_back("r.rep");
  if (order_mode != 1 && order_mode != 3) args.push_back(order_name);
  RunResult res = RunExecutable(o.exe, args, dir.string(), 300);
  if (res.exit_code == 3)
    ++g_script_ended;
  else if (res.out.find("ордер в филе") != std::string::npos)
    ++g_written;
  else
    ++g_other_end;
  std::string what;
  if (res.exit_code != 0 && res.exit_code != 3)
    what = "exit code " + std::to_string(res.exit_code);
  else if (res.err.find("Sanitizer") != std::string::npos ||
           res.err.find("runtime error") != std::string::npos)
    what = "sanitizer report";
  else if (fs::exists(dir / "$tmp$.ord"))
    what = "temporary order left behind";
  else if (std::distance(fs::directory_iterator(dir), fs::directory_iterator()) >
           (fs::exists(dir / order_name) ? 3 : 2))
    what = "a file left behind besides the report, the script and the order";
  else if (existing) {
    std::string now = ReadDiskFile((dir / order_name).string());
    if (now != old_order) {
      std::vector<std::string> old_lines = Lines(old_order), new_lines = Lines(now);
      std::size_t keep = 0;
      while (keep < old_lines.size() && !IsEndMarker(old_lines[keep])) ++keep;
      bool prefix_ok = new_lines.size() > keep + 1;
      for (std::size_t i = 0; prefix_ok && i < keep; ++i) prefix_ok = new_lines[i] == old_lines[i];
      if (!prefix_ok || new_lines[keep] != "")
        what = "old commands not kept";
      else if (!now.ends_with("#end" + LineEndOfFirst(old_order, keep)))
        what = "order does not end with the line end of the old lines";
      else
        what = CheckSection(new_lines, keep + 1,
                            "#The following section by VELTAMIR(tm). Happy conquering!");
    }
  } else if (fs::exists(dir / order_name) &&
             ReadDiskFile((dir / order_name).string()) != old_order) {
    // A new order: there only once it is complete, whether the script then ran out on the
    // result screen or not.
    std::vector<std::string> lines = Lines(ReadDiskFile((dir / order_name).string()));
    what = CheckSection(lines, 0, "#This order was created with VELTAMIR(tm). Happy conquering!");
  }
  if (!what.empty()) {
    fs::path keep = dir.string() + "-FAILED";
    fs::remove_all(keep);
    fs::create_directories(keep);
    WriteDiskFile((keep / "run.script").string(), script);
    WriteDiskFile((keep / "stdout").string(), res.out);
    WriteDiskFile((keep / "stderr").string(), res.err);
    fs::copy_file(inputs / game.report, keep / "r.rep");
    if (existing) WriteDiskFile((keep / "old.ord").string(), old_order);
    if (fs::exists(dir / order_name)) fs::copy_file(dir / order_name, keep / "result.ord");
    what += " (kept in " + keep.string() + ", order " + order_name + ")";
  }
  return what;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseCampaignOptions(argc, argv, "random-runs",
                            "random_runs --exe P --gen G [--runs N] [--seed S] [--jobs J] "
                            "[--work D]",
                            o))
    return 2;
  if (o.exe.empty() || o.gen.empty()) {
    std::fprintf(stderr, "random_runs: --exe and --gen are needed\n");
    return 2;
  }
  if (o.jobs <= 0) o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  fs::path inputs = fs::path(o.work) / "inputs";
  fs::create_directories(inputs);

  // A few generated games: small and larger, planets from 0, Cyrillic names, many flights.
  const std::vector<std::vector<std::string>> kinds = {
      {"--seed", "1", "--planets", "60", "--groups", "15"},
      {"--seed", "2", "--planets", "300", "--own", "12", "--groups", "80", "--cyrillic"},
      {"--seed", "3", "--planets", "120", "--zero", "--crlf", "--drive", "1.0"},
      {"--seed", "4", "--planets", "200", "--flights", "60", "--groups", "90", "--order-lines",
       "40"},
      {"--seed", "5", "--size", "50", "--planets", "40", "--own", "2", "--groups", "8"},
  };
  std::vector<Game> games;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    Game g{"g" + std::to_string(k) + ".rep", "g" + std::to_string(k) + ".ord"};
    std::vector<std::string> args = kinds[k];
    args.insert(args.end(),
                {"--out", (inputs / g.report).string(), "--order", (inputs / g.order).string()});
    RunResult r = RunExecutable(fs::absolute(o.gen).string(), args, o.work, 120);
    if (r.exit_code != 0) {
      std::fprintf(stderr, "random_runs: the generator failed: %s\n", r.err.c_str());
      return 1;
    }
    games.push_back(g);
  }

  std::atomic<long> next{0}, failures{0}, ended_by_script{0}, normal{0};
  std::mutex print;
  std::vector<std::thread> workers;
  for (int w = 0; w < o.jobs; ++w) {
    workers.emplace_back([&, w] {
      fs::path dir = fs::path(o.work) / ("w" + std::to_string(w));
      for (long i; (i = next++) < o.runs;) {
        std::mt19937 rng(o.seed * 1000003u + static_cast<unsigned>(i));
        const Game& g = games[rng() % games.size()];
        int order_mode = static_cast<int>(rng() % 4);
        std::string what = OneRun(o, inputs, g, order_mode, dir / std::to_string(i % 4), rng);
        if (!what.empty()) {
          ++failures;
          std::lock_guard<std::mutex> lock(print);
          std::fprintf(stderr, "run %ld (seed %u): %s\n", i, o.seed, what.c_str());
        }
      }
    });
  }
  for (auto& t : workers) t.join();
  (void)ended_by_script;
  (void)normal;
  std::printf(
      "random runs: %ld (orders written %ld, script ran out %ld, other handled ends %ld), "
      "failures: %ld (seed %u, work %s)\n",
      o.runs, g_written.load(), g_script_ended.load(), g_other_end.load(), failures.load(), o.seed,
      o.work.c_str());
  if (failures == 0) fs::remove_all(o.work);
  return failures == 0 ? 0 : 1;
}
