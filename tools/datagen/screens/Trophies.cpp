// The trophy room: two shelves of five slots, each holding the dark outline of a
// trophy until it is won; the patch of a won trophy swaps the outline for the
// cup, and the trophy's own scene presents it under a burst of fireworks.
#include <cmath>

#include "Content.h"
#include "Style.h"

namespace datagen::screens {

using namespace colours;

namespace {

struct Trophy {
  const char* id;       // also the node name once won
  const char* contour;  // node name while not won
  const char* caption;  // markers the room's caption panel shows
  const char* text;
  Rgb metal, gem;
};

const Trophy kTrophies[] = {
    {"Cup_5_coin", "5coins_contour", "Marker_cup_5coins", "Marker_cup_5coins_text", Hex(0xE8B83A), kTomato},
    {"Cup_30_coin_bonus", "3000_contour", "Marker_cup_3000", "Marker_cup_3000_text", Hex(0xE8B83A), Hex(0x4FA8E0)},
    {"Cup_service_30", "service_contour", "Marker_cup_service_30", "Marker_cup_service_30_text", Hex(0xC0C6D0), kLeaf},
    {"Cup_3_incredibely", "incredible_contour", "Marker_cup_3incredible_caption", "Marker_cup_3incredible_text",
     Hex(0xE8B83A), Hex(0xB068C8)},
    {"Cup_buy_all_recepte", "all_recept_contour", "Marker_cup_all_recept", "Marker_cup_all_recept_text", Hex(0xC9814A),
     Hex(0xF4E06D)},
    {"Cup_all_coffe", "coffee_contour", "Marker_cup_cofee", "Marker_cup_cofee_text", Hex(0xC9814A), Hex(0x8A5A35)},
    {"Cup_3_akkum_in_game", "lighting_contour", "Marker_cup_light_caption", "Marker_cup_light_text", Hex(0xC0C6D0),
     Hex(0xFFE040)},
    {"Cup_all_levels_expert", "expert_contour", "Marker_cup_expert", "Marker_cup_expert_text", Hex(0xF2C94C),
     Hex(0xFF7FB0)},
    {"Cup_bomb", "bomb_contour", "Marker_cup_bomb", "Marker_cup_bomb_text", Hex(0xC0C6D0), Hex(0x404040)},
    {"Cup_3_inlay", "inlay_contour", "Marker_cup_inlay", "Marker_cup_inlay_text", Hex(0xC9814A), kMint},
};
constexpr int kTrophyCount = 10;
constexpr int kCupW = 100, kCupH = 130;
constexpr double kRoomX = 30, kRoomY = 30, kRoomW = 740, kRoomH = 540;
constexpr double kShelfTop[2] = {115, 305};  // top of each row's cups

double SlotX(int i) { return 120 + (i % 5) * 140 - kCupW / 2.0; }
double SlotY(int i) { return kShelfTop[i / 5]; }

// What each trophy was won for, drawn small on its medallion.
void Emblem(cairo_t* cr, int i, double x, double y, double r) {
  const Rgb light = kCream;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  switch (i) {
    case 0:  // five coins: a coin
      Coin(cr, x, y, r * 0.8);
      break;
    case 1:  // extra coins: a little stack
      for (int c = 0; c < 3; ++c) Coin(cr, x - r * 0.3 + c * r * 0.3, y + r * 0.3 - c * r * 0.3, r * 0.5);
      break;
    case 2:  // thirty tables: a plate with a cloche
      Ellipse(cr, x, y + r * 0.4, r * 0.85, r * 0.25);
      FillStroke(cr, light, kInk, 1);
      cairo_arc(cr, x, y + r * 0.35, r * 0.6, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      FillStroke(cr, kSteel.Lighter(0.3), kInk, 1);
      break;
    case 3:  // incredible placements: three stars
      for (int c = -1; c <= 1; ++c) {
        Star(cr, x + c * r * 0.55, y - (c == 0 ? r * 0.15 : -r * 0.1), r * 0.38, r * 0.16, 5);
        FillStroke(cr, Hex(0xFFE27A), kInk, 0.8);
      }
      break;
    case 4:  // every recipe: an open book
      for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, x, y - r * 0.4);
        cairo_curve_to(cr, x + side * r * 0.4, y - r * 0.6, x + side * r * 0.8, y - r * 0.5, x + side * r * 0.85,
                       y - r * 0.45);
        cairo_line_to(cr, x + side * r * 0.85, y + r * 0.5);
        cairo_curve_to(cr, x + side * r * 0.6, y + r * 0.4, x + side * r * 0.3, y + r * 0.45, x, y + r * 0.6);
        cairo_close_path(cr);
        FillStroke(cr, light, kInk, 1);
      }
      break;
    case 5:  // the coffee machine: a steaming cup
      RoundedRect(cr, x - r * 0.5, y - r * 0.2, r * 0.8, r * 0.75, r * 0.15);
      FillStroke(cr, light, kInk, 1);
      cairo_arc(cr, x + r * 0.35, y + r * 0.15, r * 0.22, -M_PI / 2, M_PI / 2);
      Outline(cr, kInk, 1.2);
      cairo_move_to(cr, x - r * 0.15, y - r * 0.35);
      cairo_curve_to(cr, x - r * 0.3, y - r * 0.55, x, y - r * 0.65, x - r * 0.15, y - r * 0.85);
      Outline(cr, light, 1.5);
      break;
    case 6:  // the battery: a bolt
      cairo_move_to(cr, x + r * 0.15, y - r * 0.85);
      cairo_line_to(cr, x - r * 0.45, y + r * 0.1);
      cairo_line_to(cr, x - r * 0.05, y + r * 0.1);
      cairo_line_to(cr, x - r * 0.2, y + r * 0.85);
      cairo_line_to(cr, x + r * 0.45, y - r * 0.15);
      cairo_line_to(cr, x + r * 0.05, y - r * 0.15);
      cairo_close_path(cr);
      FillStroke(cr, Hex(0xFFF27A), kInk, 1);
      break;
    case 7:  // every level at expert: a chef's hat
      for (double dx : {-0.35, 0.0, 0.35}) Ellipse(cr, x + dx * r, y - r * 0.25, r * 0.38, r * 0.34);
      cairo_rectangle(cr, x - r * 0.45, y - r * 0.1, r * 0.9, r * 0.55);
      FillStroke(cr, light, kInk, 1);
      break;
    case 8:  // bombs: a round bomb with a lit fuse
      Ellipse(cr, x - r * 0.1, y + r * 0.15, r * 0.55, r * 0.55);
      FillStroke(cr, Hex(0x2A2A2A), kInk, 1);
      cairo_move_to(cr, x + r * 0.25, y - r * 0.3);
      cairo_curve_to(cr, x + r * 0.4, y - r * 0.6, x + r * 0.6, y - r * 0.5, x + r * 0.65, y - r * 0.75);
      Outline(cr, kWoodLight, 1.5);
      Star(cr, x + r * 0.68, y - r * 0.8, r * 0.25, r * 0.1, 5);
      SetColour(cr, Hex(0xFFB020));
      cairo_fill(cr);
      break;
    default:  // stove filling: a grid of burners
      for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
          Ellipse(cr, x + (col - 0.5) * r * 0.75, y + (row - 0.5) * r * 0.75, r * 0.3, r * 0.3);
          FillStroke(cr, row == col ? Hex(0xFF8A3A) : kSteel, kInk, 1);
        }
  }
}

void Cup(Canvas& k, int i) {
  TrophyCup(*k, kCupW / 2.0, kCupH - 4, kCupH - 10, kTrophies[i].metal, kTrophies[i].gem,
            [i](cairo_t* cr, double x, double y, double r) { Emblem(cr, i, x, y, r); });
}

// Everything drawn turns into a flat dark shape with a faint light rim.
void Silhouette(Canvas& k, int i) {
  Canvas shape(k.Width(), k.Height());
  Cup(shape, i);
  cairo_t* cr = *k;
  cairo_set_source_rgba(cr, 0.55, 0.78, 0.74, 0.55);
  cairo_mask_surface(cr, shape.Surface(), 0, 1.5);
  cairo_set_source_rgba(cr, 0.08, 0.16, 0.16, 0.8);
  cairo_mask_surface(cr, shape.Surface(), 0, 0);
}

void Room(Canvas& k) {
  cairo_t* cr = *k;
  cairo_rectangle(cr, 0, 0, kRoomW, kRoomH);
  VerticalGradient(cr, 0, kRoomH, Hex(0x6A3E22), Hex(0x3E2212));
  cairo_fill(cr);
  // Velvet panel behind each row and a shelf board under it.
  for (double top : kShelfTop) {
    const double y = top - kRoomY - 15;
    RoundedRect(cr, 20, y, kRoomW - 40, kCupH + 20, 10);
    VerticalGradient(cr, y, y + kCupH + 20, Hex(0x7A2434), Hex(0x4A1220));
    cairo_fill_preserve(cr);
    Outline(cr, Hex(0xE5B546), 2);
    const double board = top - kRoomY + kCupH - 6;
    SoftShadow(k, 5, 0, 5, 0.5, [&](cairo_t* s) {
      cairo_rectangle(s, 10, board, kRoomW - 20, 16);
      cairo_fill(s);
    });
    cairo_rectangle(cr, 10, board, kRoomW - 20, 16);
    VerticalGradient(cr, board, board + 16, kWoodLight, kWoodDark);
    cairo_fill_preserve(cr);
    SetColour(cr, kInk);
    cairo_stroke(cr);
  }
  Lettering(cr, "Trophy Room", kRoomW / 2, 58, {Face::SerifBold, 40, kHoney, kInk, 3, Align::Centre});
  // Spotlights from the ceiling.
  for (int i = 0; i < 5; ++i) {
    const double x = 90 + i * 140;
    RadialGlow(cr, x, 0, 260, Hex(0xFFF0C0, 0.22), Hex(0xFFF0C0, 0));
    cairo_paint(cr);
  }
}

void Spark(Canvas& k) {
  RadialGlow(*k, 16, 16, 16, kWhite, kWhite.WithAlpha(0));
  cairo_paint(*k);
  Star(*k, 16, 16, 15, 3, 4);
  SetColour(*k, kWhite);
  cairo_fill(*k);
}

void Rays(Canvas& k) {
  cairo_t* cr = *k;
  const double c = k.Width() / 2.0;
  for (int i = 0; i < 16; ++i) {
    const double a = i * M_PI / 8;
    cairo_move_to(cr, c, c);
    cairo_arc(cr, c, c, c, a, a + M_PI / 16);
    cairo_close_path(cr);
  }
  RadialGlow(cr, c, c, c, Hex(0xFFF2A8, 0.9), Hex(0xFFD040, 0));
  cairo_fill(cr);
}

// The presentation: a veil, turning rays, the cup growing in, its caption and
// description, and fireworks. The close button's place at the foot stays clear.
Script TrophyScene(const Trophy& t, const std::string& cup, const std::string& rays, const std::string& spark) {
  Script s("Comics", Once());
  s.Add("ImagePart", {{"Name", "veil"},
                      {"Rectangle", "1"},
                      {"X", "0"},
                      {"Y", "0"},
                      {"Width", "800"},
                      {"Height", "600"},
                      {"R", "10"},
                      {"G", "8"},
                      {"B", "20"},
                      {"Transparency", "0"}});
  s.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, 0, 0), FadeTo(190, 0, 40)});
  s.Add("ImagePart", Img("rays", rays, 400 - 200, 250 - 200, {{"Transparency", "0"}}));
  s.Track("Transparency", Once(), "TransparencyPart", {FadeTo(0, 0, 0), FadeTo(220, 30, 60)});
  s.Track("Degree", Loop(1200), "DegreePart", {TurnTo(0, 200, 200, 0, 0), TurnTo(2 * M_PI, 200, 200, 0, 1200)});
  s.Add("ImagePart",
        Img("cup", cup, 400 - kCupW / 2.0, 250 - kCupH / 2.0, {{"Scale", "0.1"}, {"Sound", "SOUND_EXPERT_GOAL"}}));
  s.Track("Scale", Once(), "ScalePart", {ScaleTo(0.1, 0, 0), ScaleTo(2.2, 20, 60), ScaleTo(1.8, 80, 20)});
  s.Add("ImagePart", Txt("caption", "T", "FONT_BUTTON", t.caption, 400, 420, 0, {{"Time", "70"}}));
  s.Add("ImagePart", Wrapped("text", "FONT_DEFAULT", t.text, 220, 440, 360, 80, 0, -1, {{"Time", "90"}}));
  for (int i = 0; i < 2; ++i)
    s.Add("ImagePart", {{"HGE", "effects/salut1.psi"},
                        {"AdditiveBlend", "true"},
                        {"Name", "fireworks"},
                        {"Image", spark},
                        {"Cycle", "6"},
                        {"MoveTime", "90"},
                        {"X", i ? "560" : "240"},
                        {"Y", "180"},
                        {"Time", std::to_string(60 + i * 45)}});
  return s;
}

// The room's foot: a broad sill of the frame's wood across the whole board, on
// which the close button stands clear of every edge (the board's own frame is
// thinner than the button is tall).
constexpr double kSillY = 536, kSillH = 64;

void Sill(Canvas& k) {
  cairo_t* cr = *k;
  cairo_rectangle(cr, 0, 0, k.Width(), k.Height());
  VerticalGradient(cr, 0, k.Height(), kWood, kWood.Darker(0.15));
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, k.Width(), 3);
  SetColour(cr, kWoodDark);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 3, k.Width(), 2);
  SetColour(cr, kWoodLight);
  cairo_fill(cr);
}

}  // namespace

void AddTrophies(Content& c) {
  const std::string room = c.Art("images/trophies/room.png", int(kRoomW), int(kRoomH), Room);
  const std::string rays = c.Art("images/trophies/rays.png", 400, 400, Rays);
  const std::string spark = c.Art("images/trophies/spark.png", 32, 32, Spark);
  Script all("Comics", Once());
  all.Add("ImagePart", Img("room", room, kRoomX, kRoomY));
  const std::string sill = c.Art("images/trophies/sill.png", 800, int(kSillH), Sill);
  all.Add("ImagePart", Img("sill", sill, 0, kSillY));
  for (int i = 0; i < kTrophyCount; ++i) {
    const Trophy& t = kTrophies[i];
    const std::string cup =
        c.Art(std::string("images/trophies/") + t.id + ".png", kCupW, kCupH, [i](Canvas& k) { Cup(k, i); });
    const std::string outline =
        c.Art(std::string("images/trophies/") + t.contour + ".png", kCupW, kCupH, [i](Canvas& k) { Silhouette(k, i); });
    all.Add("ImagePart", Img(t.contour, outline, SlotX(i), SlotY(i)));

    Script patch("Patch");
    patch.Add("ImagePart", {{"Name", t.contour}, {"Delete", "1"}});
    patch.Add("ImagePart", Img(t.id, cup, SlotX(i), SlotY(i), {{"Paste", "end"}}));
    c.Patch(std::string("levels/Cup/Script/") + t.id + "_s.xml", patch);
    c.Scene(std::string("levels/Cup/") + t.id + ".xml", TrophyScene(t, cup, rays, spark));
  }
  c.Scene("levels/Cup/Cup_All.xml", all);
}

}  // namespace datagen::screens
