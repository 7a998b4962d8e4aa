// The program's own files: only regular files opened, saves made whole or not at all, a lock beside a shared file.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <allegro/internal/aintern.h>   // _pack_fdopen: a packfile on a descriptor of our own
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#define LINK_HOPS 16

int regular_file(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// O_NONBLOCK: a FIFO put in the file's place opens at once and is turned down by the fstat,
// where a plain open would wait for a writer forever.
int open_regular(const char *path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

PACKFILE *pack_open_regular(const char *path, const char *mode)
{
    int fd = open_regular(path);
    if (fd < 0)
        return nullptr;
    return _pack_fdopen(fd, mode);   // closes the descriptor itself when it fails
}

// The file a path ends at through its links: a hiscore.dat that links to a shared table is
// the player's own arrangement, and the table itself is replaced, not the link. Empty for a loop.
static std::string resolve(const char *path)
{
    std::string p = path;
    for (int hop = 0; hop < LINK_HOPS; hop++) {
        char target[4096];
        ssize_t n = readlink(p.c_str(), target, sizeof target - 1);
        if (n < 0)
            return p;
        target[n] = 0;
        size_t slash = p.rfind('/');
        if (target[0] == '/' || slash == std::string::npos)
            p = target;
        else
            p = p.substr(0, slash + 1) + target;
    }
    return std::string();
}

static std::string folder_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static bool write_all(int fd, const unsigned char *p, long n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, (size_t)n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= w;
    }
    return true;
}

// The new file takes the old one's owner, group and mode, so a table shared by a group
// stays writable for it; a first file gets what the umask allows.
static void keep_owner_and_mode(int fd, const std::string &target)
{
    struct stat old;
    mode_t mode;
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, (uid_t)-1, old.st_gid) != 0) {
            // not a member of the group: the file stays the player's own
        }
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
}

// A new file of a name nobody else uses, created beside the target (never through a link:
// mkostemp creates exclusively), written, flushed to the disc and renamed over the target,
// then the folder flushed so the rename lasts a power cut. On any failure the temporary file
// goes and the old file stays as it was.
int save_file(const char *path, const void *data, long size)
{
    std::string target = resolve(path);
    if (target.empty())
        return -1;
    std::vector<char> temp(target.begin(), target.end());
    for (char c : std::string(".XXXXXX"))
        temp.push_back(c);
    temp.push_back(0);
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    keep_owner_and_mode(fd, target);
    bool ok = write_all(fd, (const unsigned char *)data, size) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.data(), target.c_str()) != 0) {
        unlink(temp.data());
        return -1;
    }
    int dir = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

// The bytes the packfile layer writes for `data` in packed mode under the current password,
// made through a pipe: the file's own writes are then all ours to check. The pipe holds 64 KB,
// so the packed bytes must fit in it (a table is 4400 bytes before packing).
#define PACKED_MAX_BYTES 32768

static bool packed_bytes(const void *data, long size, std::vector<unsigned char> &out)
{
    int ends[2];
    if (size > PACKED_MAX_BYTES / 2 || pipe2(ends, O_CLOEXEC) != 0)
        return false;
    PACKFILE *p = _pack_fdopen(ends[1], F_WRITE_PACKED);   // the write end closes with p
    if (!p) {
        close(ends[0]);
        return false;
    }
    bool ok = pack_fwrite(data, size, p) == size;
    ok = pack_fclose(p) == 0 && ok;
    out.resize(PACKED_MAX_BYTES);
    size_t n = 0;
    for (;;) {
        ssize_t got = read(ends[0], out.data() + n, out.size() - n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        n += (size_t)got;
    }
    close(ends[0]);
    out.resize(n);
    return ok && n > 0 && n < PACKED_MAX_BYTES;
}

int save_packed(const char *path, const void *data, long size)
{
    std::vector<unsigned char> bytes;
    if (!packed_bytes(data, size, bytes))
        return -1;
    return save_file(path, bytes.data(), (long)bytes.size());
}

// The lock lives beside the file the path ends at, so games reaching one shared table
// through links of their own take the same lock. A lock file of someone else's that we may
// only read still locks.
int lock_file(const char *path)
{
    std::string target = resolve(path);
    if (target.empty())
        return -1;
    std::string name = target + ".lock";
    int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(name.c_str(), O_RDWR | O_CREAT | flags, 0666);
    if (fd < 0)
        fd = open(name.c_str(), O_RDONLY | flags);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) {
            close(fd);
            return -1;
        }
    return fd;
}

void unlock_file(int fd)
{
    if (fd >= 0)
        close(fd);
}
