#include "ReadAhead.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace broadbase::storage {

namespace {

// How much of the file one read takes at most: the system's cost per call is paid once for this
// many bytes, and a session holds no more than this beside its cache of pages.
constexpr int PieceBytes = 128 * 1024;

// A file of a database, the system layer's file behind it. The system layer's file lies in the
// same allocation, after this one.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    char* piece;                 // the last piece read ahead (allocated at the first)
    sqlite3_int64 pieceStart;    // its place in the file
    int pieceBytes;              // how much of it holds the file; 0: nothing to hand out
    sqlite3_int64 lastEnd;       // where the last read ended: a read from there goes on in order
};

constexpr std::size_t RealOffset = (sizeof(File) + 15) / 16 * 16;

sqlite3_vfs* systemLayer()
{
    static sqlite3_vfs* const layer = sqlite3_vfs_find(nullptr);
    return layer;
}

File* fileOf(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}

sqlite3_file* realOf(sqlite3_file* f)
{
    return fileOf(f)->real;
}

void forget(File* f)
{
    f->pieceBytes = 0;
}

int close(sqlite3_file* f)
{
    File* file = fileOf(f);
    sqlite3_free(file->piece);
    file->piece = nullptr;
    return file->real->pMethods->xClose(file->real);
}

int read(sqlite3_file* f, void* target, int amount, sqlite3_int64 offset)
{
    File* file = fileOf(f);
    sqlite3_file* real = file->real;
    const sqlite3_int64 pieceEnd = file->pieceStart + file->pieceBytes;
    if (file->pieceBytes > 0 && offset >= file->pieceStart && offset + amount <= pieceEnd) {
        std::memcpy(target, file->piece + (offset - file->pieceStart), static_cast<std::size_t>(amount));
        file->lastEnd = offset + amount;
        return SQLITE_OK;
    }
    const bool inOrder = offset == file->lastEnd || (file->pieceBytes > 0 && offset == pieceEnd);
    file->lastEnd = offset + amount;
    if (!inOrder || amount >= PieceBytes / 2)
        return real->pMethods->xRead(real, target, amount, offset);
    sqlite3_int64 size = 0;
    if (file->piece == nullptr)
        file->piece = static_cast<char*>(sqlite3_malloc(PieceBytes));
    if (file->piece == nullptr || real->pMethods->xFileSize(real, &size) != SQLITE_OK || size - offset < amount) {
        forget(file);
        return real->pMethods->xRead(real, target, amount, offset);
    }
    const int bytes = static_cast<int>(std::min<sqlite3_int64>(PieceBytes, size - offset));
    if (real->pMethods->xRead(real, file->piece, bytes, offset) != SQLITE_OK) {
        forget(file);
        return real->pMethods->xRead(real, target, amount, offset);
    }
    file->pieceStart = offset;
    file->pieceBytes = bytes;
    std::memcpy(target, file->piece, static_cast<std::size_t>(amount));
    return SQLITE_OK;
}

int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    forget(fileOf(f));
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}

int truncate(sqlite3_file* f, sqlite3_int64 size)
{
    forget(fileOf(f));
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}

int sync(sqlite3_file* f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}

int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}

// Another process may change the file while this connection holds no lock on it (or holds another
// one than before): the piece is read anew.
int lock(sqlite3_file* f, int level)
{
    forget(fileOf(f));
    return realOf(f)->pMethods->xLock(realOf(f), level);
}

int unlock(sqlite3_file* f, int level)
{
    forget(fileOf(f));
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}

int checkReservedLock(sqlite3_file* f, int* reserved)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), reserved);
}

int fileControl(sqlite3_file* f, int op, void* argument)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, argument);
}

int sectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}

int deviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** memory)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, memory);
}

// With the write-ahead log, a transaction begins and ends with a lock of the shared index.
int shmLock(sqlite3_file* f, int offset, int n, int flags)
{
    forget(fileOf(f));
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}

void shmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}

int shmUnmap(sqlite3_file* f, int deleteFlag)
{
    forget(fileOf(f));
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}

// Of the second version: without the methods that map the file into memory, which stays unmapped
// (each session would count all it mapped).
const sqlite3_io_methods Methods = {
    2, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl, sectorSize,
    deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, nullptr, nullptr};

// Only the database's own file is read ahead; the journal and the log go to the system layer as
// they are.
int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    sqlite3_vfs* system = systemLayer();
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0)
        return system->xOpen(system, name, f, flags, outFlags);
    File* file = fileOf(f);
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + RealOffset);
    file->piece = nullptr;
    file->pieceStart = 0;
    file->pieceBytes = 0;
    file->lastEnd = -1;
    const int rc = system->xOpen(system, name, file->real, flags, outFlags);
    if (file->real->pMethods == nullptr) {
        f->pMethods = nullptr;
        return rc;
    }
    // a system layer of fewer methods than these would not have the shared index either
    if (file->real->pMethods->iVersion < 2) {
        file->real->pMethods->xClose(file->real);
        f->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    f->pMethods = &Methods;
    return rc;
}

int remove(sqlite3_vfs*, const char* name, int syncDirectory)
{
    return systemLayer()->xDelete(systemLayer(), name, syncDirectory);
}

int access(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return systemLayer()->xAccess(systemLayer(), name, flags, result);
}

int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return systemLayer()->xFullPathname(systemLayer(), name, size, out);
}

void* dlOpen(sqlite3_vfs*, const char* name)
{
    return systemLayer()->xDlOpen(systemLayer(), name);
}

void dlError(sqlite3_vfs*, int size, char* message)
{
    systemLayer()->xDlError(systemLayer(), size, message);
}

void (*dlSym(sqlite3_vfs*, void* library, const char* symbol))(void)
{
    return systemLayer()->xDlSym(systemLayer(), library, symbol);
}

void dlClose(sqlite3_vfs*, void* library)
{
    systemLayer()->xDlClose(systemLayer(), library);
}

int randomness(sqlite3_vfs*, int size, char* out)
{
    return systemLayer()->xRandomness(systemLayer(), size, out);
}

int sleep(sqlite3_vfs*, int microseconds)
{
    return systemLayer()->xSleep(systemLayer(), microseconds);
}

int currentTime(sqlite3_vfs*, double* now)
{
    return systemLayer()->xCurrentTime(systemLayer(), now);
}

int lastError(sqlite3_vfs*, int size, char* message)
{
    return systemLayer()->xGetLastError(systemLayer(), size, message);
}

int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return systemLayer()->xCurrentTimeInt64(systemLayer(), now);
}

} // namespace

const char* readAheadLayer()
{
    static sqlite3_vfs layer = [] {
        sqlite3_vfs* system = systemLayer();
        // of the second version, without the calls that replace the system's own
        return sqlite3_vfs{2, static_cast<int>(RealOffset) + system->szOsFile, system->mxPathname, nullptr,
                           "broadbase-readahead", nullptr, open, remove, access, fullPathname, dlOpen, dlError, dlSym,
                           dlClose, randomness, sleep, currentTime, lastError, currentTimeInt64, nullptr, nullptr,
                           nullptr};
    }();
    static const bool registered = sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
    return registered ? layer.zName : nullptr;
}

} // namespace broadbase::storage
