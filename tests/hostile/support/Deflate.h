#pragma once
// Compressed bodies for "Content-Encoding: deflate" replies (zlib streams).
#include <QByteArray>

#include <zlib.h>

namespace brimwall::testing {

// `head` and then `zeros` zero bytes, deflated in slices so that the inflated body is
// never held. Unfinished, the stream ends with a sync flush: all of it can be inflated,
// and more may follow.
inline QByteArray deflated(const QByteArray& head, qint64 zeros, bool finish = true)
{
    constexpr qint64 slice = 1024 * 1024;
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
        return {};
    const QByteArray nothing(slice, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    auto run = [&](const char* data, qint64 n, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || z.avail_in > 0);
    };
    run(head.constData(), head.size(), Z_NO_FLUSH);
    for (qint64 left = zeros; left > 0; left -= slice)
        run(nothing.constData(), qMin(left, slice), Z_NO_FLUSH);
    run(nullptr, 0, finish ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&z);
    return out;
}

} // namespace brimwall::testing
