#pragma once

// The file-system calls that make a file last on the disk (write, flush, rename, link), as the
// code linked into a test program makes them, and the close and the read that a test may have
// fail or act before. Linking plokka_file_calls wraps these calls at link time, and replaces
// link, which the standard library calls too; they behave as ever unless a test records them or
// has them fail. Interposing at link time, rather than by preloading a
// library, works under AddressSanitizer too.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct FileCall {
    enum class Kind { kWrite, kFlush, kRename, kLink };
    Kind kind;
    // For a write or a flush: the file or folder the descriptor stands for, then.
    dev_t device = 0;
    ino_t inode = 0;
    bool regularFile = false;
    bool folder = false;
    // For a rename or a link: the new name.
    std::string to;
};

// Starts a new record of calls.
void StartRecordingFileCalls();
// Stops recording and gives the calls made since the start, in their order.
std::vector<FileCall> StopRecordingFileCalls();

// While set, every write to a regular file fails with `error` and writes nothing, as on a full
// disk; 0 ends it. The first `writesFirst` writes still succeed, so a disk can fill part-way
// through a file.
void FailWritesToFiles(int error, int writesFirst = 0);

// While set, every close of a regular file open for writing reports `error`, as NFS or a full
// quota reports a write error only then; the descriptor is closed all the same. 0 ends it.
void FailClosesOfWrittenFiles(int error);

// Runs `action` once, just before the next pread of a regular file, as another program acting
// at that moment would.
void BeforeNextRead(std::function<void()> action);
