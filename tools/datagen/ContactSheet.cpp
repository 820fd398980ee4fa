// Contact sheets: every generated picture scaled into a cell with its name, one
// set of pages per picture folder, on a checkerboard so that transparency shows.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <thread>

#include "Frame.h"
#include "art/Canvas.h"

namespace datagen {

namespace fs = std::filesystem;

namespace {

// Six by five cells make a page of up to 30 pictures, 1200 pixels wide. The thumbnail is smaller
// than its cell to leave a margin at the sides and room for the caption below.
constexpr int kColumns = 6, kRows = 5, kCellW = 200, kCellH = 170, kThumbW = 188, kThumbH = 130;
constexpr int kTitleH = 36;

void Checkerboard(const Canvas& c, double x, double y, double w, double h) {
  cairo_t* cr = c.Cr();
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // The last squares can pass the edge: for a width of 188, 19 columns reach 190. The clip above
  // cuts them off, and the restore lifts it for later drawing.
  for (int j = 0; j * 10 < h; ++j)
    for (int i = 0; i * 10 < w; ++i) {
      c.Source((i + j) % 2 ? Colour::Hex(0xCFCFCF) : Colour::Hex(0xF2F2F2));
      cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

// Slots fill row by row: slot 8 is column 2 of row 1, so x is 406 and y is 210.
void DrawCell(const Canvas& page, const fs::path& file, const std::string& name, int slot) {
  cairo_t* cr = page.Cr();
  const double x = (slot % kColumns) * kCellW + 6, y = kTitleH + (slot / kColumns) * kCellH + 4;
  Checkerboard(page, x, y, kThumbW, kThumbH);
  cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    // Long strips (glyph strips, cel strips) wrap into rows so they stay legible.
    double scale = std::min({1.0, double(kThumbW) / w, double(kThumbH) / h});
    int rows = 1;
    // A strip that would shrink below 12 pixels high is cut into rows instead, at the first scale
    // whose rows fit the thumbnail's height. A 1000x20 strip would fit at 0.188, under 4 pixels
    // high; at scale 1 it takes 6 rows, 120 pixels in all, and stays full size. A small icon also
    // comes here and keeps one row.
    if (h * scale < 12) {
      for (scale = 1.0;; scale *= 0.9) {
        rows = int(std::ceil(w * scale / kThumbW));
        if (rows * h * scale <= kThumbH || scale < 0.05) break;
      }
    }
    const double segment = kThumbW / scale;
    for (int row = 0; row < rows; ++row) {
      cairo_save(cr);
      // The whole picture is painted for each row, so the clip must hold it to its band, or the
      // rest would spill over the neighbouring cells.
      if (rows > 1)
        cairo_rectangle(cr, x, y + row * h * scale, kThumbW, h * scale);
      else
        cairo_rectangle(cr, x, y, kThumbW, kThumbH);
      cairo_clip(cr);
      const double left = rows > 1 ? x : x + (kThumbW - w * scale) / 2;
      const double top = rows > 1 ? y + row * h * scale : y + (kThumbH - h * scale) / 2;
      cairo_translate(cr, left - row * segment * scale, top);
      cairo_scale(cr, scale, scale);
      // Cairo fixes the source to the transform in force at this call, so the translate and scale
      // must come first.
      cairo_set_source_surface(cr, picture, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    page.Text(name + "  " + std::to_string(w) + "x" + std::to_string(h), x, y + kThumbH + 14, 10, Colour::Hex(0x222222),
              false, false);
  } else {
    page.Text(name + "  (unreadable)", x, y + kThumbH + 14, 10, Colour::Hex(0xCC0000), true, false);
  }
  // Cairo returns an error surface on failure, not null, so both branches end here.
  cairo_surface_destroy(picture);
}

}  // namespace

// Finds pictures by walking the folder, so they must be on disk before this call; jobs still
// queued to draw one would come too late.
void WriteContactSheets(Output& out, const std::string& folder) {
  const fs::path root = out.Root();
  std::map<std::string, std::vector<fs::path>> byFolder;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file() || it->path().extension() != ".png") continue;
    const std::string rel = fs::relative(it->path(), root).generic_string();
    // Sheets from an earlier run must not become pictures on the new ones.
    if (rel.rfind(folder + "/", 0) == 0) continue;
    byFolder[fs::path(rel).parent_path().generic_string()].push_back(it->path());
  }
  for (auto& [name, files] : byFolder) {
    // Directory order is unspecified; sorting keeps each picture's place stable between runs.
    std::sort(files.begin(), files.end());
    const size_t perPage = kColumns * kRows;
    for (size_t first = 0; first < files.size(); first += perPage) {
      std::string stem = name;
      std::replace(stem.begin(), stem.end(), '/', '_');
      const std::string pageName = folder + "/" + stem + "_" + std::to_string(first / perPage + 1) + ".png";
      std::vector<fs::path> pageFiles(files.begin() + long(first),
                                      files.begin() + long(std::min(files.size(), first + perPage)));
      // The job runs after this loop has moved on, so it holds copies; only out is by reference,
      // and it outlives the RunQueued below.
      out.Later([&out, pageName, pageFiles, name = name, root] {
        // Rounds up, so a last page of 7 pictures gets 2 rows and is only as tall as it needs.
        const int rows = int((pageFiles.size() + kColumns - 1) / kColumns);
        Canvas page(kColumns * kCellW, kTitleH + rows * kCellH);
        page.Source(Colour::Hex(0xFFFFFF));
        cairo_paint(page.Cr());
        page.Text(name, 8, 24, 18, Colour::Hex(0x000000), true, false);
        for (size_t k = 0; k < pageFiles.size(); ++k)
          DrawCell(page, pageFiles[k], fs::relative(pageFiles[k], root).stem().string(), int(k));
        out.Bytes(pageName, page.Png());
      });
    }
  }
  out.RunQueued(std::thread::hardware_concurrency());
}

}  // namespace datagen
