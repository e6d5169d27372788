// Runs a program as on a file system that knows no unnamed files: every
// open with O_TMPFILE fails with EOPNOTSUPP, as such a file system answers.
// A seccomp filter does it, so no privilege is needed, the program and its
// children are covered, and nothing is interposed in the program itself.
//
//     without_unnamed_files PROGRAM [ARGUMENT...]

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this machine"
#endif

#ifdef SYS_open
constexpr unsigned kOpen = SYS_open;
#else
constexpr unsigned kOpen = SYS_openat;  // open() is openat() here
#endif

constexpr unsigned argumentLow(int index)
{
    // The low half of a 64-bit argument, on a little-endian machine.
    return offsetof(seccomp_data, args) + static_cast<unsigned>(index) * sizeof(std::uint64_t);
}

bool refuseUnnamedFiles()
{
    constexpr unsigned kUnnamed = __O_TMPFILE;
    sock_filter program[] = {
        /* 0 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        /* 1 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        /* 2 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        /* 3 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        /* 4 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 2),
        /* 5 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argumentLow(2)),
        /* 6 */ BPF_JUMP(BPF_JMP | BPF_JA, 2, 0, 0),
        /* 7 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kOpen, 0, 4),
        /* 8 */ BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argumentLow(1)),
        /* 9 */ BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kUnnamed),
        /* 10 */ BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kUnnamed, 0, 1),
        /* 11 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        /* 12 */ BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs("usage: without_unnamed_files PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    if (!refuseUnnamedFiles()) {
        std::fprintf(stderr, "without_unnamed_files: cannot install the filter: %s\n", std::strerror(errno));
        return 125;
    }
    ::execvp(argv[1], argv + 1);
    std::fprintf(stderr, "without_unnamed_files: cannot run %s: %s\n", argv[1], std::strerror(errno));
    return 127;
}
