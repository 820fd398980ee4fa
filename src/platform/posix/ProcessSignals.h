#pragma once
// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) and the
// file-size limit. A request to end is only noted here, in a flag and a pipe
// that stays readable from then on; the main loop ends the program the normal
// way, saving what a normal exit saves, and a wait for a modal box ends the
// box. A child made by fork() that has not yet replaced itself with exec()
// still runs these handlers: in such a child the signal is taken as its
// default, so that a box drawn by a forked child dies with the request.
namespace platform {

// Installs the handlers once; later calls do nothing. SIGXFSZ is ignored, so
// that a write past the file-size limit fails and is reported by its writer
// instead of killing the program without a word.
void InstallProcessSignals();

// Whether a request to end has come, and which signal brought the first one.
bool TerminationRequested();
int TerminationSignal();

// A descriptor that becomes readable once a request to end has come and stays
// so; -1 before InstallProcessSignals.
int TerminationWakeFd();

// The same as a signal arriving: for tests, and for a caller that decides the
// program must end.
void RequestTermination(int signal);

}  // namespace platform
