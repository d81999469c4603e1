#include "editor/macros/sandbox.hh"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "editor/files/descriptor.hh"

namespace editor::sandbox {
namespace {

// The rights of later Landlock versions than the system's header knows;
// the numbers are the kernel's interface and do not change.
constexpr std::uint64_t kTruncate = 1ULL << 14;                                        // version 3
constexpr std::uint64_t kIoctlDevice = 1ULL << 15;                                     // version 5
constexpr std::uint64_t kBindTcp = 1ULL << 0, kConnectTcp = 1ULL << 1;                 // version 4
constexpr std::uint64_t kScopeAbstractSockets = 1ULL << 0, kScopeSignals = 1ULL << 1;  // version 6

// The ruleset's attributes as the newest version has them; an older
// kernel is given only the part it knows.
struct RulesetAttributes {
  std::uint64_t handledFs = 0;
  std::uint64_t handledNet = 0;
  std::uint64_t scoped = 0;
};

std::size_t attributeSize(int abi) {
  if (abi >= 6) return sizeof(RulesetAttributes);
  if (abi >= 4) return offsetof(RulesetAttributes, scoped);
  return offsetof(RulesetAttributes, handledNet);
}

// Every file-system right the version knows: whatever is handled and not
// granted by a rule is refused.
std::uint64_t handledFileRights(int abi) {
  std::uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;  // version 1: bits 0 to 12
  if (abi >= 2) rights |= LANDLOCK_ACCESS_FS_REFER;
  if (abi >= 3) rights |= kTruncate;
  if (abi >= 5) rights |= kIoctlDevice;
  return rights;
}

constexpr std::uint64_t kReadFile = LANDLOCK_ACCESS_FS_READ_FILE;
constexpr std::uint64_t kReadFolder = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

int landlockAbi() {
  long abi = ::syscall(__NR_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return abi < 0 ? 0 : static_cast<int>(abi);
}

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// A path that is missing is left out: nothing there to read.
std::optional<std::string> allowReading(int ruleset, const std::string& path, std::uint64_t rights) {
  Descriptor beneath(::open(path.c_str(), O_PATH | O_CLOEXEC));
  if (!beneath.valid()) return std::nullopt;
  landlock_path_beneath_attr rule{};
  rule.allowed_access = rights;
  rule.parent_fd = beneath.get();
  if (::syscall(__NR_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
    return failed(("Landlock rule for " + path).c_str());
  return std::nullopt;
}

std::optional<std::string> restrictFiles(const Reach& reach, int abi) {
  RulesetAttributes attributes;
  attributes.handledFs = handledFileRights(abi);
  // No TCP at all, no signal and no abstract socket outside the process:
  // the filter below says the same; this holds should it ever be loosened.
  if (abi >= 4) attributes.handledNet = kBindTcp | kConnectTcp;
  if (abi >= 6) attributes.scoped = kScopeAbstractSockets | kScopeSignals;
  Descriptor ruleset(static_cast<int>(::syscall(__NR_landlock_create_ruleset, &attributes, attributeSize(abi), 0)));
  if (!ruleset.valid()) return failed("Landlock ruleset");
  for (const auto& folder : reach.folders)
    if (auto why = allowReading(ruleset.get(), folder, kReadFolder)) return why;
  for (const auto& file : reach.files)
    if (auto why = allowReading(ruleset.get(), file, kReadFile)) return why;
  if (::syscall(__NR_landlock_restrict_self, ruleset.get(), 0) != 0) return failed("Landlock");
  return std::nullopt;
}

struct ReleaseFilter {
  void operator()(void* filter) const { seccomp_release(filter); }
};

// What the interpreter, the C library, the threads and the sanitizers'
// run-time need; every other call fails with EPERM, so the interpreter
// reports a failed operation and the macro goes on.
constexpr std::initializer_list<int> kAllowed = {
    SCMP_SYS(read),
    SCMP_SYS(readv),
    SCMP_SYS(pread64),
    SCMP_SYS(preadv),
    SCMP_SYS(preadv2),
    // Every descriptor open for writing is the channel to the editor (and,
    // in a sanitizer build, its report stream): nothing else can be opened so.
    SCMP_SYS(write),
    SCMP_SYS(writev),
    SCMP_SYS(close),
    SCMP_SYS(lseek),
    SCMP_SYS(fstat),
    SCMP_SYS(newfstatat),
    SCMP_SYS(stat),
    SCMP_SYS(lstat),
    SCMP_SYS(statx),
    SCMP_SYS(fstatfs),
    SCMP_SYS(statfs),
    SCMP_SYS(access),
    SCMP_SYS(faccessat),
    SCMP_SYS(faccessat2),
    SCMP_SYS(readlink),
    SCMP_SYS(readlinkat),
    SCMP_SYS(getdents64),
    SCMP_SYS(getcwd),
    SCMP_SYS(fcntl),
    SCMP_SYS(dup),
    SCMP_SYS(dup2),
    SCMP_SYS(dup3),
    SCMP_SYS(poll),
    SCMP_SYS(ppoll),
    SCMP_SYS(select),
    SCMP_SYS(pselect6),
    // Memory.
    SCMP_SYS(brk),
    SCMP_SYS(mmap),
    SCMP_SYS(munmap),
    SCMP_SYS(mremap),
    SCMP_SYS(mprotect),
    SCMP_SYS(madvise),
    SCMP_SYS(mincore),
    // Threads and signals within the process.
    SCMP_SYS(futex),
    SCMP_SYS(set_robust_list),
    SCMP_SYS(get_robust_list),
    SCMP_SYS(rseq),
    SCMP_SYS(set_tid_address),
    SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity),
    SCMP_SYS(rt_sigaction),
    SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(rt_sigreturn),
    SCMP_SYS(rt_sigpending),
    SCMP_SYS(rt_sigsuspend),
    SCMP_SYS(rt_sigtimedwait),
    SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    SCMP_SYS(exit),
    SCMP_SYS(exit_group),
    SCMP_SYS(getpid),
    SCMP_SYS(gettid),
    SCMP_SYS(getppid),
    // Who and when.
    SCMP_SYS(getuid),
    SCMP_SYS(geteuid),
    SCMP_SYS(getgid),
    SCMP_SYS(getegid),
    SCMP_SYS(getgroups),
    SCMP_SYS(getresuid),
    SCMP_SYS(getresgid),
    SCMP_SYS(uname),
    SCMP_SYS(getrlimit),
    SCMP_SYS(getrusage),
    SCMP_SYS(times),
    SCMP_SYS(sysinfo),
    SCMP_SYS(getrandom),
    SCMP_SYS(clock_gettime),
    SCMP_SYS(clock_getres),
    SCMP_SYS(gettimeofday),
    SCMP_SYS(time),
    SCMP_SYS(nanosleep),
    SCMP_SYS(clock_nanosleep),
};

// Open flags that would write, make or truncate a file.
constexpr std::uint64_t kWritingFlags = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;

// A condition on argument `index` (the library's SCMP_An macros are C
// compound literals, which C++ compilers other than GCC refuse).
scmp_arg_cmp argument(unsigned index, scmp_compare compare, scmp_datum_t a, scmp_datum_t b = 0) {
  return scmp_arg_cmp{index, compare, a, b};
}

std::optional<std::string> filterCalls() {
  std::unique_ptr<void, ReleaseFilter> filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)));
  if (!filter) return std::string("seccomp: cannot make a filter");
  auto add = [&filter](std::uint32_t action, int call, std::initializer_list<scmp_arg_cmp> conditions) {
    return seccomp_rule_add_array(filter.get(), action, call, static_cast<unsigned>(conditions.size()),
                                  conditions.size() ? conditions.begin() : nullptr) == 0;
  };
  bool made = true;
  for (int call : kAllowed) made = add(SCMP_ACT_ALLOW, call, {}) && made;
  // Files open to read only.
  made = add(SCMP_ACT_ALLOW, SCMP_SYS(openat), {argument(2, SCMP_CMP_MASKED_EQ, kWritingFlags, 0)}) && made;
  made = add(SCMP_ACT_ALLOW, SCMP_SYS(open), {argument(1, SCMP_CMP_MASKED_EQ, kWritingFlags, 0)}) && made;
  // Its flags are out of the filter's sight: the C library then uses openat.
  made = add(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(openat2), {}) && made;
  // Threads, never a process; clone3's flags are out of sight too, and the
  // C library then makes its threads with clone.
  made = add(SCMP_ACT_ALLOW, SCMP_SYS(clone), {argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD)}) && made;
  made = add(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), {}) && made;
  // Signals to itself only (the halt, the sanitizers' own).
  auto self = static_cast<scmp_datum_t>(::getpid());
  for (int call : {SCMP_SYS(kill), SCMP_SYS(tgkill), SCMP_SYS(rt_sigqueueinfo), SCMP_SYS(rt_tgsigqueueinfo)})
    made = add(SCMP_ACT_ALLOW, call, {argument(0, SCMP_CMP_EQ, self)}) && made;
  // Its own limits, read and not changed.
  made = add(SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), {argument(0, SCMP_CMP_EQ, 0), argument(2, SCMP_CMP_EQ, 0)}) && made;
  // No terminal to drive: an ioctl answers that the descriptor is none.
  made = add(SCMP_ACT_ERRNO(ENOTTY), SCMP_SYS(ioctl), {}) && made;
  if (!made) return std::string("seccomp: cannot add a rule to the filter");
  if (seccomp_load(filter.get()) != 0) return std::string("seccomp: the kernel refused the filter");
  return std::nullopt;
}

}  // namespace

namespace {
std::optional<KernelFeatures> assumed;
}  // namespace

const KernelFeatures& kernelFeatures() {
  static const KernelFeatures features = [] {
    KernelFeatures found;
    found.seccomp = ::prctl(PR_GET_SECCOMP, 0, 0, 0, 0) >= 0;
    found.landlockAbi = landlockAbi();
    return found;
  }();
  return assumed ? *assumed : features;
}

void assumeKernelFeatures(std::optional<KernelFeatures> features) { assumed = features; }

std::optional<std::string> whyUnavailable(const KernelFeatures& features) {
  if (!features.seccomp && features.landlockAbi < 1) return "this system's kernel offers neither seccomp nor Landlock";
  if (!features.seccomp) return "this system's kernel offers no seccomp filter";
  if (features.landlockAbi < 1) return "this system's kernel offers no Landlock (Linux 5.13 or later, turned on)";
  return std::nullopt;
}

std::optional<std::string> confine(const Reach& reach) {
  const KernelFeatures& features = kernelFeatures();
  if (auto why = whyUnavailable(features)) return why;
  // Required by both, and what makes them hold past any program it could
  // still run.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return failed("no_new_privs");
  if (auto why = restrictFiles(reach, features.landlockAbi)) return why;
  return filterCalls();
}

}  // namespace editor::sandbox
