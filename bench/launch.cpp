// Starts a program, reads the "timing ..." marks it prints (brimwall.timing, the connect
// counter) and samples it from /proc, then stops it. Prints key=value lines:
//   first_frame_ms  scene_frame_ms  rss_kb  pss_kb  cpu_ms  window_ms  frames_in_window
//   refreshes_in_window  cpu_ms_by_thread=<name>:<ms>,...  refresh_us=a,b,...
//   refresh_start_ns=a,b,... (each refresh's first write, on the monotonic clock)
//   connects=<host:port>:<n>,...  renderer=<graphics API>
//   rss_by_map=<name>:<kb>,... (VmRSS's pages by what they map, read with it: a file's
//   name, "[heap]", "[anon]", "[stack]"...)
// With --sample-every N, a line per N refresh starts (the soak runs):
//   sample=<starts>,<ms>,<rss_kb>,<fds>,<socket_fds>,<threads>,<data_bytes>,<tcp_open>,<tcp_other>,<get_open>,<post_open>
// socket_fds: every socket among the open files; tcp_open: the program's TCP sockets to
// --port established or connecting; tcp_other: those in any other state (closing,
// waiting). get_open / post_open: requests started and not yet finished, from the
// "brimwall.http" lines (on with brimwall.http.debug=true). And the threads' names at the
// first and the last sample: threads_first=, threads_last=.
// With the frame probe preloaded (bench/frame-probe.cpp: "stall", "animation" marks) and a
// session's steps ("step", "driver" marks; bench/hooks/BenchSession.h), after the first
// frame that shows the scene:
//   stall_max_us  stall_max_cause  stall_max_at_ms  stalls_over_16ms
//   stall_max_by_cause=<cause>:<us>,...   the longest UI-thread turn, what came before it
//   frames_shown  frames_over_16_7ms  frame_max_us   frames and the turns that drew them
//   animations  animation_ms  animation_frames  frames_lost   in the animations of the
//   menu and of the panels' pages, the first page's fade-in included (60 Hz slots without
//   a frame, the UI thread busy), other_animations and other_frames_lost of the rest;
//   steps  steps_missed
// A cause is the last step or refresh start within 2 s before a turn (1.5 s before an
// animation), else "start" as close to the first frame, else "idle"; the session's own
// work is taken out of the turn it ran in.
// --command-at MS NAME COMMAND runs COMMAND (sh -c) MS after that frame, marked as a step
// NAME, and the refresh that follows it is counted under NAME too (an attack arriving).
// Times of marks are the program's own monotonic stamps, set against the moment just
// before fork(), so pipe delays do not count.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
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

// Resident KiB of /proc/PID/smaps by what each mapping maps: the file's name without its
// folder (the parts of one library add up), or the kernel's name of an anonymous one.
std::map<std::string, long long> rssByMap(const std::string& proc)
{
    std::map<std::string, long long> kb;
    std::ifstream f(proc + "/smaps");
    std::string line, name;
    while (std::getline(f, line)) {
        if (line.compare(0, 4, "Rss:") == 0) {
            kb[name] += std::atoll(line.c_str() + 4);
            continue;
        }
        // A mapping's first line: "start-end perms offset dev inode [path]".
        const auto dash = line.find('-');
        if (dash == std::string::npos || dash == 0 || line.find_first_not_of("0123456789abcdef") != dash)
            continue;
        std::istringstream in(line);
        std::string range, perms, offset, dev, inode;
        in >> range >> perms >> offset >> dev >> inode;
        // An anonymous mapping has no name: getline then leaves `name` as it was.
        name.clear();
        std::getline(in >> std::ws, name);
        if (name.empty())
            name = "[anon]";
        else if (const auto slash = name.rfind('/'); slash != std::string::npos && name[0] == '/')
            name = name.substr(slash + 1);
        // "(deleted)" files and names with a comma or a colon would break the line's format.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == ',' || c == ':' || c == ' '; }, '_');
    }
    return kb;
}

// Bytes of the regular files under dir, the app's data folder (its history database).
long long bytesUnder(const std::string& dir)
{
    long long total = 0;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return 0;
    while (dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            total += bytesUnder(path);
        else if (S_ISREG(st.st_mode))
            total += st.st_size;
    }
    closedir(d);
    return total;
}

struct Handles {
    int fds = 0, socketFds = 0, threads = 0, tcpOpen = 0, tcpOther = 0;
};

int entriesIn(const std::string& dir)
{
    int n = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// Open files, threads, and the program's TCP sockets to the port by state: its socket
// inodes (from /proc/PID/fd) looked up in the tables of its network namespace.
Handles handlesOf(pid_t pid, int port)
{
    Handles h;
    const std::string proc = "/proc/" + std::to_string(pid);
    h.threads = entriesIn(proc + "/task");
    std::set<std::string> sockets;
    if (DIR* d = opendir((proc + "/fd").c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            ++h.fds;
            char target[128];
            const ssize_t n = readlink((proc + "/fd/" + e->d_name).c_str(), target, sizeof target - 1);
            if (n > 9 && std::strncmp(target, "socket:[", 8) == 0) {
                ++h.socketFds;
                sockets.insert(std::string(target + 8, std::size_t(n - 9)));
            }
        }
        closedir(d);
    }
    for (const char* table : {"/net/tcp", "/net/tcp6"}) {
        std::ifstream f(proc + table);
        std::string line;
        std::getline(f, line); // the heading
        while (std::getline(f, line)) {
            std::istringstream in(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            if (!(in >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
                continue;
            const auto colon = remote.rfind(':');
            if (colon == std::string::npos || std::stoi(remote.substr(colon + 1), nullptr, 16) != port
                || !sockets.count(inode))
                continue;
            // 01 established, 02 SYN sent.
            if (state == "01" || state == "02")
                ++h.tcpOpen;
            else
                ++h.tcpOther;
        }
    }
    return h;
}

// The threads by name, with how many of each: "main:1,QSGRenderThread:1,...".
std::string threadNames(pid_t pid)
{
    std::map<std::string, int> names;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream f(dir + "/" + e->d_name + "/comm");
            std::string name;
            std::getline(f, name);
            ++names[name];
        }
        closedir(d);
    }
    std::string out;
    for (const auto& [name, n] : names)
        out += (out.empty() ? "" : ",") + name + ":" + std::to_string(n);
    return out;
}

// "GET <url> status <s> in <n> ms: <outcome>", the HTTP client's line as an exchange ends.
struct Exchange {
    bool post = false, reply = false;
    long long ms = 0;
};

std::optional<Exchange> parseExchange(const std::string& line)
{
    Exchange x;
    if (line.rfind("GET ", 0) == 0)
        x.post = false;
    else if (line.rfind("POST ", 0) == 0)
        x.post = true;
    else
        return std::nullopt;
    const auto status = line.find(" status ");
    const auto in = line.find(" in ", status == std::string::npos ? 0 : status);
    const auto ms = line.find(" ms: ", in == std::string::npos ? 0 : in);
    if (status == std::string::npos || in == std::string::npos || ms == std::string::npos)
        return std::nullopt;
    x.ms = std::atoll(line.c_str() + in + 4);
    x.reply = line.compare(ms + 5, 5, "reply") == 0 && line.compare(status + 8, 3, "200") == 0;
    return x;
}

// The frame probe's figures (see the top of the file), when its marks are there.
void printFrameProbe(const std::vector<Mark>& marks, long long readyNs)
{
    if (readyNs < 0
        || std::none_of(marks.begin(), marks.end(), [](const Mark& m) { return m.what == "probe" && m.detail == "1"; }))
        return;
    struct Stall {
        long long start, us;
    };
    struct Cause {
        long long ns;
        std::string name;
    };
    std::vector<Stall> stalls;
    std::vector<Cause> causes;
    std::vector<long long> frames;
    int steps = 0, missed = 0;
    std::string previousText, attack;
    for (const Mark& m : marks) {
        if (m.what == "stall")
            stalls.push_back({m.ns, std::atoll(m.detail.c_str())});
        else if (m.what == "frame")
            frames.push_back(m.ns);
        else if (m.what == "step" || m.what == "attack") {
            ++steps;
            causes.push_back({m.ns, m.detail});
            if (m.what == "attack")
                attack = m.detail;
        } else if (m.what == "step-missed")
            ++missed;
        else if (m.what == "text") {
            if (m.detail == "ServerIPDownBar" && previousText != "topwhitelistsize") {
                causes.push_back({m.ns, attack.empty() ? "refresh" : attack});
                attack.clear();
            }
            previousText = m.detail;
        }
    }
    auto containing = [&stalls](long long ns) -> Stall* {
        for (Stall& s : stalls)
            if (s.start <= ns && ns < s.start + s.us * 1000)
                return &s;
        return nullptr;
    };
    for (const Mark& m : marks)
        if (m.what == "driver")
            if (Stall* s = containing(m.ns))
                s->us = std::max(0LL, s->us - std::atoll(m.detail.c_str()));
    std::sort(causes.begin(), causes.end(), [](const Cause& a, const Cause& b) { return a.ns < b.ns; });
    // What came before: the last cause within the time given, else the start itself for
    // what follows the first frame as closely (the page's own fade-in), else nothing.
    auto causeAt = [&causes, readyNs](long long ns, long long withinNs) {
        std::string name = ns - readyNs <= withinNs ? "start" : "idle";
        for (const Cause& c : causes)
            if (c.ns <= ns && ns - c.ns <= withinNs)
                name = c.name;
        return name;
    };
    // "panel-3" counts as "panel"; ranges keep their names, the 30-day one is not the 1-hour one.
    auto group = [](const std::string& cause) { return cause.rfind("panel-", 0) == 0 ? std::string("panel") : cause; };

    long long maxUs = 0, maxAt = readyNs;
    std::string maxCause = "-";
    int over16 = 0;
    std::map<std::string, long long> byCause;
    for (const Stall& s : stalls) {
        const long long end = s.start + s.us * 1000, from = std::max(s.start, readyNs);
        if (end <= readyNs)
            continue;
        const long long us = (end - from) / 1000;
        const std::string cause = group(causeAt(s.start, 2'000'000'000LL));
        byCause[cause] = std::max(byCause[cause], us);
        over16 += us > 16'000;
        if (us > maxUs) {
            maxUs = us;
            maxAt = from;
            maxCause = cause;
        }
    }
    int shown = 0, over = 0;
    long long frameMax = 0;
    for (long long f : frames) {
        if (f <= readyNs)
            continue;
        ++shown;
        // The turn that drew it, from the first frame on.
        const Stall* s = containing(f);
        const long long us = s ? (s->start + s->us * 1000 - std::max(s->start, readyNs)) / 1000 : 0;
        over += us > 16'667;
        frameMax = std::max(frameMax, us);
    }
    // A frame is lost in a 60 Hz slot of an animation that saw no frame swapped while the UI
    // thread was busy for half of it or more; a slot without a frame and with the thread
    // idle had nothing new to show (a slide by whole pixels, a pause between two steps).
    constexpr long long slotNs = 1'000'000'000LL / 60;
    auto busyIn = [&stalls](long long from, long long to) {
        long long ns = 0;
        for (const Stall& s : stalls)
            ns += std::max(0LL, std::min(to, s.start + s.us * 1000) - std::max(from, s.start));
        return ns;
    };
    int animations = 0, others = 0, lost = 0, otherLost = 0, animationFrames = 0;
    long long animationNs = 0;
    for (const Mark& m : marks) {
        if (m.what != "animation")
            continue;
        const long long start = std::atoll(m.detail.c_str()), end = m.ns;
        if (start < readyNs)
            continue;
        const std::string cause = group(causeAt(start, 1'500'000'000LL));
        const bool ours = cause == "menu" || cause == "panel" || cause == "start";
        int missing = 0, in = 0;
        for (long long slot = start; slot + slotNs <= end; slot += slotNs) {
            const bool any = std::any_of(
                frames.begin(), frames.end(), [&](long long f) { return f >= slot && f < slot + slotNs; });
            missing += !any && 2 * busyIn(slot, slot + slotNs) >= slotNs;
        }
        for (long long f : frames)
            in += f >= start && f <= end;
        if (ours) {
            ++animations;
            lost += missing;
            animationNs += end - start;
            animationFrames += in;
        } else {
            ++others;
            otherLost += missing;
        }
    }
    std::string by;
    for (const auto& [cause, us] : byCause)
        by += (by.empty() ? "" : ",") + cause + ":" + std::to_string(us);
    std::printf("stall_max_us=%lld\nstall_max_cause=%s\nstall_max_at_ms=%.0f\nstalls_over_16ms=%d\n", maxUs,
        maxCause.c_str(), double(maxAt - readyNs) / 1e6, over16);
    std::printf("stall_max_by_cause=%s\n", by.c_str());
    std::printf("frames_shown=%d\nframes_over_16_7ms=%d\nframe_max_us=%lld\n", shown, over, frameMax);
    std::printf("animations=%d\nanimation_ms=%.0f\nanimation_frames=%d\nframes_lost=%d\n", animations,
        double(animationNs) / 1e6, animationFrames, lost);
    std::printf(
        "other_animations=%d\nother_frames_lost=%d\nsteps=%d\nsteps_missed=%d\n", others, otherLost, steps, missed);
}

void usage()
{
    std::fputs("usage: brimwall-bench-launch [--scene NAME] [--refreshes N] [--settle-ms MS] [--cpu-window-ms MS]\n"
               "       [--timeout-ms MS] [--log FILE] [--preload LIB] [--refresh-starts N] [--sample-every N]\n"
               "       [--data-dir DIR] [--port PORT] [--command-at MS NAME COMMAND] -- PROGRAM [ARG...]\n",
        stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char* argv[])
{
    std::string scene;
    int refreshesWanted = 0, startsWanted = 0, sampleEvery = 0, port = 0;
    std::string dataDir;
    long long settleMs = 2000, cpuWindowMs = 0, timeoutMs = 60'000;
    std::string logFile, preload;
    long long commandAtMs = -1;
    std::string commandName, command;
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
        else if (a == "--refresh-starts")
            startsWanted = std::atoi(next().c_str());
        else if (a == "--sample-every")
            sampleEvery = std::atoi(next().c_str());
        else if (a == "--data-dir")
            dataDir = next();
        else if (a == "--port")
            port = std::atoi(next().c_str());
        else if (a == "--command-at") {
            commandAtMs = std::atoll(next().c_str());
            commandName = next();
            command = next();
        } else
            usage();
    }
    if (i >= argc)
        usage();
    // bench/run makes the app's data folder for each launch and names it so.
    if (const char* dir = std::getenv("BENCH_DATA_DIR"); dataDir.empty() && dir)
        dataDir = dir;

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
    std::map<std::string, long long> rssMaps;
    std::map<std::string, long long> threadsStart, threadsEnd;
    int refreshesDone = 0, refreshStarts = 0;
    std::string lastText; // the field of the last text mark
    // Exchanges ended: GETs, GETs with a whole 200 reply (each followed by the statistics
    // POST), POSTs; and the longest.
    long long getsDone = 0, getsAnswered = 0, postsDone = 0, longestMs = 0;
    std::vector<std::string> samples;
    std::string threadsFirst, threadsLast;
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
            rssMaps = rssByMap(proc);
        }
        if (windowStart >= 0 && windowEnd < 0 && now >= windowStart + cpuWindowMs * 1'000'000LL) {
            ticksEnd = cpuTicks(pid);
            threadsEnd = ticksByThread(pid);
            windowEnd = nowNs();
        }
        if (commandAtMs >= 0 && readyNs >= 0 && now >= readyNs + commandAtMs * 1'000'000LL) {
            commandAtMs = -1;
            marks.push_back({"attack", commandName, nowNs()});
            if (std::system(command.c_str()) != 0)
                std::fprintf(stderr, "brimwall-bench-launch: the command at %s failed\n", commandName.c_str());
        }
        if (windowEnd >= 0 && refreshesDone >= refreshesWanted && refreshStarts >= startsWanted)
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
                if (const auto x = parseExchange(line)) {
                    (x->post ? postsDone : getsDone) += 1;
                    getsAnswered += !x->post && x->reply;
                    longestMs = std::max(longestMs, x->ms);
                    continue;
                }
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
                // A refresh writes the bar as it starts and, when it completes, once more
                // right after its last statistic, in the same step: that write starts nothing.
                const bool starts
                    = m->what == "text" && m->detail == "ServerIPDownBar" && lastText != "topwhitelistsize";
                if (m->what == "text")
                    lastText = m->detail;
                if (starts)
                    ++refreshStarts;
                if (starts && sampleEvery > 0 && refreshStarts % sampleEvery == 0) {
                    // Taken as a refresh starts, the same point of each cycle; its own GET
                    // has not begun yet, so it is not counted as open.
                    const Handles h = handlesOf(pid, port);
                    char row[256];
                    std::snprintf(row, sizeof row, "%d,%.0f,%lld,%d,%d,%d,%lld,%d,%d,%lld,%lld", refreshStarts,
                        double(nowNs() - t0) / 1e6, statusKb(proc + "/status", "VmRSS:"), h.fds, h.socketFds, h.threads,
                        dataDir.empty() ? 0 : bytesUnder(dataDir), h.tcpOpen, h.tcpOther,
                        (refreshStarts - 1) - getsDone, getsAnswered - postsDone);
                    samples.emplace_back(row);
                    threadsLast = threadNames(pid);
                    if (threadsFirst.empty())
                        threadsFirst = threadsLast;
                }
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
    if (!rssMaps.empty()) {
        std::string maps;
        for (const auto& [name, kb] : rssMaps)
            if (kb > 0)
                maps += (maps.empty() ? "" : ",") + name + ":" + std::to_string(kb);
        std::printf("rss_by_map=%s\n", maps.c_str());
    }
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
    // A refresh: from its first write (the bar) to the eighth statistic, which the bar's
    // second write follows in the same step.
    std::string refreshes;
    std::string refreshStartsNs; // when each of them began, for pairing with a baseline beside it
    long long startNs = -1;
    std::string previous;
    for (const Mark& m : marks) {
        if (m.what != "text")
            continue;
        const bool starts = m.detail == "ServerIPDownBar" && previous != "topwhitelistsize";
        previous = m.detail;
        if (starts)
            startNs = m.ns;
        else if (m.detail == "topwhitelistsize" && startNs >= 0) {
            refreshes += (refreshes.empty() ? "" : ",") + std::to_string((m.ns - startNs) / 1000);
            refreshStartsNs += (refreshStartsNs.empty() ? "" : ",") + std::to_string(startNs);
            startNs = -1;
        }
    }
    std::printf("refresh_us=%s\n", refreshes.c_str());
    std::printf("refresh_start_ns=%s\n", refreshStartsNs.c_str());
    std::map<std::string, int> connects;
    for (const Mark& m : marks)
        if (m.what == "connect")
            ++connects[m.detail];
    std::string c;
    for (const auto& [dest, n] : connects)
        c += (c.empty() ? "" : ",") + dest + ":" + std::to_string(n);
    std::printf("connects=%s\n", c.c_str());
    for (const Mark& m : marks)
        if (m.what == "renderer") {
            std::printf("renderer=%s\n", m.detail.c_str());
            break;
        }
    if (sampleEvery > 0) {
        for (const std::string& row : samples)
            std::printf("sample=%s\n", row.c_str());
        std::printf("refresh_starts=%d\nrefreshes_done=%d\nlongest_exchange_ms=%lld\n", refreshStarts, refreshesDone,
            longestMs);
        std::printf("threads_first=%s\nthreads_last=%s\n", threadsFirst.c_str(), threadsLast.c_str());
    }
    printFrameProbe(marks, readyNs);
    std::printf("exited_early=%d\ntimed_out=%d\n", exited ? 1 : 0, timedOut ? 1 : 0);
    return timedOut || readyNs < 0 ? 1 : 0;
}
