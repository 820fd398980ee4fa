// The render systems over SDL: the program's, on the graphics driver's renderer
// in a hidden window of its own, and SDL's software renderer for tests and
// tools. Each makes one renderer, which its devices and textures share.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/sdl/SdlRenderContext.h"

namespace platform {

namespace {

const char* SdlErrorText() {
  const char* text = SDL_GetError();
  return text && *text ? text : "unknown SDL error";
}

// The name the GL driver gives itself ("llvmpipe (LLVM 15.0.6, 256 bits)"), so
// that the card lists can tell a software rasteriser from a graphics card.
std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0) {
    return std::string();
  }
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : std::string();
}

class SdlRenderSystem : public RenderSystem {
 public:
  SdlRenderSystem(std::shared_ptr<RendererContext> context, std::string description)
      : mContext(std::move(context)), mDescription(std::move(description)) {}

  HResult CreateDevice(Surface* target, std::unique_ptr<RenderDevice>* out) override {
    return CreateSdlRenderDevice(mContext, target, out);
  }

  HResult Identify(AdapterId* out) override {
    out->description = mDescription;
    // A stable identity per renderer and video driver: FNV-1a over the description.
    uint64_t hash = 1469598103934665603ull;
    for (int round = 0; round < 2; ++round) {
      for (char c : out->description + (round ? "#" : "")) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
      std::memcpy(out->guid + 8 * round, &hash, 8);
    }
    // The driver file is the SDL library that holds the renderers.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&SDL_CreateRenderer), &info) != 0 && info.dli_fname != nullptr) {
      out->driverFile = info.dli_fname;
      struct stat st {};
      if (stat(info.dli_fname, &st) == 0) {
        std::tm tm{};
        gmtime_r(&st.st_mtime, &tm);
        out->driverYear = tm.tm_year + 1900;
      }
    }
    return kOk;
  }

 private:
  std::shared_ptr<RendererContext> mContext;
  std::string mDescription;
};

// X11's start fails now and then soon after an earlier stop in the same
// process (tests make a render system each); a second try succeeds.
bool StartVideo() {
  constexpr int kTries = 3;
  for (int i = 0; i < kTries; ++i)
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  return false;
}

std::string VideoDriverName() {
  const char* video = SDL_GetCurrentVideoDriver();
  return video != nullptr ? video : "none";
}

}  // namespace

std::unique_ptr<RenderSystem> CreateSdlSoftwareRenderSystem() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  auto context = std::make_shared<RendererContext>(renderer, nullptr, surface, false);
  return std::make_unique<SdlRenderSystem>(context, "SDL software on " + VideoDriverName());
}

std::unique_ptr<RenderSystem> CreateSdlRenderSystem(std::string* why) {
  auto fail = [why](const std::string& text) {
    if (why != nullptr) *why = text;
    return std::unique_ptr<RenderSystem>();
  };
  const char* choice = std::getenv("KILN_RENDERER");
  const std::string wanted = choice != nullptr ? choice : "";
  if (wanted == "none") return fail("KILN_RENDERER=none: no 3-D renderer is offered.");
  if (wanted == "software") return CreateSdlSoftwareRenderSystem();
  if (!StartVideo()) return fail(std::string("No 3-D renderer: ") + SdlErrorText());
  auto quit = [&](const std::string& text) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(text);
  };
  // The renderer draws only into textures; its window is never shown.
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  if (window == nullptr) return quit(std::string("No window for a 3-D renderer: ") + SdlErrorText());
  // Any other value names the SDL render driver to use ("opengl", "opengles2").
  if (!wanted.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, wanted.c_str());
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!wanted.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
  if (renderer == nullptr) {
    const std::string text = std::string("No 3-D renderer: ") + SdlErrorText();
    SDL_DestroyWindow(window);
    return quit(text);
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  // SDL falls back on another renderer when the one named is missing.
  if (!wanted.empty() && (info.name == nullptr || wanted != info.name)) {
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return quit("No 3-D renderer named \"" + wanted + "\".");
  }
  std::string description = std::string("SDL ") + (info.name != nullptr ? info.name : "renderer");
  if (std::string gl = GlRendererName(renderer); !gl.empty()) description += " (" + gl + ")";
  description += " on " + VideoDriverName();
  auto context = std::make_shared<RendererContext>(renderer, window, nullptr, true);
  return std::make_unique<SdlRenderSystem>(context, description);
}

}  // namespace platform
