// LD_PRELOAD shim: marks every TCP connection the program starts ("timing connect
// <ip>:<port> <ns>"), so that the benchmark counts connections, and so TLS handshakes,
// from the system calls rather than from what the client reports.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace {

// Sockets with a non-blocking connect under way. The client calls connect() again on
// the same socket to learn how it went; that call starts nothing. Sockets are told
// apart by inode, as a file descriptor number is reused.
constexpr int slots = 256;
std::atomic<ino_t> pending[slots];

ino_t inodeOf(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 ? st.st_ino : 0;
}

bool takePending(ino_t inode)
{
    for (auto& slot : pending) {
        ino_t expected = inode;
        if (inode && slot.compare_exchange_strong(expected, 0))
            return true;
    }
    return false;
}

void putPending(ino_t inode)
{
    for (auto& slot : pending) {
        ino_t expected = 0;
        if (slot.compare_exchange_strong(expected, inode))
            return;
    }
}

} // namespace

extern "C" int connect(int fd, const struct sockaddr* addr, socklen_t len)
{
    using Connect = int (*)(int, const struct sockaddr*, socklen_t);
    static Connect real = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    const bool inet = addr && (addr->sa_family == AF_INET || addr->sa_family == AF_INET6);
    const ino_t inode = inet ? inodeOf(fd) : 0;
    const bool followUp = inet && takePending(inode);
    const int result = real(fd, addr, len);
    const int error = errno;
    if (inet && !followUp && (result == 0 || error == EINPROGRESS)) {
        if (result != 0)
            putPending(inode);
        char host[INET6_ADDRSTRLEN] = "?";
        unsigned port = 0;
        if (addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(addr);
            inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
            port = ntohs(in->sin_port);
        } else {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(addr);
            inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
            port = ntohs(in6->sin6_port);
        }
        const long long ns
            = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                  .count();
        char line[128];
        const int n = std::snprintf(line, sizeof line, "timing connect %s:%u %lld\n", host, port, ns);
        if (n > 0)
            (void)!write(2, line, static_cast<size_t>(n));
    } else if (followUp && result != 0 && (error == EINPROGRESS || error == EALREADY)) {
        putPending(inode); // still under way
    }
    errno = error;
    return result;
}
