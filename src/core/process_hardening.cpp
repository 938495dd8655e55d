/*
 * Lowers the core-file limit to zero and marks the process not dumpable.
 */
#include "core/process_hardening.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace fhr {

void DisableCoreDumps() {
  const struct rlimit none {0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace fhr
