#pragma once
// The fonts of the first screen, set up off the way to its first frame. Qt reads
// fontconfig's configuration (its XML files) at the first use of a font, and makes a font
// engine for each face it is asked for; the screen's text waited for both.
// The configuration is one for the process, so it is read on a thread of its own while
// the application starts; the engines are kept per thread, so the GUI thread makes those
// of the connection screen while it would only wait for the QML loader thread.
#include <QString>

#include <span>
#include <thread>

namespace brimwall {

struct FontFace {
    int pixelSize;
    bool bold;
    bool mono = false; // the figures' family rather than the text's
};

// The families of the screens' texts and of their figures (Theme.fontFamily, monoFamily).
QString screensFontFamily();
QString screensMonoFamily();
QString familyOf(const FontFace& face);

// The faces of that family that the connection screen shows first, at the window's own
// size (a window under 720 px tall has a smaller title, made on the way).
std::span<const FontFace> connectionScreenFaces();

// Those the dashboard shows first, for a returning operator, whose start goes straight to it.
std::span<const FontFace> dashboardFaces();

// Reads fontconfig's configuration on a new thread, joined when the result goes; nothing
// where Qt does not use fontconfig. Before the QGuiApplication: the thread uses no Qt.
std::jthread startReadingFontConfiguration();

// Makes, on the calling thread, the font engines of these faces and of the application's
// default font.
void makeFontEngines(std::span<const FontFace> faces);

} // namespace brimwall
