// Preloaded into the cross-built suite under qemu-user (scripts/test-arm64 --suite), never
// into the app. Qt 6.4 starts child processes with clone(CLONE_PIDFD) once its probe
// waitid(P_PIDFD, ...) answers as a kernel with pidfds does; qemu-user 7.2 then rejects the
// clone and QProcess fails with "fork failure: Invalid argument". Answering the probe with
// EINVAL, as a kernel without pidfds would, makes Qt fork() as before. Qt asks through
// syscall(2) or waitid(3), so both are covered; everything else goes to the C library.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

int waitid(idtype_t idtype, id_t id, siginfo_t* info, int options)
{
    static int (*next)(idtype_t, id_t, siginfo_t*, int);
    if ((int)idtype == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    if (!next)
        next = (int (*)(idtype_t, id_t, siginfo_t*, int))dlsym(RTLD_NEXT, "waitid");
    return next(idtype, id, info, options);
}

long syscall(long number, ...)
{
    static long (*next)(long, ...);
    va_list args;
    va_start(args, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(args, long);
    va_end(args);
    if (number == SYS_waitid && a[0] == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    if (!next)
        next = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
