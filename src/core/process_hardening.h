#pragma once
// Both programs hold secrets in memory: the decrypted database in secure
// mode, passphrases, HSUB secrets, Encrypt-Key passwords. A crash must not
// write them into a core file.
namespace fhr {

// Turns core dumps off for this process, first thing at start: the core
// size limit goes to 0 (inherited by every child, gpg included) and the
// process is marked not dumpable, which also keeps other processes of the
// same user from reading its memory (ptrace, /proc/PID/mem). Failures are
// ignored: there is nothing better to do than to go on.
void DisableCoreDumps();

}  // namespace fhr
