#pragma once
// Throwaway certificate authorities for the tests, made with the openssl command line in
// a temporary directory: a CA and a server certificate for 127.0.0.1 and localhost.
#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

namespace brimwall::testing {

class TestCa {
public:
    // Makes the CA and its server certificate; check ok() (and error()) afterwards.
    explicit TestCa(const QString& commonName = QStringLiteral("Brimwall Test CA"));

    bool ok() const { return ok_; }
    QString error() const { return error_; }

    QByteArray caPem() const { return caPem_; }
    // A server-side TLS configuration with the certificate signed by this CA.
    QSslConfiguration serverConfiguration() const;
    // The same with a further certificate of this CA: for `altNames` (in openssl's
    // subjectAltName syntax) and, if `expired`, valid only in January 2020. A null
    // configuration (and error()) when openssl fails.
    QSslConfiguration serverConfiguration(const QString& altNames, bool expired);

private:
    bool run(const QStringList& args);
    static bool write(const QString& path, const QByteArray& contents);

    QTemporaryDir dir_;
    bool ok_ = false;
    QString error_;
    QByteArray caPem_;
    QSslCertificate serverCert_;
    QSslKey serverKey_;
    int issued_ = 0;
};

} // namespace brimwall::testing
