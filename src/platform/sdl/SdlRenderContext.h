#pragma once
// One SDL renderer shared by a render system, its devices and its textures.
// Textures belong to the renderer, not to a device: they survive the devices
// that the display makes again at every mode switch. An SDL renderer (above all
// a GL one) may only be used on the thread that made it; a texture let go on
// another thread (an image freed while loading) waits here for that thread.
#include <SDL.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Render.h"

namespace platform {

class RendererContext {
 public:
  // Takes the renderer and what it draws into (a hidden window, or the small
  // surface a software renderer needs); startedVideo: this context started
  // SDL's video and ends it.
  RendererContext(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface, bool startedVideo);
  ~RendererContext();
  RendererContext(const RendererContext&) = delete;
  RendererContext& operator=(const RendererContext&) = delete;

  SDL_Renderer* Renderer() const { return mRenderer; }
  bool OnOwnerThread() const { return std::this_thread::get_id() == mOwner; }
  // Destroys the texture now on the renderer's thread, later on any other.
  void Release(SDL_Texture* texture);
  // Destroys the textures let go on other threads; the renderer's thread only.
  void Sweep();

  // The device whose scene the renderer draws into now, so that a device
  // re-binds its target only when another one has drawn since.
  const void* mBoundDevice = nullptr;

 private:
  SDL_Renderer* mRenderer;
  SDL_Window* mWindow;
  SDL_Surface* mSurface;
  bool mStartedVideo;
  std::thread::id mOwner;
  std::mutex mLock;
  std::vector<SDL_Texture*> mReleased;
};

// A device drawing into target through the context's renderer, and the texture
// formats the renderer is offered.
HResult CreateSdlRenderDevice(const std::shared_ptr<RendererContext>& context, Surface* target,
                              std::unique_ptr<RenderDevice>* out);

}  // namespace platform
