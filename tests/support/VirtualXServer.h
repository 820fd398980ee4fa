#pragma once
// A virtual X server (Xvfb) for the tests that need a real display: the 3-D
// renderer draws through the X server's GL, which Mesa's software driver gives
// without any graphics hardware. One server per test program, started by the
// first test that asks and stopped when the program ends; DISPLAY points at it
// and SDL is told to use X11.
#include <string>

namespace testsupport {

// True once the server runs; otherwise false, with why it could not start.
bool StartVirtualXServer(std::string* why);

// The message a test skips with when there is no server.
std::string NoVirtualXServer(const std::string& why);

}  // namespace testsupport
