#pragma once

namespace Kiln {

// Message-box kinds and answers, numbered as callers of the framework expect.
enum : unsigned {
  MB_OK = 0x0,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

}  // namespace Kiln
