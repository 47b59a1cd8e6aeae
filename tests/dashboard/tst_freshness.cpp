// How far the figures can be trusted: the state and texts through completed, failed and
// offline refreshes and the recovery, told to a listener once per change.
#include "Scripted.h"

#include "dashboard/Freshness.h"

#include <QtTest>

#include <set>
#include <string>

using namespace brimwall;
using namespace brimwall::testing;

namespace {

QString describe(const FreshnessView& v)
{
    return QString::fromLatin1(stateName(v.state).data(), qsizetype(stateName(v.state).size())) + "|" + q(v.pill) + "|"
        + q(v.line) + "|" + q(v.known);
}

struct Recorder : FreshnessListener {
    void freshnessChanged(const FreshnessView& view) override { told << describe(view); }
    QStringList told;
};

const std::set<std::string> freshnessFields{"FreshnessPill", "FreshnessLine", "FreshnessKnown", "FreshnessState"};

bool isFreshnessWrite(const std::string& entry) { return entry.rfind("Freshness", 0) == 0; }

// What the layout's four fields were told, as "state|pill|line|known" a change, from the
// journal (so that the four writes of one change are seen together and in their order).
QStringList shownOnScreen(Dashboard& d)
{
    QStringList out;
    const Journal& journal = d.layout.journal;
    std::size_t texts = 0;
    for (std::size_t i = 0; i < journal.size(); ++i) {
        if (!isFreshnessWrite(journal[i]))
            continue;
        // The pill, the line, the known state, then the state, one after the other.
        if (journal[i] != "FreshnessPill.text" || i + 3 >= journal.size() || journal[i + 1] != "FreshnessLine.text"
            || journal[i + 2] != "FreshnessKnown.text" || journal[i + 3].rfind("FreshnessState.state=", 0) != 0) {
            out << QString::fromStdString("out of order at " + journal[i]);
            return out;
        }
        out << QString::fromStdString(journal[i + 3].substr(std::string("FreshnessState.state=").size())) + "|"
                + q(d.layout.label("FreshnessPill").history.at(texts)) + "|"
                + q(d.layout.label("FreshnessLine").history.at(texts)) + "|"
                + q(d.layout.label("FreshnessKnown").history.at(texts));
        ++texts;
        i += 3;
    }
    return out;
}

QStringList withoutFreshness(const Journal& journal)
{
    QStringList out;
    for (const std::string& entry : journal)
        if (!isFreshnessWrite(entry))
            out << QString::fromStdString(entry);
    return out;
}

} // namespace

class FreshnessTest : public QObject {
    Q_OBJECT
private slots:
    void waitsForTheFirstRefresh()
    {
        Dashboard d;
        Recorder listener;
        d.status().freshness().addListener(listener);
        d.storeAddress("1.2.3.4:25565");
        d.start();
        QCOMPARE(describe(d.status().freshness().view()), QString("unknown|Waiting|Waiting for the first figures|"));
        QVERIFY(listener.told.isEmpty());
        // The layout shows its own unknown view: nothing is written before a change.
        QCOMPARE(shownOnScreen(d), QStringList());
    }

    // Every change told, in order: the status lookup's answer shows at once, as the status
    // label does, and the end of the refresh keeps or spoils it.
    void throughRefreshes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("told");

        const QString dot = QString::fromUtf8(" \u00B7 ");
        const QString waiting = "fresh|Online|Waiting for the first figures|";
        const auto fresh = [](const char* at) { return QString("fresh|Online|Figures from %1 UTC|").arg(at); };
        const auto offline = [&](const char* since, const char* figures) {
            return figures ? QString("offline|Offline|Offline since %1%2figures from %3 UTC|").arg(since, dot, figures)
                           : QString("offline|Offline|Offline since %1 UTC%2no figures yet|").arg(since, dot);
        };
        const auto noAnswer = [&](const char* since, const char* figures, const QString& known) {
            return figures
                ? QString("noAnswer|No answer|No answer since %1%2figures from %3 UTC|%4")
                      .arg(since, dot, figures, known)
                : QString("noAnswer|No answer|No answer since %1 UTC%2no figures yet|%3").arg(since, dot, known);
        };

        QTest::newRow("success") << QStringList{"online"} << QStringList{waiting, fresh("03:04:02")};
        QTest::newRow("each success moves the time on")
            << QStringList{"online", "online"} << QStringList{waiting, fresh("03:04:02"), fresh("03:04:07")};
        QTest::newRow("transfer failure before any figures") << QStringList{
            "noReply", "online"} << QStringList{noAnswer("03:04:00", nullptr, ""), waiting, fresh("03:04:07")};
        QTest::newRow("transfer failures, then recovery")
            << QStringList{"online", "noReply", "noReply", "online"}
            << QStringList{waiting, fresh("03:04:02"), noAnswer("03:04:05", "03:04:02", "Online at 03:04:00"),
                   fresh("03:04:02"), fresh("03:04:17")};
        QTest::newRow("unreadable reply")
            << QStringList{"online", "unreadable"}
            << QStringList{waiting, fresh("03:04:02"), noAnswer("03:04:05", "03:04:02", "Online at 03:04:00")};
        QTest::newRow("HTTP error page") << QStringList{"online", "errorPage"}
                                         << QStringList{waiting, fresh("03:04:02"),
                                                noAnswer("03:04:05", "03:04:02", "Online at 03:04:00")};
        QTest::newRow("statistics without a reply")
            << QStringList{"online", "statsNoReply"}
            << QStringList{waiting, fresh("03:04:02"), noAnswer("03:04:05", "03:04:02", "Online at 03:04:05")};
        QTest::newRow("statistics error page")
            << QStringList{"online", "statsErrorPage", "online"}
            << QStringList{waiting, fresh("03:04:02"), noAnswer("03:04:05", "03:04:02", "Online at 03:04:05"),
                   fresh("03:04:02"), fresh("03:04:12")};
        QTest::newRow("server offline, then back")
            << QStringList{"online", "offline", "offline", "online"}
            << QStringList{waiting, fresh("03:04:02"), offline("03:04:05", "03:04:02"), offline("03:04:05", "03:04:07"),
                   offline("03:04:05", "03:04:12"), fresh("03:04:12"), fresh("03:04:17")};
        QTest::newRow("offline is not no answer, and back")
            << QStringList{"offline", "noReply", "offline"}
            << QStringList{offline("03:04:00", nullptr), offline("03:04:00", "03:04:02"),
                   noAnswer("03:04:05", "03:04:02", "Offline at 03:04:00"), offline("03:04:10", "03:04:02"),
                   offline("03:04:10", "03:04:12")};
    }
    void throughRefreshes()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, told);

        Dashboard d;
        d.storeAddress("1.2.3.4:25565");
        Recorder listener;
        d.status().freshness().addListener(listener);
        for (int i = 0; i < steps.size(); ++i)
            playRefresh(d, i, steps[i]);
        // Told once for each change, never for a refresh that changed nothing.
        QCOMPARE(listener.told, told);
        QCOMPARE(describe(d.status().freshness().view()), told.last());
        // The screen is written once a change, never for a refresh that changed nothing.
        QCOMPARE(shownOnScreen(d), told);
    }

    // A layout without the four fields gets every other write, in the same order, and
    // no error: the fields are additions beside what the dashboard did before.
    void aLayoutWithoutTheFieldsIsUntouched_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("fresh, offline, no answer, fresh")
            << QStringList{"online", "offline", "noReply", "errorPage", "online"};
        QTest::newRow("no answer first") << QStringList{"statsNoReply", "online"};
    }
    void aLayoutWithoutTheFieldsIsUntouched()
    {
        QFETCH(QStringList, steps);
        Dashboard with;
        Dashboard without(freshnessFields);
        for (Dashboard* d : {&with, &without}) {
            d->storeAddress("1.2.3.4:25565");
            for (int i = 0; i < steps.size(); ++i)
                playRefresh(*d, i, steps[i]);
        }
        QVERIFY(!shownOnScreen(with).isEmpty());
        QCOMPARE(shownOnScreen(without), QStringList());
        QCOMPARE(withoutFreshness(without.layout.journal), withoutFreshness(with.layout.journal));
        QCOMPARE(without.platform.log.qlines(), with.platform.log.qlines());
        QCOMPARE(describe(without.status().freshness().view()), describe(with.status().freshness().view()));
    }

    void listenerRemoved()
    {
        Dashboard d;
        d.storeAddress("1.2.3.4:25565");
        Recorder kept, removed;
        d.status().freshness().addListener(kept);
        d.status().freshness().addListener(removed);
        d.status().freshness().removeListener(removed);
        playRefresh(d, 0, "online");
        QCOMPARE(kept.told.size(), 2); // the status, then the figures
        QVERIFY(removed.told.isEmpty());
    }
};

QTEST_APPLESS_MAIN(FreshnessTest)
#include "tst_freshness.moc"
