/*
 * Builds a certificate authority and server certificates by running the openssl command line in a
 * temporary directory, then loads the resulting PEM files into Qt's SSL types. The constructor
 * makes the CA and a first server certificate, and the two-argument serverConfiguration issues
 * further ones from the ca.pem and ca.key left in that directory, so it depends on a constructor
 * that succeeded. Each openssl call blocks in run(), which puts the reason for a failure in
 * error_. Both overloads return a configuration built on Qt's default one.
 */
#include "support/TestCa.h"

#include <QFile>
#include <QProcess>

namespace brimwall::testing {

namespace {
// A file that cannot be opened reads as empty. An empty PEM gives a null certificate or key, so
// callers notice a missing file through their isNull() and isEmpty() checks.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TestCa::TestCa(const QString& commonName)
{
    // The early returns leave ok_ at its initial false, so only error_ needs setting here.
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary directory");
        return;
    }
    const QString d = dir_.path() + QLatin1Char('/');
    QFile ext(d + QStringLiteral("server.ext"));
    if (!ext.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write the extensions file");
        return;
    }
    // The extensions go in a file because "openssl x509 -req" does not take them from the request
    // by default. A client that connects by number matches the IP entry, and one that connects by
    // name the DNS entry.
    ext.write("basicConstraints=critical,CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n"
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    // Closing flushes the text to disk; the openssl process below reads the file by its path.
    ext.close();

    // With -nodes the private keys are written unencrypted, so openssl asks for no passphrase and
    // QSslKey can load them without one.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Three steps, each needing the files of the one before: a self-signed CA, a key and request
    // for the server, and the CA's signature on that request. The && chain stops at the first
    // failure, so error_ keeps that step's message.
    ok_ = run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
              + QStringList{QStringLiteral("-keyout"), d + QStringLiteral("ca.key"), QStringLiteral("-out"),
                  d + QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=") + commonName, QStringLiteral("-addext"),
                  QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                  QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")})
        && run(QStringList{QStringLiteral("req")} + ec
            + QStringList{QStringLiteral("-keyout"), d + QStringLiteral("server.key"), QStringLiteral("-out"),
                d + QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
        && run(QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
            d + QStringLiteral("server.csr"), QStringLiteral("-CA"), d + QStringLiteral("ca.pem"),
            QStringLiteral("-CAkey"), d + QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
            QStringLiteral("-out"), d + QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
            QStringLiteral("-extfile"), d + QStringLiteral("server.ext")});
    if (!ok_)
        return;
    caPem_ = readAll(d + QStringLiteral("ca.pem"));
    serverCert_ = QSslCertificate(readAll(d + QStringLiteral("server.pem")), QSsl::Pem);
    serverKey_ = QSslKey(readAll(d + QStringLiteral("server.key")), QSsl::Ec, QSsl::Pem);
    // From here ok_ also means that Qt could parse what openssl wrote, not just that the commands
    // exited with 0.
    ok_ = !caPem_.isEmpty() && !serverCert_.isNull() && !serverKey_.isNull();
    if (!ok_)
        error_ = QStringLiteral("openssl made unreadable files");
}

bool TestCa::run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(BRIMWALL_OPENSSL), args);
    // waitForFinished() is false both when openssl could not be started and when it takes longer
    // than 30 seconds. The exit code means something only after a normal exit, so the exit status
    // is tested before it.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QStringLiteral("openssl %1 failed: %2")
                     .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
}

bool TestCa::write(const QString& path, const QByteArray& contents)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
}

QSslConfiguration TestCa::serverConfiguration(const QString& altNames, bool expired)
{
    const QString d = dir_.path() + QLatin1Char('/');
    // The counter gives each call its own set of files: the first writes issued1.ext, issued1.key,
    // issued1.csr and issued1.pem, the second issued2 and so on. It also goes up when a call
    // fails, so a name is not used twice.
    const QString name = d + QStringLiteral("issued%1").arg(++issued_);
    if (!write(name + QStringLiteral(".ext"),
            "basicConstraints=critical,CA:FALSE\n"
            "keyUsage=critical,digitalSignature,keyEncipherment\n"
            "extendedKeyUsage=serverAuth\n"
            "subjectAltName="
                + altNames.toUtf8() + '\n')) {
        error_ = QStringLiteral("cannot write the extensions file");
        return {};
    }
    bool made = run({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
        name + QStringLiteral(".key"), QStringLiteral("-out"), name + QStringLiteral(".csr"), QStringLiteral("-subj"),
        QStringLiteral("/CN=issued%1").arg(issued_)});
    if (made && !expired) {
        made = run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
            name + QStringLiteral(".csr"), QStringLiteral("-CA"), d + QStringLiteral("ca.pem"),
            QStringLiteral("-CAkey"), d + QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
            QStringLiteral("-out"), name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
            QStringLiteral("-extfile"), name + QStringLiteral(".ext")});
    } else if (made) {
        // Only openssl's "ca" sets the dates of its choosing; it keeps a database of what it issued.
        if (!QFile::exists(d + QStringLiteral("ca.cnf"))) {
            // This setup runs once per directory, because writing index.txt again would wipe the
            // record of earlier certificates. ca.cnf comes last in the chain, so the check for it
            // finds it only after the index and the serial were written.
            made = write(d + QStringLiteral("index.txt"), {}) && write(d + QStringLiteral("ca.serial"), "1000\n")
                && write(d + QStringLiteral("ca.cnf"),
                    "[ca]\ndefault_ca = issuing\n[issuing]\ndatabase = " + d.toUtf8()
                        + "index.txt\nnew_certs_dir = " + d.toUtf8() + "\nserial = " + d.toUtf8()
                        + "ca.serial\ndefault_md = sha256\npolicy = anything\n[anything]\ncommonName = supplied\n");
        }
        // A failed setup skips the signing. Without -batch openssl would ask for confirmation, and
        // run() would wait for its whole time limit. Both dates lie in the past, so a client that
        // checks validity sees an expired certificate whose signature and names are still in
        // order.
        made = made
            && run(
                {QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-notext"), QStringLiteral("-config"),
                    d + QStringLiteral("ca.cnf"), QStringLiteral("-cert"), d + QStringLiteral("ca.pem"),
                    QStringLiteral("-keyfile"), d + QStringLiteral("ca.key"), QStringLiteral("-in"),
                    name + QStringLiteral(".csr"), QStringLiteral("-out"), name + QStringLiteral(".pem"),
                    QStringLiteral("-startdate"), QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"),
                    QStringLiteral("20200201000000Z"), QStringLiteral("-extfile"), name + QStringLiteral(".ext")});
    }
    const QSslCertificate cert(readAll(name + QStringLiteral(".pem")), QSsl::Pem);
    const QSslKey key(readAll(name + QStringLiteral(".key")), QSsl::Ec, QSsl::Pem);
    // The files are read even after a failed step, as a missing one merely gives a null object. A
    // message already left by run() is more exact than the general one, so it is kept.
    if (!made || cert.isNull() || key.isNull()) {
        if (error_.isEmpty())
            error_ = QStringLiteral("openssl made unreadable files");
        return {};
    }
    // Starting from the other overload means that only the certificate and key differ between the
    // two; the peer verification setting carries over.
    QSslConfiguration conf = serverConfiguration();
    conf.setLocalCertificate(cert);
    conf.setPrivateKey(key);
    return conf;
}

QSslConfiguration TestCa::serverConfiguration() const
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(serverCert_);
    conf.setPrivateKey(serverKey_);
    conf.setPeerVerifyMode(QSslSocket::VerifyNone); // the server asks no client certificate
    return conf;
}

} // namespace brimwall::testing
