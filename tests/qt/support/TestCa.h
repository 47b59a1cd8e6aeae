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

private:
    bool run(const QStringList& args);

    QTemporaryDir dir_;
    bool ok_ = false;
    QString error_;
    QByteArray caPem_;
    QSslCertificate serverCert_;
    QSslKey serverKey_;
};

} // namespace brimwall::testing
