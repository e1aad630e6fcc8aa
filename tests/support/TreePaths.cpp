/*
 * Each function returns a path that the build passes in as a compile-time macro.
 */
#include "support/TreePaths.h"

QString binDir() { return QStringLiteral(VELNARA_BIN_DIR); }

QString sourceDir() { return QStringLiteral(VELNARA_SOURCE_DIR); }

QString fixturesDir() { return QStringLiteral(VELNARA_TEST_FIXTURES); }

QString publisherCertificate() { return QStringLiteral(VELNARA_TEST_PUBLISHER_CERT); }

QString publisherKey() { return QStringLiteral(VELNARA_TEST_PUBLISHER_KEY); }
