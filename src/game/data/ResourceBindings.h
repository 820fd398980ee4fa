#pragma once
// The game reaches its images, sounds and fonts through one global handle per
// resource id, named exactly as the id. A group's handles are bound right after
// the group has loaded; before that images and fonts are null and sounds 0.
#include <span>
#include <variant>

#include "game/data/ResourceIds.h"

namespace Kiln {

class Font;
class Image;
class ResourceManager;

#define KILN_HANDLE_TYPE_IMAGE Image*
#define KILN_HANDLE_TYPE_SOUND int
#define KILN_HANDLE_TYPE_FONT Font*
#define KILN_DECLARE_HANDLE(kind, id) extern KILN_HANDLE_TYPE_##kind id;
KILN_INIT_RESOURCES(KILN_DECLARE_HANDLE)
KILN_TITLE_SCREEN_RESOURCES(KILN_DECLARE_HANDLE)
KILN_GAME_RESOURCES(KILN_DECLARE_HANDLE)
#undef KILN_DECLARE_HANDLE

// One handle and the id it is bound from.
struct ResourceBinding {
  const char* mId;
  std::variant<Image**, int*, Font**> mHandle;
};

// The groups' bindings, in binding order.
std::span<const ResourceBinding> InitResourceBindings();
std::span<const ResourceBinding> TitleScreenResourceBindings();
std::span<const ResourceBinding> GameResourceBindings();

// Binds each handle from the manager's loaded resource of its id, in order. At
// the first id that is not loaded the manager records its "... resource not
// found: ID" error and binding stops there: the handles before it are bound, it
// and the later ones keep their values. True when every id was found.
bool BindResources(ResourceManager& manager, std::span<const ResourceBinding> bindings);
// Sets the handles back to null and 0, as before binding (for a group that was
// unloaded, so that nothing holds on to what it freed).
void ClearResourceHandles(std::span<const ResourceBinding> bindings);

// Group "Init", bound during start-up.
bool BindInitResources(ResourceManager& manager);
// Group "TitleScreen", bound during start-up.
bool BindTitleScreenResources(ResourceManager& manager);
// Group "Game", bound at the end of the loading thread; the main thread reads
// these handles only after loading has finished.
bool BindGameResources(ResourceManager& manager);

}  // namespace Kiln
