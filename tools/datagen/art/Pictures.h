// Pictures are drawn on the worker pool: QueuePicture records the job, and the
// PNG is written when the pool runs. Names are as the game names images: without
// extension.
#pragma once

#include <functional>
#include <string>

#include "../Datagen.h"
#include "Canvas.h"

namespace datagen {

using DrawFn = std::function<void(Canvas&)>;

void QueuePicture(Output& out, const std::string& name, int width, int height, DrawFn draw);

}  // namespace datagen
