/*
 * Defers each drawing as a job that owns copies of its arguments, holding only out by reference.
 */
#include "Pictures.h"

namespace datagen {

void QueuePicture(Output& out, const std::string& name, int width, int height, DrawFn draw) {
  out.Later([&out, name, width, height, draw = std::move(draw)] {
    Canvas canvas(width, height);
    draw(canvas);
    out.Bytes(name + ".png", canvas.Png());
  });
}

}  // namespace datagen
