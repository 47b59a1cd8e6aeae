#include "support/TestCa.h"

#include <QFile>
#include <QProcess>

namespace brimwall::testing {

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TestCa::TestCa(const QString& commonName)
{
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
    ext.write("basicConstraints=critical,CA:FALSE\n"
              "keyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\n"
              "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();

    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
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
    ok_ = !caPem_.isEmpty() && !serverCert_.isNull() && !serverKey_.isNull();
    if (!ok_)
        error_ = QStringLiteral("openssl made unreadable files");
}

bool TestCa::run(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(BRIMWALL_OPENSSL), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QStringLiteral("openssl %1 failed: %2")
                     .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError()));
        return false;
    }
    return true;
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
