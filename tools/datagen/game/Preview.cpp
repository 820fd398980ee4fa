// Level mock-ups for the contact sheets: the generated pictures put together the
// way a normal level of each restaurant shows them (dining room with guests,
// bubbles and hearts, the stove with products and a cooking dish, the devices
// and the clock), so layout faults show before the game draws a frame.
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../art/Palette.h"
#include "DataFolderPlatform.h"
#include "Design.h"
#include "files/XMLParser.h"

namespace datagen::game {

namespace {

// A generated picture read back; null surfaces draw nothing.
class Picture {
 public:
  // The name comes without its extension, which is added here. On a missing or damaged file cairo
  // returns an error surface rather than null, so the status tested in Ok is what tells a usable
  // picture from a failed one.
  Picture(const Output& out, const std::string& name)
      : mSurface(cairo_image_surface_create_from_png(out.Resolve(name + ".png").c_str())) {}
  ~Picture() { cairo_surface_destroy(mSurface); }
  // The destructor gives up the one reference held on the surface, so a copy would give it up
  // twice.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool Ok() const { return cairo_surface_status(mSurface) == CAIRO_STATUS_SUCCESS; }
  int W() const { return Ok() ? cairo_image_surface_get_width(mSurface) : 0; }
  int H() const { return Ok() ? cairo_image_surface_get_height(mSurface) : 0; }

  // The position is the picture's top left corner on the canvas, mirrored or not. clipTop and
  // clipH pick a horizontal band, in pixels from the picture's top; a negative clipTop draws the
  // whole picture. Save and restore keep the clip and the flip from reaching later drawing.
  void Draw(cairo_t* cr, double x, double y, bool mirrored = false, double clipTop = -1, double clipH = -1) const {
    if (!Ok()) return;
    cairo_save(cr);
    // The band is set before the translation and flip below, so it is in canvas coordinates and
    // the same for both directions.
    if (clipTop >= 0) {
      cairo_rectangle(cr, x, y + clipTop, W(), clipH);
      cairo_clip(cr);
    }
    // Flipping runs the x axis leftwards, so the origin first moves to the right edge. A mirrored
    // picture 60 wide at x 100 has its column 0 at 160 and its far edge at 100, covering the same
    // 100 to 160 as before.
    cairo_translate(cr, x + (mirrored ? W() : 0), y);
    if (mirrored) cairo_scale(cr, -1, 1);
    cairo_set_source_surface(cr, mSurface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  void DrawCentred(cairo_t* cr, double cx, double cy, bool mirrored = false) const {
    Draw(cr, cx - W() / 2.0, cy - H() / 2.0, mirrored);
  }
  // One cel of a strip of cols cels.
  void DrawCel(cairo_t* cr, double x, double y, int cel, int cols) const {
    if (!Ok()) return;
    // Divided as a double, so a strip whose width is no multiple of cols keeps its fractional cel
    // width.
    const double w = W() / double(cols);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, H());
    cairo_clip(cr);
    // The strip is shifted left until the wanted cel lies at x, and the clip hides the rest. With
    // 8 cels in a strip 160 wide, cel 3 puts the strip at x - 60 and shows its columns 60 to 80.
    cairo_set_source_surface(cr, mSurface, x - cel * w, y);
    cairo_paint(cr);
    cairo_restore(cr);
  }

 private:
  cairo_surface_t* mSurface;
};

// A script this run has written, opened with the game's reader; a preview
// drawn without what it shows would hide the very faults it is for.
void OpenWritten(Kiln::XMLParser& parser, const std::string& name) {
  if (!parser.OpenFile(name)) throw std::runtime_error("the previews cannot read " + name);
}

// The still pictures of a scene at their start places (tracks not run).
void DrawScene(const Output& out, cairo_t* cr, const std::string& scene) {
  Kiln::XMLParser parser;
  OpenWritten(parser, scene);
  for (Kiln::XMLElement e; parser.NextElement(&e);) {
    if (e.mType != Kiln::XMLElement::TYPE_START || e.mValue != "ImagePart") continue;
    const std::string image = e.mAttributes["Image"];
    if (image.empty() || image[0] == '%' || e.mAttributes["Draw"] == "false") continue;
    // Picture adds ".png" itself, so an ending already in the script is cut off first; "a.png"
    // becomes "a". A name of three characters makes both sides of the comparison npos, and the
    // substring is then still the whole name.
    Picture(out, image.substr(0, image.rfind(".png") == image.size() - 4 ? image.size() - 4 : image.size()))
        .Draw(cr, std::atof(e.mAttributes["X"].c_str()), std::atof(e.mAttributes["Y"].c_str()));
  }
}

// Restaurants count from 0 here but from 1 in the scene names. Everything is painted back to
// front, so the order of the calls decides what covers what.
void DrawDiningRoom(const Output& out, cairo_t* cr, int r) {
  DrawScene(out, cr, RestaurantRoomScene(r + 1));
  const DiningGeometry& g = Dining();
  Picture table(out, TablePicture(r, false)), chair(out, ChairPicture(r, false)),
      bubble(out, ManifestPath("IMAGE_CLOUDLET_NORMAL"));
  Picture big(out, ManifestPath("IMAGE_CLOUDLET_BIG")), tray(out, ManifestPath("IMAGE_TRAY_DISH"));
  Picture heart(out, ManifestPath("IMAGE_HEART1")), half(out, ManifestPath("IMAGE_HEART2")),
      sign(out, ManifestPath("IMAGE_TABLE_NUMBER_BIG"));
  const auto& customers = Customers();
  const auto ys = g.SlotYs(3);
  for (size_t t = 0; t < ys.size(); ++t) {
    const double x = g.tableX, y = ys[t];
    const double tx = x - table.W() / 2.0, ty = y - table.H() / 2.0;
    // The table is drawn in two halves with the chairs and guests between them: they cover its
    // upper half, and the lower half, drawn after them, covers their lower parts.
    table.Draw(cr, tx, ty, false, 0, table.H() / 2.0);
    // The pictures are drawn as they are on the right and flipped on the left, so both seats face
    // the table or both face away.
    for (int side : {-1, 1}) {
      const double cx = x + side * g.chairDx, cy = y + g.chairDy;
      chair.DrawCentred(cr, cx, cy, side < 0);
      // Each table takes the next two customers, left then right: table 1 gets numbers 2 and 3.
      // The remainder wraps round when the list is shorter than that.
      Picture guest(out, "images/persons/" + customers[(t * 2 + (side > 0)) % customers.size()].name + "_0");
      // The left seat of the second table stays empty, so a bare chair is seen too.
      if (t != 1 || side > 0) guest.DrawCentred(cr, cx, cy - 20 + SeatDy(), side < 0);
    }
    table.Draw(cr, tx, ty, false, table.H() / 2.0, table.H() / 2.0);
    sign.Draw(cr, x - sign.W() / 2.0, y - 16 - sign.H());
    // Three hearts of the first picture and two of the second, with centres 18 apart from x - 36
    // to x + 36, so the row is centred on the table.
    for (int h = 0; h < 5; ++h) (h < 3 ? heart : half).DrawCentred(cr, x - 36 + 18 * h, y + g.heartDy);
    // The third table shows the big bubble with two dishes; the others show the normal one with a
    // single dish.
    const bool two = t == 2;
    const Picture& b = two ? big : bubble;
    const double bx = x - (two ? g.bigBubbleDx : g.bubbleDx), by = y - g.bubbleDy;
    b.Draw(cr, bx, by);
    const std::vector<std::string> dishes =
        two ? std::vector<std::string>{"TobrelMain", "HotDog"} : std::vector<std::string>{"Burger"};
    for (size_t d = 0; d < dishes.size(); ++d) {
      // Two dishes sit near the quarter points of the bubble, drawn slightly towards each other:
      // in a bubble 120 wide at 30 + 4 = 34 and 90 - 5 = 85. A single dish sits at the middle.
      const double cx = two ? bx + (d == 0 ? b.W() / 4.0 + 4 : 3 * b.W() / 4.0 - 5) : bx + b.W() / 2.0;
      const double cy = by + (b.H() - 10) / 2.0;
      tray.DrawCentred(cr, cx, cy);
      Picture(out, DishImage(dishes[d]) + "_icon").DrawCentred(cr, cx, cy - 4);
    }
  }
}

// Fills an 8 by 8 board with a fixed pattern worked out from column, row and restaurant, so the
// same input gives the same picture on every run.
void DrawStove(const Output& out, cairo_t* cr, int r) {
  Picture field(out, "images/gameplay/" + FieldPicture(r, 8));
  field.Draw(cr, 0, 0);
  Picture off(out, ManifestPath("IMAGE_BURNER_OFF")), on(out, ManifestPath("IMAGE_BURNER_ON")),
      fire(out, ManifestPath("IMAGE_KOMFORKA_FIRE"));
  Picture select(out, ManifestPath("IMAGE_SELECT"));
  std::vector<std::unique_ptr<Picture>> products;
  // Loaded once and reused for all cells. Held by pointer because a Picture can be neither copied
  // nor moved; the remainder by 5 used as index below needs at least five entries.
  for (const std::string& p : ProductPictures()) products.push_back(std::make_unique<Picture>(out, p));
  const int left = BoardLeft(8);
  for (int c = 0; c < 8; ++c)
    for (int row = 0; row < 8; ++row) {
      const double x = left + c * kCell, y = kBoardTop + row * kCell;
      // A scattered pattern of lit burners, plus the 3 by 3 block in the bottom right corner,
      // which is lit for each restaurant so that the dish always lies on lit burners. For r = 0,
      // column 1 row 1 gives 8 and is lit, while column 0 row 1 gives 5 and is not.
      const bool lit = (c * 3 + row * 5 + r) % 4 == 0 || (row >= 5 && c >= 5);
      (lit ? on : off).Draw(cr, x, y);
      // The four cells below the dish show fire in place of a product.
      const bool underDish = c >= 5 && c <= 6 && row >= 5 && row <= 6;
      if (underDish)
        fire.Draw(cr, x, y);
      else
        products[size_t((c * 7 + row * 3 + c * row + r) % 5)]->DrawCentred(cr, x + kCell / 2.0, y + kCell / 2.0);
    }
  select.Draw(cr, left + 2 * kCell, kBoardTop + 3 * kCell);
  // Column 6, row 6 is the corner shared by the four cells in columns and rows 5 and 6, so
  // centring here covers exactly the cells left without products.
  Picture(out, DishImage("TobrelMain")).DrawCentred(cr, left + 6 * kCell, kBoardTop + 6 * kCell);
  Picture(out, ManifestPath("IMAGE_CLOCK_SMALL"))
      .DrawCel(cr, left + 6 * kCell + 5 - 12, kBoardTop + 6 * kCell - 5 - 12, 3, 8);
}

// Takes no restaurant: these pictures have the same places in every level preview, and come last
// so that they lie over the room and the stove.
void DrawDevicesAndHud(const Output& out, cairo_t* cr) {
  Picture(out, ManifestPath("IMAGE_CALENDAR")).Draw(cr, 385, 496);
  Picture machine(out, ManifestPath("IMAGE_COFE_MAC")), drink(out, ManifestPath("IMAGE_COFE_PR"));
  machine.Draw(cr, 555, 482);
  drink.Draw(cr, 562, 512, false, drink.H() / 2.0, drink.H() / 2.0);  // half full
  Picture(out, ManifestPath("IMAGE_AKKUM")).Draw(cr, 661, 511);
  Picture bar(out, ManifestPath("IMAGE_AKKUM_PROGRES"));
  bar.Draw(cr, 667, 568);
  Picture(out, ManifestPath("IMAGE_CLOCK")).DrawCel(cr, 0, 0, 3, 20);
  Picture(out, ManifestPath("IMAGE_COIN_SMALL")).DrawCentred(cr, kCoinX, kCoinY);
  Picture(out, ManifestPath("IMAGE_SMBUTTON_PAUSE")).Draw(cr, 700, 0);
  Picture(out, ManifestPath("IMAGE_CUSTOM_HAND")).DrawCentred(cr, 430, 300);
}

// A hidden-object room as the hunt shows it: the room's pictures, every hidden
// thing at its place (one attached to a picture just before that picture), the
// right panel with the first three guests and what they want (the first
// wanted thing's silhouette, or the names of the first two in white).
void DrawHunt(const Output& out, const Canvas& canvas, const PixelHuntRoom& room) {
  cairo_t* cr = canvas.Cr();
  // "before" holds the name of the scene picture the thing is drawn in front of in time, and is
  // empty for a thing that goes on top of the whole room.
  struct Thing {
    std::string picture, before;
    double x, y;
  };
  std::vector<Thing> things;
  Kiln::XMLParser groups;
  // The things are gathered before the scene is read, because the scene is drawn in one pass and
  // must already know what goes before each picture.
  OpenWritten(groups, room.groupFile);
  for (Kiln::XMLElement e; groups.NextElement(&e);) {
    if (e.mType != Kiln::XMLElement::TYPE_START) continue;
    if (e.mValue == "PixelObject") things.push_back({e.mAttributes["imgMain"], e.mAttributes["NameBeforeDraw"], 0, 0});
    // An Image belongs to the PixelObject most recently read. One that comes before any object is
    // ignored, and if an object has several, the last gives the place.
    if (e.mValue == "Image" && !things.empty()) {
      things.back().x = std::atof(e.mAttributes["X"].c_str());
      things.back().y = std::atof(e.mAttributes["Y"].c_str());
    }
  }
  // A thing whose "before" matches no picture in the scene is not drawn at all, so a misspelt name
  // shows up as a gap in the preview.
  auto drawThings = [&](const std::string& before) {
    for (const Thing& t : things)
      if (t.before == before) Picture(out, t.picture).DrawCentred(cr, t.x, t.y);
  };
  Kiln::XMLParser rooms, guests;
  OpenWritten(rooms, room.scene);
  for (Kiln::XMLElement e; rooms.NextElement(&e);) {
    if (e.mType != Kiln::XMLElement::TYPE_START || e.mValue != "ImagePart") continue;
    // Unnamed pictures are skipped here: an empty name would match the unattached things and draw
    // them early, under the pictures that follow.
    if (!e.mAttributes["Name"].empty()) drawThings(e.mAttributes["Name"]);
    // The image name is used as it stands, unlike in DrawScene, so these scripts must give it
    // without ".png".
    Picture(out, e.mAttributes["Image"])
        .Draw(cr, std::atof(e.mAttributes["X"].c_str()), std::atof(e.mAttributes["Y"].c_str()));
  }
  // The unattached things go over the finished room but under the panel and border pictures drawn
  // next.
  drawThings("");
  Picture(out, ManifestPath("IMAGE_RIGHT_PANEL")).Draw(cr, 672, 0);
  Picture(out, ManifestPath("IMAGE_TOP_LINE")).Draw(cr, 4, 0);
  Picture(out, ManifestPath("IMAGE_LEFT_LINE")).Draw(cr, 0, 0);
  Picture(out, ManifestPath("IMAGE_BOTTOM_LINE")).Draw(cr, 4, 596);
  Picture(out, ManifestPath("IMAGE_BUTTON_HINT_ACTIVE")).Draw(cr, 711, -1);
  Picture(out, ManifestPath("IMAGE_SMBUTTON_PAUSE")).Draw(cr, 698, 557);
  // One height for each of the three guests: the centre of a wanted picture, or the start of the
  // wanted names.
  const int wants[] = {161, 320, 481}, words[] = {132, 290, 451};
  std::map<std::string, std::string> titles;
  for (const LanguageText& t : PixelHuntTexts()) titles[t.marker] = t.text;
  // Each Person moves slot on by one, so the first guest is 0. A fourth Person takes it to 3,
  // which draws nothing and ends the loop.
  int slot = -1, shown = 0;
  bool written = false;
  OpenWritten(guests, room.personFile);
  for (Kiln::XMLElement e; guests.NextElement(&e) && slot < 3;) {
    if (e.mType != Kiln::XMLElement::TYPE_START) continue;
    if (e.mValue == "PixelHunt") written = e.mAttributes["Type"] == "LNG";
    if (e.mValue == "Person" && ++slot < 3) {
      Picture guest(out, e.mAttributes["Image"]);
      // Centred on x 736 with the bottom edge at the guest's feet line, so guests of different
      // heights stand on the same mark.
      guest.Draw(cr, 736 - guest.W() / 2.0, kHuntGuestFeet[slot] - guest.H());
      shown = 0;
    } else if (e.mValue == "Object" && slot < 3 && shown < (written ? 2 : 1)) {
      if (written) {
        // The second name goes 25 below the first: for the first guest at 144 and 169. A marker
        // without a text gives an empty string here, so the line stays blank instead of stopping
        // the run.
        canvas.Text(titles[e.mAttributes["lng"]], 736, words[slot] + 25 * shown + 12, 12, Colour::Hex(0xFFFFFF));
      } else {
        Picture(out, e.mAttributes["Image"]).DrawCentred(cr, 735, wants[slot]);
      }
      ++shown;
    }
  }
}

}  // namespace

// Draws each preview on a canvas of its own. The pictures and scripts are read back from the
// output folder, so they must have been written before this is called.
void WriteLevelPreviews(Output& out, const std::string& folder) {
  // The scripts are opened by name alone, without a folder; this object is given the output root
  // and lives until the last preview is done.
  const DataFolderPlatform files(out.Root().string());
  for (const PixelHuntRoom& room : PixelHuntRooms()) {
    Canvas c(800, 600);
    DrawHunt(out, c, room);
    out.Bytes(folder + "/hunt_preview_level" + std::to_string(room.level) + ".png", c.Png());
  }
  for (int r = 0; r < kRestaurants; ++r) {
    Canvas c(800, 600);
    const Palette& p = RestaurantPalette(r);
    // Under the room scene, in case it leaves anything open.
    c.VerticalGradient(0, 600, p.wall, p.floor);
    cairo_paint(c.Cr());
    DrawDiningRoom(out, c.Cr(), r);
    DrawStove(out, c.Cr(), r);
    DrawDevicesAndHud(out, c.Cr());
    out.Bytes(folder + "/level_preview_r" + std::to_string(r + 1) + ".png", c.Png());
  }
}

}  // namespace datagen::game
