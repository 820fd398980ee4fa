// The customers: who they are, how they look and how they move. Writes
// "levels\Person_Types.xml", one animation set per type and its frames.
//
// Every figure is drawn from the same seated body with its own colours, hair and
// accessory; the frames differ in pose and face so that idle, eat and angry read
// at a glance.
#include <cmath>

#include "../art/Palette.h"
#include "../art/Pictures.h"
#include "Design.h"
#include "Xml.h"

namespace datagen::game {

namespace {

// Short and Long share the same fringe, and Long adds a slab behind the head. Bald draws no hair
// at all.
enum class Hair { Short, Long, Bun, Messy, Bald };
enum class Hat { None, Cap, Sunhat, Propeller };
// The moustache takes its colour from the hair and the rest have fixed colours. One figure can
// carry only one of these.
enum class Extra { None, Glasses, Headphones, Earrings, Camera, Moustache };

// What sets one customer apart from another. The name also goes into the picture and animation
// file names, so it must be unique and fit for a path.
struct Look {
  std::string name;
  Colour skin, hair, shirt, trousers;
  Hair hairStyle;
  Hat hat;
  Extra extra;
  // Scales the torso, legs, shoulder points and ground shadow. The head, the hands and their
  // target positions stay the same for everyone.
  double bodyWidth;  // 1 = average build
};

// The regulars, in the order levels name them.
const std::vector<Look> kLooks = {
    {"Trucker", Colour::Hex(0xE8B48C), Colour::Hex(0x5A3A22), Colour::Hex(0xC0392B), Colour::Hex(0x34495E), Hair::Short,
     Hat::Cap, Extra::Moustache, 1.15},
    {"Lady", Colour::Hex(0xF6D2B8), Colour::Hex(0xE0A030), Colour::Hex(0xE86FA5), Colour::Hex(0x8E44AD), Hair::Long,
     Hat::None, Extra::Earrings, 0.9},
    {"Kid", Colour::Hex(0xF1C7A0), Colour::Hex(0xC0642A), Colour::Hex(0xF39C12), Colour::Hex(0x2980B9), Hair::Messy,
     Hat::Propeller, Extra::None, 0.8},
    {"Granny", Colour::Hex(0xF3D3C0), Colour::Hex(0xDADDE2), Colour::Hex(0x8E6BBF), Colour::Hex(0x5D4E75), Hair::Bun,
     Hat::None, Extra::Glasses, 1.0},
    {"Student", Colour::Hex(0xB97A56), Colour::Hex(0x1E1A18), Colour::Hex(0x3BAE6A), Colour::Hex(0x2C3E50), Hair::Messy,
     Hat::None, Extra::Headphones, 0.95},
    {"Tourist", Colour::Hex(0xF0C8A8), Colour::Hex(0x8B5A2B), Colour::Hex(0x2E9FD8), Colour::Hex(0xD8C7A1), Hair::Bald,
     Hat::Sunhat, Extra::Camera, 1.05},
};

// Poses, one per frame picture.
enum class Pose { Idle, Blink, EatUp, Chew, AngryA, AngryB };
// Must list the poses in the order of the enum. Pictures are numbered by position in this list,
// while the animation steps refer to them by enum value, so a different order would show the wrong
// frames.
const std::vector<Pose> kPoses = {Pose::Idle, Pose::Blink, Pose::EatUp, Pose::Chew, Pose::AngryA, Pose::AngryB};

// Frame size and body measures.
constexpr int kFrameW = 100, kFrameH = 130;
// Positions are in frame pixels with y growing downwards. The head circle spans y 16 to 60 at
// rest, which leaves room above it for hats and the bun.
constexpr double kHeadX = 50, kHeadY = 38, kHeadR = 22;
constexpr double kShoulderY = 66, kSeatY = 112;
// Raises a figure (centred 20 px above its chair) so that its seat meets the chair's.
constexpr int kSeatDy = -22;
const Colour kOutline = Colour::Hex(0x2B1B12);
// Angry faces are mixed towards this red. The hands and the nose keep the look's own skin colour.
const Colour kAngryFace = Colour::Hex(0xE74C3C);
constexpr double kLine = 2.2;

bool IsAngry(Pose p) { return p == Pose::AngryA || p == Pose::AngryB; }

// A positive bob lowers the shoulders and a negative one raises them, while the seat line stays
// put. The torso therefore stretches or squashes and the figure does not leave its chair.
void DrawBody(const Canvas& c, const Look& look, double bob) {
  // Half the torso's width: 27.6 for the Trucker at 1.15 and 19.2 for the Kid at 0.8.
  const double half = 24 * look.bodyWidth;
  // Legs bent on the seat, then the torso over them.
  c.VerticalGradient(kSeatY - 12, kSeatY + 14, look.trousers.Lighter(0.15), look.trousers.Darker(0.2));
  c.FillAndOutline([&](cairo_t* cr) { RoundedRect(cr, kHeadX - half + 2, kSeatY - 12, 2 * half - 4, 22, 9); }, kOutline,
                   kLine);
  c.VerticalGradient(kShoulderY + bob, kSeatY, look.shirt.Lighter(0.25), look.shirt.Darker(0.2));
  c.FillAndOutline(
      [&](cairo_t* cr) {
        // The outline runs from the left hip up to the neck and down to the right hip. The control
        // points lie 4 px outside the hips, which rounds the sides.
        cairo_move_to(cr, kHeadX - half, kSeatY);
        cairo_curve_to(cr, kHeadX - half - 4, kShoulderY + 20 + bob, kHeadX - half + 2, kShoulderY + bob, kHeadX,
                       kShoulderY + bob);
        cairo_curve_to(cr, kHeadX + half - 2, kShoulderY + bob, kHeadX + half + 4, kShoulderY + 20 + bob, kHeadX + half,
                       kSeatY);
        cairo_close_path(cr);
      },
      kOutline, kLine);
  c.Source(look.shirt.Darker(0.25));  // collar
  cairo_t* cr = c.Cr();
  // An open V, 16 px wide and 8 deep, that follows the bob together with the shoulders.
  cairo_move_to(cr, kHeadX - 8, kShoulderY + bob + 1);
  cairo_line_to(cr, kHeadX, kShoulderY + 9 + bob);
  cairo_line_to(cr, kHeadX + 8, kShoulderY + bob + 1);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// An arm from the shoulder to a hand position.
void DrawArm(const Canvas& c, const Look& look, double side, double bob, double handX, double handY) {
  // Side is -1 for the arm on the left of the picture and 1 for the right. The shoulder point
  // follows the build and the bob, but the hand position is taken as given.
  const double sx = kHeadX + side * (20 * look.bodyWidth), sy = kShoulderY + 8 + bob;
  cairo_t* cr = c.Cr();
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  c.Source(kOutline);
  // The arm is one curve stroked twice, 13 px wide in the outline colour and then 9 px in the
  // shirt's, which leaves a 2 px rim on both sides. The first stroke has to preserve the path for
  // the second.
  cairo_set_line_width(cr, 13);
  cairo_move_to(cr, sx, sy);
  cairo_curve_to(cr, sx + side * 8, sy + 16, handX, handY + 10, handX, handY);
  cairo_stroke_preserve(cr);
  c.Source(look.shirt.Darker(0.08));
  cairo_set_line_width(cr, 9);
  cairo_stroke(cr);
  // The hand comes last so that it covers the end of the sleeve.
  c.RadialGradient(handX, handY, 6, look.skin.Lighter(0.2), look.skin.Darker(0.1));
  c.FillAndOutline([&](cairo_t* cr2) { Ellipse(cr2, handX, handY, 6, 6); }, kOutline, 1.8);
}

void DrawHairBack(const Canvas& c, const Look& look, double hy) {
  // Called before the face is painted, so the head covers the middle of the slab. It ends at hy +
  // 44, which is y 82 at rest and so below the shoulders at 66, and falls over the body and arms
  // already drawn.
  if (look.hairStyle == Hair::Long) {
    c.VerticalGradient(hy - kHeadR, hy + kHeadR + 20, look.hair.Lighter(0.2), look.hair.Darker(0.2));
    c.FillAndOutline(
        [&](cairo_t* cr) {
          RoundedRect(cr, kHeadX - kHeadR - 5, hy - kHeadR + 2, 2 * kHeadR + 10, 2 * kHeadR + 20, 16);
        },
        kOutline, kLine);
  }
}

// Paints from back to front: long hair, skull and ears, top hair, then the features. Here hy is
// the centre of the head with the bob already added, and everything on the head is placed from it.
void DrawHead(const Canvas& c, const Look& look, Pose pose, double hy) {
  // The shouting frame is redder than the other angry one, so the face pulses as the two
  // alternate.
  const Colour skin = IsAngry(pose) ? look.skin.Mix(kAngryFace, pose == Pose::AngryB ? 0.55 : 0.4) : look.skin;
  DrawHairBack(c, look, hy);
  c.RadialGradient(kHeadX, hy, kHeadR + 4, skin.Lighter(0.25), skin.Darker(0.12));
  c.FillAndOutline(
      [&](cairo_t* cr) {
        Ellipse(cr, kHeadX, hy, kHeadR, kHeadR);
        Ellipse(cr, kHeadX - kHeadR, hy + 2, 4, 6);  // ears
        Ellipse(cr, kHeadX + kHeadR, hy + 2, 4, 6);
      },
      kOutline, kLine);
  cairo_t* cr = c.Cr();
  // Hair on top.
  c.VerticalGradient(hy - kHeadR - 4, hy - 4, look.hair.Lighter(0.25), look.hair.Darker(0.1));
  switch (look.hairStyle) {
    case Hair::Short:
    case Hair::Long:
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            cairo_move_to(cr2, kHeadX - kHeadR - 1, hy - 2);
            cairo_curve_to(cr2, kHeadX - kHeadR, hy - kHeadR - 8, kHeadX + kHeadR, hy - kHeadR - 8, kHeadX + kHeadR + 1,
                           hy - 2);
            cairo_curve_to(cr2, kHeadX + 8, hy - 12, kHeadX - 8, hy - 10, kHeadX - kHeadR - 1, hy - 2);
            cairo_close_path(cr2);
          },
          kOutline, kLine);
      break;
    case Hair::Bun:
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            // The bun sits above the skull and shares a path with the hair cap, so both get the
            // same gradient and outline.
            Ellipse(cr2, kHeadX, hy - kHeadR - 6, 10, 8);
            cairo_move_to(cr2, kHeadX - kHeadR, hy - 4);
            cairo_curve_to(cr2, kHeadX - kHeadR, hy - kHeadR - 6, kHeadX + kHeadR, hy - kHeadR - 6, kHeadX + kHeadR,
                           hy - 4);
            cairo_curve_to(cr2, kHeadX, hy - 14, kHeadX, hy - 14, kHeadX - kHeadR, hy - 4);
            cairo_close_path(cr2);
          },
          kOutline, kLine);
      break;
    case Hair::Messy:
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            cairo_move_to(cr2, kHeadX - kHeadR - 2, hy);
            // Walks the upper half circle from left to right, since angles from pi to 2 pi point
            // upwards when y grows down. Even steps use radius 25 and odd ones 31, which makes
            // four spikes.
            for (int i = 0; i <= 8; ++i) {
              const double a = M_PI + i * M_PI / 8;
              const double r = kHeadR + (i % 2 ? 9 : 3);
              cairo_line_to(cr2, kHeadX + r * std::cos(a), hy - 2 + r * std::sin(a));
            }
            cairo_curve_to(cr2, kHeadX + 6, hy - 12, kHeadX - 6, hy - 12, kHeadX - kHeadR - 2, hy);
            cairo_close_path(cr2);
          },
          kOutline, kLine);
      break;
    // The hair gradient set above goes unused here, as the next drawing step picks its own colour.
    case Hair::Bald: break;
  }
  // Face: brows, eyes, mouth by pose.
  const double eyeY = hy - 1, eyeDx = 8;
  c.Source(kOutline);
  cairo_set_line_width(cr, 2.2);
  // Side is -1 for the left eye and 1 for the right. Multiplying by it mirrors the brows, so both
  // eyes share one set of offsets.
  for (double side : {-1.0, 1.0}) {
    const double ex = kHeadX + side * eyeDx;
    // Blink draws a flat line. Chew bends it upwards into an arch, which reads as a smile.
    if (pose == Pose::Blink || pose == Pose::Chew) {  // closed or happy eyes
      cairo_move_to(cr, ex - 4, eyeY);
      if (pose == Pose::Chew)
        cairo_curve_to(cr, ex - 2, eyeY - 4, ex + 2, eyeY - 4, ex + 4, eyeY);
      else
        cairo_line_to(cr, ex + 4, eyeY);
      cairo_stroke(cr);
    } else {
      c.Source(Colour::Hex(0xFFFFFF));
      Ellipse(cr, ex, eyeY, 4.2, 5);
      cairo_fill_preserve(cr);
      c.Source(kOutline);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      // Calm pupils sit 0.8 px to the right in both eyes, a slight sideways glance. Angry ones are
      // centred and stare straight ahead.
      Ellipse(cr, ex + (IsAngry(pose) ? 0 : 0.8), eyeY + 1, 2.2, 2.6);
      cairo_fill(cr);
    }
    if (IsAngry(pose)) {  // brows pulled down towards the nose
      cairo_set_line_width(cr, 3);
      // The outer end works out to ex + 4 * side. For the right eye at x 58 the brow runs from 62,
      // 11 px above the eye's centre, to 53, 6 px above it, and so slopes down to the nose.
      cairo_move_to(cr, ex - side * 1 - 5 * side * -1, eyeY - 11);
      cairo_line_to(cr, ex - side * 5, eyeY - 6);
      cairo_stroke(cr);
    }
  }
  c.Source(look.skin.Darker(0.3));
  Ellipse(cr, kHeadX, hy + 6, 2.5, 2);  // nose
  cairo_fill(cr);
  // Colour and width are set afresh because the nose changed the colour and the eyes and brows
  // leave different line widths behind.
  c.Source(kOutline);
  cairo_set_line_width(cr, 2.2);
  const double my = hy + 13;
  switch (pose) {
    case Pose::Idle:
    case Pose::Blink:
      // The curve's middle is lower than its ends, which makes a smile. AngryA further down
      // reverses the two for a frown.
      cairo_move_to(cr, kHeadX - 6, my - 1);
      cairo_curve_to(cr, kHeadX - 2, my + 3, kHeadX + 2, my + 3, kHeadX + 6, my - 1);
      cairo_stroke(cr);
      break;
    case Pose::EatUp:  // open wide
      c.Source(Colour::Hex(0x8E2B2B));
      Ellipse(cr, kHeadX, my, 5, 4.5);
      // Fills and then outlines the same path, so the fill has to preserve it. The other open
      // mouths work the same way.
      cairo_fill_preserve(cr);
      c.Source(kOutline);
      cairo_stroke(cr);
      break;
    case Pose::Chew:  // a big grin
      c.Source(Colour::Hex(0x8E2B2B));
      cairo_move_to(cr, kHeadX - 8, my - 3);
      cairo_curve_to(cr, kHeadX - 4, my + 7, kHeadX + 4, my + 7, kHeadX + 8, my - 3);
      cairo_close_path(cr);
      cairo_fill_preserve(cr);
      c.Source(kOutline);
      cairo_stroke(cr);
      // The cheeks are partly transparent, so the skin's shading shows through them.
      c.Source(Colour::Hex(0xF29C9C, 0.6));  // rosy cheeks
      Ellipse(cr, kHeadX - 14, my - 4, 4, 2.5);
      Ellipse(cr, kHeadX + 14, my - 4, 4, 2.5);
      cairo_fill(cr);
      break;
    case Pose::AngryA:
      cairo_move_to(cr, kHeadX - 7, my + 2);
      cairo_curve_to(cr, kHeadX - 3, my - 3, kHeadX + 3, my - 3, kHeadX + 7, my + 2);
      cairo_stroke(cr);
      break;
    case Pose::AngryB:  // shouting
      c.Source(Colour::Hex(0x6B1F1F));
      RoundedRect(cr, kHeadX - 7, my - 3, 14, 8, 3);
      cairo_fill_preserve(cr);
      c.Source(kOutline);
      cairo_stroke(cr);
      break;
  }
}

// Runs after the head and before the hat, so glasses and headphones lie over the hair while a hat
// would cover them. All but the camera are placed from hy and move with the head.
void DrawExtra(const Canvas& c, const Look& look, double hy) {
  cairo_t* cr = c.Cr();
  switch (look.extra) {
    case Extra::Glasses:
      c.Source(kOutline);
      cairo_set_line_width(cr, 1.8);
      Ellipse(cr, kHeadX - 8, hy - 1, 6.5, 6);
      Ellipse(cr, kHeadX + 8, hy - 1, 6.5, 6);
      cairo_stroke(cr);
      // The lenses end at x 48.5 and begin again at 51.5, so a bridge from 48 to 52 touches both.
      cairo_move_to(cr, kHeadX - 2, hy - 2);
      cairo_line_to(cr, kHeadX + 2, hy - 2);
      cairo_stroke(cr);
      break;
    case Extra::Headphones:
      c.Source(Colour::Hex(0x333333));
      cairo_set_line_width(cr, 4);
      // Cairo's angles run clockwise on screen, so this arc passes over the top of the head. It
      // stops 9 degrees short of horizontal on each side, close to the ear cups.
      cairo_arc(cr, kHeadX, hy, kHeadR + 3, M_PI * 1.05, M_PI * 1.95);
      cairo_stroke(cr);
      c.Source(ui::kRed);
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            RoundedRect(cr2, kHeadX - kHeadR - 7, hy - 6, 8, 14, 3);
            RoundedRect(cr2, kHeadX + kHeadR - 1, hy - 6, 8, 14, 3);
          },
          kOutline, 1.5);
      break;
    case Extra::Earrings:
      c.Source(ui::kGold);
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            // Hung just under the ears, whose lower edge is at hy + 8.
            Ellipse(cr2, kHeadX - kHeadR, hy + 11, 3, 3);
            Ellipse(cr2, kHeadX + kHeadR, hy + 11, 3, 3);
          },
          kOutline, 1);
      break;
    case Extra::Camera:
      c.Source(Colour::Hex(0x2D2D2D));
      // Placed from the shoulder line without the bob, so the camera stays still while the body
      // moves. It spans y 88 to 102, with the lens at its centre, 95.
      c.FillAndOutline([&](cairo_t* cr2) { RoundedRect(cr2, kHeadX - 10, kShoulderY + 22, 20, 14, 3); }, kOutline, 1.5);
      c.Source(Colour::Hex(0x7FB3D5));
      Ellipse(cr, kHeadX, kShoulderY + 29, 4, 4);
      cairo_fill(cr);
      break;
    case Extra::Moustache:
      c.Source(look.hair.Darker(0.1));
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            // Runs from the middle out to the left tip, back under the nose and mirrored to the
            // right. Its lower edge reaches hy + 13 at the tips, level with the mouth.
            cairo_move_to(cr2, kHeadX, hy + 9);
            cairo_curve_to(cr2, kHeadX - 6, hy + 6, kHeadX - 13, hy + 9, kHeadX - 12, hy + 13);
            cairo_curve_to(cr2, kHeadX - 7, hy + 11, kHeadX - 3, hy + 12, kHeadX, hy + 11);
            cairo_curve_to(cr2, kHeadX + 3, hy + 12, kHeadX + 7, hy + 11, kHeadX + 12, hy + 13);
            cairo_curve_to(cr2, kHeadX + 13, hy + 9, kHeadX + 6, hy + 6, kHeadX, hy + 9);
            cairo_close_path(cr2);
          },
          kOutline, 1.2);
      break;
    case Extra::None: break;
  }
}

void DrawHat(const Canvas& c, const Look& look, double hy) {
  cairo_t* cr = c.Cr();
  switch (look.hat) {
    case Hat::Cap:
      // The cap is in the shirt's colours, so a change of shirt in kLooks recolours it too.
      c.VerticalGradient(hy - kHeadR - 8, hy - 6, look.shirt.Lighter(0.3), look.shirt.Darker(0.2));
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            cairo_move_to(cr2, kHeadX - kHeadR, hy - 7);
            cairo_curve_to(cr2, kHeadX - kHeadR, hy - kHeadR - 10, kHeadX + kHeadR, hy - kHeadR - 10, kHeadX + kHeadR,
                           hy - 7);
            cairo_close_path(cr2);
            // The peak runs from x 46 to 80, 8 px beyond the head's right edge, so the cap points
            // to the right.
            RoundedRect(cr2, kHeadX - 4, hy - 11, kHeadR + 12, 6, 3);
          },
          kOutline, kLine);
      break;
    case Hat::Sunhat:
      c.VerticalGradient(hy - kHeadR - 14, hy - 4, Colour::Hex(0xF7E7B4), Colour::Hex(0xD9B86C));
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            // The brim is 74 px wide, x 13 to 87, and so stays inside the 100 px frame.
            Ellipse(cr2, kHeadX, hy - 9, kHeadR + 15, 6);
            cairo_move_to(cr2, kHeadX - kHeadR + 3, hy - 9);
            cairo_curve_to(cr2, kHeadX - kHeadR + 3, hy - kHeadR - 16, kHeadX + kHeadR - 3, hy - kHeadR - 16,
                           kHeadX + kHeadR - 3, hy - 9);
            cairo_close_path(cr2);
          },
          kOutline, kLine);
      c.Source(ui::kRed);
      // The ribbon is painted after the crown's outline and kept inside it, from x 32 to 68, so
      // the outline stays visible on both sides.
      cairo_rectangle(cr, kHeadX - kHeadR + 4, hy - 16, 2 * kHeadR - 8, 4);
      cairo_fill(cr);
      break;
    case Hat::Propeller:
      c.Source(ui::kBlue);
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            cairo_move_to(cr2, kHeadX - kHeadR + 2, hy - 10);
            cairo_curve_to(cr2, kHeadX - kHeadR + 2, hy - kHeadR - 8, kHeadX + kHeadR - 2, hy - kHeadR - 8,
                           kHeadX + kHeadR - 2, hy - 10);
            cairo_close_path(cr2);
          },
          kOutline, kLine);
      c.Source(ui::kGold);
      c.FillAndOutline(
          [&](cairo_t* cr2) {
            // Each blade is 18 px long and centred 9 px from the middle, so the two meet above the
            // crown.
            Ellipse(cr2, kHeadX - 9, hy - kHeadR - 10, 9, 3);
            Ellipse(cr2, kHeadX + 9, hy - kHeadR - 10, 9, 3);
          },
          kOutline, 1.5);
      break;
    case Hat::None: break;
  }
}

// The point given is the bottom of the handle. The handle rises 18 px and three tines go 7 px
// further, 2.5 px apart.
void DrawFork(const Canvas& c, double x, double y) {
  cairo_t* cr = c.Cr();
  c.Source(ui::kSteelDark);
  cairo_set_line_width(cr, 2.5);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x, y - 18);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.5);
  for (int i = -1; i <= 1; ++i) {
    cairo_move_to(cr, x + i * 2.5, y - 18);
    cairo_line_to(cr, x + i * 2.5, y - 25);
  }
  cairo_stroke(cr);
}

// Three overlapping puffs whose offsets and radii all scale with size, so a cloud keeps its shape
// at any size.
void DrawSteam(const Canvas& c, double x, double y, double size) {
  c.Source(Colour{1, 1, 1, 0.85});
  c.FillAndOutline(
      [&](cairo_t* cr) {
        Ellipse(cr, x, y, size, size * 0.8);
        Ellipse(cr, x + size * 0.9, y - size * 0.4, size * 0.8, size * 0.7);
        Ellipse(cr, x + size * 0.2, y - size * 0.9, size * 0.7, size * 0.6);
      },
      Colour::Hex(0x9AA5B1), 1.2);
}

// Builds one frame from back to front: shadow, body, arms, head, accessory and hat, then the props
// of the pose. Later parts cover earlier ones, so a changed order changes what is hidden.
void DrawFrame(const Canvas& c, const Look& look, Pose pose) {
  // The blink sinks 2 px, the raised fork lifts the body 2 and the shout 3. The other poses stay
  // level.
  const double bob = pose == Pose::Blink ? 2 : pose == Pose::EatUp ? -2 : pose == Pose::AngryB ? -3 : 0;
  const double hy = kHeadY + bob;
  c.SoftShadow([&](cairo_t* cr) { Ellipse(cr, kHeadX, kSeatY + 10, 30 * look.bodyWidth, 6); }, 0, 0, 6, ui::kShadow);
  DrawBody(c, look, bob);
  // Where the hands go in each pose: resting on the table, fork to the mouth,
  // arms open with joy, a fist shaken, both arms up.
  struct Hands {
    double leftX, leftY, rightX, rightY;
  };
  const Hands hands = [&]() -> Hands {
    // Resting hands are measured from the seat, not the head, so they stay at y 98 while the
    // shoulders bob.
    const double rest = kSeatY - 14;
    switch (pose) {
      // The hand follows the head: hy is 36 in this pose, which puts it at y 60, just below the
      // mouth.
      case Pose::EatUp: return {kHeadX - 18, rest, kHeadX + 12, hy + 24};
      case Pose::Chew: return {kHeadX - 26, kShoulderY + 10, kHeadX + 26, kShoulderY + 10};
      case Pose::AngryA: return {kHeadX - 18, rest, kHeadX + 34, kShoulderY - 4};
      case Pose::AngryB: return {kHeadX - 34, kShoulderY - 8, kHeadX + 30, kShoulderY + 4};
      default: return {kHeadX - 18, rest, kHeadX + 18, rest};
    }
  }();
  DrawArm(c, look, -1, bob, hands.leftX, hands.leftY);
  DrawArm(c, look, 1, bob, hands.rightX, hands.rightY);
  DrawHead(c, look, pose, hy);
  DrawExtra(c, look, hy);
  DrawHat(c, look, hy);
  // The handle starts inside the hand drawn at hy + 24, and the tines end at hy - 5 beside the
  // mouth. Drawn after the head, it passes in front of the face.
  if (pose == Pose::EatUp) DrawFork(c, kHeadX + 12, hy + 20);
  if (pose == Pose::AngryA) DrawSteam(c, kHeadX + kHeadR + 4, hy - kHeadR, 6);
  if (pose == Pose::AngryB) {
    // The shouting frame has a cloud on both sides, larger than the single one of the other angry
    // frame.
    DrawSteam(c, kHeadX - kHeadR - 10, hy - kHeadR + 2, 7);
    DrawSteam(c, kHeadX + kHeadR + 6, hy - kHeadR - 4, 8);
  }
}

std::string FramePicture(const Look& look, size_t pose) {
  // The one place that makes a frame's name. The XML and the queued pictures both use it, so they
  // agree: Kid_2 is the Kid's EatUp frame.
  return "images/persons/" + look.name + "_" + std::to_string(pose);
}

// The three animations, in the order the game indexes them: eat, idle, angry.
struct Step {
  // Written to the XML as a number that picks the frame from the Images list.
  Pose pose;
  int time;
  int shiftY;
};
// A vector of pairs keeps the order as written, which a map would sort by name. The idle times
// differ, 140 and then 90 between blinks, so the blinking looks less regular.
const std::vector<std::pair<std::string, std::vector<Step>>> kAnimations = {
    {"eat", {{Pose::EatUp, 22, -2}, {Pose::Chew, 22, 0}, {Pose::EatUp, 22, -2}, {Pose::Chew, 30, 0}}},
    {"idle", {{Pose::Idle, 140, 0}, {Pose::Blink, 12, 0}, {Pose::Idle, 90, 0}, {Pose::Blink, 10, 0}}},
    {"angry", {{Pose::AngryA, 14, 0}, {Pose::AngryB, 14, -2}, {Pose::AngryA, 14, 0}, {Pose::AngryB, 20, -2}}},
};

void WriteAnimationSet(Output& out, const Look& look, const std::string& file) {
  Xml x;
  x.Open("PersonAnime", {{"Name", look.name}, {"MoodDownTime", "60"}, {"ShiftY", "0"}, {"ShiftX", "0"}});
  x.Open("Images");
  // Frames are listed in kPoses order, and the img value of each State below counts from 0 in this
  // list.
  for (size_t p = 0; p < kPoses.size(); ++p) x.Leaf("Image", {{"src", FramePicture(look, p)}});
  x.Close();
  for (const auto& [name, steps] : kAnimations) {
    x.Open("Anime", {{"name", name}});
    for (const Step& s : steps)
      x.Leaf("State", {{"img", Num(int(s.pose))}, {"time", Num(s.time)}, {"ShiftX", "0"}, {"ShiftY", Num(s.shiftY)}});
    x.Close();
  }
  x.Close();
  out.Text(file, x.Text());
}

std::vector<Customer> MakeCustomers() {
  std::vector<Customer> list;
  // Keeps the order of kLooks, which WriteCustomers relies on when it reads both lists with the
  // same index.
  for (const Look& look : kLooks) list.push_back({look.name, "levels/persons/" + look.name + ".xml"});
  return list;
}

}  // namespace

const std::vector<Customer>& Customers() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<Customer> list = MakeCustomers();
  return list;
}

void WriteCustomers(Output& out) {
  Xml x;
  x.Open("PersonTypes");
  for (size_t i = 0; i < kLooks.size(); ++i) {
    const Look& look = kLooks[i];
    const Customer& customer = Customers()[i];
    x.Open("Person", {{"FileName", customer.file}, {"Name", customer.name}});
    // The seat offset is the same at every table set: the figures are drawn to sit
    // on every chair, hips on the seat.
    for (int r = 0; r < kRestaurants; ++r) {
      // Restaurants are numbered from 1 in the XML, while the loop counts from 0.
      x.Open("Shift", {{"restoran", Num(r + 1)}});
      x.Leaf("Upgrade", {{"dx", "0"}, {"dy", Num(kSeatDy)}});
      x.Leaf("Upgrade", {{"dx", "0"}, {"dy", Num(kSeatDy)}});
      x.Close();
    }
    x.Close();
    WriteAnimationSet(out, look, customer.file);
    // The drawing callback holds the look by reference and the pose by value. The look lives in
    // kLooks for the whole run and the pose is copied, so the callback stays valid after both
    // loops have moved on.
    for (size_t p = 0; p < kPoses.size(); ++p)
      QueuePicture(out, FramePicture(look, p), kFrameW, kFrameH,
                   [&look, pose = kPoses[p]](Canvas& c) { DrawFrame(c, look, pose); });
  }
  x.Close();
  out.Text("levels/Person_Types.xml", x.Text());
}

}  // namespace datagen::game

namespace datagen {
std::vector<std::string> CustomerTypeNames() {
  // Names come back in the order of kLooks, so a position in this list is also the number
  // DrawCustomerPortrait takes.
  std::vector<std::string> names;
  for (const auto& c : game::Customers()) names.push_back(c.name);
  return names;
}
}  // namespace datagen

namespace datagen::game {
int SeatDy() { return kSeatDy; }

void DrawCustomerPortrait(const Canvas& canvas, int customer) {
  // Head and shoulders only: the hunt's panel keeps a portrait low and short so
  // that the clock above the first guest stays in view.
  constexpr double kBustTop = 2, kBustBottom = kShoulderY + 4;
  // Numbers past the last look start again from the first: with six looks, customer 7 is the Lady.
  const Look& look = kLooks[size_t(customer) % kLooks.size()];
  cairo_t* cr = canvas.Cr();
  // The 68 px from y 2 to 70 fill the canvas height, so a canvas 136 px high gives a scale of 2.
  const double scale = canvas.Height() / (kBustBottom - kBustTop);
  cairo_save(cr);
  // DrawFrame paints the whole figure, so the clip cuts off what falls outside the canvas. The
  // restore at the end lifts it again along with the scale.
  cairo_rectangle(cr, 0, 0, canvas.Width(), canvas.Height());
  cairo_clip(cr);
  // The shift is made before scaling and so is in canvas pixels. On a canvas 100 wide at scale 2
  // it is (100 - 200) / 2 = -50, which centres the figure and crops both sides equally.
  cairo_translate(cr, (canvas.Width() - kFrameW * scale) / 2, -kBustTop * scale);
  cairo_scale(cr, scale, scale);
  DrawFrame(canvas, look, Pose::Idle);
  cairo_restore(cr);
}
}  // namespace datagen::game
