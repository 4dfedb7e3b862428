// Switch fields of sweeps (hands turning about a point) and of patterns (blinds, checkers,
// random dissolves, combs, block orders).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/filters/FxKit.h"

namespace filters::fx {

namespace {

constexpr double kSweepPi = std::numbers::pi;

// Calls at(x, y) with each pixel's column and row and stores what it gives, row by row.
template <typename At>
void fillPattern(int w, int h, float* out, At at) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *out++ = float(at(x, y));
}

// fmod keeps the sign of its argument, so a turn is added and the result folded again to land in 0
// up to 2π: -π/2 becomes 3π/2.
double wrapTurn(double a) { return std::fmod(std::fmod(a, 2 * kSweepPi) + 2 * kSweepPi, 2 * kSweepPi); }

// The angle of a pixel about the middle (y down, so growing angles turn clockwise on screen),
// measured from the start side: 0 top, 1 right, 2 bottom, 3 left.
double angleFrom(int start, int x, int y, int w, int h) {
  const double a = std::atan2(y + 0.5 - h / 2.0, x + 0.5 - w / 2.0);
  // The result is not wrapped, so callers pass it through wrapTurn. A pixel straight to the right
  // has a = 0, which from start 0 gives π/2, a quarter turn.
  return a - (-kSweepPi / 2 + start * kSweepPi / 2);
}

}  // namespace

FieldMaker clockField(int start, bool clockwise) {
  return [start, clockwise](int w, int h, float* out) {
    fillPattern(w, h, out, [&](int x, int y) {
      const double a = angleFrom(start, x, y, w, h);
      return wrapTurn(clockwise ? a : -a);
    });
  };
}

FieldMaker fanField(int start) {
  return [start](int w, int h, float* out) {
    fillPattern(w, h, out, [&](int x, int y) {
      // Shifting by half a turn around the wrap gives a signed angle, and its size is the same on
      // both sides of the start: 3π/2 and π/2 both give π/2.
      return std::abs(wrapTurn(angleFrom(start, x, y, w, h) + kSweepPi) - kSweepPi);
    });
  };
}

FieldMaker multiSweepField(int hands, bool clockwise) {
  return [hands, clockwise](int w, int h, float* out) {
    const double share = 2 * kSweepPi / hands;
    fillPattern(w, h, out, [&](int x, int y) {
      const double a = wrapTurn(clockwise ? angleFrom(0, x, y, w, h) : -angleFrom(0, x, y, w, h));
      // Folding by the share makes every hand start at once. With 4 hands the share is 90 degrees,
      // so a pixel at 200 degrees gets 20.
      return std::fmod(a, share);
    });
  };
}

FieldMaker cornerSweepField(int ax, int ay) {
  return [ax, ay](int w, int h, float* out) {
    fillPattern(w, h, out, [&](int x, int y) {
      // With ax and ay of 0 or 1 the pivot is a corner. The absolute values fold all four corners
      // into the same range, near 0 along the horizontal edge and near π/2 along the vertical one.
      return std::atan2(std::abs(y + 0.5 - ay * h), std::abs(x + 0.5 - ax * w));
    });
  };
}

FieldMaker sunburstField() {
  return [](int w, int h, float* out) {
    constexpr double ray = 2 * kSweepPi / 12;
    fillPattern(w, h, out, [&](int x, int y) {
      // Gives the angle to the nearest of 12 rays, 30 degrees apart. At 50 degrees: 50 + 15 folds
      // to 5, less 15 is -10, so 10 degrees from the ray at 60.
      return std::abs(std::fmod(wrapTurn(angleFrom(0, x, y, w, h)) + ray / 2, ray) - ray / 2);
    });
  };
}

FieldMaker spiralSweepField() {
  return [](int w, int h, float* out) {
    const double far = std::hypot(w / 2.0, h / 2.0);
    fillPattern(w, h, out, [&](int x, int y) {
      const double r = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) / far;
      // A full turn adds 1 and the way from middle to corner adds 3, so a line of equal values
      // moves a third of that way inwards with each turn.
      return wrapTurn(angleFrom(0, x, y, w, h)) / (2 * kSweepPi) + 3 * r;
    });
  };
}

FieldMaker blindsField(bool vertical, Blind kind, int slatsPerPicture) {
  return [vertical, kind, slatsPerPicture](int w, int h, float* out) {
    // The lower limit keeps a slat at least two pixels wide on small pictures.
    const double slat = std::max(2.0, double(vertical ? w : h) / slatsPerPicture);
    fillPattern(w, h, out, [&](int x, int y) {
      const double p = (vertical ? x : y) + 0.5;
      const double local = std::fmod(p, slat) / slat;
      switch (kind) {
        case Blind::Forward:
          return local;
        case Blind::Backward:
          return 1 - local;
        case Blind::FromMiddle:
          return std::abs(local - 0.5);
      }
      return local;
    });
  };
}

FieldMaker diagonalBlindsField(bool downRight) {
  return [downRight](int w, int h, float* out) {
    const double slat = std::max(3.0, h / 8.0);
    fillPattern(w, h, out, [&](int x, int y) {
      // The sum is constant along a diagonal, and mirroring x gives the other slant. The slat is
      // therefore measured along a row or column, not across the stripe.
      const double p = (downRight ? x : w - 1 - x) + y + 0.5;
      return std::fmod(p, slat) / slat;
    });
  };
}

FieldMaker checkerField(bool down, int squaresDown) {
  return [down, squaresDown](int w, int h, float* out) {
    const double size = std::max(4.0, double(h) / squaresDown);
    fillPattern(w, h, out, [&](int x, int y) {
      const int i = int((x + 0.5) / size), j = int((y + 0.5) / size);
      const double local = std::fmod((down ? y : x) + 0.5, size) / size;
      // Even squares take 0 to 0.5 and odd ones 0.5 to 1, so the two sets do not overlap: at local
      // 0.6 they give 0.3 and 0.8.
      return 0.5 * local + 0.5 * ((i + j) & 1);
    });
  };
}

FieldMaker dissolveField() {
  return [](int w, int h, float* out) {
    fillPattern(w, h, out, [](int x, int y) { return hash01(uint32_t(x), uint32_t(y)); });
  };
}

FieldMaker randomBoxesField(int boxesDown) {
  return [boxesDown](int w, int h, float* out) {
    const int size = std::max(2, h / boxesDown);
    fillPattern(w, h, out, [&](int x, int y) {
      // Integer division gives all pixels of a box the same arguments, so the box turns as one.
      // The offsets keep these pairs apart from the small ones dissolveField passes near the top
      // left.
      return hash01(uint32_t(x / size) + 7919u, uint32_t(y / size) + 104729u);
    });
  };
}

FieldMaker randomLinesField(bool vertical, int thickness) {
  return [vertical, thickness](int w, int h, float* out) {
    // Thickness in rows of a 1080-row picture, at least one.
    const int size = std::max(1, thickness * (vertical ? w : h) / 1080);
    fillPattern(w, h, out, [&](int x, int y) {
      return hash01(uint32_t((vertical ? x : y) / size), vertical ? 31u : 17u);
    });
  };
}

FieldMaker biasedDissolveField(int kind) {
  return [kind](int w, int h, float* out) {
    const double far = std::hypot(w / 2.0, h / 2.0);
    fillPattern(w, h, out, [&](int x, int y) {
      const double u = (x + 0.5) / w, v = (y + 0.5) / h;
      const double bias = kind == 0   ? u
                          : kind == 1 ? v
                                      : std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) / far;
      // The position outweighs the noise, so the dissolve drifts from the left, the top or the
      // middle while its front stays ragged.
      return 0.6 * bias + 0.4 * hash01(uint32_t(x) + 3u, uint32_t(y) + 5u);
    });
  };
}

FieldMaker combField(bool vertical) {
  return [vertical](int w, int h, float* out) {
    // This is the width of one tooth in pixels, not a count: 1920 / 32 gives teeth 60 wide.
    const int teeth = vertical ? std::max(2, w / 32) : std::max(2, h / 20);
    fillPattern(w, h, out, [&](int x, int y) {
      const double along = vertical ? (y + 0.5) / h : (x + 0.5) / w;
      return ((vertical ? x : y) / teeth) % 2 == 0 ? along : 1 - along;
    });
  };
}

FieldMaker interlaceField(bool vertical) {
  return [vertical](int w, int h, float* out) {
    const int lines = std::max(1, (vertical ? w : h) / 270);
    fillPattern(w, h, out, [&](int x, int y) {
      const double along = vertical ? (x + 0.5) / w : (y + 0.5) / h;
      // Even lines rise from 0 to 0.5 across the picture and odd lines fall from 1 to 0.5, so the
      // odd ones follow after the even ones, running back from the far side.
      return ((vertical ? x : y) / lines) % 2 == 0 ? 0.5 * along : 1 - 0.5 * along;
    });
  };
}

FieldMaker stripsField(bool vertical) {
  return [vertical](int w, int h, float* out) {
    constexpr int kStrips = 10;
    fillPattern(w, h, out, [&](int x, int y) {
      const double u = (x + 0.5) / w, v = (y + 0.5) / h;
      const int strip = std::min(kStrips - 1, int((vertical ? u : v) * kStrips));
      // Each strip starts 0.05 after the one before but spans 0.5, so neighbours overlap. Halfway
      // along strip 4 the value is 0.2 + 0.25 = 0.45.
      return 0.5 * strip / kStrips + 0.5 * (vertical ? v : u);
    });
  };
}

namespace {

// The order in which a grid's cells turn, cell by cell (row-major).
std::vector<int> blockOrder(int kind, int cols, int rows) {
  // Each kind must visit every cell exactly once, since put hands out the next number at each
  // call.
  std::vector<int> order(size_t(cols) * rows, 0);
  int next = 0;
  auto put = [&](int c, int r) { order[size_t(r) * cols + c] = next++; };
  if (kind == 0 || kind == 1) {
    // Round the edge clockwise from the top left, then round the ring inside it.
    int left = 0, top = 0, right = cols - 1, bottom = rows - 1;
    while (left <= right && top <= bottom) {
      for (int c = left; c <= right; ++c) put(c, top);
      for (int r = top + 1; r <= bottom; ++r) put(right, r);
      // A ring one row high or one column wide has no separate way back. Without these two tests
      // its cells would be numbered twice.
      if (top < bottom)
        for (int c = right - 1; c >= left; --c) put(c, bottom);
      if (left < right)
        for (int r = bottom - 1; r > top; --r) put(left, r);
      ++left, ++top, --right, --bottom;
    }
    // By now next equals the number of cells, so this reverses the spiral to run from the middle
    // outwards: in a 3 by 3 grid the centre changes from 8 to 0.
    if (kind == 1)
      for (int& o : order) o = next - 1 - o;
  } else if (kind == 2) {
    for (int r = 0; r < rows; ++r)
      for (int i = 0; i < cols; ++i) put(r % 2 == 0 ? i : cols - 1 - i, r);
  } else if (kind == 3) {
    for (int c = 0; c < cols; ++c)
      for (int i = 0; i < rows; ++i) put(c, c % 2 == 0 ? i : rows - 1 - i);
  } else {
    // Walks the diagonals where c + r = d, turning round on each one and skipping positions
    // outside the grid. With 3 columns and 2 rows the (c, r) order is (0,0), (0,1), (1,0), (2,0),
    // (1,1), (2,1).
    for (int d = 0; d < cols + rows - 1; ++d)
      for (int i = 0; i <= d; ++i) {
        const int r = d % 2 == 0 ? i : d - i, c = d - r;
        if (r < rows && c < cols) put(c, r);
      }
  }
  return order;
}

}  // namespace

FieldMaker blockOrderField(int kind) {
  return [kind](int w, int h, float* out) {
    const int size = std::max(2, h / 6);
    // Rounding up gives the partial cells at the right and bottom their own entries: 1920 by 1080
    // has size 180 and 11 columns, not 10.
    const int cols = (w + size - 1) / size, rows = (h + size - 1) / size;
    const std::vector<int> order = blockOrder(kind, cols, rows);
    fillPattern(w, h, out, [&](int x, int y) {
      const int c = x / size, r = y / size;
      // Within its turn a cell wipes along the way the order runs.
      double local = 0;
      if (kind == 2) local = (r % 2 == 0 ? x % size : size - 1 - x % size) / double(size);
      if (kind == 3) local = (c % 2 == 0 ? y % size : size - 1 - y % size) / double(size);
      // The whole part is the cell's turn and the fraction stays below 1, so a cell finishes
      // before the next begins. For kinds other than 2 and 3 local stays 0 and the cell switches
      // at once.
      return order[size_t(r) * cols + c] + 0.999 * local;
    });
  };
}

}  // namespace filters::fx
