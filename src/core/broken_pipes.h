#pragma once
// A write to a pipe or socket whose reader has gone raises SIGPIPE, which
// ends a process by default. The programs write to gpg's pipes, to news
// servers through OpenSSL (which cannot ask the kernel to leave the signal
// out, as send() with MSG_NOSIGNAL does), and to their own standard output;
// for each of them a reader that went away is a failed write to report,
// never the end of the program.
namespace fhr {

// Ignores SIGPIPE for the whole process, so such a write fails with EPIPE
// instead. Both programs call it first thing; the engine's writers that
// cannot avoid the signal (the gpg runner, the TLS stream) call it too, so
// every other user of the engine gets the same. Programs started from here
// get the default handling back (see core/process.h, gnupg/gpg_process.h).
// Safe from any thread; only the first call does anything.
void IgnoreBrokenPipes();

}  // namespace fhr
