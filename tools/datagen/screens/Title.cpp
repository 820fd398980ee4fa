// The way in: studio logo, loading screen, progress bars, and the title menu's
// kitchen wall with its rail of pans, its trophy shelf and a steaming pot.
#include <cmath>

#include "Content.h"
#include "Style.h"

namespace datagen::screens {

using namespace colours;

namespace {

// The quit pan (the lowest) must end above the "how to play" slate, which the
// title's hot area for it starts at y 455: 225 + kPanH <= 455.
constexpr int kPanW = 160, kPanH = 228;
// Pan hooks: the title hangs its four pans at these top-left corners.
constexpr double kPanX[4] = {170, kPanW + 150, 2 * kPanW + 130, 3 * kPanW + 110};
constexpr double kPanY[4] = {165, 185, 205, 225};
// The shelf and its label end well above the screen's bottom edge, and the
// shelf's hot area stops where the play pan's starts (x 170).
constexpr double kShelfX = 0, kShelfY = 338, kShelfW = 168, kShelfH = 238;
constexpr double kShelfRowY[2] = {105, 200}, kShelfLabelY = 226;

const std::string kGameName = "Emberdish 2";
constexpr double kPotTop = 504;

// The game's name in tall honey letters with a tomato outline.
void GameTitle(cairo_t* cr, double cx, double baseline, double size) {
  TextStyle back{Face::SerifBold, size, kInk, kInk, size * 0.09, Align::Centre};
  cairo_save(cr);
  cairo_translate(cr, 3, 4);
  Lettering(cr, kGameName, cx, baseline, back);
  cairo_restore(cr);
  TextStyle face{Face::SerifBold, size, kHoney, kTomato.Darker(0.2), size * 0.06, Align::Centre};
  Lettering(cr, kGameName, cx, baseline, face);
  // Warm light over the top of the letters.
  cairo_save(cr);
  cairo_rectangle(cr, 0, baseline - size, 800, size * 0.45);
  cairo_clip(cr);
  Lettering(cr, kGameName, cx, baseline, {Face::SerifBold, size, Hex(0xFFF1B8), kInk, 0, Align::Centre});
  cairo_restore(cr);
}

void KitchenWall(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  VerticalGradient(cr, 0, h, Hex(0xF7D9A0), Hex(0xD9A468));
  cairo_fill(cr);
  // Tiles below the rail height.
  const double tileTop = 300;
  cairo_rectangle(cr, 0, tileTop, w, h - tileTop);
  VerticalGradient(cr, tileTop, h, Hex(0xE9F1F2), Hex(0xBCD3D8));
  cairo_fill(cr);
  cairo_set_line_width(cr, 1.5);
  SetColour(cr, Hex(0x8FAAB2, 0.7));
  GridLines(cr, 0, tileTop, w, h, 40);
  cairo_stroke(cr);
  cairo_rectangle(cr, 0, tileTop - 8, w, 10);
  VerticalGradient(cr, tileTop - 8, tileTop + 2, kWoodLight, kWoodDark);
  cairo_fill(cr);
  // Window light falling from the upper left.
  RadialGlow(cr, 120, 40, 520, Hex(0xFFFBEA, 0.55), Hex(0xFFFBEA, 0));
  cairo_paint(cr);
}

void TrophyShelf(Canvas& k, double x, double y, bool glowing) {
  cairo_t* cr = *k;
  if (glowing) {
    RadialGlow(cr, x + kShelfW / 2, y + 130, 140, Hex(0xFFF2A8, 0.8), Hex(0xFFE070, 0));
    cairo_rectangle(cr, x, y, kShelfW, kShelfH);
    cairo_fill(cr);
  }
  for (double sy : {y + kShelfRowY[0], y + kShelfRowY[1]}) {
    RoundedRect(cr, x + 8, sy, kShelfW - 16, 14, 3);
    VerticalGradient(cr, sy, sy + 14, kWoodLight, kWoodDark);
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2);
  }
  const Rgb metals[] = {Hex(0xE8B83A), Hex(0xC0C6D0), Hex(0xC9814A)};
  const Rgb gems[] = {kTomato, Hex(0x4FA8E0), kLeaf};
  for (int i = 0; i < 3; ++i) TrophyCup(cr, x + 32 + i * 52, y + kShelfRowY[0], i == 1 ? 88 : 70, metals[i], gems[i]);
  for (int i = 0; i < 2; ++i) TrophyCup(cr, x + 56 + i * 58, y + kShelfRowY[1], 70, metals[2 - i], gems[i + 1]);
  Lettering(cr, "Trophies", x + kShelfW / 2, y + kShelfLabelY,
            {Face::SansBold, 17, glowing ? kHoney : kCream, kInk, 2, Align::Centre});
}

void TitleBackground(Canvas& k) {
  cairo_t* cr = *k;
  KitchenWall(cr, kScreenW, kScreenH);
  GameTitle(cr, 400, 86, 80);  // clear of the greeting at y 120
  // The slanted brass rail the pans hang from, with a hook per pan.
  const double x0 = 150, y0 = 170, x1 = 790, y1 = 240;
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 11);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  SetColour(cr, Hex(0xD9A441));
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  for (int i = 0; i < 4; ++i) {
    const double hx = kPanX[i] + kPanW / 2.0, hy = kPanY[i] + 10;
    cairo_arc(cr, hx, hy - 6, 6, M_PI * 0.9, M_PI * 2.4);
    SetColour(cr, kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  TrophyShelf(k, kShelfX, kShelfY, false);
  // A little slate hung under the rail: the "how to play" words sit on it.
  const double slateX = 588, slateY = 452, slateW = 134, slateH = 52;
  cairo_move_to(cr, slateX + 20, slateY);
  cairo_line_to(cr, slateX + slateW / 2, slateY - 18);
  cairo_line_to(cr, slateX + slateW - 20, slateY);
  Outline(cr, kInk, 2);
  ShadedBox(k, slateX, slateY, slateW, slateH, 8, kBoardTop, kBoardBottom, 4, 3, 0.4);
  InkedStroke(cr, kWoodLight, 4, 7, kWoodDark);
  // The stock pot whose steam the scene animates, standing whole on the tiles.
  RoundedRect(cr, 250, kPotTop, 120, 72, 10);
  VerticalGradient(cr, kPotTop, kPotTop + 72, Hex(0xC9D1DA), Hex(0x6E7A88));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 3);
  Ellipse(cr, 310, kPotTop, 66, 10);
  FillStroke(cr, Hex(0x9AA5B2), kInk, 3);
}

void SteamPuff(Canvas& k) {
  cairo_t* cr = *k;
  for (int i = 0; i < 3; ++i) {
    Ellipse(cr, 20 + i * 10, 30 - i * 7, 16, 14);
    RadialGlow(cr, 20 + i * 10, 30 - i * 7, 16, kWhite.WithAlpha(0.75), kWhite.WithAlpha(0));
    cairo_fill(cr);
  }
}

void Pan(Canvas& k) {
  cairo_t* cr = *k;
  // Pans hang kPanW - 20 apart: the radius leaves a finger's width between them.
  const double cx = kPanW / 2.0, cy = 158, r = 64;
  // Handle from the hook hole down to the pan.
  RoundedRect(cr, cx - 11, 2, 22, 100, 10);
  VerticalGradient(cr, 0, 100, kWoodLight, kWoodDark);
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 2.5);
  Ellipse(cr, cx, 12, 5, 5);
  SetColour(cr, kInk);
  cairo_fill(cr);
  SoftShadow(k, 6, 3, 5, 0.45, [&](cairo_t* s) {
    Ellipse(s, cx, cy, r, r);
    cairo_fill(s);
  });
  Ellipse(cr, cx, cy, r, r);
  RadialGlow(cr, cx - 30, cy - 30, r * 1.8, Hex(0x6B7380), Hex(0x22262C));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 3);
  Ellipse(cr, cx, cy, r - 10, r - 10);
  RadialGlow(cr, cx, cy, r, Hex(0x3A3F48), Hex(0x1A1D22));
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r - 18, M_PI * 1.1, M_PI * 1.45);
  SetColour(cr, kWhite.WithAlpha(0.35));
  cairo_set_line_width(cr, 5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void ProgressCel(cairo_t* cr, double x, double w, double h, double filled) {
  RoundedRect(cr, x + 2, 3, w - 4, h - 6, (h - 6) / 2);
  VerticalGradient(cr, 3, h - 3, Hex(0x3A2A1C), Hex(0x6A4A30));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 2);
  if (filled <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, x + 5, 0, (w - 10) * filled, h);
  cairo_clip(cr);
  RoundedRect(cr, x + 5, 6, w - 10, h - 12, (h - 12) / 2);
  VerticalGradient(cr, 6, h - 6, Hex(0xFFE48A), Hex(0xE0781E));
  cairo_fill_preserve(cr);
  cairo_clip(cr);
  // Candy stripes.
  for (double sx = x - h; sx < x + w; sx += 16) {
    cairo_move_to(cr, sx, h);
    cairo_line_to(cr, sx + 8, h);
    cairo_line_to(cr, sx + 8 + h, 0);
    cairo_line_to(cr, sx + h, 0);
    cairo_close_path(cr);
  }
  SetColour(cr, kWhite.WithAlpha(0.22));
  cairo_fill(cr);
  cairo_restore(cr);
}

void AddLoading(Content& c) {
  constexpr int kCelW = 300, kCelH = 30, kCels = 13;
  c.Resource(
      "IMAGE_PROGRESS_BAR", "Init", "images/ui/progress.png", kCelW * kCels, kCelH,
      [](Canvas& k) {
        for (int i = 0; i < kCels; ++i) ProgressCel(*k, i * kCelW, kCelW, kCelH, i / 12.0);
      },
      kCels);
  c.Resource("IMAGE_PROGRESS_BAR_1", "Game", "images/ui/progress_empty.png", kCelW, kCelH,
             [](Canvas& k) { ProgressCel(*k, 0, kCelW, kCelH, 0); });
  c.Resource("IMAGE_PROGRESS_BAR_13", "Game", "images/ui/progress_full.png", kCelW, kCelH,
             [](Canvas& k) { ProgressCel(*k, 0, kCelW, kCelH, 1); });
  c.Resource("IMAGE_LOAD_SCREEN", "TitleScreen", "images/title/loading.png", kScreenW, kScreenH, [](Canvas& k) {
    cairo_t* cr = *k;
    KitchenWall(cr, kScreenW, kScreenH);
    GameTitle(cr, 400, 190, 96);
    Chef(cr, 400, 500, 250, 0, true);
    // The chef behind a serving counter with the day's first dishes on it.
    cairo_rectangle(cr, 120, 420, 560, 110);
    VerticalGradient(cr, 420, 530, kWoodLight, kWoodDark);
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 3);
    cairo_rectangle(cr, 110, 410, 580, 14);
    VerticalGradient(cr, 410, 424, Hex(0xE9E2D6), Hex(0xB9B0A2));
    cairo_fill_preserve(cr);
    Outline(cr, kInk, 2.5);
    const Rgb foods[] = {kTomato, kLeaf, kHoney, Hex(0x8A5A35)};
    for (int i = 0; i < 4; ++i) Dish(cr, 190 + i * 140, 400, 42, foods[i]);
    // Quiet band at the bottom for the bar and the "continue" link.
    cairo_rectangle(cr, 0, 490, 800, 110);
    VerticalGradient(cr, 490, 600, Hex(0x2F2010, 0.0), Hex(0x2F2010, 0.75));
    cairo_fill(cr);
  });
}

void AddLogos(Content& c) {
  const std::string logo = c.Art("images/title/studio_logo.png", 420, 220, [](Canvas& k) {
    cairo_t* cr = *k;
    // A little brick oven with a flame: the studio's mark.
    cairo_arc(cr, 210, 120, 70, M_PI, 2 * M_PI);
    cairo_line_to(cr, 280, 150);
    cairo_line_to(cr, 140, 150);
    cairo_close_path(cr);
    FillStroke(cr, Hex(0xC8643A), kInk, 4);
    cairo_arc(cr, 210, 150, 32, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    SetColour(cr, Hex(0x2A1408));
    cairo_fill(cr);
    cairo_move_to(cr, 210, 96);
    cairo_curve_to(cr, 190, 120, 196, 146, 210, 148);
    cairo_curve_to(cr, 224, 146, 230, 120, 210, 96);
    VerticalGradient(cr, 96, 148, Hex(0xFFE070), Hex(0xF05A20));
    cairo_fill(cr);
    Lettering(cr, "KILN GAMES", 210, 200, {Face::SansBold, 34, kCream, kInk, 2, Align::Centre});
  });
  // One logo step on the house's dark wood colour; nothing over the loading
  // picture or the title, which carry the game's name themselves.
  Xml x;
  x.Open("LogoAppearence");
  x.Open("BeforeStartLoading");
  x.Open("ShowLogo", {{"time", "150"}, {"backcolor", "58,34,18"}});
  x.Leaf("Image", {{"name", logo}, {"left", "400"}, {"top", "290"}, {"center", "1"}});
  x.Close();
  x.Close();
  x.Open("OnTitleLoading");
  x.Close();
  x.Open("OnTitle");
  x.Close();
  x.Close();
  c.File("properties/logos.xml", XmlDocument(x));
}

// Steam rises from the pot in three staggered puffs, over and over.
void AddTitleScene(Content& c) {
  const std::string back = c.Art("images/title/title_back.png", kScreenW, kScreenH, TitleBackground);
  const std::string puff = c.Art("images/title/steam.png", 50, 50, SteamPuff);
  constexpr int kPeriod = 300;
  Script s("Comics", {{"repeat", "-1"}, {"restart", "-1"}, {"reinit", "-1"}});
  s.Add("ImagePart", Img("wall", back, 0, 0));
  for (int i = 0; i < 3; ++i) {
    const double x = 275 + i * 18;
    const int start = i * 50;
    s.Add("ImagePart", Img("steam" + std::to_string(i), puff, x, kPotTop - 30, {{"Transparency", "0"}}));
    s.Track("Move", Loop(kPeriod), "MovePart",
            {MoveTo(x, kPotTop - 30, start, 0), MoveTo(x + 14, kPotTop - 140, start, 200),
             MoveTo(x, kPotTop - 30, start + 200, 0)});
    s.Track("Transparency", Loop(kPeriod), "TransparencyPart",
            {FadeTo(0, start, 0), FadeTo(200, start, 60), FadeTo(0, start + 60, 140)});
    s.Track("Scale", Loop(kPeriod), "ScalePart", {ScaleTo(0.6, start, 0), ScaleTo(1.6, start, 200)});
  }
  c.Scene("levels/titlewnd/titlecomics.xml", s);
}

}  // namespace

void AddTitle(Content& c) {
  AddLoading(c);
  AddLogos(c);
  c.Resource("IMAGE_SKOVORODA", "Game", "images/title/pan.png", kPanW, kPanH, Pan);
  c.Resource("IMAGE_CUP_TITLE", "Game", "images/title/trophy_shelf_lit.png", kShelfW, kShelfH,
             [](Canvas& k) { TrophyShelf(k, 0, 0, true); });
  c.Resource("IMAGE_TITLE", "Game", "images/title/title_small.png", 200, 60,
             [](Canvas& k) { GameTitle(*k, 100, 45, 34); });
  AddTitleScene(c);
}

}  // namespace datagen::screens
