// LEVEL-LANDING: stand-ins until the level's floating items are on main.
#include "game/screens/MapWnd.h"
namespace Kiln {
void MapWnd::UpdateFloatingItems() {}
void MapWnd::ClearFloatingItems() {}
void MapWnd::DrawFloatingItems(Graphics*, bool) {}
void MapWnd::AddExpertBadge(int, int) {}
void MapWnd::AnnounceDish(const MenuBookEntry&) {}
}  // namespace Kiln
