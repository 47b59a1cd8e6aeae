// The faces the start-up makes ahead of the first screen (FontWarmup): a new operator's
// connection screen, a returning operator's dashboard, each against the faces of every
// text that screen makes when first shown, hidden ones included (a hidden text is laid
// out too). A face the screen gained and the list lacks
// is set up on the way to the first frame; one the screen lost is set up for nothing.
#include <QFont>
#include <QQuickItem>
#include <QQuickStyle>
#include <QtTest>

#include "app/FontWarmup.h"
#include "support/AppStage.h"

#include <set>
#include <tuple>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

using Face = std::tuple<QString, int, bool>; // family, pixel size, bold

void collectFaces(const QQuickItem* item, std::set<Face>& faces)
{
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
        const QFont font = item->property("font").value<QFont>();
        faces.emplace(font.family(), font.pixelSize(), font.bold());
    }
    for (const QQuickItem* child : item->childItems())
        collectFaces(child, faces);
}

QString describe(const std::set<Face>& faces)
{
    QStringList out;
    for (const auto& [family, size, bold] : faces)
        out << QStringLiteral("%1 %2%3").arg(family).arg(size).arg(bold ? QStringLiteral(" bold") : QString());
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestQtFonts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void firstScreenShowsTheFacesMadeAhead_data()
    {
        QTest::addColumn<bool>("returning");
        QTest::newRow("a new operator's connection screen") << false;
        QTest::newRow("a returning operator's dashboard") << true;
    }
    void firstScreenShowsTheFacesMadeAhead()
    {
        QFETCH(bool, returning);
        AppStage app(std::make_unique<SilentHttp>());
        QVERIFY(app.startFirstScreen(returning));
        QVERIFY2(app.window->height() >= 720, "the faces are those of the window's own size");

        std::set<Face> shown;
        collectFaces(app.host->currentItem(), shown);
        std::set<Face> ahead;
        for (const FontFace& face : returning ? dashboardFaces() : connectionScreenFaces())
            ahead.emplace(familyOf(face), face.pixelSize, face.bold);
        QVERIFY2(shown == ahead,
            qPrintable(QStringLiteral("shown: %1\nmade ahead: %2").arg(describe(shown), describe(ahead))));
    }
};

QTEST_MAIN(TestQtFonts)
#include "tst_qt_fonts.moc"
