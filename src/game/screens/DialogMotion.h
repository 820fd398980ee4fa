#pragma once
// The motions the game's windows share: sliding up from below the screen to
// rest centred and back down, and the black veil that darkens the screen in
// step with a window's arrival.
namespace Kiln {

class Graphics;

// Moves a window that slides in from below the screen. Returns the new top
// edge; *gone is set once a closing window has left the screen.
int SlideStep(int y, int restY, bool closing, bool* gone, int speed = 12);

// The veil's alpha for a window at y that rests at restY, from 0 when it is
// below the screen to maxAlpha at rest.
int SlideVeilAlpha(int y, int height, int maxAlpha = 200);

// Fills the whole 800 x 600 screen with black of that alpha, from inside a
// window's Draw at (x, y).
void DrawScreenVeil(Graphics* g, int x, int y, int alpha);

}  // namespace Kiln
