// Peak memory of the program on hostile e-mail reports, each near the 64 MB a file may
// have, against the bound of twice the file and 16 MB: a header of millions of lines,
// millions of empty parts before the report, a Content-Type folded over the whole file,
// nesting a million deep, millions of empty lines 32 multiparts deep, and a large report's
// body 32 multiparts deep in base64, in quoted-printable and as it is. Each case is one run
// of `veltamir --script EMPTY mail.rep mail.ord`: the first four are refused (exit code 1),
// the empty lines read as no report (exit code 0), the bodies as the report (exit code 3 at
// the first key read). Prints the file, the peak, the bound, the time and the exit code of
// each; exits 1 when a peak passes its bound or a run does not end by itself.
//
//   ninja -C build-rel veltamir veltamir_genreport mail_memory_bench &&
//   build-rel/tools/mail_memory_bench
//
// The program is found beside the tools folder or named by VELTAMIR_EXE; the report
// (about 40 MB, made by veltamir_genreport) and the mails are written to a temporary folder
// that is removed at the end.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFileLimit = std::size_t{63} << 20;  // just under the 64 MB limit

std::string Base64(const std::string& bytes) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve(bytes.size() / 3 * 4 * 78 / 76 + 8);
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned bits = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) bits |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) bits |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[bits >> 18 & 63];
    out += kAlphabet[bits >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[bits >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[bits & 63] : '=';
    if ((column += 4) == 76) {
      out += '\n';
      column = 0;
    }
  }
  return out + "\n";
}

std::string QuotedPrintable(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  std::size_t column = 0;
  for (unsigned char c : bytes) {
    if (c == '\n') {
      out += '\n';
      column = 0;
      continue;
    }
    if (column >= 73) {
      out += "=\n";
      column = 0;
    }
    char piece[4];
    std::snprintf(piece, sizeof piece, c >= 0x80 || c == '=' ? "=%02X" : "%c", c);
    out += piece;
    column += c >= 0x80 || c == '=' ? 3 : 1;
  }
  return out;
}

// A mail of HEAD, then PIECE made by the counter as often as the file has room for it
// beside TAIL; the number of pieces in COUNT.
std::string Filled(const std::string& head, const std::function<std::string(std::size_t)>& piece,
                   const std::string& tail, std::size_t& count) {
  std::string mail = head;
  for (count = 0;; ++count) {
    const std::string p = piece(count);
    if (mail.size() + p.size() + tail.size() > kFileLimit) break;
    mail += p;
  }
  return mail + tail;
}

std::string Nested(int depth, const std::string& inner) {
  std::string mail = "From: server\nContent-Type: multipart/mixed; boundary=b0\n\n";
  for (int i = 1; i < depth; ++i)
    mail += "--b" + std::to_string(i - 1) + "\nContent-Type: multipart/mixed; boundary=b" +
            std::to_string(i) + "\n\n";
  return mail + "--b" + std::to_string(depth - 1) + "\n" + inner;
}

// Writes MAIL into the bench folder as a case of its own, named in cases.txt, and lets it
// go.
void Add(const std::string& what, std::string& mail) {
  static int count = 0;
  const std::string file = "mail" + std::to_string(count++) + ".rep";
  std::ofstream(BenchDir() / file, std::ios::binary) << mail;
  std::ofstream(BenchDir() / "cases.txt", std::ios::app) << file << '\t' << what << '\n';
  mail.clear();
  mail.shrink_to_fit();
}

// Writes every case.
bool WriteCases() {
  // A report that base64 brings to just under the file limit.
  const std::string made = (BenchDir() / "big.rep").string();
  const std::string command = "'" + GeneratorPath() + "' --out '" + made +
                              "' --size 1000 --planets 30000 --own 300 --races 60 --wars 10"
                              " --groups 60000 --flights 2000 --foreign-groups 600000 --cyrillic";
  if (std::system(command.c_str()) != 0) return false;
  std::string report(fs::file_size(made), '\0');
  std::ifstream(made, std::ios::binary)
      .read(report.data(), static_cast<std::streamsize>(report.size()));
  fs::remove(made);
  const std::string small = report.substr(0, 4000);
  const std::string text = "Content-Type: text/plain; charset=ibm866\n";
  std::size_t n = 0;
  std::string mail = Filled(
      "From: server\n", [](std::size_t) { return std::string("X: 1\n"); }, "\n" + small, n);
  Add(std::to_string(n / 1000) + " K header lines", mail);
  mail = Filled(
      "From: server\nContent-Type: multipart/mixed; boundary=b\n\n",
      [](std::size_t) { return std::string("--b\nContent-Type: x/y\n\n\n"); },
      "--b\n" + text + "\n" + small, n);
  Add(std::to_string(n / 1000) + " K empty parts before the report", mail);
  mail = Filled(
      "From: server\nContent-Type: text/plain;", [](std::size_t) { return std::string("\n x"); },
      "\n\n" + small, n);
  Add("a Content-Type folded over " + std::to_string(n / 1000) + " K lines", mail);
  mail = Filled(
      "From: server\nContent-Type: multipart/mixed; boundary=b0\n\n",
      [](std::size_t i) {
        return "--b" + std::to_string(i) + "\nContent-Type: multipart/mixed; boundary=b" +
               std::to_string(i + 1) + "\n\n";
      },
      text + "\n" + small, n);
  Add(std::to_string(n / 1000) + " K multiparts nested", mail);
  mail = Nested(32, text + "\n");
  n = kFileLimit - mail.size();
  mail.append(n, '\n');
  Add(std::to_string(n >> 20) + " M empty lines, 32 multiparts deep", mail);
  mail = Nested(32, text + "Content-Transfer-Encoding: base64\n\n" + Base64(report));
  Add("base64 of " + std::to_string(report.size() >> 20) + " MB, 32 multiparts deep", mail);
  std::string quoted = QuotedPrintable(report);
  if (quoted.size() > kFileLimit - 200) quoted.resize(kFileLimit - 200);
  mail = "From: server\n" + text + "Content-Transfer-Encoding: quoted-printable\n\n" + quoted;
  quoted.clear();
  quoted.shrink_to_fit();
  Add("quoted-printable of the same", mail);
  mail = "From: server\n" + text + "\n" + report;
  Add("the same in 8 bits", mail);
  return true;
}

// Runs the program on every case of cases.txt.
bool RunCases() {
  std::ofstream(BenchDir() / "empty.txt").flush();
  const std::string exe = ToolPath("VELTAMIR_EXE", "../veltamir");
  std::printf("%-44s %8s %8s %9s %6s %5s\n", "mail", "file MB", "peak MB", "bound MB", "s", "exit");
  bool within = true;
  std::ifstream list(BenchDir() / "cases.txt");
  std::string file, what;
  while (std::getline(list, file, '\t') && std::getline(list, what)) {
    const double file_mb = static_cast<double>(fs::file_size(BenchDir() / file)) / (1 << 20);
    fs::remove(BenchDir() / "mail.ord");
    const Run r = Start({exe, "--script", "empty.txt", file, "mail.ord"});
    const double bound = 2 * file_mb + 16;
    within = within && r.peak_mb <= bound && r.code >= 0;
    std::printf("%-44s %8.1f %8.1f %9.1f %6.2f %5d%s\n", what.c_str(), file_mb, r.peak_mb, bound,
                r.seconds, r.code, r.peak_mb <= bound ? "" : "  OVER THE BOUND");
  }
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--run") return RunCases() ? 0 : 1;
  if (!WriteCases()) {
    std::fprintf(stderr, "the report generator failed\n");
    return 1;
  }
  // The runs start from this program made anew, small (the peak of a child counts what it
  // was forked from); its process id, and so its bench folder, stays.
  char run[] = "--run";
  char* again[] = {argv[0], run, nullptr};
  execv("/proc/self/exe", again);
  std::fprintf(stderr, "cannot start the runs\n");
  return 1;
}
