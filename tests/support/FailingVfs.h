#pragma once
// A disk that fills up, for tests: an SQLite file system registered as the default in front of
// the real one, which passes everything through until the bytes allowed for writing are used
// up and then fails every write with SQLITE_FULL, as a full disk does. Only files whose name
// holds the watched text are counted, so other databases of the test are unaffected.
//
//   FullDisk disk(folder);   // installed for the life of the object, no limit yet
//   disk.Allow(4096);        // 4 KB left
//   disk.Allow(-1);          // space freed
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

#include "SqliteFolderDoor.h"

namespace failing_vfs {

struct State {
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs vfs{};
  std::string watched;
  std::atomic<long long> left{-1};  // bytes that may still be written; -1 = no limit
  std::atomic<int> refusals{0};
  // Bytes written to watched files before the process is killed (SIGKILL, in the write that
  // would pass the count); -1 = never.
  std::atomic<long long> killAfter{-1};
  // The process is killed when a file whose name holds this text is closed (all its writes
  // done, nothing after them yet); "" = never.
  std::string killAtCloseOf;
};

inline State& Shared() {
  static State s;
  return s;
}

struct File {
  sqlite3_file base;
  bool watched;
  bool killAtClose;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline File* F(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
inline sqlite3_file* R(sqlite3_file* f) { return F(f)->real(); }

inline int Close(sqlite3_file* f) {
  if (F(f)->killAtClose) ::raise(SIGKILL);
  return R(f)->pMethods->xClose(R(f));
}
inline int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), p, n, o); }
inline int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  State& s = Shared();
  if (F(f)->watched) {
    long long kill = s.killAfter.load();
    if (kill >= 0) {
      if (n > kill) ::raise(SIGKILL);
      s.killAfter = kill - n;
    }
    long long left = s.left.load();
    while (left >= 0) {
      if (n > left) {
        ++s.refusals;
        return SQLITE_FULL;
      }
      if (s.left.compare_exchange_weak(left, left - n)) break;
    }
  }
  return R(f)->pMethods->xWrite(R(f), p, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) { return R(f)->pMethods->xTruncate(R(f), size); }
inline int Sync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
inline int Lock(sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); }
inline int Unlock(sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); }
inline int CheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
inline int ShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** pp) {
  return R(f)->pMethods->xShmMap(R(f), pg, sz, extend, pp);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
inline int ShmUnmap(sqlite3_file* f, int del) { return R(f)->pMethods->xShmUnmap(R(f), del); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** pp) { return R(f)->pMethods->xFetch(R(f), o, n, pp); }
inline int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); }

inline const sqlite3_io_methods* Methods() {
  static const sqlite3_io_methods m = {3,         Close,           Read,        Write,       Truncate,
                                       Sync,      FileSize,        Lock,        Unlock,      CheckReservedLock,
                                       FileControl, SectorSize,    DeviceCharacteristics, ShmMap, ShmLock,
                                       ShmBarrier, ShmUnmap,       Fetch,       Unfetch};
  return &m;
}

inline int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  State& s = Shared();
  File* file = F(f);
  file->watched = name && std::strstr(name, s.watched.c_str()) != nullptr;
  file->killAtClose = name && !s.killAtCloseOf.empty() && std::strstr(name, s.killAtCloseOf.c_str()) != nullptr &&
                      (flags & SQLITE_OPEN_MAIN_DB) != 0;
  const int rc = s.real->xOpen(s.real, name, file->real(), flags, outFlags);
  // Without methods of its own the file counts as not opened, as SQLite expects.
  f->pMethods = rc == SQLITE_OK && file->real()->pMethods ? Methods() : nullptr;
  return rc;
}

inline int Delete(sqlite3_vfs*, const char* n, int sync) { return Shared().real->xDelete(Shared().real, n, sync); }
inline int Access(sqlite3_vfs*, const char* n, int flags, int* out) {
  return Shared().real->xAccess(Shared().real, n, flags, out);
}
inline int FullPathname(sqlite3_vfs*, const char* n, int size, char* out) {
  return Shared().real->xFullPathname(Shared().real, n, size, out);
}
inline void* DlOpen(sqlite3_vfs*, const char* n) { return Shared().real->xDlOpen(Shared().real, n); }
inline void DlError(sqlite3_vfs*, int n, char* out) { Shared().real->xDlError(Shared().real, n, out); }
inline void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return Shared().real->xDlSym(Shared().real, h, sym); }
inline void DlClose(sqlite3_vfs*, void* h) { Shared().real->xDlClose(Shared().real, h); }
inline int Randomness(sqlite3_vfs*, int n, char* out) { return Shared().real->xRandomness(Shared().real, n, out); }
inline int Sleep(sqlite3_vfs*, int us) { return Shared().real->xSleep(Shared().real, us); }
inline int CurrentTime(sqlite3_vfs*, double* t) { return Shared().real->xCurrentTime(Shared().real, t); }
inline int GetLastError(sqlite3_vfs*, int n, char* out) { return Shared().real->xGetLastError(Shared().real, n, out); }
inline int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
  return Shared().real->xCurrentTimeInt64(Shared().real, t);
}

}  // namespace failing_vfs

class FullDisk {
public:
  explicit FullDisk(std::string watched) {
    using namespace failing_vfs;
    State& s = Shared();
    sqlite3_initialize();
    if (!s.real) {
      UseFolderDoorForSqlite();  // wrapped, so that the folder door stays on under the failures
      s.real = sqlite3_vfs_find(nullptr);
      sqlite3_vfs& v = s.vfs;
      v.iVersion = 2;
      v.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
      v.mxPathname = s.real->mxPathname;
      v.zName = "sx_full_disk";
      v.xOpen = Open;
      v.xDelete = Delete;
      v.xAccess = Access;
      v.xFullPathname = FullPathname;
      v.xDlOpen = DlOpen;
      v.xDlError = DlError;
      v.xDlSym = DlSym;
      v.xDlClose = DlClose;
      v.xRandomness = Randomness;
      v.xSleep = Sleep;
      v.xCurrentTime = CurrentTime;
      v.xGetLastError = GetLastError;
      v.xCurrentTimeInt64 = CurrentTimeInt64;
    }
    s.watched = std::move(watched);
    s.left = -1;
    s.refusals = 0;
    sqlite3_vfs_register(&s.vfs, 1);
  }
  ~FullDisk() {
    using namespace failing_vfs;
    Shared().left = -1;
    Shared().killAfter = -1;
    Shared().killAtCloseOf.clear();
    sqlite3_vfs_unregister(&Shared().vfs);
    sqlite3_vfs_register(Shared().real, 1);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Bytes that may still be written to watched files; -1: no limit (space freed).
  void Allow(long long bytes) { failing_vfs::Shared().left = bytes; }
  // The process is killed in the write that passes `bytes` more to watched files (a kill in the
  // middle of a transaction, as a power cut does it); -1: never.
  void KillAfter(long long bytes) { failing_vfs::Shared().killAfter = bytes; }
  // The process is killed when the file being written whose name holds `text` is closed.
  void KillAtCloseOf(const std::string& text) { failing_vfs::Shared().killAtCloseOf = text; }
  // Writes refused so far.
  int Refusals() const { return failing_vfs::Shared().refusals; }
};
