#pragma once
// The project folder's lock (TFolderLock, FileLock.h) as the save, the
// recovery, the load and the compile take it: its file, and the words for a
// lock that another run holds, that cannot be used, or that a run waits for.
//
// Paths are system paths (see platform/win/Paths.h).

#include <string>

// The lock file of the project folder `folder` (ending in a backslash).
std::string ProjectLockFile(const std::string& folder);
// The words for a project folder whose lock another run held for the whole
// wait ("another program is saving or opening the project in X").
std::string ProjectSavedElsewhere(const std::string& folder);
// The words for a project folder whose lock file could not be made or opened
// (TFolderLock::Error() gives `error`): "the lock file X of the project
// folder cannot be used: it is a folder, not a file" (a link, no file, or the
// system's reason).
std::string ProjectLockUnusable(const std::string& folder, int error);
// The notice of a run that waits for the lock file `lockFile` of a project
// folder, which the process `pid` holds (0: not known), for up to `waitMs`.
std::string ProjectLockWaitNotice(const std::string& lockFile, int pid, int waitMs);
