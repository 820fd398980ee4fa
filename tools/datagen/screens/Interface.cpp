// The pictures the screens ask for by resource id: buttons, dialog windows, the
// paper scroll, check box and sliders, hint bubbles, map markers and frame, and
// the icons of the shops and the restaurant view. Sizes follow the screens'
// fixed coordinates (buttons 150 x 40, full-screen boards 800 x 600, ...).
//
// Sections: buttons and windows; scroll and controls; hint bubble; map pieces;
// shop signs and labels; shop icons.
#include <cmath>

#include "Content.h"
#include "Style.h"

namespace datagen::screens {

using namespace colours;

namespace {

constexpr int kButtonW = 150, kButtonH = 40;
const Rgb kButtonBase = Hex(0xF2A93B);

void Ui(Content& c, const std::string& id, const std::string& file, int w, int h, std::function<void(Canvas&)> draw) {
  c.Resource(id, "Game", "images/ui/" + file + ".png", w, h, std::move(draw));
}

// ---- buttons and windows ----

// A magnifying glass over a few lost things (a cup, a key, a ring) on a shelf,
// centred on (cx, cy) within about 300 x 150 pixels.
void SearchPicture(Canvas& k, double cx, double cy) {
  cairo_t* cr = *k;
  // The shelf.
  RoundedRect(cr, cx - 150, cy + 42, 300, 12, 4);
  FillStroke(cr, kWoodLight, kInk, 2);
  // A cup.
  RoundedRect(cr, cx - 120, cy + 2, 44, 40, 8);
  FillStroke(cr, kCream, kInk, 2);
  Ellipse(cr, cx - 72, cy + 20, 9, 11);
  Outline(cr, kInk, 4);
  // A key.
  Ellipse(cr, cx + 86, cy + 24, 12, 12);
  FillStroke(cr, kHoney, kInk, 2);
  cairo_rectangle(cr, cx + 96, cy + 21, 44, 7);
  cairo_rectangle(cr, cx + 128, cy + 28, 6, 8);
  FillStroke(cr, kHoney, kInk, 1.5);
  // A ring with a stone.
  Ellipse(cr, cx - 20, cy + 30, 14, 12);
  Outline(cr, kHoney, 5);
  Star(cr, cx - 20, cy + 14, 8, 4, 4);
  FillStroke(cr, kSky, kInk, 1.5);
  // The glass, tilted over the ring, with its shine.
  cairo_save(cr);
  cairo_translate(cr, cx + 10, cy - 20);
  cairo_rotate(cr, 0.6);
  RoundedRect(cr, -8, 46, 16, 64, 6);
  FillStroke(cr, kWoodDark, kInk, 2);
  Ellipse(cr, 0, 0, 50, 50);
  SetColour(cr, kSky.WithAlpha(0.3));
  cairo_fill_preserve(cr);
  Outline(cr, kSteel, 9);
  Ellipse(cr, 0, 0, 50, 50);
  Outline(cr, kInk, 2);
  cairo_arc(cr, 0, 0, 36, 3.6, 4.4);
  SetColour(cr, kWhite.WithAlpha(0.7));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void AddButtonsAndWindows(Content& c) {
  const char* states[] = {"", "_OVER", "_DOWN", "_DISABLED"};
  for (int s = 0; s < 4; ++s) {
    Ui(c, std::string("IMAGE_SMBUTTON") + states[s], std::string("button") + states[s], kButtonW, kButtonH,
       [s](Canvas& k) { ButtonFace(k, s, kButtonBase); });
  }
  Ui(c, "IMAGE_SMBUTTON100", "button_small", 100, 30, [](Canvas& k) { ButtonFace(k, 0, kMint); });
  Ui(c, "IMAGE_SMBUTTON100_OVER", "button_small_over", 100, 30, [](Canvas& k) { ButtonFace(k, 1, kMint); });

  Ui(c, "IMAGE_MONITOR", "board_large", kScreenW, kScreenH, [](Canvas& k) { WoodWindow(k, 0, 30); });
  // The small board holds a question of a line or two and its buttons: a taller
  // one left wide empty bands between them. The continue question's last button
  // stands 20 pixels above the board's bottom edge, so the sill is slim.
  Ui(c, "IMAGE_MONITOR_SMALL", "board_small", 600, 260,
     [](Canvas& k) { WoodWindow(k, 8, 24, kBoardTop, kBoardBottom, 10); });
  // The tall board's last button (the in-game menu's "Main menu") ends at y
  // 525; the board runs on below it so that the button stands clear of the frame.
  Ui(c, "IMAGE_W_LEVEL_REPLAY", "board_tall", 420, 580, [](Canvas& k) { WoodWindow(k, 8, 24); });
  Ui(c, "IMAGE_W_LEVEL_COMPLETE", "level_complete", 430, 600, [](Canvas& k) {
    WoodWindow(k, 8, 26);
    cairo_t* cr = *k;
    // A laurel of three stars over the title line.
    for (int i = -1; i <= 1; ++i) {
      const double cx = 215 + i * 62, cy = 110 - (i == 0 ? 14 : 0), r = i == 0 ? 34 : 26;
      SoftShadow(k, 4, 0, 3, 0.5, [&](cairo_t* s) {
        Star(s, cx, cy, r, r * 0.45, 5);
        cairo_fill(s);
      });
      Star(cr, cx, cy, r, r * 0.45, 5);
      RadialGlow(cr, cx - r * 0.3, cy - r * 0.3, r * 1.3, Hex(0xFFF6B0), Hex(0xE39B1B));
      cairo_fill_preserve(cr);
      Outline(cr, kInk, 2.5);
    }
  });
  // The level-failed window comes to rest at the screen's top; its lowest
  // button ends at y 530, so the board runs on to 580. Between the one-line
  // explanation (y 160) and the first line (y 260) a rule of plates parts the
  // headline from the day's figures.
  Ui(c, "IMAGE_GAME_OVER_WND", "level_failed", 640, 580, [](Canvas& k) {
    WoodWindow(k, 8, 26, Hex(0x3B4A66), Hex(0x24304A));
    cairo_t* cr = *k;
    for (int side : {-1, 1}) {
      cairo_move_to(cr, 320 + side * 40, 214);
      cairo_line_to(cr, 320 + side * 200, 214);
    }
    SetColour(cr, Hex(0xD6F0FF, 0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = -1; i <= 1; ++i) {
      Ellipse(cr, 320 + i * 22, 214, 9, 9);
      FillStroke(cr, Hex(0xD6F0FF, 0.8), kInk, 1.5);
    }
    // A cooled-off pan with a wisp of smoke over the title.
    Ellipse(cr, 540, 92, 42, 18);
    FillStroke(cr, Hex(0x4A4F59), kInk, 2.5);
    cairo_move_to(cr, 578, 90);
    cairo_line_to(cr, 610, 80);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
      cairo_move_to(cr, 525 + i * 14, 76);
      cairo_curve_to(cr, 515 + i * 14, 60, 535 + i * 14, 52, 525 + i * 14, 38);
    }
    SetColour(cr, kWhite.WithAlpha(0.55));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  });
  // Both intro boards are as wide (the intro centres its texts on the hunt's
  // width) and tall enough that the button at y 350 to 390 stands clear of the
  // bottom frame.
  Ui(c, "IMAGE_INLAY_WND", "intro_inlay", 500, 440,
     [](Canvas& k) { WoodWindow(k, 8, 24, Hex(0x7A3E6E), Hex(0x4C2446)); });
  // The hunt's intro says what to do in two lines at its top and has its button
  // at y 350: between them a picture of the search fills the board.
  Ui(c, "IMAGE_COMPLETE_WND", "intro_hunt", 500, 440, [](Canvas& k) {
    WoodWindow(k, 8, 24, Hex(0x2F5C86), Hex(0x1C3957));
    SearchPicture(k, 250, 255);
  });
  // The decor shop's middle board: its purse line's base line stands at y 465
  // of the shop (the board's top at 20), so the board runs on to 530, clear of
  // the lettering and above the close button at 540.
  // Between the item's description (from y 120 of the shop) and its values (from
  // y 320) a chalk flourish, as on a menu board, parts the two.
  Ui(c, "IMAGE_DECOR_SMALL_WND", "decor_panel", 380, 510, [](Canvas& k) {
    WoodWindow(k, 8, 18);
    cairo_t* cr = *k;
    constexpr double kRuleY = 240, kMiddle = 190;
    for (int side : {-1, 1}) {
      cairo_move_to(cr, kMiddle + side * 24, kRuleY);
      cairo_curve_to(cr, kMiddle + side * 60, kRuleY - 14, kMiddle + side * 90, kRuleY + 14, kMiddle + side * 130,
                     kRuleY);
    }
    SetColour(cr, kWhite.WithAlpha(0.4));
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    Star(cr, kMiddle, kRuleY, 14, 6, 5);
    Outline(cr, kWhite.WithAlpha(0.45), 2);
  });
  Ui(c, "IMAGE_W_CUP_WND", "trophy_caption", 300, 150, [](Canvas& k) {
    Panel(k, 5, 4, 290, 140, {Hex(0x35406E), Hex(0x1F2746), Hex(0xE5B546), Hex(0xFFE7A0, 0.6), 16, 3, 5});
  });
  Ui(c, "IMAGE_W_HINT_UPGRADE", "map_hover", 240, 165, [](Canvas& k) {
    Panel(k, 5, 4, 230, 155, {Hex(0x3C6E6B), Hex(0x21413F), kWoodDark, Hex(0xBFE7DD, 0.5), 14, 3, 5});
  });
  Ui(c, "IMAGE_LINE_BLUE", "shop_band", 700, 60, [](Canvas& k) {
    cairo_t* cr = *k;
    RoundedRect(cr, 2, 4, 696, 52, 26);
    VerticalGradient(cr, 4, 56, Hex(0x5FA8D8, 0.55), Hex(0x2B6E9E, 0.55));
    cairo_fill_preserve(cr);
    Outline(cr, Hex(0xBFE4FA, 0.8), 2);
  });
}

// ---- scroll and controls ----

// A paper roller across the picture: the paper wound round a rod (the band,
// `band` tall) with round knobs at its ends, centred on the height `centre`.
void Roller(Canvas& k, double centre, double band) {
  cairo_t* cr = *k;
  const double w = k.Width(), y = centre - band / 2, knob = band * 0.6;
  // Paper wound round the roller, shaded as a cylinder.
  RoundedRect(cr, 30, y - 4, w - 60, band + 8, 12);
  cairo_pattern_t* roll = cairo_pattern_create_linear(0, y - 4, 0, y + band + 4);
  cairo_pattern_add_color_stop_rgb(roll, 0, 0.66, 0.47, 0.26);
  cairo_pattern_add_color_stop_rgb(roll, 0.35, 0.95, 0.83, 0.6);
  cairo_pattern_add_color_stop_rgb(roll, 1, 0.55, 0.36, 0.18);
  cairo_set_source(cr, roll);
  cairo_pattern_destroy(roll);
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 2);
  // Wooden rod ends with round knobs.
  for (double x : {14.0, w - 14}) {
    Ellipse(cr, x, centre, 14, knob);
    RadialGlow(cr, x - 4, centre - 8, 28, kWoodLight.Lighter(0.3), kWoodDark);
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, 26, centre - 6, 8, 12);
  cairo_rectangle(cr, w - 34, centre - 6, 8, 12);
  SetColour(cr, kWoodDark);
  cairo_fill(cr);
}

void AddScrollAndControls(Content& c) {
  // The scroll windows place their controls from the top (a table's last
  // button at 460 to 500) and from the bottom (a row of buttons 90 to 50 above
  // it): the paper is tall enough for the first, and the lower roller, slim and
  // in a short picture, clears the second. The paper shows down to half the
  // difference of the two pictures' heights below the lower one's top, so the
  // upper picture is the taller by enough to run the paper in under the roller.
  Ui(c, "IMAGE_W_WND_SCROLL_TOP", "scroll_top", 640, 120, [](Canvas& k) { Roller(k, k.Height() / 2.0, 36); });
  Ui(c, "IMAGE_W_WND_SCROLL_BOTTOM", "scroll_bottom", 620, 48, [](Canvas& k) { Roller(k, k.Height() - 19.0, 28); });
  Ui(c, "IMAGE_W_WND_SCROLL_PAPER", "scroll_paper", 600, 470, [](Canvas& k) {
    cairo_t* cr = *k;
    const double h = k.Height();
    // Aged parchment: warm in the middle, browner towards the edges, with a
    // thin gold rule inside; dark enough for the white lettering on it.
    cairo_rectangle(cr, 4, 0, 592, h);
    RadialGlow(cr, 300, h / 2, 360, Hex(0xC3915A), Hex(0x8A5A2C));
    cairo_fill(cr);
    for (double x : {4.0, 590.0}) {
      cairo_rectangle(cr, x, 0, 6, h);
      SetColour(cr, Hex(0x5E3A1C, 0.6));
      cairo_fill(cr);
    }
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 40; ++i) {
      const double y = 10 + i * 11.3, x = 30 + std::fmod(i * 137.0, 520);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + 25, y + 1);
    }
    SetColour(cr, Hex(0x5E3A1C, 0.18));
    cairo_stroke(cr);
    cairo_rectangle(cr, 26, -2, 548, h + 4);
    Outline(cr, Hex(0xE8C27A, 0.55), 2);
  });
  Ui(c, "IMAGE_CHECKBOX", "checkbox", 60, 30, [](Canvas& k) {
    cairo_t* cr = *k;
    for (int half = 0; half < 2; ++half) {
      const double x = half * 30;
      RoundedRect(cr, x + 3, 3, 24, 24, 6);
      VerticalGradient(cr, 3, 27, kCream, kPaper.Darker(0.1));
      cairo_fill_preserve(cr);
      Outline(cr, kInk, 2);
      if (half == 1) {
        cairo_move_to(cr, x + 8, 15);
        cairo_line_to(cr, x + 13, 21);
        cairo_line_to(cr, x + 24, 6);
        SetColour(cr, Hex(0x2E8B3E));
        cairo_set_line_width(cr, 4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
      }
    }
  });
  // Track: left cap, a middle cel that tiles seamlessly, right cap (100 px each).
  auto groove = [](const Rgb& top, const Rgb& bottom) {
    return [top, bottom](Canvas& k) {
      cairo_t* cr = *k;
      RoundedRect(cr, 1, 3, 298, 14, 7);
      VerticalGradient(cr, 3, 17, top, bottom);
      cairo_fill_preserve(cr);
      Outline(cr, kInk, 1.5);
    };
  };
  Ui(c, "IMAGE_SLIDER_TRACK", "slider_track", 300, 20, groove(Hex(0x3A2A1C), Hex(0x6A4A30)));
  Ui(c, "IMAGE_SLIDER_OFF", "slider_off", 300, 20, groove(Hex(0x3A2A1C), Hex(0x6A4A30)));
  Ui(c, "IMAGE_SLIDER_ON", "slider_on", 300, 20, groove(Hex(0xFFD76A), Hex(0xE08A1E)));
  Ui(c, "IMAGE_SLIDER_THUMB", "slider_thumb", 24, 30, [](Canvas& k) {
    cairo_t* cr = *k;
    RoundedRect(cr, 3, 2, 18, 26, 7);
    VerticalGradient(cr, 2, 28, kTomato.Lighter(0.3), kTomato.Darker(0.25));
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 1.8);
    for (double y : {11.0, 15.0, 19.0}) {
      cairo_move_to(cr, 8, y);
      cairo_line_to(cr, 16, y);
    }
    SetColour(cr, kWhite.WithAlpha(0.7));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  });
}

// ---- hint bubble ----

// A bubble tail from a base on the bubble side to its tip.
void Tail(Canvas& k, double bx0, double by0, double bx1, double by1, double tx, double ty) {
  cairo_t* cr = *k;
  cairo_move_to(cr, bx0, by0);
  cairo_line_to(cr, tx, ty);
  cairo_line_to(cr, bx1, by1);
  cairo_close_path(cr);
  FillStroke(cr, Hex(0x2F6260), kHoney, 2.5);
}

// The tip bubble is narrow enough that a bubble hung left of an anchor at the
// hunt's hint button (right edge 274 px left of it) stops short of the guests'
// panel at x 672. The tails are drawn from the bubble's side at the places the
// window puts them, so each base sits on the bubble's edge.
constexpr int kHintW = 235, kHintH = 190, kHintInset = 6, kHintRadius = 10;

void AddHintBubble(Content& c) {
  Ui(c, "IMAGE_W_HINT", "hint", kHintW, kHintH, [](Canvas& k) {
    Panel(k, kHintInset, kHintInset, kHintW - 2 * kHintInset, kHintH - 2 * kHintInset - 2,
          {Hex(0x2F6260), Hex(0x1C3E3D), kHoney, Hex(0xFFF1C0, 0.45), kHintRadius, 3, 5});
    cairo_t* cr = *k;
    // A small chef's hat badge in the corner, above the text.
    const double hatX = kHintW - 28;
    Ellipse(cr, hatX, 20, 11, 8);
    FillStroke(cr, kWhite, kInk, 1.5);
    cairo_rectangle(cr, hatX - 7, 22, 14, 7);
    FillStroke(cr, kWhite, kInk, 1.5);
  });
  Ui(c, "IMAGE_W_HINT_ARROW_LEFT", "hint_arrow_down", 20, 62, [](Canvas& k) { Tail(k, 2, 0, 18, 0, 10, 61); });
  Ui(c, "IMAGE_W_HINT_ARROW_LEFT_UP", "hint_arrow_up_left", 30, 40, [](Canvas& k) { Tail(k, 10, 39, 28, 39, 1, 3); });
  // Drawn from (223, 180) of the bubble: the base on its lower right corner.
  Ui(c, "IMAGE_W_HINT_ARROW_RIGHT", "hint_arrow_down_right", 56, 124, [](Canvas& k) { Tail(k, 0, 0, 6, 0, 54, 123); });
  // Drawn from (224, -13): the base on the bubble's right side, below its corner.
  Ui(c, "IMAGE_W_HINT_ARROW_RIGHT_UP", "hint_arrow_up_right", 52, 40, [](Canvas& k) { Tail(k, 0, 28, 3, 39, 50, 3); });
}

// ---- map pieces ----

// A level's point on the map: its colour tells a level reached from one still
// to come, and a star marks an expert day. A reached point carries no tick: the
// map draws the level being played with the reached point too, under the
// cursor, and a tick there would read as a day already won.
void Marker(Canvas& k, const Rgb& face, bool expert) {
  cairo_t* cr = *k;
  const double c = k.Width() / 2.0, r = k.Width() / 2.0 - 2;
  Ellipse(cr, c, c, r, r);
  RadialGlow(cr, c - r * 0.35, c - r * 0.4, r * 1.6, face.Lighter(0.55), face.Darker(0.3));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, std::max(1.5, r * 0.14));
  if (expert) {  // a star
    Star(cr, c, c + r * 0.05, r * 0.7, r * 0.3, 5);
    FillStroke(cr, Hex(0xFFF3A0), kInk, r * 0.08);
  } else {  // a shine
    Ellipse(cr, c - r * 0.3, c - r * 0.35, r * 0.3, r * 0.18);
    SetColour(cr, kWhite.WithAlpha(0.6));
    cairo_fill(cr);
  }
}

void AddMapPieces(Content& c) {
  const Rgb future = Hex(0x8A9BB0), reached = Hex(0x4CAF50), expert = Hex(0xF2B32A), mini = Hex(0xB068C8);
  Ui(c, "IMAGE_MAP_POINT", "map_point", 30, 30, [=](Canvas& k) { Marker(k, future, false); });
  Ui(c, "IMAGE_MAP_POINT_COMPLETE", "map_point_done", 30, 30, [=](Canvas& k) { Marker(k, reached, false); });
  Ui(c, "IMAGE_MAP_POINT_EXPERT", "map_point_expert", 30, 30, [=](Canvas& k) { Marker(k, expert, true); });
  Ui(c, "IMAGE_MAP_POINT_MINI", "map_point_mini", 20, 20, [=](Canvas& k) { Marker(k, mini, false); });
  Ui(c, "IMAGE_MAP_POINT_COMPLETE_MINI", "map_point_mini_done", 20, 20,
     [=](Canvas& k) { Marker(k, reached.Mix(mini, 0.4), false); });
  Ui(c, "IMAGE_MAP_POINT_EXPERT_MINI", "map_point_mini_expert", 20, 20, [=](Canvas& k) { Marker(k, expert, true); });
  auto shadow = [](const Rgb& tint) {
    return [tint](Canvas& k) {
      Ellipse(*k, 15, 5, 14, 4.5);
      RadialGlow(*k, 15, 5, 14, tint, tint.WithAlpha(0));
      cairo_fill(*k);
    };
  };
  Ui(c, "IMAGE_MAP_POINT_SHADOW", "map_point_shadow", 30, 10, shadow(Hex(0x000000, 0.55)));
  Ui(c, "IMAGE_MAP_POINT_EXPERT_SHADOW", "map_point_glow", 30, 10, shadow(Hex(0xFFD54A, 0.9)));
  Ui(c, "IMAGE_MAP_POINT_CURRENT", "map_cursor", 40, 40, [](Canvas& k) {
    cairo_t* cr = *k;
    // A ring round the point with four notches, like a sight.
    cairo_arc(cr, 20, 20, 15, 0, 2 * M_PI);
    InkedStroke(cr, kTomato, 3.5, 6, kInk);
    for (int i = 0; i < 4; ++i) {
      const double a = i * M_PI / 2;
      cairo_move_to(cr, 20 + 12 * std::cos(a), 20 + 12 * std::sin(a));
      cairo_line_to(cr, 20 + 19 * std::cos(a), 20 + 19 * std::sin(a));
    }
    SetColour(cr, kWhite);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  });
  Ui(c, "IMAGE_MAP_EXPERT", "map_expert", 60, 60, [](Canvas& k) {
    cairo_t* cr = *k;
    Ellipse(cr, 30, 30, 29, 29);
    RadialGlow(cr, 30, 30, 29, Hex(0xFFF6C0, 0.9), Hex(0xFFC040, 0));
    cairo_fill(cr);
    Star(cr, 30, 31, 22, 9, 5);
    RadialGlow(cr, 26, 24, 26, Hex(0xFFFBE0), Hex(0xF0A020));
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2);
  });
  // Frame round the map: wooden strips, and a bar under the two map buttons.
  auto strip = [](Canvas& k) {
    cairo_rectangle(*k, 0, 0, k.Width(), k.Height());
    SetColour(*k, kWoodDark);
    cairo_fill(*k);
  };
  Ui(c, "IMAGE_M_LEFT_LINE", "map_frame_left", 4, 561, strip);
  Ui(c, "IMAGE_M_RIGHT_LINE", "map_frame_right", 4, 561, strip);
  Ui(c, "IMAGE_M_TOP_LINE", "map_frame_top", 800, 4, strip);
  Ui(c, "IMAGE_M_BOTTOM_LINE", "map_frame_bottom", 800, 35, [](Canvas& k) {
    cairo_t* cr = *k;
    cairo_rectangle(cr, 0, 0, 800, 35);
    VerticalGradient(cr, 0, 35, kWoodLight, kWoodDark);
    cairo_fill(cr);
    cairo_move_to(cr, 0, 1);
    cairo_line_to(cr, 800, 1);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Brass plaques under the "main menu" and "play" labels.
    for (double x : {6.0, 651.0}) {
      RoundedRect(cr, x, 5, 143, 26, 8);
      VerticalGradient(cr, 5, 31, Hex(0xD9A441), Hex(0x8F5F17));
      cairo_fill_preserve(cr);
      Outline(cr, kInk, 1.5);
    }
  });
  Ui(c, "IMAGE_MAP", "map_thumb", 40, 30, [](Canvas& k) {
    RoundedRect(*k, 1, 1, 38, 28, 4);
    FillStroke(*k, Hex(0x9BD37A), kInk, 1.5);
  });
  Ui(c, "IMAGE_MAP_ARROW", "map_arrow", 30, 30, [](Canvas& k) {
    BlockArrow(*k, 3, 4, 24, 22);
    FillStroke(*k, kHoney, kInk, 1.5);
  });
  Ui(c, "IMAGE_MAP_BOTTOM", "map_bottom", 40, 10, strip);
}

// ---- shop signs and labels ----

void Label(Content& c, const std::string& id, const std::string& file, const std::string& text, int w, int h,
           const Rgb& board) {
  Ui(c, id, file, w, h, [text, board](Canvas& k) { SignBoard(k, text, board, kCream); });
}

// The restaurant front's shop labels stand with their feet at y 585 and the
// bar under the map buttons covers the screen from y 565: each label is a
// board on two posts whose lower part goes behind the bar, so the lettering
// stays above it. Labels stand 100 pixels apart, so a board is narrower.
constexpr int kShopLabelW = 96, kShopLabelH = 48, kShopLabelBoardH = 26;
void ShopLabel(Content& c, const std::string& id, const std::string& file, const std::string& text, const Rgb& board) {
  Ui(c, id, file, kShopLabelW, kShopLabelH, [text, board](Canvas& k) {
    cairo_t* cr = *k;
    for (double x : {18.0, kShopLabelW - 24.0}) {
      cairo_rectangle(cr, x, kShopLabelBoardH - 4, 6, kShopLabelH - kShopLabelBoardH + 4);
      FillStroke(cr, kWoodDark, kInk, 1);
    }
    const double h = kShopLabelBoardH;
    Panel(k, 2, 2, kShopLabelW - 4, h - 5,
          {board.Lighter(0.2), board.Darker(0.15), kInk, board.Lighter(0.5), h / 3, 1.6, 2});
    LetteringInBox(cr, text, 4, 1, kShopLabelW - 8, h - 4,
                   {Face::SansBold, h * 0.52, kCream, kInk.WithAlpha(0.8), 1.6, Align::Centre});
  });
}

// "Upgrade your restaurant!" stands with its foot at y 605, between the battery
// and decor signs: a narrow board of three lines over the front door, high
// enough to clear both the bar and the shop labels; below the board the
// picture is clear.
constexpr int kUpgradeW = 88, kUpgradeH = 165, kUpgradeBoardH = 84;
void UpgradeBanner(Content& c, const Rgb& board) {
  Ui(c, "IMAGE_TEXT_UPGRADE", "label_upgrade", kUpgradeW, kUpgradeH, [board](Canvas& k) {
    cairo_t* cr = *k;
    Panel(k, 2, 2, kUpgradeW - 4, kUpgradeBoardH - 4,
          {board.Lighter(0.2), board.Darker(0.15), kInk, board.Lighter(0.5), 12, 1.6, 2});
    const char* lines[] = {"Upgrade", "your", "restaurant!"};
    const double lineH = (kUpgradeBoardH - 12) / 3.0;
    for (int i = 0; i < 3; ++i) {
      LetteringInBox(cr, lines[i], 4, 5 + i * lineH, kUpgradeW - 8, lineH,
                     {Face::SansBold, lineH * 0.7, kCream, kInk.WithAlpha(0.8), 1.6, Align::Centre});
    }
  });
}

// A round stamp with lettering, tilted as if pressed on by hand, in the
// picture's rows from `top` down to its foot.
void Stamp(Canvas& k, const std::string& text, const Rgb& ink, double top = 0) {
  cairo_t* cr = *k;
  const double w = k.Width(), h = k.Height() - top;
  cairo_translate(cr, w / 2, top + h / 2);
  cairo_rotate(cr, -0.08);
  // Ink only: the stamp lies over a dish the player owns, which stays in sight.
  RoundedRect(cr, -w / 2 + 4, -h / 2 + 3, w - 8, h - 6, 6);
  Outline(cr, ink, 3);
  LetteringInBox(cr, text, -w / 2 + 6, -h / 2 + 2, w - 12, h - 4,
                 {Face::SansBold, h * 0.6, ink, kWhite, 2, Align::Centre});
}

// The menu book centres its SOLD picture 30 pixels below a dish's centre. The
// stamp hangs in the foot of a taller picture, so that it lands just under a
// dish two cells (98 pixels) tall, in the line where the book's prices stand,
// and covers no part of any dish.
constexpr int kSoldW = 80, kSoldStampH = 30, kSoldH = 102;

void AddLabels(Content& c) {
  const Rgb board = Hex(0x8E3B1F);
  ShopLabel(c, "IMAGE_TEXT_RESTORAN", "label_decor", "Decor", board);
  ShopLabel(c, "IMAGE_TEXT_PLATE", "label_plates", "Plates", board);
  ShopLabel(c, "IMAGE_TEXT_COFFE_MAC", "label_coffee", "Coffee", board);
  ShopLabel(c, "IMAGE_TEXT_AKKUM", "label_battery", "Battery", board);
  // A sign stands unavailable through the first day its device works (the shop
  // opens the day after), so its label says when the shop opens, not that the
  // device is still to come.
  ShopLabel(c, "IMAGE_COMING_SOON", "label_shop_later", "Opens soon", Hex(0x6B6B6B));
  UpgradeBanner(c, Hex(0x2F6260));
  Label(c, "IMAGE_TEXT_NEW_RECEIPE", "label_new_recipe", "New recipe!", 160, 40, kTomato);
  Ui(c, "IMAGE_SOLD", "stamp_sold", kSoldW, kSoldH,
     [](Canvas& k) { Stamp(k, "SOLD", Hex(0xC0392B), kSoldH - kSoldStampH); });
  Ui(c, "IMAGE_TABLE_SOLD", "stamp_sold_large", 100, 40, [](Canvas& k) { Stamp(k, "SOLD", Hex(0xC0392B)); });
  auto arrow = [](bool left) {
    return [left](Canvas& k) {
      cairo_t* cr = *k;
      if (left) {
        cairo_translate(cr, 50, 0);
        cairo_scale(cr, -1, 1);
      }
      BlockArrow(cr, 3, 4, 44, 32);
      VerticalGradient(cr, 4, 36, kTomato.Lighter(0.35), kTomato.Darker(0.2));
      cairo_fill_preserve(cr);
      Outline(cr, kInk, 2);
    };
  };
  Ui(c, "IMAGE_ARROW_NEW_RECEIPE_LEFT", "arrow_new_recipe_left", 50, 40, arrow(true));
  Ui(c, "IMAGE_ARROW_NEW_RECEIPE_RIGHT", "arrow_new_recipe_right", 50, 40, arrow(false));
  Ui(c, "IMAGE_QUESTION_SIGN", "question_sign", 40, 50, [](Canvas& k) {
    cairo_t* cr = *k;
    Ellipse(cr, 20, 20, 18, 18);
    RadialGlow(cr, 14, 12, 26, Hex(0xB9E4FF), Hex(0x2F78C0));
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2);
    cairo_move_to(cr, 14, 37);
    cairo_line_to(cr, 20, 48);
    cairo_line_to(cr, 26, 37);
    FillStroke(cr, Hex(0x2F78C0), kInk, 2);
    Lettering(cr, "?", 20, 29, {Face::SansBold, 26, kWhite, kInk, 1.5, Align::Centre});
  });
}

// ---- shop icons ----

void Padlock(cairo_t* cr, double cx, double cy, double s) {
  cairo_arc(cr, cx, cy - s * 0.2, s * 0.32, M_PI, 2 * M_PI);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, s * 0.16);
  cairo_stroke(cr);
  RoundedRect(cr, cx - s * 0.5, cy - s * 0.2, s, s * 0.75, s * 0.12);
  FillStroke(cr, Hex(0xD9A441), kInk, s * 0.06);
}

// A round sign on a short post with the shop's picture on it.
void ShopSign(Canvas& k, bool enabled, const std::function<void(cairo_t*)>& picture) {
  cairo_t* cr = *k;
  SoftShadow(k, 5, 0, 4, 0.45, [](cairo_t* s) {
    Ellipse(s, 60, 56, 52, 52);
    cairo_fill(s);
  });
  Ellipse(cr, 60, 56, 52, 52);
  RadialGlow(cr, 45, 38, 80, kCream, kPaper.Darker(0.1));
  cairo_fill_preserve(cr);
  Outline(cr, kWoodDark, 6);
  picture(cr);
  if (!enabled) {
    Desaturate(k, 0.85);
    Padlock(*k, 88, 86, 26);
  }
}

void DecorPicture(cairo_t* cr) {
  // A potted palm beside a framed painting.
  RoundedRect(cr, 58, 26, 44, 36, 3);
  FillStroke(cr, Hex(0x9FD4F0), kWoodDark, 4);
  cairo_move_to(cr, 62, 58);
  cairo_line_to(cr, 74, 42);
  cairo_line_to(cr, 84, 52);
  cairo_line_to(cr, 90, 46);
  cairo_line_to(cr, 98, 58);
  cairo_close_path(cr);
  SetColour(cr, kLeaf);
  cairo_fill(cr);
  cairo_move_to(cr, 26, 92);
  cairo_line_to(cr, 30, 72);
  cairo_line_to(cr, 50, 72);
  cairo_line_to(cr, 54, 92);
  cairo_close_path(cr);
  FillStroke(cr, Hex(0xC8643A), kInk, 2);
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + (i - 2) * 0.55;
    cairo_move_to(cr, 40, 72);
    cairo_curve_to(cr, 40 + 14 * std::cos(a), 58 + 10 * std::sin(a), 40 + 26 * std::cos(a), 60 + 26 * std::sin(a),
                   40 + 30 * std::cos(a), 72 + 28 * std::sin(a));
  }
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 7);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke_preserve(cr);
  SetColour(cr, kLeaf);
  cairo_set_line_width(cr, 4.5);
  cairo_stroke(cr);
}

void PlateStack(cairo_t* cr, double cx, double cy, double r, int plates, bool lit) {
  for (int i = plates - 1; i >= 0; --i) {
    const double y = cy + i * r * 0.28 - (plates - 1) * r * 0.14;
    Ellipse(cr, cx, y, r, r * 0.38);
    FillStroke(cr, lit ? kWhite : Hex(0xB8B8B8), kInk, std::max(1.2, r * 0.06));
    Ellipse(cr, cx, y - r * 0.03, r * 0.62, r * 0.22);
    SetColour(cr, lit ? Hex(0x9CC9E8) : Hex(0x9A9A9A));
    cairo_set_line_width(cr, std::max(1.0, r * 0.05));
    cairo_stroke(cr);
  }
}

void IconPair(Content& c, const std::string& name, const std::string& file, int size,
              const std::function<void(cairo_t*, double, bool)>& icon) {
  Ui(c, name + "_ON", file + "_on", size, size, [icon, size](Canvas& k) { icon(*k, size, true); });
  Ui(c, name + "_OFF", file + "_off", size, size, [icon, size](Canvas& k) { icon(*k, size, false); });
}

void AddShopIcons(Content& c) {
  Ui(c, "IMAGE_DECOR", "sign_decor", 120, 120, [](Canvas& k) { ShopSign(k, true, DecorPicture); });
  Ui(c, "IMAGE_DECOR_DISABLE", "sign_decor_off", 120, 120, [](Canvas& k) { ShopSign(k, false, DecorPicture); });
  auto plates = [](cairo_t* cr) { PlateStack(cr, 60, 60, 34, 3, true); };
  Ui(c, "IMAGE_PLATE", "sign_plates", 120, 120, [=](Canvas& k) { ShopSign(k, true, plates); });
  Ui(c, "IMAGE_PLATE_DISABLE", "sign_plates_off", 120, 120, [=](Canvas& k) { ShopSign(k, false, plates); });

  IconPair(c, "IMAGE_SMILE", "icon_smile", 40, [](cairo_t* cr, double s, bool on) {
    Ellipse(cr, s / 2, s / 2, s / 2 - 2, s / 2 - 2);
    RadialGlow(cr, s * 0.4, s * 0.35, s * 0.7, on ? Hex(0xFFF27A) : Hex(0xDDDDDD), on ? Hex(0xF0A818) : Hex(0x8A8A8A));
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2);
    for (double x : {s * 0.36, s * 0.64}) {
      Ellipse(cr, x, s * 0.4, 2.5, 3.5);
      cairo_fill(cr);
    }
    cairo_arc(cr, s / 2, s * 0.5, s * 0.22, 0.15 * M_PI, 0.85 * M_PI);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
  });
  IconPair(c, "IMAGE_TIME", "icon_time", 40, [](cairo_t* cr, double s, bool on) {
    Ellipse(cr, s / 2, s / 2 + 1, s / 2 - 3, s / 2 - 3);
    FillStroke(cr, on ? kCream : Hex(0xBDBDBD), kInk, 2);
    Ellipse(cr, s / 2, s / 2 + 1, s / 2 - 7, s / 2 - 7);
    SetColour(cr, on ? Hex(0x4FA8E0) : Hex(0x8A8A8A));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, s / 2, s / 2 + 1);
    cairo_line_to(cr, s / 2, s * 0.25);
    cairo_move_to(cr, s / 2, s / 2 + 1);
    cairo_line_to(cr, s * 0.68, s * 0.58);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  });
  IconPair(c, "IMAGE_LIGHT", "icon_light", 40, [](cairo_t* cr, double s, bool on) {
    cairo_move_to(cr, s * 0.58, 2);
    cairo_line_to(cr, s * 0.2, s * 0.56);
    cairo_line_to(cr, s * 0.48, s * 0.56);
    cairo_line_to(cr, s * 0.38, s - 2);
    cairo_line_to(cr, s * 0.82, s * 0.4);
    cairo_line_to(cr, s * 0.54, s * 0.4);
    cairo_close_path(cr);
    VerticalGradient(cr, 0, s, on ? Hex(0xFFF48A) : Hex(0xD0D0D0), on ? Hex(0xF0A010) : Hex(0x8A8A8A));
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2);
  });
  IconPair(c, "IMAGE_MONEY", "icon_money", 40, [](cairo_t* cr, double s, bool on) {
    Coin(cr, s / 2, s / 2, s / 2 - 3);
    if (!on) {
      Ellipse(cr, s / 2, s / 2, s / 2 - 2, s / 2 - 2);
      SetColour(cr, Hex(0x808080, 0.7));
      cairo_fill(cr);
    }
  });
  Ui(c, "IMAGE_PLATE1_ON", "icon_plate1_on", 60, 60, [](Canvas& k) { PlateStack(*k, 30, 32, 26, 1, true); });
  Ui(c, "IMAGE_PLATE2_ON", "icon_plate2_on", 60, 60, [](Canvas& k) { PlateStack(*k, 30, 32, 26, 2, true); });
  Ui(c, "IMAGE_PLATE2_OFF", "icon_plate2_off", 60, 60, [](Canvas& k) { PlateStack(*k, 30, 32, 26, 2, false); });
  Ui(c, "IMAGE_PLATE3_ON", "icon_plate3_on", 60, 60, [](Canvas& k) { PlateStack(*k, 30, 32, 26, 3, true); });
  Ui(c, "IMAGE_PLATE3_OFF", "icon_plate3_off", 60, 60, [](Canvas& k) { PlateStack(*k, 30, 32, 26, 3, false); });
}

}  // namespace

void AddInterface(Content& c) {
  AddButtonsAndWindows(c);
  AddScrollAndControls(c);
  AddHintBubble(c);
  AddMapPieces(c);
  AddLabels(c);
  AddShopIcons(c);
}

}  // namespace datagen::screens
