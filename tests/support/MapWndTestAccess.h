#pragma once
// What tests arrange on the world map that no player action sets directly: the
// view shown, a level scene said to wait, the replayed level, the menu book and
// the pictures as a test wants them, and the world scene's nodes a test hides. The map names this class its friend; the
// game itself goes through the map's operations.
#include <vector>

#include "game/screens/map/MapWnd.h"

namespace Kiln {

class MapWndTestAccess {
 public:
  static void SetWorldView(MapWnd& map, bool world) { map.mMapView = world; }
  static void SetLevelScenePending(MapWnd& map, bool pending) { map.mLevelScenePending = pending; }
  static void SetReplayLevel(MapWnd& map, int level) { map.mReplayLevel = level; }
  static void SetDecorPreview(MapWnd& map, bool preview) { map.mDecorPreview = preview; }
  static std::vector<MenuBookEntry>& MenuBook(MapWnd& map) { return map.mMenuBook; }
  static std::vector<MapPicture>& Pictures(MapWnd& map) { return map.mPictures; }
  static Comics* LevelScene(MapWnd& map) { return map.mLevelComics.get(); }
  static Comics* WorldScene(MapWnd& map) { return map.mWorldComics.get(); }
};

}  // namespace Kiln
