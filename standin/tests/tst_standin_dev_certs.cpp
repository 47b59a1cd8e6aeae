// scripts/make-dev-certs: a CA and a server certificate that Qt's TLS
// backend accepts as a chain, private keys 0600, and re-runs that keep
// whatever is still valid.
#include "standin_process.hpp"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslCertificateExtension>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace brimwall::standin::testing;

namespace {
// The whole output of the script. A file added here also changes the count of 4 entries that the
// re-run test expects at its end.
const QStringList kFiles{"ca.pem", "ca.key", "server.pem", "server.key"};

RunResult makeCerts(const QString& dir) { return run(QStringLiteral("bash"), {makeDevCertsScript(), dir}); }

// Keeps the setuid, setgid and sticky bits along with the permissions. A file that can't be
// examined gives -1, so a missing key fails the comparison with 0600.
int mode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// "missing" can't equal a 64-digit hex hash, so a vanished file counts as changed. The re-run test
// therefore also needs its mode and chain checks to show that a replaced file really exists.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QMap<QString, QByteArray> digests(const QString& dir)
{
    QMap<QString, QByteArray> out;
    for (const auto& name : kFiles)
        out[name] = digest(dir + '/' + name);
    return out;
}

// Without a match the result is a default-constructed extension, neither critical nor supported
// and with no value, so a caller can test it without a separate check for absence.
QSslCertificateExtension extension(const QSslCertificate& cert, const QString& name)
{
    for (const auto& e : cert.extensions())
        if (e.name() == name)
            return e;
    return {};
}

// The server certificate verifies for the name against the CA alone.
QList<QSslError> verify(const QString& dir, const QString& hostName)
{
    const auto ca = QSslCertificate::fromPath(dir + "/ca.pem");
    const auto server = QSslCertificate::fromPath(dir + "/server.pem");
    // A file that can't be read or parsed yields an empty list. Requiring exactly one certificate
    // from each file turns that into an error, so an empty result still means success.
    if (ca.size() != 1 || server.size() != 1)
        return {QSslError(QSslError::UnspecifiedError)};
    // QSslCertificate::verify takes no CA list and looks roots up in the default configuration.
    // That default belongs to the whole process, so it is swapped just around the call and put
    // back before returning.
    auto config = QSslConfiguration::defaultConfiguration();
    const auto saved = config;
    config.setCaCertificates(ca);
    QSslConfiguration::setDefaultConfiguration(config);
    const auto errors = QSslCertificate::verify(server, hostName);
    QSslConfiguration::setDefaultConfiguration(saved);
    return errors;
}
} // namespace

// Qt Test runs initTestCase first, and its single script run fills pristine_. The chain test only
// reads that directory; each re-run row copies it to a directory of its own, so damage done for
// one row can't reach the next.
class DevCertsTest : public QObject {
    Q_OBJECT
    QTemporaryDir pristine_; // one first run, copied for each case

private Q_SLOTS:
    void initTestCase()
    {
        // The directory already exists but is empty, so the script has to accept it and make both
        // pairs from nothing.
        const auto r = makeCerts(pristine_.path());
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(r.out.contains("made a new CA"));
    }

    void makesAUsableChain()
    {
        const QDir dir(pristine_.path());
        for (const auto& name : kFiles)
            QVERIFY2(QFileInfo(dir.filePath(name)).size() > 0, qPrintable(name));
        QCOMPARE(mode(dir.filePath("ca.key")), 0600);
        QCOMPARE(mode(dir.filePath("server.key")), 0600);

        const auto ca = QSslCertificate::fromPath(dir.filePath("ca.pem")).value(0);
        const auto server = QSslCertificate::fromPath(dir.filePath("server.pem")).value(0);
        QVERIFY(!ca.isNull() && !server.isNull());
        QVERIFY(ca.isSelfSigned());
        QCOMPARE(extension(ca, "basicConstraints").value().toMap().value("ca").toBool(), true);
        QVERIFY(extension(ca, "basicConstraints").isCritical());

        // Matching names only show which issuer is claimed. The signature itself is checked by
        // verify() further down.
        QCOMPARE(server.issuerInfo(QSslCertificate::CommonName), ca.subjectInfo(QSslCertificate::CommonName));
        QVERIFY(!server.isSelfSigned());
        const auto basic = extension(server, "basicConstraints");
        QVERIFY(basic.isSupported());
        // The fallback is true, so a value without a "ca" entry fails here instead of passing as
        // false.
        QCOMPARE(basic.value().toMap().value("ca", true).toBool(), false);
        // This is OpenSSL's long name for the serverAuth purpose.
        QVERIFY(extension(server, "extendedKeyUsage").value().toStringList().contains("TLS Web Server Authentication"));
        const auto names = server.subjectAlternativeNames();
        // A client that connects by IP address is matched against the IP entries, one that uses a
        // name against the DNS entries, so both kinds are needed.
        QVERIFY(names.values(QSsl::IpAddressEntry).contains("127.0.0.1"));
        QVERIFY(names.values(QSsl::DnsEntry).contains("localhost"));
        QVERIFY(server.expiryDate() > QDateTime::currentDateTimeUtc().addDays(300));

        QCOMPARE(verify(dir.path(), "localhost"), QList<QSslError>());
        // The same chain with a name it doesn't carry. This shows that the empty list above came
        // from a real check and that the name is what fails.
        const auto wrongName = verify(dir.path(), "example.net");
        QVERIFY(!wrongName.isEmpty());
        QCOMPARE(wrongName.first().error(), QSslError::HostNameMismatch);
    }

    // What a re-run replaces after each kind of damage; everything else must
    // stay byte for byte, and the result must verify again.
    void rerunRepairsOnlyWhatIsBroken_data()
    {
        // Wherever newCa is true, newServer is too: a server certificate signed by the old CA
        // would not verify against the new one.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("newCa");
        QTest::addColumn<bool>("newServer");
        QTest::newRow("nothing") << "none" << false << false;
        QTest::newRow("server certificate cut short") << "truncate-server-pem" << false << true;
        // Only the key is gone, yet the certificate is expected to change as well. The two are
        // replaced as a pair.
        QTest::newRow("server key missing") << "remove-server-key" << false << true;
        // The file is a well-formed key, so only comparing it with the certificate shows the
        // damage.
        QTest::newRow("server key does not match") << "ca-key-as-server-key" << false << true;
        QTest::newRow("CA key missing") << "remove-ca-key" << true << true;
        QTest::newRow("CA is not a CA") << "server-pem-as-ca-pem" << true << true;
        // The digests ignore modes, so this row expects no change in content; the mode check at
        // the end shows the repair to 0600.
        QTest::newRow("loose key mode only") << "chmod-server-key" << false << false;
    }
    void rerunRepairsOnlyWhatIsBroken()
    {
        QFETCH(QString, damage);
        QFETCH(bool, newCa);
        QFETCH(bool, newServer);
        QTemporaryDir dir;
        const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
        for (const auto& name : kFiles) {
            QVERIFY(QFile::copy(pristine_.filePath(name), dir.filePath(name)));
            QFile::setPermissions(dir.filePath(name), QFile::permissions(pristine_.filePath(name)));
        }
        // Taken before the damage, so the comparisons below are against the intact files and not
        // the broken ones.
        const auto before = digests(dir.path());

        // "none" matches no branch and leaves the copy as it was.
        if (damage == "truncate-server-pem") {
            QFile f(path("server.pem"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        } else if (damage == "remove-server-key") {
            QVERIFY(QFile::remove(path("server.key")));
        } else if (damage == "ca-key-as-server-key") {
            // QFile::copy refuses to overwrite an existing file, so the target has to go first.
            QVERIFY(QFile::remove(path("server.key")));
            QVERIFY(QFile::copy(path("ca.key"), path("server.key")));
        } else if (damage == "remove-ca-key") {
            QVERIFY(QFile::remove(path("ca.key")));
        } else if (damage == "server-pem-as-ca-pem") {
            QVERIFY(QFile::remove(path("ca.pem")));
            QVERIFY(QFile::copy(path("server.pem"), path("ca.pem")));
        } else if (damage == "chmod-server-key") {
            QVERIFY(::chmod(QFile::encodeName(path("server.key")).constData(), 0644) == 0);
        }

        const auto r = makeCerts(dir.path());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out.contains("made a new"), newCa || newServer);
        const auto after = digests(dir.path());
        // Each comparison works both ways: true demands a different file, false demands identical
        // bytes.
        QCOMPARE(after["ca.pem"] != before["ca.pem"], newCa);
        QCOMPARE(after["ca.key"] != before["ca.key"], newCa);
        QCOMPARE(after["server.pem"] != before["server.pem"], newServer);
        QCOMPARE(after["server.key"] != before["server.key"], newServer);
        QCOMPARE(mode(path("ca.key")), 0600);
        QCOMPARE(mode(path("server.key")), 0600);
        QCOMPARE(verify(dir.path(), "localhost"), QList<QSslError>());
        // No work files are left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
    }

    void usage()
    {
        // Without a directory argument the script has to stop with status 2 and print its usage on
        // standard error.
        const auto r = run(QStringLiteral("bash"), {makeDevCertsScript()});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("usage"));
    }
};

QTEST_GUILESS_MAIN(DevCertsTest)
#include "tst_standin_dev_certs.moc"
