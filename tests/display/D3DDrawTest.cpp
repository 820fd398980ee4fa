// Drawing with the 3-D renderer, on the recording render device: pieces, quads,
// clipping, triangles, fills and lines, and the step texts of failures.
#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <string>
#include <vector>

#include "base/Debug.h"
#include "display/D3DInterface.h"
#include "display/DDInterface.h"
#include "graphics/MemoryImage.h"
#include "platform/headless/RecordingRenderDevice.h"
#include "support/AppFixture.h"

namespace {

using platform::Prim;
using platform::RecordedDraw;

// Each test draws through mRenderer and then reads what the recording device kept: mDraws holds
// the accepted draws with their vertices, and Lines returns the logged calls that start with a
// given text. Both pile up until ClearLog, so a test that does not clear must count its earlier
// draws too. Render state set by one call also stays for the next one in the same test.
class D3DDrawTest : public testsupport::AppFixture {
 protected:
  // mRenderer is a reference, so the display that owns the renderer has to exist before the
  // constructor body runs. It is created inside the initializer and handed to App(), which keeps
  // it alive.
  D3DDrawTest() : mRenderer(*(App().mDisplay = std::make_unique<Kiln::DDInterface>(&App()))->mD3DInterface) {
    EXPECT_EQ(Display().CreateSurface(800, 600, true, true, &mTarget), platform::kOk);
    // The error text is a global and would otherwise still hold what an earlier test left there.
    Kiln::gLastD3DError.clear();
    EXPECT_TRUE(mRenderer.Setup(&mSystem, mTarget.get(), 800, 600, true, &App()));
    // Setup makes the device, so mLast can only be fetched after it.
    mDevice = mSystem.mLast;
  }

  // An image of w x h, opaque white with alpha so that it keeps 32-bit texels.
  std::unique_ptr<Kiln::MemoryImage> MakeImage(int w, int h) {
    auto image = std::make_unique<Kiln::MemoryImage>(&App());
    image->Create(w, h);
    std::fill_n(image->GetBits(), w * h, 0x80FFFFFFu);
    // The texels were written straight through GetBits, so the image has to be told that they
    // changed.
    image->BitsChanged();
    return image;
  }

  // The draws after the image's textures were made.
  void StartLog() { mDevice->ClearLog(); }

  platform::SurfacePtr mTarget;
  platform::RecordingRenderSystem mSystem;
  platform::RecordingRenderDevice* mDevice = nullptr;
  Kiln::D3DInterface& mRenderer;
  const Kiln::Color kWhite{255, 255, 255, 255};
};

TEST_F(D3DDrawTest, BlitInOnePieceIsOneQuadAndAcrossPiecesMeetsAtTheBorder) {
  auto image = MakeImage(300, 40);  // pieces 256 and 64 wide
  // The scene is opened and the textures are made before the log is cleared, which leaves only the
  // blit's own calls to count.
  ASSERT_TRUE(mRenderer.PreDraw());
  ASSERT_TRUE(mRenderer.PrepareTextures(image.get()));
  StartLog();
  mRenderer.Blt(image.get(), 10, 20, Kiln::Rect(0, 0, 100, 40), kWhite, Kiln::DRAWMODE_NORMAL);
  ASSERT_EQ(mDevice->mDraws.size(), 1u);
  const RecordedDraw& one = mDevice->mDraws[0];
  EXPECT_EQ(one.prim, Prim::TriangleStrip);
  ASSERT_EQ(one.vertices.size(), 4u);
  // Corners lie half a pixel up and left of the pixel position: 10 - 0.5 = 9.5 on the left, and 10
  // + 100 - 0.5 = 109.5 on the right.
  EXPECT_FLOAT_EQ(one.vertices[0].x, 9.5f);
  EXPECT_FLOAT_EQ(one.vertices[0].y, 19.5f);
  EXPECT_FLOAT_EQ(one.vertices[3].x, 109.5f);
  EXPECT_FLOAT_EQ(one.vertices[3].y, 59.5f);
  // Texture coordinates are fractions of the piece, not of the image. The piece is 256 wide and 64
  // high although the image has only 40 rows, so v ends at 40/64.
  EXPECT_FLOAT_EQ(one.vertices[3].u, 100.0f / 256);
  EXPECT_FLOAT_EQ(one.vertices[3].v, 40.0f / 64);
  EXPECT_EQ(one.vertices[0].diffuse, 0xFFFFFFFFu);

  StartLog();
  // Source columns 200 to 299 cross the piece border at 256. The first piece gives 56 columns and
  // the second 44, so the border falls at 56 - 0.5 = 55.5 on the target.
  mRenderer.Blt(image.get(), 0, 0, Kiln::Rect(200, 0, 100, 10), Kiln::Color(255, 0, 0, 128), Kiln::DRAWMODE_ADDITIVE);
  // One blend change serves both pieces; a second line here would mean that the state was set
  // again for each piece.
  EXPECT_EQ(mDevice->Lines("SetRenderState DestBlend"), std::vector<std::string>{"SetRenderState DestBlend 2"});
  ASSERT_EQ(mDevice->mDraws.size(), 2u);
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[3].x, 55.5f);
  // The second quad starts at exactly the x where the first ends, so there is neither a gap nor a
  // doubled column, and its u starts again at 0 in its own texture.
  EXPECT_FLOAT_EQ(mDevice->mDraws[1].vertices[0].x, 55.5f);
  EXPECT_FLOAT_EQ(mDevice->mDraws[1].vertices[0].u, 0.0f);
  EXPECT_NE(mDevice->mDraws[0].texture, mDevice->mDraws[1].texture);
  // The colour is packed as alpha, red, green, blue: alpha 128 becomes the leading 0x80.
  EXPECT_EQ(mDevice->mDraws[0].vertices[0].diffuse, 0x80FF0000u);
}

TEST_F(D3DDrawTest, FillRectCoversItsPixels) {
  // No PreDraw comes before this call; the fill has to manage without one.
  mRenderer.FillRect(Kiln::Rect(10, 10, 5, 5), kWhite, Kiln::DRAWMODE_NORMAL);
  ASSERT_EQ(mDevice->mDraws.size(), 1u);
  const RecordedDraw& d = mDevice->mDraws[0];
  // Texture 0 means that none is bound. The corners follow the same half-pixel rule as a blit: 10
  // + 5 - 0.5 = 14.5.
  EXPECT_EQ(d.texture, 0);
  EXPECT_FLOAT_EQ(d.vertices[0].x, 9.5f);
  EXPECT_FLOAT_EQ(d.vertices[3].x, 14.5f);
  EXPECT_FLOAT_EQ(d.vertices[3].y, 14.5f);
}

TEST_F(D3DDrawTest, RotatedBlitStripsInsideAndClipsOutside) {
  auto image = MakeImage(20, 20);
  const Kiln::Rect clip(0, 0, 100, 100);
  // With angle 0 the image covers 40 to 60 on both axes, well inside the clip, so the quad stays a
  // plain strip of four corners.
  mRenderer.BltRotated(image.get(), 40, 40, Kiln::Rect(0, 0, 20, 20), &clip, kWhite, 0, 0.0, 10, 10);
  ASSERT_EQ(mDevice->mDraws.size(), 1u);
  EXPECT_EQ(mDevice->mDraws[0].prim, Prim::TriangleStrip);
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[0].x, 39.5f);
  EXPECT_EQ(mDevice->Lines("SetStageState MinFilter 2").size(), 1u);
  mDevice->ClearLog();
  // The centre of rotation is at x = -5 + 10 = 5. Turned by 0.5 radians, the leftmost corner
  // reaches about 5 - 13.6 = -8.6, so the clip's left edge cuts the quad and the result is drawn
  // as a fan.
  mRenderer.BltRotated(image.get(), -5, 40, Kiln::Rect(0, 0, 20, 20), &clip, kWhite, 0, 0.5, 10, 10);
  ASSERT_EQ(mDevice->mDraws.size(), 1u);
  EXPECT_EQ(mDevice->mDraws[0].prim, Prim::TriangleFan);
  for (const auto& v : mDevice->mDraws[0].vertices) EXPECT_GE(v.x, 0.0f);
  // Linear filtering stays set: no further state call.
  EXPECT_TRUE(mDevice->Lines("SetStageState MinFilter").empty());
}

TEST_F(D3DDrawTest, MirrorAndStretchPlaceTheirCorners) {
  auto image = MakeImage(20, 10);
  mRenderer.BltMirror(image.get(), 100, 50, Kiln::Rect(0, 0, 20, 10), kWhite, 0);
  ASSERT_EQ(mDevice->mDraws.size(), 1u);
  // The image's left edge lands on the right.
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[0].x, 119.5f);
  // The target spans 100 to 120, less half a pixel. Vertex 0 carries the image's left edge and
  // vertex 2 its right edge, so their x values are swapped against a plain blit.
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[2].x, 99.5f);
  mDevice->ClearLog();
  mRenderer.StretchBlt(image.get(), Kiln::Rect(0, 0, 40, 30), Kiln::Rect(0, 0, 20, 10), nullptr, kWhite, 0, true);
  // The far corner follows the target size and not the source: 40 - 0.5 and 30 - 0.5.
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[3].x, 39.5f);
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[3].y, 29.5f);
  // A matrix blit is centred on its position, with no half-pixel shift.
  mDevice->ClearLog();
  Kiln::Matrix3 identity;
  // With the identity matrix the 20 x 10 source reaches 10 and 5 to each side of (50, 50), which
  // puts the first corner at (40, 45).
  mRenderer.BltTransformed(image.get(), nullptr, kWhite, 0, Kiln::Rect(0, 0, 20, 10), identity, true, 50, 50, true);
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[0].x, 40.0f);
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[0].y, 45.0f);
}

TEST_F(D3DDrawTest, ClippedEdgeBlendsColours) {
  Kiln::D3DVertex a(0, 0, 0xFFFFFFFF), b(4, 0, 0x00000000);
  // A quarter of the way from a to b gives x = 0.25 * 4 = 1. Each colour channel, alpha included,
  // goes from 255 to 255 * 0.75 = 191.25, cut to 191 or 0xBF.
  Kiln::D3DVertex mid = Kiln::D3DVertex::Interpolate(a, b, 0.25);
  EXPECT_FLOAT_EQ(mid.x, 1.0f);
  EXPECT_EQ(mid.diffuse, 0xBFBFBFBFu);
  // Clipping a square at x >= 1 keeps four vertices, two on the cut.
  Kiln::VertexList in, out;
  for (auto [x, y] : {std::pair{0, 0}, {0, 2}, {2, 2}, {2, 0}}) in.push_back(Kiln::D3DVertex(x, y, 0));
  // The leading 0 selects the x coordinate. The square from 0 to 2 loses its left half, and each
  // of the two edges that cross x = 1 gets a new vertex there.
  Kiln::ClipPolygonMin(0, in, out, 1);
  ASSERT_EQ(out.size(), 4);
  for (int i = 0; i < out.size(); ++i) EXPECT_GE(out[i].x, 1.0f);
  // Fewer than two vertices give nothing.
  Kiln::VertexList single, none;
  single.push_back(a);
  // The lone vertex has x = 0, inside the limit of 10, so it is dropped for the count of vertices
  // and not for its position.
  Kiln::ClipPolygonMax(0, single, none, 10);
  EXPECT_EQ(none.size(), 0);
}

TEST_F(D3DDrawTest, VertexListGrowsPastItsRoom) {
  Kiln::VertexList list;
  // 250 vertices are more than the list holds in itself, so it must move to the heap while it
  // grows. The loop below checks that the move kept every value and the order.
  for (int i = 0; i < 250; ++i) list.push_back(Kiln::D3DVertex(static_cast<float>(i), 0, 0));
  EXPECT_TRUE(list.OnHeap());
  ASSERT_EQ(list.size(), 250);
  for (int i = 0; i < 250; ++i) EXPECT_EQ(list[i].x, static_cast<float>(i));
}

TEST_F(D3DDrawTest, PolygonsAndLines) {
  const Kiln::Point two[2] = {{0, 0}, {5, 5}};
  // Two points enclose no area, so no draw may reach the device.
  mRenderer.FillPoly(two, 2, nullptr, kWhite, 0, 0, 0);
  EXPECT_TRUE(mDevice->mDraws.empty());
  const Kiln::Point tri[3] = {{0, 0}, {50, 0}, {0, 50}};
  mRenderer.FillPoly(tri, 3, nullptr, kWhite, 0, 10, 20);
  ASSERT_EQ(mDevice->mDraws.size(), 1u);
  EXPECT_EQ(mDevice->mDraws[0].prim, Prim::TriangleFan);
  // The last two arguments shift the polygon: 50 + 10 = 60. Polygons get no half-pixel shift,
  // unlike blits and fills.
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[1].x, 60.0f);
  const Kiln::Rect clip(0, 0, 30, 30);
  // Shifted, the triangle reaches from x = 10 to 60 and is cut at 30. The log is not cleared in
  // this test, so the draw counts run on from 1 to 3.
  mRenderer.FillPoly(tri, 3, &clip, kWhite, 0, 10, 20);
  ASSERT_EQ(mDevice->mDraws.size(), 2u);
  for (const auto& v : mDevice->mDraws[1].vertices) EXPECT_LE(v.x, 30.0f);
  mRenderer.DrawLine(1, 2, 11, 2, kWhite, 0);
  ASSERT_EQ(mDevice->mDraws.size(), 3u);
  EXPECT_EQ(mDevice->mDraws[2].prim, Prim::LineStrip);
  // The strip has three vertices although a line has two ends. The last lies at 11 + 0.5, so lines
  // move by half a pixel the other way from blits.
  ASSERT_EQ(mDevice->mDraws[2].vertices.size(), 3u);
  EXPECT_FLOAT_EQ(mDevice->mDraws[2].vertices[2].x, 11.5f);
}

TEST_F(D3DDrawTest, TrianglesOnOnePieceAreBatchedByHundreds) {
  auto image = MakeImage(64, 64);
  std::vector<Kiln::TriVertex[3]> tris(250);
  for (auto& t : tris) {
    // The fifth value is the vertex's own colour. Zero means that the vertex takes the colour of
    // the call, which is why vertex 0 is expected white below and vertex 1 green.
    t[0] = {0, 0, 0, 0, 0};
    t[1] = {10, 0, 1, 0, 0xFF00FF00};
    t[2] = {0, 10, 0, 1, 0};
  }
  // A batch holds at most 100 triangles, or 300 vertices, so 250 triangles go out as 300, 300 and
  // 150.
  mRenderer.DrawTrianglesTex(image.get(), tris.data(), 250, kWhite, 0, 5, 5, false);
  EXPECT_EQ(mDevice->Lines("Draw TriangleList"),
            (std::vector<std::string>{"Draw TriangleList 300", "Draw TriangleList 300", "Draw TriangleList 150"}));
  EXPECT_EQ(mDevice->mDraws[0].vertices[1].diffuse, 0xFF00FF00u);
  EXPECT_EQ(mDevice->mDraws[0].vertices[0].diffuse, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(mDevice->mDraws[0].vertices[0].x, 5.0f);
}

TEST_F(D3DDrawTest, TrianglesOverManyPiecesVisitOnlyThoseTheyTouch) {
  auto image = MakeImage(300, 40);  // two pieces: 256 and 64 wide
  // Here u and v run over the whole image: 0.1 to 0.5 of 300 columns is 30 to 150, all within the
  // first piece, so the second must not be drawn.
  Kiln::TriVertex inside[1][3] = {{{0, 0, 0.1f, 0.1f, 0}, {10, 0, 0.5f, 0.1f, 0}, {0, 10, 0.1f, 0.9f, 0}}};
  mRenderer.DrawTrianglesTex(image.get(), inside, 1, kWhite, 0, 0, 0, false);
  ASSERT_EQ(mDevice->mDraws.size(), 1u);
  EXPECT_EQ(mDevice->mDraws[0].prim, Prim::TriangleFan);
  const int firstPiece = mDevice->mDraws[0].texture;
  mDevice->ClearLog();
  // From 0.5 to 1.0 is column 150 to 300, which crosses the border at 256 and needs a draw from
  // each piece.
  Kiln::TriVertex across[1][3] = {{{0, 0, 0.5f, 0.0f, 0}, {10, 0, 1.0f, 0.0f, 0}, {0, 10, 0.5f, 1.0f, 0}}};
  mRenderer.DrawTrianglesTex(image.get(), across, 1, kWhite, 0, 0, 0, false);
  ASSERT_EQ(mDevice->mDraws.size(), 2u);
  EXPECT_EQ(mDevice->mDraws[0].texture, firstPiece);
  EXPECT_NE(mDevice->mDraws[1].texture, firstPiece);
  for (const auto& d : mDevice->mDraws)
    for (const auto& v : d.vertices) {
      // Each part is clipped to its piece and its u converted to that piece's texture; a value
      // outside 0 to 1 would sample beyond it.
      EXPECT_GE(v.u, 0.0f);
      EXPECT_LE(v.u, 1.0f);
    }
}

TEST_F(D3DDrawTest, FailedStepsAreRecordedAndDrawingGoesOn) {
  auto image = MakeImage(300, 40);
  auto err = [](const char* step) {
    return std::string(step) + ": " + Kiln::GetDirectXErrorName(platform::DDERR_GENERIC);
  };
  // Each case names the device call to fail, the drawing that runs into it, and the step text
  // expected in gLastD3DError. The number after "(Tri)" tells the drawing paths apart: 1 is a
  // plain blit, 2 a clipped one, 3 BltClipF without a clip, and 4 triangles over several pieces.
  struct Case {
    const char* call;
    std::function<void()> draw;
    const char* step;
  } cases[] = {
      {"SetTexture", [&] { mRenderer.Blt(image.get(), 0, 0, Kiln::Rect(0, 0, 300, 40), kWhite, 0); },
       "SetTexture gTexture"},
      {"Draw", [&] { mRenderer.Blt(image.get(), 0, 0, Kiln::Rect(0, 0, 300, 40), kWhite, 0); },
       "DrawPrimitive (Tri) 1"},
      {"Draw", [&] { mRenderer.BltClipF(image.get(), 0, 0, Kiln::Rect(0, 0, 300, 40), nullptr, kWhite, 0); },
       "DrawPrimitive (Tri) 3"},
      {"Draw",
       [&] {
         const Kiln::Rect clip(10, 10, 50, 50);
         mRenderer.BltClipF(image.get(), 0, 0, Kiln::Rect(0, 0, 300, 40), &clip, kWhite, 0);
       },
       "DrawPrimitive (Tri) 2"},
      {"SetTexture", [&] { mRenderer.FillRect(Kiln::Rect(0, 0, 5, 5), kWhite, 0); }, "SetTexture NULL"},
      {"Draw", [&] { mRenderer.FillRect(Kiln::Rect(0, 0, 5, 5), kWhite, 0); }, "DrawPrimitive (Rect)"},
      {"Draw",
       [&] {
         const Kiln::Point tri[3] = {{0, 0}, {50, 0}, {0, 50}};
         mRenderer.FillPoly(tri, 3, nullptr, kWhite, 0, 0, 0);
       },
       "DrawPrimitive (FillPoly)"},
      {"Draw", [&] { mRenderer.DrawLine(0, 0, 5, 5, kWhite, 0); }, "DrawPrimitive (Line)"},
      {"Draw",
       [&] {
         Kiln::TriVertex t[1][3] = {{{0, 0, 0, 0, 0}, {10, 0, 1, 0, 0}, {0, 10, 0, 1, 0}}};
         mRenderer.DrawTrianglesTex(image.get(), t, 1, kWhite, 0, 0, 0, false);
       },
       "DrawPrimitive (Tri) 4"},
  };
  // Making the textures beforehand keeps their creation out of the cases, so the armed failure
  // meets a drawing step.
  ASSERT_TRUE(mRenderer.PrepareTextures(image.get()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // Without this, a text left by the case before could hide that the present one recorded
    // nothing.
    Kiln::gLastD3DError.clear();
    mDevice->ClearLog();
    mDevice->FailCall(c.call);
    c.draw();
    EXPECT_EQ(Kiln::gLastD3DError, err(c.step));
  }
  // A blit over two pieces still draws the second after the first failed.
  mDevice->ClearLog();
  mDevice->FailCall("Draw");
  mRenderer.Blt(image.get(), 0, 0, Kiln::Rect(0, 0, 300, 40), kWhite, 0);
  // The log shows both attempts, but mDraws keeps only the one that succeeded.
  EXPECT_EQ(mDevice->mDraws.size(), 1u);
  EXPECT_EQ(mDevice->Lines("Draw").size(), 2u);
}

TEST_F(D3DDrawTest, NothingIsDrawnWithoutAScene) {
  auto image = MakeImage(10, 10);
  // Drawing has to select its render target first. When that fails, the blit gives up quietly: no
  // draw and no error text.
  mDevice->FailCall("SetRenderTarget", 1);
  mRenderer.Blt(image.get(), 0, 0, Kiln::Rect(0, 0, 10, 10), kWhite, 0);
  EXPECT_TRUE(mDevice->mDraws.empty());
  EXPECT_TRUE(Kiln::gLastD3DError.empty());
  // An image whose textures cannot be made is not drawn either.
  mDevice->FailCall("CreateTexture");
  mRenderer.Blt(image.get(), 0, 0, Kiln::Rect(0, 0, 10, 10), kWhite, 0);
  EXPECT_TRUE(mDevice->mDraws.empty());
}

}  // namespace
