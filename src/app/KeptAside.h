#pragma once
// Copies of files the program could not use, kept beside them as "NAME.bad",
// "NAME.bad.1", ... up to a bound, so that what they hold can still be rescued
// after the next save has replaced them.
#include <string>
#include <vector>

namespace platform {
class FileSystem;
}

namespace Kiln {

class Buffer;
class KilnAppBase;

// Every name a copy of the file may be kept under, in order.
std::vector<std::string> KeptAsideNames(const std::string& fileName);

// The first kept name that nothing takes (not even a link to nothing), so that
// what is kept never replaces an earlier one; "" when all are taken.
std::string FirstFreeAsideName(platform::FileSystem& files, const std::string& fileName);

// Keeps a copy of the bytes read from a damaged file beside it, under the first
// free kept name, unless a kept name already holds the same bytes: one damaged
// file is kept once, however often it is read. Gives the name that holds the
// copy, or "" with *why saying what kept it from being written (nothing said
// during a replay, which writes nothing). Not part of a recording: whether a
// copy was kept does not change the run.
std::string KeepCopyAside(KilnAppBase& app, const std::string& fileName, const Buffer& bytes, std::string* why);

// A file's name as the system shows it, for messages: not as the data's
// folders are written.
std::string ShownPath(KilnAppBase& app, const std::string& fileName);

}  // namespace Kiln
