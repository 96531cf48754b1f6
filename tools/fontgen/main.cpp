// Build-time tool: turns the Debian font files into C++ tables, so the program reads no font
// file at run time.
//
//   veltamir_fontgen BITMAP.psf LATIN.jhf CYRILLIC_COMPLEX.jhf CYRILLIC_FULL.jhf OUT.cpp
//
// The bitmap font is a PSF1 console font in CP866 order (checked against its Unicode table when
// it has one). The stroked font takes Latin from the first Hershey file, the Cyrillic letters
// А..Щ and а..щ from the second (Cyrillic complex) and the letters that file lacks from the third,
// which holds a full alphabet in a phonetic order; э, Ё and ё are made from neighbouring letters.
// Every other CP866 code (pseudographics, signs) is traced from its 8 x 8 glyph.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/encoding/cp866_table.h"
#include "platform/raster/font_data.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "veltamir_fontgen: %s\n", message.c_str());
  std::exit(1);
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) Fail("cannot open " + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The Unicode code point of a CP866 byte.
std::uint32_t UnicodeOf(unsigned char c) {
  return c < 128 ? c : kCp866Upper[c - 128];
}

struct Bitmap {
  unsigned char rows[256][8];
};

Bitmap ReadPsf(const std::string& name) {
  std::string d = ReadFile(name);
  if (d.size() < 4 || static_cast<unsigned char>(d[0]) != 0x36 ||
      static_cast<unsigned char>(d[1]) != 0x04)
    Fail(name + " is not a PSF1 font");
  int mode = static_cast<unsigned char>(d[2]);
  int height = static_cast<unsigned char>(d[3]);
  int count = (mode & 1) ? 512 : 256;
  if (height != 8) Fail(name + " is not an 8 x 8 font");
  std::size_t table = 4 + static_cast<std::size_t>(count) * 8;
  if (d.size() < table) Fail(name + " is cut short");
  Bitmap b{};
  for (int c = 0; c < 256; ++c)
    for (int r = 0; r < 8; ++r) b.rows[c][r] = static_cast<unsigned char>(d[4 + c * 8 + r]);
  if (mode & 2) {  // Unicode table: per glyph, 16-bit code points ending with 0xFFFF
    std::vector<std::vector<std::uint32_t>> map(count);
    int glyph = 0;
    for (std::size_t i = table; i + 1 < d.size() && glyph < count; i += 2) {
      std::uint32_t v = static_cast<unsigned char>(d[i]) | static_cast<unsigned char>(d[i + 1])
                                                               << 8;
      if (v == 0xFFFF)
        ++glyph;
      else if (v != 0xFFFE)
        map[glyph].push_back(v);
    }
    for (int c = 32; c < 256; ++c) {
      if (c == 127) continue;
      std::uint32_t u = UnicodeOf(static_cast<unsigned char>(c));
      if (std::find(map[c].begin(), map[c].end(), u) == map[c].end())
        Fail(name + ": glyph " + std::to_string(c) + " is not CP866 code " + std::to_string(c));
    }
  }
  return b;
}

// A stroked glyph in Hershey units: x to the right of the glyph's centre, y down from the
// middle of the capitals' height (baseline at 9, capitals' top at -12).
struct Point {
  int x, y;
};
struct Glyph {
  int left = 0, right = 0;
  std::vector<std::vector<Point>> strokes;
};

// A Hershey .jhf file: one glyph per record, records for ASCII 32..127 in order. A record may
// continue on following lines.
std::vector<Glyph> ReadJhf(const std::string& name) {
  std::string d = ReadFile(name);
  std::vector<std::string> lines;
  std::istringstream in(d);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<Glyph> glyphs;
  for (std::size_t i = 0; i < lines.size();) {
    std::string rec = lines[i++];
    if (rec.empty()) continue;
    if (rec.size() < 10) Fail(name + ": short record");
    int pairs = std::atoi(rec.substr(5, 3).c_str());
    while (static_cast<int>(rec.size()) - 8 < 2 * pairs && i < lines.size()) rec += lines[i++];
    std::string body = rec.substr(8);
    if (static_cast<int>(body.size()) < 2 * pairs || pairs < 1) Fail(name + ": bad record");
    Glyph g;
    g.left = body[0] - 'R';
    g.right = body[1] - 'R';
    std::vector<Point> s;
    for (int k = 1; k < pairs; ++k) {
      char a = body[2 * k], b = body[2 * k + 1];
      if (a == ' ' && b == 'R') {
        if (!s.empty()) g.strokes.push_back(s);
        s.clear();
      } else {
        s.push_back({a - 'R', b - 'R'});
      }
    }
    if (!s.empty()) g.strokes.push_back(s);
    // Some records (the triplex J) carry no width; such a glyph gets its drawn width and a
    // margin like its neighbours'.
    if (g.right <= g.left && !g.strokes.empty()) {
      int lo = 1000, hi = -1000;
      for (const auto& t : g.strokes)
        for (Point p : t) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
      g.left = lo - 3;
      g.right = hi + 3;
    }
    glyphs.push_back(g);
  }
  if (glyphs.size() != 96) Fail(name + ": expected 96 glyphs");
  return glyphs;
}

Glyph Mirrored(const Glyph& g) {
  Glyph m;
  m.left = -g.right;
  m.right = -g.left;
  for (const auto& s : g.strokes) {
    std::vector<Point> t;
    for (Point p : s) t.push_back({-p.x, p.y});
    m.strokes.push_back(t);
  }
  return m;
}

// Two small dots over a letter (for Ё and ё), in the style of the Hershey period.
void AddDiaeresis(Glyph& g, int y) {
  for (int cx : {-4, 4}) {
    g.strokes.push_back({{cx, y - 1}, {cx - 1, y}, {cx, y + 1}, {cx + 1, y}, {cx, y - 1}});
    g.strokes.push_back({{cx, y}, {cx, y}});
  }
}

// A glyph traced from the 8 x 8 bitmap: each set pixel becomes a block 2 units wide and 3
// tall, drawn as horizontal strokes, so box-drawing pieces still meet their neighbours.
Glyph Traced(const unsigned char rows[8]) {
  Glyph g;
  g.left = -8;
  g.right = 8;
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8;) {
      if (!(rows[r] & (0x80 >> c))) {
        ++c;
        continue;
      }
      int e = c;
      while (e + 1 < 8 && (rows[r] & (0x80 >> (e + 1)))) ++e;
      for (int dy = 0; dy < 3; ++dy) {
        int y = -14 + 3 * r + dy;
        g.strokes.push_back({{-8 + 2 * c, y}, {-8 + 2 * e + 1, y}});
      }
      c = e + 1;
    }
  }
  return g;
}

std::vector<Glyph> BuildStroked(const Bitmap& bitmap, const std::vector<Glyph>& latin,
                                const std::vector<Glyph>& complex, const std::vector<Glyph>& full) {
  std::vector<Glyph> out(256);
  const Glyph& space = latin[0];
  for (int c = 0; c < 256; ++c) out[c] = Traced(bitmap.rows[c]);
  for (int c = 0; c < 32; ++c) out[c] = Glyph{space.left, space.right, {}};
  for (int c = 32; c < 127; ++c) out[c] = latin[c - 32];
  // The Latin file has an arrow where ASCII has a caret.
  out['^'] = Glyph{-8, 8, {{{-6, -5}, {0, -12}, {6, -5}}, {{-5, -5}, {0, -11}, {5, -5}}}};
  out[255] = Glyph{space.left, space.right, {}};  // no-break space

  // Positions in the full Cyrillic file of the letters the complex file lacks.
  struct Extra {
    std::uint32_t unicode;
    char position;
  };
  const Extra extras[] = {{0x042A, ']'}, {0x042B, '$'}, {0x042C, '_'}, {0x042D, 'C'},
                          {0x042E, 'U'}, {0x042F, '^'}, {0x044A, '|'}, {0x044B, '&'},
                          {0x044C, '~'}, {0x044E, 'u'}, {0x044F, '}'}};
  for (int c = 128; c < 256; ++c) {
    std::uint32_t u = UnicodeOf(static_cast<unsigned char>(c));
    if (u >= 0x0410 && u <= 0x0429) out[c] = complex['A' + (u - 0x0410) - 32];
    if (u >= 0x0430 && u <= 0x0449) out[c] = complex['a' + (u - 0x0430) - 32];
    for (const Extra& e : extras)
      if (u == e.unicode) out[c] = full[e.position - 32];
    if (u == 0x044D) {  // э: a mirrored с with its bar
      out[c] = Mirrored(complex['a' + (0x0441 - 0x0430) - 32]);
      out[c].strokes.push_back({{-2, 2}, {6, 2}});
    }
    if (u == 0x0401) {  // Ё
      out[c] = complex['A' + 5 - 32];
      AddDiaeresis(out[c], -15);
    }
    if (u == 0x0451) {  // ё
      out[c] = complex['a' + 5 - 32];
      AddDiaeresis(out[c], -8);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6)
    Fail("usage: veltamir_fontgen BITMAP.psf LATIN.jhf CYR_COMPLEX.jhf CYR.jhf OUT.cpp");
  Bitmap bitmap = ReadPsf(argv[1]);
  std::vector<Glyph> stroked =
      BuildStroked(bitmap, ReadJhf(argv[2]), ReadJhf(argv[3]), ReadJhf(argv[4]));

  std::ostringstream o;
  o << "// Generated by veltamir_fontgen from the Debian font files; do not edit.\n"
       "#include \"platform/raster/font_data.h\"\n\n"
       "const std::uint8_t kBitmapFont[256][8] = {\n";
  for (int c = 0; c < 256; ++c) {
    o << "    {";
    for (int r = 0; r < 8; ++r) o << (r ? ", " : "") << static_cast<int>(bitmap.rows[c][r]);
    o << "},\n";
  }
  o << "};\n\nconst StrokePoint kStrokePoints[] = {\n";
  std::vector<int> first(256), count(256);
  int n = 0;
  for (int c = 0; c < 256; ++c) {
    first[c] = n;
    o << "    // " << c << "\n";
    for (const auto& s : stroked[c].strokes) {
      o << "    {" << kPenUp << ", 0},";
      ++n;
      for (Point p : s) {
        if (p.x < -100 || p.x > 100 || p.y < -100 || p.y > 100) Fail("glyph out of range");
        o << " {" << p.x << ", " << p.y << "},";
        ++n;
      }
      o << "\n";
    }
    count[c] = n - first[c];
  }
  o << "    {" << kPenUp << ", 0}};\n\nconst StrokeGlyph kStrokeGlyphs[256] = {\n";
  for (int c = 0; c < 256; ++c)
    o << "    {" << stroked[c].left << ", " << stroked[c].right << ", " << first[c] << ", "
      << count[c] << "},\n";
  o << "};\n";

  std::string tmp = std::string(argv[5]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out << o.str();
    if (!out.flush()) Fail("cannot write " + tmp);
  }
  // Windows renames nothing onto an existing file; the build makes the output again when
  // this step fails halfway.
  std::remove(argv[5]);
  if (std::rename(tmp.c_str(), argv[5]) != 0) Fail(std::string("cannot write ") + argv[5]);
  return 0;
}
