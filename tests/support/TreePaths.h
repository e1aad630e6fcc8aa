#pragma once

#include <QString>

// Where the tests find what the build made and what the tree holds. Each
// is defined in TreePaths.cpp alone: they name the clone's own folder, and
// a file compiled with that name in it is one the compiler cache cannot
// hand to a clone in another folder.
QString binDir();       // the build's programs, the card library and the logo
QString sourceDir();    // the tree
QString fixturesDir();  // tests/fixtures
// The publisher's certificate and private key (PEM) whose key the build
// pins: the throwaway pair it made in its folder (publisher/), or the pair
// it was given. A test signs what the program must accept with them. The
// key is empty when the build was given a certificate without its key.
QString publisherCertificate();
QString publisherKey();
