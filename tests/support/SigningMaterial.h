#pragma once

#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>

#include <openssl/evp.h>

#include "support/TestCertificate.h"

// The keys and certificates the signature tests sign with, made at test time
// with OpenSSL, and the two ways of signing: osslsigncode for a PE file, CMS
// for the Linux installer. Everything happens at fixed times: the check's
// "now" and the certificates' validity are given, never the machine's clock.
namespace signing {

// The check's "now" in every test: 2030-06-01 12:00 UTC.
QDateTime now();

// The validity of the publisher's present certificate, in seconds since
// 1970: 2025-01-01 to 2035-01-01 (UTC).
inline constexpr qint64 kPublisherNotBefore = 1735689600;
inline constexpr qint64 kPublisherNotAfter = 2051222400;

enum class Signer {
  Publisher,       // the publisher's key, its certificate valid now (renewed: see Expired)
  Expired,         // the same key, its certificate of before, expired now
  NotYetValid,     // the same key, a certificate valid only from next year
  OtherPublisher,  // another key, its certificate valid now
};

// The publisher's subject (Publisher, Expired, NotYetValid), and the other's,
// as the check gives them.
inline const QString kPublisherSubject = QStringLiteral("C = FR, O = Trelvo Santé, CN = Trelvo SAS");
inline const QString kOtherSubject = QStringLiteral("O = Intrus, CN = Intrus");
inline QString subjectOf(Signer signer) { return signer == Signer::OtherPublisher ? kOtherSubject : kPublisherSubject; }

const TestCertificate& certificate(Signer signer);

// The PEM file of the signer's certificate, and of its key.
QString certificateFile(Signer signer);
QString keyFile(Signer signer);

// The publisher's pin, as the build gets it: SHA-256 of the key's
// SubjectPublicKeyInfo, by the openssl command line, from the certificate of
// before (the key is pinned, so its renewed certificate passes too).
QString publisherPin();

// `image` signed by `osslsigncode sign` (with `options` given before the
// files), as the build signs the Windows installer. Throws when it fails.
QByteArray signPe(const QByteArray& image, Signer signer, const QStringList& options = {});

// A file of the folder the tests write in.
QString writeFile(const QString& name, const QByteArray& bytes);

// `content` signed in a CMS signed-data file, DER, the Linux update's form:
// content attached unless `flags` say otherwise, one signer info per signer.
QByteArray signCms(const QByteArray& content, std::initializer_list<Signer> signers,
                   const EVP_MD* digest = EVP_sha256(), unsigned int flags = 0);

// An update as this system's program downloads it, signed by `signer`, and
// what the program then starts: on Linux the payload in a CMS wrapper, and
// the payload; on Windows a PE image carrying the payload signed with
// Authenticode, and that image (LinuxSignedUpdate.cpp, WindowsSignedUpdate.cpp).
struct SignedUpdate {
  QByteArray downloaded;
  QByteArray started;
};
SignedUpdate signedUpdate(const QByteArray& payload, Signer signer);

// The payload in a CMS wrapper signed with the build's own publisher key
// (TreePaths: publisherCertificate(), publisherKey()), as the real programs
// of the build accept it; throws when the build has no key.
QByteArray cmsSignedByTheBuildsPublisher(const QByteArray& payload);

}  // namespace signing
