#pragma once
// The demo event stream's codes. Every event is a 4-bit time (updates since the
// previous event), a 1-bit kind (1 short, 0 long), the code (1 bit short, 5 bits
// long) and its payload. The numbers are what recorded files hold.

namespace Kiln {

// Short events.
enum : int {
  DEMO_MOUSE_STEP = 0,    // dx, dy: 6 bits signed each
  DEMO_MOUSE_BUTTON = 1,  // down: 1 bit; click code: 3 bits signed
};

// Long events.
enum : int {
  DEMO_MOUSE_POSITION = 0,  // x, y: 12 bits each
  DEMO_ACTIVATE = 1,        // active: 1 bit
  DEMO_SIZE = 2,            // minimised: a byte
  DEMO_KEY_DOWN = 3,        // virtual key: 8 bits
  DEMO_KEY_UP = 4,          // virtual key: 8 bits
  DEMO_KEY_CHAR = 5,        // wide: 1 bit; the character: 8 or 16 bits
  DEMO_CLOSE = 6,
  DEMO_MOUSE_ENTER = 7,
  DEMO_MOUSE_LEAVE = 8,
  DEMO_LOADING_DONE = 9,
  DEMO_REGISTRY_READ = 11,    // found: 1 bit; then type, byte count (32 bits each) and the bytes
  DEMO_REGISTRY_WRITE = 12,   // success: 1 bit
  DEMO_FILE_EXISTS = 14,      // found: 1 bit
  DEMO_FILE_READ = 15,        // found: 1 bit; then byte count (32 bits) and the bytes
  DEMO_FILE_WRITE = 16,       // success: 1 bit
  DEMO_HTTP_RESULT = 17,      // transfer id (32 bits), result byte, content string
  DEMO_DATA_BLOCK = 18,       // byte count (32 bits) and the bytes
  DEMO_MOUSE_WHEEL = 21,      // notches: 8 bits signed
  DEMO_DISPLAY_MODE = 23,     // windowed: a byte; refresh rate: a byte
  DEMO_MOUSE_BUTTON_AT = 24,  // x, y: 12 bits each; then as the short button event
  DEMO_FILLER = 31,           // nothing: time passing, or the end of a run cut short
};

constexpr int kDemoMaxEventTime = 15;
// Absolute positions have 12 bits.
constexpr int kDemoMaxPosition = 4095;
// The smallest event (a long one without payload) has 10 bits: fewer left at the
// end of the stream are the zero padding of its last byte.
constexpr int kDemoSmallestEventBits = 10;

}  // namespace Kiln
