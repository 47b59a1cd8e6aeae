#include "app/FontWarmup.h"

#include <QFont>
#include <QFontMetricsF>

#ifdef BRIMWALL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace brimwall {

QString screensFontFamily() { return QStringLiteral("DejaVu Sans"); }

QString screensMonoFamily() { return QStringLiteral("DejaVu Sans Mono"); }

QString familyOf(const FontFace& face) { return face.mono ? screensMonoFamily() : screensFontFamily(); }

std::span<const FontFace> connectionScreenFaces()
{
    // The title, the tagline, the labels, the help buttons' "?", the fields, the small
    // print, the submit button and the status line.
    static constexpr FontFace faces[]
        = {{32, true}, {14, false}, {13, true}, {15, true}, {16, false}, {12, false}, {17, true}, {13, false}};
    return faces;
}

std::span<const FontFace> dashboardFaces()
{
    // The top bar's title and address, the home panel's status, figures and captions, the
    // cards' values (monospace) and the bottom bar's freshness line.
    static constexpr FontFace faces[] = {{10, true}, {11, false}, {11, true}, {12, false}, {12, true}, {13, false},
        {14, false}, {15, true}, {17, true}, {19, true}, {20, true, true}};
    return faces;
}

std::jthread startReadingFontConfiguration()
{
#ifdef BRIMWALL_HAVE_FONTCONFIG
    // Qt's own FcInit() then finds it read; should Qt come first, fontconfig keeps one of
    // the two and frees the other.
    return std::jthread([] { FcInit(); });
#else
    return {};
#endif
}

void makeFontEngines(std::span<const FontFace> faces)
{
    // The application's default font too: a text's first layout asks for it once.
    (void)QFontMetricsF(QFont()).height();
    for (const FontFace& face : faces) {
        // Set as the screens set theirs, so that the engine cache knows them again.
        QFont font;
        font.setFamily(familyOf(face));
        font.setPixelSize(face.pixelSize);
        font.setBold(face.bold);
        (void)QFontMetricsF(font).height();
    }
}

} // namespace brimwall
