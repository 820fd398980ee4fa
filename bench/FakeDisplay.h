#pragma once
// A display opened on the fake platform, as the program opens its own without
// a 3-D renderer: its draw image has the game's size, and its images live on
// surfaces of the given desktop format. The platform is current for as long as
// the display lives.
#include <memory>

#include "app/KilnAppBase.h"
#include "display/DDImage.h"
#include "display/DDInterface.h"
#include "platform/headless/FakePlatform.h"

namespace benchdisplay {

class BenchApp : public Kiln::KilnAppBase {
 public:
  using Kiln::KilnAppBase::KilnAppBase;
  void LoadingThreadBody() override {}
};

struct FakeDisplay {
  std::unique_ptr<platform::FakePlatform> fake;
  std::unique_ptr<BenchApp> app;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<Kiln::DDInterface> display;

  explicit FakeDisplay(const platform::PixelFormat& format) {
    platform::FakeConfig config;
    config.display.desktopFormat = format;
    fake = std::make_unique<platform::FakePlatform>(config);
    // As in the program, no step of drawing is logged.
    fake->Display().KeepCalls(false);
    platform::SetCurrent(fake.get());
    app = std::make_unique<BenchApp>(*fake);
    app->mWidth = 800;
    app->mHeight = 600;
    platform::WindowOptions options;
    options.title = "bench";
    options.client = {app->mWidth, app->mHeight};
    window = fake->Windows().Create(options);
    display = std::make_unique<Kiln::DDInterface>(app.get());
    app->ApplyDisplayInitResult(display->Init(window.get(), true, app->GetDisplayConfig()));
  }
  ~FakeDisplay() {
    display.reset();
    window.reset();
    app.reset();
    platform::SetCurrent(nullptr);
  }
  FakeDisplay(const FakeDisplay&) = delete;
  FakeDisplay& operator=(const FakeDisplay&) = delete;
};

}  // namespace benchdisplay
