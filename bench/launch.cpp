// Starts a program, reads the "timing ..." marks it prints (brimwall.timing, the connect
// counter) and samples it from /proc, then stops it. Prints key=value lines:
//   first_frame_ms  scene_frame_ms  rss_kb  pss_kb  cpu_ms  window_ms  frames_in_window
//   refreshes_in_window  cpu_ms_by_thread=<name>:<ms>,...  refresh_us=a,b,...
//   connects=<host:port>:<n>,...
// Times of marks are the program's own monotonic stamps, set against the moment just
// before fork(), so pipe delays do not count.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Mark {
    std::string what, detail;
    long long ns;
};

std::optional<Mark> parseMark(const std::string& line)
{
    // "timing <what> <detail> <ns>", possibly after other text on the line.
    const auto at = line.find("timing ");
    if (at == std::string::npos)
        return std::nullopt;
    std::istringstream in(line.substr(at + 7));
    Mark m;
    if (!(in >> m.what >> m.detail >> m.ns))
        return std::nullopt;
    return m;
}

long long cpuTicks(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), {});
    const auto close = all.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream in(all.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // Fields from 3 (state) on; utime and stime are 14 and 15.
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// CPU ticks per kind of thread: the thread's name less a trailing "-<n>" (llvmpipe-3).
std::map<std::string, long long> ticksByThread(pid_t pid)
{
    std::map<std::string, long long> out;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d)
        return out;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream f(dir + "/" + e->d_name + "/stat");
        std::string all((std::istreambuf_iterator<char>(f)), {});
        const auto open = all.find('('), close = all.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::string name = all.substr(open + 1, close - open - 1);
        const auto dash = name.rfind('-');
        if (dash != std::string::npos && dash + 1 < name.size()
            && name.find_first_not_of("0123456789", dash + 1) == std::string::npos)
            name.erase(dash);
        std::istringstream in(all.substr(close + 2));
        std::string field;
        long long ticks = 0;
        for (int i = 3; i <= 15 && in >> field; ++i)
            if (i == 14 || i == 15)
                ticks += std::atoll(field.c_str());
        out[name] += ticks;
    }
    closedir(d);
    return out;
}

long long statusKb(const std::string& file, const char* key)
{
    std::ifstream f(file);
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0)
            return std::atoll(line.c_str() + n);
    return -1;
}

void usage()
{
    std::fputs("usage: brimwall-bench-launch [--scene NAME] [--refreshes N] [--settle-ms MS] [--cpu-window-ms MS]\n"
               "       [--timeout-ms MS] [--log FILE] [--preload LIB] -- PROGRAM [ARG...]\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    std::string scene;
    int refreshesWanted = 0;
    long long settleMs = 2000, cpuWindowMs = 0, timeoutMs = 60'000;
    std::string logFile, preload;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                usage();
            return argv[++i];
        };
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--scene")
            scene = next();
        else if (a == "--refreshes")
            refreshesWanted = std::atoi(next().c_str());
        else if (a == "--settle-ms")
            settleMs = std::atoll(next().c_str());
        else if (a == "--cpu-window-ms")
            cpuWindowMs = std::atoll(next().c_str());
        else if (a == "--timeout-ms")
            timeoutMs = std::atoll(next().c_str());
        else if (a == "--log")
            logFile = next();
        else if (a == "--preload")
            preload = next();
        else
            usage();
    }
    if (i >= argc)
        usage();

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return 1;
    const long long t0 = nowNs();
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        if (!preload.empty())
            setenv("LD_PRELOAD", preload.c_str(), 1);
        execvp(argv[i], argv + i);
        std::perror("exec");
        _exit(127);
    }
    close(fds[1]);
    std::FILE* log = logFile.empty() ? nullptr : std::fopen(logFile.c_str(), "w");

    std::vector<Mark> marks;
    std::string pending;
    long long sceneNs = -1, readyNs = -1; // readyNs: the frame that shows the scene
    long long windowStart = -1, windowEnd = -1, ticksStart = -1, ticksEnd = -1;
    long long rssKb = -1, pssKb = -1;
    std::map<std::string, long long> threadsStart, threadsEnd;
    int refreshesDone = 0;
    bool exited = false, timedOut = false;
    int status = 0;
    const std::string proc = "/proc/" + std::to_string(pid);

    while (true) {
        const long long now = nowNs();
        if (now - t0 > timeoutMs * 1'000'000LL) {
            timedOut = true;
            break;
        }
        if (readyNs >= 0 && windowStart < 0 && now >= readyNs + settleMs * 1'000'000LL) {
            windowStart = nowNs();
            ticksStart = cpuTicks(pid);
            threadsStart = ticksByThread(pid);
            rssKb = statusKb(proc + "/status", "VmRSS:");
            pssKb = statusKb(proc + "/smaps_rollup", "Pss:");
        }
        if (windowStart >= 0 && windowEnd < 0 && now >= windowStart + cpuWindowMs * 1'000'000LL) {
            ticksEnd = cpuTicks(pid);
            threadsEnd = ticksByThread(pid);
            windowEnd = nowNs();
        }
        if (windowEnd >= 0 && refreshesDone >= refreshesWanted)
            break;

        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buf[4096];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) {
                exited = true;
                break;
            }
            if (log)
                std::fwrite(buf, 1, std::size_t(n), log);
            pending.append(buf, std::size_t(n));
            std::size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                const auto m = parseMark(line);
                if (!m)
                    continue;
                marks.push_back(*m);
                if (m->what == "scene" && (scene.empty() || m->detail == scene) && sceneNs < 0)
                    sceneNs = m->ns;
                if (m->what == "frame" && sceneNs >= 0 && readyNs < 0 && m->ns >= sceneNs)
                    readyNs = m->ns;
                if (m->what == "text" && m->detail == "topwhitelistsize")
                    ++refreshesDone;
            }
        }
    }

    if (!exited) {
        kill(pid, SIGTERM);
        for (int k = 0; k < 150 && waitpid(pid, &status, WNOHANG) == 0; ++k)
            usleep(20'000);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    } else {
        waitpid(pid, &status, 0);
    }
    if (log)
        std::fclose(log);

    long long firstFrame = -1;
    for (const Mark& m : marks)
        if (m.what == "frame") {
            firstFrame = m.ns;
            break;
        }
    auto ms = [t0](long long ns) { return ns < 0 ? -1.0 : double(ns - t0) / 1e6; };
    std::printf("first_frame_ms=%.1f\n", ms(firstFrame));
    std::printf("scene_frame_ms=%.1f\n", ms(readyNs));
    std::printf("rss_kb=%lld\npss_kb=%lld\n", rssKb, pssKb);
    if (cpuWindowMs > 0 && windowEnd >= 0) {
        const double tick = 1000.0 / double(sysconf(_SC_CLK_TCK));
        int frames = 0, refreshes = 0;
        for (const Mark& m : marks) {
            if (m.ns < windowStart || m.ns > windowEnd)
                continue;
            frames += m.what == "frame";
            // A completed refresh writes the bar once more at its end: count its last write.
            refreshes += m.what == "text" && m.detail == "topwhitelistsize";
        }
        std::printf("cpu_ms=%.0f\nwindow_ms=%.0f\nframes_in_window=%d\nrefreshes_in_window=%d\n",
                    double(ticksEnd - ticksStart) * tick, double(windowEnd - windowStart) / 1e6, frames, refreshes);
        // Threads that ended within the window are missing here, so the parts may not add up.
        std::string parts;
        for (const auto& [name, ticks] : threadsEnd) {
            const auto before = threadsStart.find(name);
            const long long used = ticks - (before == threadsStart.end() ? 0 : before->second);
            if (used > 0)
                parts += (parts.empty() ? "" : ",") + name + ":" + std::to_string(llround(double(used) * tick));
        }
        std::printf("cpu_ms_by_thread=%s\n", parts.c_str());
    }
    // A refresh: from its first write (the bar) to its last (the eighth statistic).
    std::string refreshes;
    long long startNs = -1;
    for (const Mark& m : marks) {
        if (m.what != "text")
            continue;
        if (m.detail == "ServerIPDownBar")
            startNs = m.ns;
        else if (m.detail == "topwhitelistsize" && startNs >= 0) {
            refreshes += (refreshes.empty() ? "" : ",") + std::to_string((m.ns - startNs) / 1000);
            startNs = -1;
        }
    }
    std::printf("refresh_us=%s\n", refreshes.c_str());
    std::map<std::string, int> connects;
    for (const Mark& m : marks)
        if (m.what == "connect")
            ++connects[m.detail];
    std::string c;
    for (const auto& [dest, n] : connects)
        c += (c.empty() ? "" : ",") + dest + ":" + std::to_string(n);
    std::printf("connects=%s\n", c.c_str());
    std::printf("exited_early=%d\ntimed_out=%d\n", exited ? 1 : 0, timedOut ? 1 : 0);
    return timedOut || readyNs < 0 ? 1 : 0;
}
