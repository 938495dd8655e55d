#include "support/unreadable_files.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <initializer_list>

namespace fhr::test {
namespace {

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Sets or clears the two capabilities in the effective set; `for_good`
// clears them from every set, so a program run next does not get them back.
bool SetOverrides(bool on, bool for_good = false) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  if (on) {
    data[0].effective |= kOverrides & data[0].permitted;
  } else {
    data[0].effective &= ~kOverrides;
  }
  if (for_good) {
    data[0].permitted &= ~kOverrides;
    data[0].inheritable &= ~kOverrides;
  }
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsBindRoot::PermissionsBindRoot() {
  if (geteuid() != 0) {
    ok_ = true;
    return;
  }
  dropped_ = SetOverrides(false);
  ok_ = dropped_;
}

PermissionsBindRoot::~PermissionsBindRoot() {
  if (dropped_) SetOverrides(true);
}

bool DropPermissionOverrides() {
  if (geteuid() != 0) return true;
  // Root regains every capability of the bounding set when it runs a program.
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
  }
  return SetOverrides(false, true);
}

}  // namespace fhr::test
