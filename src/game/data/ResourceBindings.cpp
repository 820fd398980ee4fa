/*
 * Defines the resource handles and one table per group that pairs each id with its handle's
 * address, all generated from the same lists. BindResources walks a table and fills the handles
 * from the manager; ClearResourceHandles walks it to empty them. A group must be loaded before it
 * is bound.
 */
#include "game/data/ResourceBindings.h"

#include "app/ResourceManager.h"

namespace Kiln {

#define KILN_DEFINE_HANDLE(kind, id) KILN_HANDLE_TYPE_##kind id{};
KILN_INIT_RESOURCES(KILN_DEFINE_HANDLE)
KILN_TITLE_SCREEN_RESOURCES(KILN_DEFINE_HANDLE)
KILN_GAME_RESOURCES(KILN_DEFINE_HANDLE)
#undef KILN_DEFINE_HANDLE

namespace {

// The id is spelled once and used as both text and variable, so the two cannot differ; the
// address's type picks the variant's alternative.
#define KILN_BINDING(kind, id) ResourceBinding{#id, &id},
const ResourceBinding kInitBindings[] = {KILN_INIT_RESOURCES(KILN_BINDING)};
const ResourceBinding kTitleScreenBindings[] = {KILN_TITLE_SCREEN_RESOURCES(KILN_BINDING)};
const ResourceBinding kGameBindings[] = {KILN_GAME_RESOURCES(KILN_BINDING)};
#undef KILN_BINDING

// std::visit picks the overload by handle type. A lookup that throws never reaches the assignment,
// so that handle keeps its value.
struct Binder {
  ResourceManager& mManager;
  const char* mId;

  // The shared reference is let go at once: the manager keeps the image loaded
  // until its group is unloaded.
  void operator()(Image** handle) const { *handle = mManager.GetImageThrow(mId).GetImage(); }
  void operator()(int* handle) const { *handle = mManager.GetSoundThrow(mId); }
  void operator()(Font** handle) const { *handle = mManager.GetFontThrow(mId); }
};

// Needs no manager, so it works after the group is gone; it frees nothing itself.
struct Clearer {
  void operator()(Image** handle) const { *handle = nullptr; }
  void operator()(int* handle) const { *handle = 0; }
  void operator()(Font** handle) const { *handle = nullptr; }
};

}  // namespace

std::span<const ResourceBinding> InitResourceBindings() { return kInitBindings; }
std::span<const ResourceBinding> TitleScreenResourceBindings() { return kTitleScreenBindings; }
std::span<const ResourceBinding> GameResourceBindings() { return kGameBindings; }

bool BindResources(ResourceManager& manager, std::span<const ResourceBinding> bindings) {
  try {
    for (const ResourceBinding& binding : bindings) std::visit(Binder{manager, binding.mId}, binding.mHandle);
  } catch (const ResourceManagerException&) {
    return false;  // the manager holds the text that names the id
  }
  return true;
}

void ClearResourceHandles(std::span<const ResourceBinding> bindings) {
  for (const ResourceBinding& binding : bindings) std::visit(Clearer{}, binding.mHandle);
}

bool BindInitResources(ResourceManager& manager) { return BindResources(manager, kInitBindings); }
bool BindTitleScreenResources(ResourceManager& manager) { return BindResources(manager, kTitleScreenBindings); }
bool BindGameResources(ResourceManager& manager) { return BindResources(manager, kGameBindings); }

}  // namespace Kiln
