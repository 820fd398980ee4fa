// The yardstick for the game's load in a window: a plain SDL program that
// shows one fixed 800 x 600 picture, presenting it 60 times a second the
// simplest way (a streaming texture updated and copied each frame), until it
// is closed or the given seconds have passed. scripts/window-load measures it
// beside the game. Usage: kiln_reference_window [SECONDS]
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  constexpr int kW = 800, kH = 600, kFps = 60;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "kiln_reference_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kW, kH, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH) : nullptr;
  if (texture == nullptr) {
    std::fprintf(stderr, "kiln_reference_window: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<uint32_t> picture(size_t{kW} * kH);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint32_t(i * 2654435761u >> 8);
  const uint64_t start = SDL_GetTicks64();
  uint64_t frames = 0;
  for (bool running = true; running && SDL_GetTicks64() - start < uint64_t(seconds) * 1000;) {
    for (SDL_Event e; SDL_PollEvent(&e);)
      if (e.type == SDL_QUIT) running = false;
    SDL_UpdateTexture(texture, nullptr, picture.data(), kW * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    ++frames;
    // The next frame is due at its own place in the second, not after a fixed wait.
    const uint64_t due = start + frames * 1000 / kFps, now = SDL_GetTicks64();
    if (due > now) SDL_Delay(static_cast<uint32_t>(due - now));
  }
  std::printf("frames: %llu\n", static_cast<unsigned long long>(frames));
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
