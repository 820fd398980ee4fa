// The instruments the music is played on.
#pragma once

#include "Synth.h"
#include "Tracker.h"

namespace datagen::audio {

// Held (looped) voices.
Instrument Flute();
Instrument Accordion();
Instrument Strings();
Instrument Brass();
// Struck and plucked voices that ring out.
Instrument Piano();
Instrument Marimba();
Instrument SteelDrum();
Instrument Vibes();
Instrument Bells();
Instrument Mandolin();
Instrument Koto();
Instrument Bass();
// Drums, all played at middle C.
Instrument Kick();
Instrument Snare();
Instrument HiHat();
Instrument OpenHat();

}  // namespace datagen::audio
