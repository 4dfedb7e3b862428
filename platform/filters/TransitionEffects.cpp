// The numbered transition effects in their fixed order: families of effects with their
// parameters, each entry a name the user picks from a list and the effect it plays.
#include "platform/filters/TransitionEffects.h"

#include <QList>
#include <algorithm>
#include <stdexcept>

#include "platform/filters/FxKit.h"

namespace filters {

namespace {

using namespace fx;

// The name is what a list shows and run is what plays. No number is stored here, because an
// entry's number follows from its position in Catalogue::list.
struct NamedEffect {
  QString name;
  Effect run;
};

// dx and dy are steps from the middle of the picture towards the side, with y growing downwards:
// Top is (0, -1) and Bottom Right is (1, 1).
struct Side {
  const char* name;
  int dx, dy;
};
// The sides and corners a picture can come from, in list order.
constexpr Side kStraightSides[] = {{"Left", -1, 0}, {"Right", 1, 0}, {"Top", 0, -1}, {"Bottom", 0, 1}};
// The loops over this table give out consecutive effect numbers, so its order is part of the
// numbering, as is that of the other tables here.
constexpr Side kAllSides[] = {{"Left", -1, 0},        {"Right", 1, 0},       {"Top", 0, -1},
                              {"Bottom", 0, 1},       {"Top Left", -1, -1},  {"Top Right", 1, -1},
                              {"Bottom Left", -1, 1}, {"Bottom Right", 1, 1}};
// Corners as anchors in halves of the picture.
struct Corner {
  const char* name;
  // 0 is the left or top edge, 1 the middle and 2 the right or bottom edge. The table below needs
  // only 0 and 2, but circles() uses 1 for the middles of the edges and zooms() passes (1, 1) for
  // the centre.
  int ax, ay;
};
constexpr Corner kCorners[] = {
    {"Top Left", 0, 0}, {"Top Right", 2, 0}, {"Bottom Left", 0, 2}, {"Bottom Right", 2, 2}};
// Clockwise from the top. sweeps() hands the index itself to clockField and fanField, so
// reordering these names would part them from the directions they play.
constexpr const char* kHands[] = {"Top", "Right", "Bottom", "Left"};

struct ShapeName {
  const char* name;
  Shape shape;
};
// shapes() runs through this table three times, so a new shape adds three effects and moves the
// number of every effect after its first new entry.
constexpr ShapeName kShapes[] = {
    {"Circle", Shape::Circle},     {"Ellipse", Shape::Ellipse},     {"Diamond", Shape::Diamond},
    {"Square", Shape::Square},     {"Rectangle", Shape::Rectangle}, {"Cross", Shape::Cross},
    {"Triangle", Shape::Triangle}, {"Hexagon", Shape::Hexagon},     {"Octagon", Shape::Octagon},
    {"Heart", Shape::Heart},       {"5 Pointed Star", Shape::Star}};

// Builds the whole list in its constructor, by appending only. An effect's number is therefore the
// count of add() calls made before it, plus one, and any insertion, removal or swap renumbers what
// follows.
class Catalogue {
 public:
  // The entry at index i is effect i + 1.
  QList<NamedEffect> list;

  void add(const QString& name, Effect run) { list.append({name, std::move(run)}); }
  // Names are read as Latin-1, so a literal with characters beyond that set would come out
  // garbled.
  void add(const char* name, Effect run) { add(QString::fromLatin1(name), std::move(run)); }
  // "Wipe from %1" with the side's name, and so on.
  void addSided(const char* pattern, const Side& side, Effect run) {
    add(QString::fromLatin1(pattern).arg(QString::fromLatin1(side.name)), std::move(run));
  }

  // The order of these calls fixes the numbers: fades take 1 to 7, wipes 8 to 39, moves 40 to 89,
  // zooms 90 to 103, the Out shapes 104 to 114, the In shapes 115 to 125, circles 126 to 135,
  // sweeps 136 to 157, patterns 158 to 201 and the last shapes 202 to 212.
  Catalogue() {
    fades();
    wipes();
    moves();
    zooms();
    shapes(ShapeMode::Out, "%1 Wipe Out");
    shapes(ShapeMode::In, "%1 Wipe In");
    circles();
    sweeps();
    patterns();
    // Stays apart from the other two shape families: moved up beside them, its 11 entries would
    // push the first circle effect from 126 to 137.
    shapes(ShapeMode::InAndOut, "%1 Wipe In and Out");
  }

  void fades() {
    add("Cross Fade", crossFade());
    add("Fade Out", fadeOut());
    add("Fade In", fadeIn());
    add("Fade Out then In", fadeOutThenIn());
    add("Fade through White", fadeThroughWhite());
    add("Dark Areas First", byBrightness(true));
    add("Light Areas First", byBrightness(false));
  }

  void wipes() {
    // Each loop finishes one family before the next begins, so the plain wipes are 8 to 15 and the
    // soft ones 16 to 23, rather than the two alternating side by side.
    for (const Side& s : kAllSides) addSided("Wipe from %1", s, fieldEffect(linearField(s.dx, s.dy)));
    for (const Side& s : kAllSides)
      addSided("Soft Wipe from %1", s, fieldEffect(linearField(s.dx, s.dy), 0.25));
    for (const Side& s : kStraightSides) addSided("Wavy Wipe from %1", s, fieldEffect(wavyField(s.dx, s.dy)));
    for (const Side& s : kStraightSides)
      addSided("Chevron Wipe from %1", s, fieldEffect(chevronField(s.dx, s.dy)));
    // The first flag is true for the vertical pair and the second for opening; the diagonal doors
    // below use the first for up instead.
    add("Barn Door Open Horizontal", fieldEffect(barnDoorField(false, true)));
    add("Barn Door Close Horizontal", fieldEffect(barnDoorField(false, false)));
    add("Barn Door Open Vertical", fieldEffect(barnDoorField(true, true)));
    add("Barn Door Close Vertical", fieldEffect(barnDoorField(true, false)));
    add("Diagonal Barn Door Open Down", fieldEffect(diagonalBarnDoorField(false, true)));
    add("Diagonal Barn Door Close Down", fieldEffect(diagonalBarnDoorField(false, false)));
    add("Diagonal Barn Door Open Up", fieldEffect(diagonalBarnDoorField(true, true)));
    add("Diagonal Barn Door Close Up", fieldEffect(diagonalBarnDoorField(true, false)));
  }

  void moves() {
    for (const Side& s : kAllSides) addSided("Slide In from %1", s, slideIn(s.dx, s.dy));
    // The side names where the old picture goes here, but where the new one comes from in the
    // loops around it; the same dx and dy are passed in either case.
    for (const Side& s : kAllSides) addSided("Slide Out to %1", s, slideOut(s.dx, s.dy));
    for (const Side& s : kAllSides) addSided("Push from %1", s, push(s.dx, s.dy));
    // The split slides list Out before In and the band slides the reverse. That order holds
    // numbers 64 to 71 in place, so tidying it would swap what those numbers play.
    add("Split Slide Out Horizontal", splitSlide(false, false));
    add("Split Slide Out Vertical", splitSlide(true, false));
    add("Split Slide In Horizontal", splitSlide(false, true));
    add("Split Slide In Vertical", splitSlide(true, true));
    add("Band Slide In Horizontal", bandSlide(false, true));
    add("Band Slide In Vertical", bandSlide(true, true));
    add("Band Slide Out Horizontal", bandSlide(false, false));
    add("Band Slide Out Vertical", bandSlide(true, false));
    for (const Side& s : kStraightSides) addSided("Stretch In from %1", s, stretchIn(s.dx, s.dy));
    for (const Side& s : kStraightSides) addSided("Squeeze Out to %1", s, squeezeOut(s.dx, s.dy));
    for (const Side& s : kStraightSides) addSided("Stretch Push from %1", s, stretchPush(s.dx, s.dy));
    add("Doors Open Horizontal", doors(false, true));
    add("Doors Open Vertical", doors(true, true));
    add("Doors Close Horizontal", doors(false, false));
    add("Doors Close Vertical", doors(true, false));
    add("Flip Horizontal", flip(false));
    add("Flip Vertical", flip(true));
  }

  void zooms() {
    // The anchor (1, 1) is one half of the picture along each axis, which is its centre.
    add("Zoom In from Centre", zoomIn(1, 1));
    add("Zoom Out to Centre", zoomOut(1, 1));
    for (const Corner& c : kCorners)
      add(QStringLiteral("Zoom In from %1").arg(QString::fromLatin1(c.name)), zoomIn(c.ax, c.ay));
    for (const Corner& c : kCorners)
      add(QStringLiteral("Zoom Out to %1").arg(QString::fromLatin1(c.name)), zoomOut(c.ax, c.ay));
    add("Grow and Fade", zoomAndFade(true));
    add("Settle and Fade", zoomAndFade(false));
    add("Spin In", rotate(true));
    add("Spin Out", rotate(false));
  }

  // The pattern must hold one %1 for the shape's name: "%1 Wipe Out" with Heart gives "Heart Wipe
  // Out". Each call appends one entry per row of kShapes.
  void shapes(ShapeMode mode, const char* pattern) {
    for (const ShapeName& s : kShapes)
      add(QString::fromLatin1(pattern).arg(QString::fromLatin1(s.name)),
          fieldEffect(shapeField(s.shape, mode)));
  }

  void circles() {
    // The same field as "Circle Wipe Out" from shapes(), which leaves out the second argument;
    // passing 0.2 is all that sets the soft entry apart.
    add("Soft Circle Wipe Out", fieldEffect(shapeField(Shape::Circle, ShapeMode::Out), 0.2));
    add("Soft Circle Wipe In", fieldEffect(shapeField(Shape::Circle, ShapeMode::In), 0.2));
    for (const Corner& c : kCorners)
      add(QStringLiteral("Circle Wipe from %1").arg(QString::fromLatin1(c.name)),
          fieldEffect(circleFromField(c.ax, c.ay)));
    // Middles of the edges, written as corners with a 1 on one axis. The order is Top, Bottom,
    // Left, Right, unlike kStraightSides, so that table could not stand in for this one without
    // renumbering 132 to 135.
    const Corner edges[] = {{"Top", 1, 0}, {"Bottom", 1, 2}, {"Left", 0, 1}, {"Right", 2, 1}};
    for (const Corner& c : edges)
      add(QStringLiteral("Circle Wipe from %1").arg(QString::fromLatin1(c.name)),
          fieldEffect(circleFromField(c.ax, c.ay)));
  }

  void sweeps() {
    // The bound is the length of kHands, and i serves both as the index of the name and as the
    // direction given to the field.
    for (int i = 0; i < 4; ++i)
      add(QStringLiteral("Clockwise Sweep from %1").arg(QString::fromLatin1(kHands[i])),
          fieldEffect(clockField(i, true)));
    for (int i = 0; i < 4; ++i)
      add(QStringLiteral("Anticlockwise Sweep from %1").arg(QString::fromLatin1(kHands[i])),
          fieldEffect(clockField(i, false)));
    // Lists the hands as Top, Bottom, Left, Right, for numbers 144 to 147, while each i still
    // matches its own name in kHands.
    for (int i : {0, 2, 3, 1})
      add(QStringLiteral("Fan Wipe from %1").arg(QString::fromLatin1(kHands[i])), fieldEffect(fanField(i)));
    add("Double Sweep Clockwise", fieldEffect(multiSweepField(2, true)));
    add("Double Sweep Anticlockwise", fieldEffect(multiSweepField(2, false)));
    add("Windmill Clockwise", fieldEffect(multiSweepField(4, true)));
    add("Windmill Anticlockwise", fieldEffect(multiSweepField(4, false)));
    // Halving turns the anchors 0 and 2 into 0 and 1, so Bottom Right (2, 2) becomes (1, 1). This
    // works for corners only: an edge's 1 would be cut to 0 by the integer division.
    for (const Corner& c : kCorners)
      add(QStringLiteral("Corner Sweep from %1").arg(QString::fromLatin1(c.name)),
          fieldEffect(cornerSweepField(c.ax / 2, c.ay / 2)));
    add("Sunburst", fieldEffect(sunburstField()));
    add("Spiral Sweep", fieldEffect(spiralSweepField()));
  }

  void patterns() {
    add("Horizontal Blinds Down", fieldEffect(blindsField(false, Blind::Forward, 12)));
    add("Horizontal Blinds Up", fieldEffect(blindsField(false, Blind::Backward, 12)));
    add("Horizontal Blinds from Middle", fieldEffect(blindsField(false, Blind::FromMiddle, 12)));
    add("Vertical Blinds Right", fieldEffect(blindsField(true, Blind::Forward, 16)));
    add("Vertical Blinds Left", fieldEffect(blindsField(true, Blind::Backward, 16)));
    add("Vertical Blinds from Middle", fieldEffect(blindsField(true, Blind::FromMiddle, 16)));
    // The wide variants pass a smaller last argument than the plain blinds above, 5 against 12 and
    // 7 against 16, and the narrow ones a larger one, 27 and 40.
    add("Wide Horizontal Blinds", fieldEffect(blindsField(false, Blind::Forward, 5)));
    add("Wide Vertical Blinds", fieldEffect(blindsField(true, Blind::Forward, 7)));
    add("Narrow Horizontal Blinds", fieldEffect(blindsField(false, Blind::Forward, 27)));
    add("Narrow Vertical Blinds", fieldEffect(blindsField(true, Blind::Forward, 40)));
    add("Diagonal Blinds Down Right", fieldEffect(diagonalBlindsField(true)));
    add("Diagonal Blinds Down Left", fieldEffect(diagonalBlindsField(false)));
    add("Checkerboard Across", fieldEffect(checkerField(false, 8)));
    add("Checkerboard Down", fieldEffect(checkerField(true, 8)));
    add("Large Checkerboard Across", fieldEffect(checkerField(false, 3)));
    add("Large Checkerboard Down", fieldEffect(checkerField(true, 3)));
    add("Random Dissolve", fieldEffect(dissolveField()));
    add("Soft Dissolve", fieldEffect(dissolveField(), 0.3));
    add("Random Small Boxes", fieldEffect(randomBoxesField(27)));
    add("Random Large Boxes", fieldEffect(randomBoxesField(6)));
    add("Random Horizontal Lines", fieldEffect(randomLinesField(false, 1)));
    add("Random Vertical Lines", fieldEffect(randomLinesField(true, 1)));
    add("Random Horizontal Bars", fieldEffect(randomLinesField(false, 24)));
    add("Random Vertical Bars", fieldEffect(randomLinesField(true, 40)));
    add("Dissolve from Left", fieldEffect(biasedDissolveField(0)));
    add("Dissolve from Top", fieldEffect(biasedDissolveField(1)));
    add("Dissolve from Centre", fieldEffect(biasedDissolveField(2)));
    add("Mosaic", pixelate(false));
    add("Mosaic Fade", pixelate(true));
    add("Horizontal Comb", fieldEffect(combField(false)));
    add("Vertical Comb", fieldEffect(combField(true)));
    add("Horizontal Interlace", fieldEffect(interlaceField(false)));
    add("Vertical Interlace", fieldEffect(interlaceField(true)));
    add("Horizontal Strips", fieldEffect(stripsField(false)));
    add("Vertical Strips", fieldEffect(stripsField(true)));
    // One field function serves these five entries, and its argument alone selects the block
    // order, so argument and name have to be changed together.
    add("Spiral In", fieldEffect(blockOrderField(0)));
    add("Spiral Out", fieldEffect(blockOrderField(1)));
    add("Snake Across", fieldEffect(blockOrderField(2)));
    add("Snake Down", fieldEffect(blockOrderField(3)));
    add("Diagonal Zigzag", fieldEffect(blockOrderField(4)));
    add("Polka Dots", fieldEffect(polkaDotsField()));
    add("Box Grid", fieldEffect(boxGridField(false)));
    add("Growing Boxes Across", fieldEffect(boxGridField(true)));
    add("Small Clocks", fieldEffect(smallClocksField()));
  }
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The language makes this initialisation happen once even when threads arrive together, and the
// list is const afterwards.
const Catalogue& catalogue() {
  static const Catalogue all;
  return all;
}

}  // namespace

// Names come out in list order, so index i here belongs to effect number i + 1; addTransitions
// relies on this when it pairs each name with its number.
QStringList transitionEffectNames() {
  QStringList out;
  for (const NamedEffect& e : catalogue().list) out << e.name;
  return out;
}

int transitionEffectCount() { return int(catalogue().list.size()); }

// Looks the effect up by number, prepares both pictures as one set of frames and lets the effect
// draw from that.
QImage transitionEffect(int number, const QImage& from, const QImage& to, double progress) {
  const QList<NamedEffect>& list = catalogue().list;
  // Checked before the pictures are touched, so a bad number is reported whatever they hold. With
  // 212 entries, 0 and 213 both throw; unchecked, they would index outside the list below.
  if (number < 1 || number > list.size())
    throw std::out_of_range("No transition effect number " + std::to_string(number));
  const Frames frames = prepareFrames(from, to);
  // The number is 1-based and the list 0-based, so 1 plays index 0. Effects receive progress
  // within 0 to 1 only: 1.2 arrives as 1.0 and -0.1 as 0.0.
  return list.at(number - 1).run(frames, std::clamp(progress, 0.0, 1.0));
}

}  // namespace filters
