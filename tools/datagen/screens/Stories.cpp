// Scenes that tell something: the comic that opens each restaurant, the
// game-complete celebration, the expert badge of the result window, the rolling
// credits and the six how-to-play pages.
//
// Sections: comic panels; openings; game complete; expert badge; credits; how to play.
#include <cmath>

#include "Content.h"
#include "Style.h"

namespace datagen::screens {

using namespace colours;

namespace {

// ---- comic panels ----

// A comic frame: thick ink border round whatever paint() draws inside.
void ComicFrame(Canvas& k, const std::function<void(cairo_t*, double, double)>& paint) {
  cairo_t* cr = *k;
  const double w = k.Width(), h = k.Height();
  cairo_save(cr);
  RoundedRect(cr, 3, 3, w - 6, h - 6, 10);
  cairo_clip(cr);
  paint(cr, w, h);
  cairo_restore(cr);
  RoundedRect(cr, 3, 3, w - 6, h - 6, 10);
  SetColour(cr, kInk);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// Paints a full-screen picture of this area scaled into the panel.
void Backdrop(cairo_t* cr, double w, double h, const std::function<void(Canvas&)>& full, double focusX, double focusY,
              double zoom) {
  Canvas picture(kScreenW, kScreenH);
  full(picture);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_scale(cr, zoom, zoom);
  cairo_translate(cr, -focusX, -focusY);
  cairo_set_source_surface(cr, picture.Surface(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void PageBackground(Canvas& k) {
  cairo_t* cr = *k;
  cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
  VerticalGradient(cr, 0, kScreenH, Hex(0x5A3A22), Hex(0x2E1C10));
  cairo_fill(cr);
  // Halftone dots, as printed comics have.
  SetColour(cr, kWhite.WithAlpha(0.05));
  for (int y = 0; y < kScreenH; y += 14)
    for (int x = (y / 14) % 2 * 7; x < kScreenW; x += 14) {
      Ellipse(cr, x, y, 2.5, 2.5);
      cairo_fill(cr);
    }
}

// Dark caption box: the scene fonts are light, so captions sit on ink.
void CaptionBox(Canvas& k) {
  Panel(k, 4, 3, k.Width() - 8, k.Height() - 8,
        {Hex(0x2F6260, 0.95), Hex(0x1C3E3D, 0.95), kHoney, kWhite.WithAlpha(0.3), 12, 2.5, 4});
}

// ---- openings ----

struct PanelSpot {
  double x, y, w, h;
};
// Two panels side by side, each with its caption underneath, then a wide one.
constexpr PanelSpot kPanels[3] = {{30, 24, 360, 200}, {410, 24, 360, 200}, {30, 306, 740, 210}};
constexpr int kPanelStart[3] = {0, 180, 360};
constexpr int kContinueAt = 640;
// Top-left of the guest's 100 x 130 frame: seated at the left of the dining-room
// panel, clear of the cook and of the panel's border.
constexpr struct { double x, y; } kGuestSpot = {425, 88};

void AddOpening(Content& c, int r) {
  const std::string dir = "images/comics/" + std::to_string(r) + "/";
  const std::string page = c.Art("images/comics/page.png", kScreenW, kScreenH, PageBackground);
  const std::string caption = c.Art("images/comics/caption.png", 340, 70, CaptionBox);
  const std::string wide = c.Art("images/comics/caption_wide.png", 560, 60, CaptionBox);
  const std::string p1 = c.Art(dir + "panel1.png", 360, 200, [r](Canvas& k) {
    ComicFrame(k, [&](cairo_t* cr, double w, double h) {
      Backdrop(
          cr, w, h, [r](Canvas& f) { PaintStreetFront(f, r); }, 400, 250, 0.5);
    });
  });
  const std::string p2 = c.Art(dir + "panel2.png", 360, 200, [r](Canvas& k) {
    ComicFrame(k, [&](cairo_t* cr, double w, double h) {
      Backdrop(
          cr, w, h, [r](Canvas& f) { PaintDiningRoom(f, r); }, 165, 120, 1.1);
      // The whole figure, hat included, stands inside the frame.
      Chef(cr, w / 2 + 60, h + 20, 190, 1, true);
    });
  });
  const std::string p3 = c.Art(dir + "panel3.png", 740, 210, [r](Canvas& k) {
    ComicFrame(k, [&](cairo_t* cr, double w, double h) {
      Backdrop(
          cr, w, h, [r](Canvas& f) { PaintStreetFront(f, r); }, 400, 380, 1.0);
      for (int i = 0; i < 4; ++i) Diner(cr, 90 + i * 120 + (i > 1 ? 200 : 0), h - 4, 150, r + i, 0);
      Chef(cr, w / 2, h - 4, 180, 0, false);
      Dish(cr, w / 2 + 40, h - 100, 26, Look(r).accent.Darker(0.2));
    });
  });
  const std::string tag = "Story_" + std::to_string(r) + "_";
  const std::string skip = "levels/Comics/opening" + std::to_string(r) + "_skip.xml";
  Script s("Comics", {{"repeat", "1"}, {"restart", "-1"}, {"reinit", "-1"}, {"MusicComposition", "Comics"}});
  s.Add("Event", {{"Type", "MouseDown"}, {"Value", "SetTime"}, {"ScriptFileName", skip}});
  s.Add("ImagePart", Img("page", page, 0, 0));
  const std::string pictures[3] = {p1, p2, p3};
  for (int i = 0; i < 3; ++i) {
    const PanelSpot& p = kPanels[i];
    const int t = kPanelStart[i];
    s.Add("ImagePart", Img("panel" + std::to_string(i + 1), pictures[i], p.x, p.y,
                           {{"Time", std::to_string(t)}, {"Transparency", "0"}}));
    s.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, t, 0), FadeTo(255, t, 30)});
    s.Track("Move", Once(), "MovePart", {MoveTo(p.x, p.y + 30, t, 0), MoveTo(p.x, p.y, t, 30)});
    const bool last = i == 2;
    const double bx = last ? 120 : p.x + 10, by = last ? 528 : p.y + p.h + 6;
    s.Add("ImagePart",
          Img("caption" + std::to_string(i + 1), last ? wide : caption, bx, by, {{"Time", std::to_string(t + 40)}}));
    s.Add("ImagePart",
          Wrapped("line" + std::to_string(i + 1), "FONT_DEFAULT", tag + std::to_string(i + 1), bx + 14, by + 10,
                  (last ? 560 : 340) - 28, last ? 44 : 54, 0, -1, {{"Time", std::to_string(t + 40)}}));
  }
  // The restaurant's first guest takes a seat in the dining-room panel: a live
  // customer of the game, who waits and blinks, then tucks in once the street
  // fills up in the last panel.
  const std::vector<std::string> guests = CustomerTypeNames();
  const int seated = kPanelStart[1] + 30;
  s.Add("ImagePart", {{"Name", "guest"},
                      {"PersonName", guests[size_t(r - 1) % guests.size()]},
                      {"SetAnime", "idle"},
                      {"X", Num(kGuestSpot.x)},
                      {"Y", Num(kGuestSpot.y)},
                      {"Time", std::to_string(seated)},
                      {"Transparency", "0"}});
  s.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, seated, 0), FadeTo(255, seated, 20)});
  s.Track("Anime", Once(), "AnimePart", {{{"SetAnime", "eat"}, {"Time", std::to_string(kPanelStart[2] + 20)}}});
  s.Add("Procedura", {{"Name", "to_level"}, {"Time", std::to_string(kContinueAt)}, {"Parametr", "Continue"}});
  c.Scene(LevelCutScene(FirstLevelOf(r)), s);
  Script skipPatch("Patch");
  skipPatch.Add("SetTime", {{"Time", std::to_string(kPanelStart[2] + 40)}});
  c.Patch(skip, skipPatch);
}

// ---- game complete ----

void Celebration(Canvas& k) {
  cairo_t* cr = *k;
  cairo_rectangle(cr, 0, 0, kScreenW, kScreenH);
  VerticalGradient(cr, 0, kScreenH, Hex(0x1F2A4F), Hex(0x6A3FA0));
  cairo_fill(cr);
  RadialGlow(cr, 400, 330, 380, Hex(0xFFE9A0, 0.55), Hex(0xFFE9A0, 0));
  cairo_paint(cr);
  // Confetti.
  const Rgb bits[] = {kTomato, kHoney, kMint, Hex(0xE77FA5), kSky};
  for (int i = 0; i < 120; ++i) {
    const double x = std::fmod(i * 97.3, 800), y = std::fmod(i * 57.1, 420);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, i * 0.7);
    cairo_rectangle(cr, -4, -2, 8, 4);
    SetColour(cr, bits[i % 5]);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  Lettering(cr, "Congratulations!", 400, 90, {Face::SerifBold, 64, kHoney, kInk, 3, Align::Centre});
  // The chef among a crowd of happy diners.
  const double places[] = {70, 190, 290, 510, 610, 730};
  for (int i = 0; i < 6; ++i) Diner(cr, places[i], 430, 150 + (i % 2) * 20, i, 0);
  Chef(cr, 400, 440, 250, 0, true);
  // A dark ribbon for the total line the game lays out.
  cairo_rectangle(cr, 0, 450, kScreenW, 64);
  VerticalGradient(cr, 450, 514, Hex(0x2A1408, 0.85), Hex(0x2A1408, 0.7));
  cairo_fill(cr);
}

void AddGameComplete(Content& c) {
  const std::string back = c.Art("images/comics/game_complete.png", kScreenW, kScreenH, Celebration);
  const std::string coin = c.Art("images/comics/coin.png", 32, 32, [](Canvas& k) { Coin(*k, 16, 16, 14); });
  const std::string spark = "images/trophies/spark.png";
  Script s("Comics", {{"repeat", "1"}, {"restart", "-1"}, {"reinit", "-1"}, {"MusicComposition", "Final"}});
  s.Add("ImagePart", Img("celebration", back, 0, 0));
  for (int i = 0; i < 3; ++i)
    s.Add("ImagePart", {{"HGE", "effects/salut1.psi"},
                        {"AdditiveBlend", "true"},
                        {"Name", "fireworks"},
                        {"Image", spark},
                        {"Cycle", "40"},
                        {"MoveTime", std::to_string(110 + i * 20)},
                        {"X", std::to_string(160 + i * 240)},
                        {"Y", std::to_string(170 - (i % 2) * 40)},
                        {"Time", std::to_string(30 + i * 40)}});
  // The total line: caption, the total ("coin") and a coin, laid out by the game
  // on one centred line, so none of the three may move.
  s.Add("ImagePart", Txt("Game_Complete2", "T", "FONT_DEFAULT", "Game_Complete2", 250, 492, -1));
  s.Add("ImagePart", Txt("total", "T", "FONT_DEFAULT", "coin", 400, 492, -1));
  s.Add("ImagePart", Img("Coin", coin, 500, 466));
  s.Add("Procedura", {{"Name", "button"}, {"Time", "150"}, {"Parametr", "GameCompleteButton"}});
  c.Scene("levels/Comics_game_complete.xml", s);
}

// ---- expert badge ----

void ExpertSeal(Canvas& k) {
  cairo_t* cr = *k;
  const double c = k.Width() / 2.0;
  SoftShadow(k, 4, 2, 3, 0.45, [&](cairo_t* s) {
    Star(s, c, c, c - 6, c - 16, 16);
    cairo_fill(s);
  });
  Star(cr, c, c, c - 6, c - 16, 16);
  RadialGlow(cr, c - 15, c - 15, c * 1.5, Hex(0xFFF2A8), Hex(0xE0901E));
  cairo_fill_preserve(cr);
  Outline(cr, kInk, 2.5);
  Ellipse(cr, c, c, c - 24, c - 24);
  FillStroke(cr, kTomato, kInk, 2);
  LetteringInBox(cr, "Expert!", c - (c - 28), c - 16, 2 * (c - 28), 32,
                 {Face::SansBold, 20, kWhite, kInk, 1.5, Align::Centre});
}

// The seal is stamped on the window's top right corner, over the laurel's last
// star but inside the wooden frame (26 pixels wide, 8 in from the edge of the
// 430-pixel window), turning as it rocks within its own circle.
constexpr int kSealX = 276, kSealY = 36;

void AddExpertBadge(Content& c) {
  const std::string seal = c.Art("images/comics/expert_seal.png", 120, 120, ExpertSeal);
  Script s("Comics", Once());
  s.Add("ImagePart",
        Img("expert", seal, kSealX, kSealY, {{"Scale", "3"}, {"Transparency", "0"}, {"Sound", "SOUND_EXPERT_GOAL"}}));
  s.Track("Scale", Once(), "ScalePart", {ScaleTo(3, 0, 0), ScaleTo(0.9, 0, 30), ScaleTo(1, 30, 10)});
  s.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, 0, 0), FadeTo(255, 0, 20)});
  s.Track("Degree", Loop(160), "DegreePart",
          {TurnTo(0, 60, 60, 0, 0), TurnTo(0.12, 60, 60, 40, 40), TurnTo(-0.12, 60, 60, 80, 80)});
  c.Scene("levels/level_complete/levelcomplete.xml", s);
}

// ---- credits ----

void AddCredits(Content& c) {
  // Lines roll up through the clip (42, 92, 312 x 398) and start again.
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"FONT_BUTTON_SMALL", "Emberdish 2"},
      {"FONT_DEFAULT", "for Linux"},
      {"FONT_DEFAULT", ""},
      {"FONT_BUTTON_SMALL", "Made by"},
      {"FONT_DEFAULT", "The Kiln Games team"},
      {"FONT_DEFAULT", ""},
      {"FONT_BUTTON_SMALL", "Cooking"},
      {"FONT_DEFAULT", "Game design and levels"},
      {"FONT_DEFAULT", "Art and animation"},
      {"FONT_DEFAULT", "Music and sound"},
      {"FONT_DEFAULT", ""},
      {"FONT_BUTTON_SMALL", "Tasting"},
      {"FONT_DEFAULT", "Everyone who played"},
      {"FONT_DEFAULT", "and asked for more"},
      {"FONT_DEFAULT", ""},
      {"FONT_BUTTON_SMALL", "Thank you!"},
  };
  constexpr double kCentreX = 42 + 312 / 2.0, kStartY = 480, kGap = 30;
  const int travel = int(kStartY + lines.size() * kGap - 60);
  const int period = travel * 3 / 2;  // a pixel every tick and a half: easy to read
  Script s("Comics", Once());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].second.empty()) continue;
    const double y = kStartY + i * kGap;
    s.Add("ImagePart", Txt("credit" + std::to_string(i), "T", lines[i].first, lines[i].second, kCentreX, y, 0));
    s.Track("Move", Loop(period), "MovePart", {MoveTo(kCentreX, y, 0, 0), MoveTo(kCentreX, y - travel, 0, period)});
  }
  c.Scene("levels/Developer/developer.xml", s);
}

// ---- how to play ----

void Tile(cairo_t* cr, double x, double y, double s, const Rgb& colour, int shape) {
  RoundedRect(cr, x + 2, y + 2, s - 4, s - 4, 6);
  VerticalGradient(cr, y, y + s, kCream, kPaper);
  cairo_fill(cr);
  const double cx = x + s / 2, cy = y + s / 2;
  switch (shape % 4) {
    case 0: Ellipse(cr, cx, cy, s * 0.3, s * 0.3); break;
    case 1: Star(cr, cx, cy, s * 0.34, s * 0.15, 5); break;
    case 2: Heart(cr, cx, cy, s * 0.7); break;
    default: RoundedRect(cr, cx - s * 0.26, cy - s * 0.26, s * 0.52, s * 0.52, 4);
  }
  FillStroke(cr, colour, kInk, 1.5);
}

void Illustration(Canvas& k, int page) {
  cairo_t* cr = *k;
  const double w = k.Width(), h = k.Height();
  Panel(k, 6, 6, w - 12, h - 12, {kCream, kPaper, kWoodDark, kWhite.WithAlpha(0.6), 16, 3, 6});
  const Rgb colours[] = {kTomato, kLeaf, Hex(0x4FA8E0), kHoney};
  switch (page) {
    case 1: {  // three in a row swap
      for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
          int shape = (row * 3 + col * 2) % 4;
          // Exactly three stars in the framed row: the pattern alone would put
          // a fourth one beside them.
          if (row == 1) shape = col < 3 ? 1 : (col == 3 ? 2 : shape);
          Tile(cr, 50 + col * 52, 30 + row * 52, 52, colours[shape], shape);
        }
      RoundedRect(cr, 48, 80, 160, 56, 8);
      SetColour(cr, kTomato);
      cairo_set_line_width(cr, 4);
      cairo_stroke(cr);
      break;
    }
    case 2:  // cook what the guest asks for and bring it to the table
      Diner(cr, 250, 235, 160, 1, 0);
      Ellipse(cr, 150, 70, 62, 42);  // the order bubble
      FillStroke(cr, kWhite, kInk, 2);
      Ellipse(cr, 200, 120, 8, 6);
      FillStroke(cr, kWhite, kInk, 1.5);
      Dish(cr, 150, 78, 36, kTomato);
      Dish(cr, 90, 200, 46, kTomato);
      BlockArrow(cr, 130, 180, 60, 30);
      FillStroke(cr, kHoney, kInk, 2);
      break;
    case 3: {                                 // a coffee cheers the guests up
      RoundedRect(cr, 50, 50, 100, 150, 14);  // the machine
      VerticalGradient(cr, 50, 200, kTomato.Lighter(0.2), kTomato.Darker(0.25));
      cairo_fill_preserve(cr);
      Outline(cr, kInk, 3);
      RoundedRect(cr, 64, 64, 72, 40, 8);
      FillStroke(cr, Hex(0x2A2A2A), kInk, 2);
      Ellipse(cr, 84, 84, 6, 6);
      Ellipse(cr, 116, 84, 6, 6);
      SetColour(cr, kMint);
      cairo_fill(cr);
      cairo_rectangle(cr, 92, 110, 16, 20);  // spout
      FillStroke(cr, kSteel, kInk, 2);
      RoundedRect(cr, 80, 150, 40, 36, 6);  // the cup under it
      FillStroke(cr, kWhite, kInk, 2);
      Ellipse(cr, 100, 154, 16, 4);
      SetColour(cr, Hex(0x6B3E1E));
      cairo_fill(cr);
      Diner(cr, 250, 235, 150, 3, 0);
      for (int i = 0; i < 3; ++i) {
        Heart(cr, 205 + i * 45, 70 - (i % 2) * 18, 28);
        FillStroke(cr, kTomato, kInk, 1.5);
      }
      break;
    }
    case 4: {  // the battery lights every burner
      RoundedRect(cr, 60, 70, 90, 140, 12);
      VerticalGradient(cr, 70, 210, kSteel.Lighter(0.3), kSteel.Darker(0.3));
      cairo_fill_preserve(cr);
      Outline(cr, kInk, 3);
      RoundedRect(cr, 90, 56, 30, 16, 4);  // terminal
      FillStroke(cr, kSteel.Darker(0.2), kInk, 2);
      for (int i = 0; i < 4; ++i) {  // charge bars
        RoundedRect(cr, 74, 178 - i * 28, 62, 20, 4);
        FillStroke(cr, i < 3 ? Hex(0x5CCB5F) : Hex(0x3A4A3A), kInk, 1.5);
      }
      for (int i = 0; i < 3; ++i) {  // a row of burners, all lit
        const double bx = 200 + i * 50, by = 160;
        Ellipse(cr, bx, by, 22, 22);
        FillStroke(cr, Hex(0x3A3F48), kInk, 2);
        Ellipse(cr, bx, by, 15, 15);
        RadialGlow(cr, bx, by, 17, Hex(0xFFE070), Hex(0xE0401E));
        cairo_fill(cr);
      }
      cairo_move_to(cr, 155, 110);  // the spark jumping across
      cairo_line_to(cr, 200, 80);
      cairo_line_to(cr, 205, 100);
      cairo_line_to(cr, 280, 75);
      cairo_line_to(cr, 270, 120);
      Outline(cr, Hex(0xFFE040), 5);
      break;
    }
    case 5:  // spend coins in the shops
      for (int i = 0; i < 5; ++i) Coin(cr, 70 + i * 18, 190 - i * 14, 22);
      Dish(cr, 250, 120, 55, kLeaf);
      break;
    default:  // trophies and mini-games
      TrophyCup(cr, 110, 220, 170, Hex(0xE8B83A), kTomato);
      for (int i = 0; i < 4; ++i) Tile(cr, 200 + (i % 2) * 60, 60 + (i / 2) * 60, 58, colours[i], i);
  }
}

const char* const kHowTitles[6] = {"How_title_1", "How_title_2", "How_title_3",
                                   "How_title_4", "How_title_5", "How_title_6"};

void AddHowToPlay(Content& c) {
  for (int page = 1; page <= 6; ++page) {
    const std::string picture = c.Art("images/howto/page" + std::to_string(page) + ".png", 340, 260,
                                      [page](Canvas& k) { Illustration(k, page); });
    Script s("Comics", Once());
    s.Add("ImagePart", Txt("title", "T", "FONT_BUTTON_SMALL", kHowTitles[page - 1], 400, 95, 0));
    s.Add("ImagePart", Img("picture", picture, 60, 140, {{"Transparency", "0"}}));
    s.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, 0, 0), FadeTo(255, 0, 25)});
    s.Add("ImagePart", Wrapped("text", "FONT_DEFAULT", "How_text_" + std::to_string(page), 430, 150, 320, 300, -1, -1));
    c.Scene("levels/HowToPlay/HowToPlayComics" + std::to_string(page) + ".xml", s);
  }
}

}  // namespace

void AddStories(Content& c) {
  for (int r = 1; r <= kRestaurants; ++r) AddOpening(c, r);
  AddGameComplete(c);
  AddExpertBadge(c);
  AddCredits(c);
  AddHowToPlay(c);
}

}  // namespace datagen::screens
