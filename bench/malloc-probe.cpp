// LD_PRELOAD probe for the soak runs: every BENCH_MALLOC_PROBE_MS (default 1000) ms a
// thread of its own appends a line to the file BENCH_MALLOC_PROBE:
//   <ms since start> <arena bytes> <in use> <free> <mmapped> <top pad> <heap rss KiB>
//   <heap private dirty KiB> <anonymous rss KiB> <file-backed rss KiB>
// (the allocator's figures of all its arenas, then /proc/self/smaps), and with
// BENCH_MALLOC_PROBE_XML=1 the allocator's malloc_info() of each arena to FILE.xml.
// Not loaded by bench/run: a tool for profiling by hand.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Smaps {
    long heapRss = 0, heapDirty = 0, anonRss = 0, fileRss = 0;
};

Smaps readSmaps()
{
    Smaps s;
    std::FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f)
        return s;
    char line[512];
    bool heap = false, file = false;
    while (std::fgets(line, sizeof line, f)) {
        unsigned long lo, hi;
        char perms[8];
        unsigned long off;
        char dev[16];
        unsigned long inode;
        int n = 0;
        if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %n", &lo, &hi, perms, &off, dev, &inode, &n) == 6) {
            heap = std::strstr(line + n, "[heap]") != nullptr;
            file = inode != 0;
            continue;
        }
        long kb = 0;
        if (std::sscanf(line, "Rss: %ld kB", &kb) == 1) {
            if (heap)
                s.heapRss += kb;
            (file ? s.fileRss : s.anonRss) += kb;
        } else if (heap && std::sscanf(line, "Private_Dirty: %ld kB", &kb) == 1) {
            s.heapDirty += kb;
        }
    }
    std::fclose(f);
    return s;
}

void run(const char* path, long everyMs, bool xml)
{
    const auto t0 = std::chrono::steady_clock::now();
    std::string xmlPath = std::string(path) + ".xml";
    for (;;) {
        const struct mallinfo2 mi = mallinfo2();
        const Smaps s = readSmaps();
        const long ms = long(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
        if (std::FILE* out = std::fopen(path, "a")) {
            std::fprintf(out, "%ld %zu %zu %zu %zu %zu %ld %ld %ld %ld\n", ms, mi.arena, mi.uordblks, mi.fordblks,
                mi.hblkhd, mi.keepcost, s.heapRss, s.heapDirty, s.anonRss, s.fileRss);
            std::fclose(out);
        }
        if (xml) {
            if (std::FILE* out = std::fopen(xmlPath.c_str(), "a")) {
                std::fprintf(out, "<sample ms=\"%ld\">\n", ms);
                malloc_info(0, out);
                std::fprintf(out, "</sample>\n");
                std::fclose(out);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
}

__attribute__((constructor)) void startProbe()
{
    const char* path = std::getenv("BENCH_MALLOC_PROBE");
    if (!path || !*path)
        return;
    const char* every = std::getenv("BENCH_MALLOC_PROBE_MS");
    const long ms = every ? std::atol(every) : 1000;
    const char* xml = std::getenv("BENCH_MALLOC_PROBE_XML");
    std::thread(run, path, ms > 0 ? ms : 1000, xml && *xml == '1').detach();
}

} // namespace
