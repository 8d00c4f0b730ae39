#pragma once

#include <QString>

// The folder in its canonical form (links and "." / ".." resolved), ending with "/"; a folder
// that cannot be resolved (it does not exist) comes back cleaned and absolute, also ending with
// "/". The root folder gives "/".
QString LongFolderName(const QString& folder);

// The running program's folder as LongFolderName gives it, worked out at the first call and
// returned from the cache on every later one. Needs the QCoreApplication.
const QString& ProgramFolderLong();
