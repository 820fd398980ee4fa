#pragma once
// A dish a table has ordered: it sits in the table's bubble until the player
// takes it to the field, and flies back to its home there when let go.
namespace Kiln {

class DishTray {
 public:
  float mX = 0.0f;   // drawn centre
  float mY = 0.0f;
  float mHomeX = 0.0f;   // its place in the bubble
  float mHomeY = 0.0f;
};

}  // namespace Kiln
