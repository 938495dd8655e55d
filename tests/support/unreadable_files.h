#pragma once
// Lets a file with mode 000 be unreadable also for a test that runs as root:
// for its lifetime the process works without the capabilities that let root
// read and search past file permissions (CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH), as an ordinary user would. They are taken from the
// effective set only, so they come back when it ends. For an ordinary user
// it changes nothing.
namespace fhr::test {

class PermissionsBindRoot {
 public:
  PermissionsBindRoot();
  ~PermissionsBindRoot();
  PermissionsBindRoot(const PermissionsBindRoot&) = delete;
  PermissionsBindRoot& operator=(const PermissionsBindRoot&) = delete;

  // Whether file permissions now hold for this process.
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
  bool dropped_ = false;
};

// The same for a child process about to run a program (a child process
// modifier); false when the capabilities could not be dropped.
bool DropPermissionOverrides();

}  // namespace fhr::test
