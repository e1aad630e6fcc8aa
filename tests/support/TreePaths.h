#pragma once

#include <QString>

// Where the tests find what the build made and what the tree holds. Each
// is defined in TreePaths.cpp alone: they name the clone's own folder, and
// a file compiled with that name in it is one the compiler cache cannot
// hand to a clone in another folder.
QString binDir();       // the build's programs, the card library and the logo
QString sourceDir();    // the tree
QString fixturesDir();  // tests/fixtures
