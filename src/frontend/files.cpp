// The program's own files: only regular files opened, saves made whole or not at all, a lock beside a shared file.
// SPDX-License-Identifier: MIT
#include "gwk.h"
#include <allegro/internal/aintern.h>   // _pack_fdopen: a packfile on a descriptor of our own
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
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

static const char *failure = "";   // what the last save or lock that failed ran into

const char *file_failure(void)
{
    return failure;
}

static int fail(const char *why)
{
    failure = why;
    return -1;
}

static int fail_errno(void)
{
    return fail(strerror(errno));
}

// The file a path ends at through its links, walked a name at a time: a hiscore.dat that links
// to a shared table is the player's own arrangement, and the table itself is replaced, not the
// link. Only links of the player's own or root's are followed (as the kernel's protected_symlinks
// rule does in shared folders): one planted by another member of a group folder would make the
// player's own game write over a file of hers. Empty when a link is refused or loops; `links`
// counts the links followed.
static std::string resolve(const char *path, int *links = nullptr)
{
    std::vector<std::string> todo;   // names still to walk, the next one last
    auto push_path = [&todo](const std::string &p) {
        std::vector<std::string> names;
        size_t at = 0;
        while (at <= p.size()) {
            size_t slash = p.find('/', at);
            if (slash == std::string::npos)
                slash = p.size();
            if (slash > at)
                names.push_back(p.substr(at, slash - at));
            at = slash + 1;
        }
        todo.insert(todo.end(), names.rbegin(), names.rend());
    };
    std::string done = path[0] == '/' ? "/" : "";
    push_path(path);
    int hops = 0;
    while (!todo.empty()) {
        std::string name = todo.back();
        todo.pop_back();
        std::string next = done.empty() ? name : done == "/" ? "/" + name : done + "/" + name;
        struct stat st;
        if (name == "." || name == ".." || lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (st.st_uid != geteuid() && st.st_uid != 0) {
            fail("a link of another user's, not followed");
            return std::string();
        }
        char target[4096];
        ssize_t n = readlink(next.c_str(), target, sizeof target - 1);
        if (n <= 0 || ++hops > LINK_HOPS) {
            fail("its links do not end");
            return std::string();
        }
        target[n] = 0;
        if (target[0] == '/')
            done = "/";
        push_path(target);
    }
    if (links)
        *links = hops;
    return done.empty() ? std::string(".") : done;
}

// For reading a file of the player's: through the same links a save would follow, or -1.
int open_own(const char *path)
{
    std::string target = resolve(path);
    if (target.empty())
        return -1;
    int fd = open_regular(target.c_str());
    if (fd < 0)
        fail_errno();
    return fd;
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
static void keep_owner_and_mode(int fd, const struct stat *old)
{
    mode_t mode;
    if (old) {
        if (fchown(fd, old->st_uid, old->st_gid) != 0 && fchown(fd, (uid_t)-1, old->st_gid) != 0) {
            // not a member of the group: the file stays the player's own
        }
        mode = old->st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
}

// The file itself rewritten, for a folder where the player may write the file but not replace
// it: a shared table in a sticky group folder, whose rename only its owner may make. The file
// must still be the one looked at (no link or other file put there since), and is flushed.
static int rewrite_in_place(const std::string &target, const struct stat &was, const void *data, long size)
{
    int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail_errno();
    struct stat st;
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == was.st_dev && st.st_ino == was.st_ino;
    bool ok = same && write_all(fd, (const unsigned char *)data, size) && ftruncate(fd, size) == 0 && fsync(fd) == 0;
    int error = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        errno = error;
        return same ? fail_errno() : fail("it changed while it was saved");
    }
    return 0;
}

static bool refused_here(int error)
{
    return error == EPERM || error == EACCES;
}

#define TEMP_MARK ".new-"

// A new file of a name nobody else uses, created beside the target (never through a link:
// mkostemp creates exclusively), written, flushed to the disc and renamed over the target,
// then the folder flushed so the rename lasts a power cut. On any failure the temporary file
// goes and the old file stays as it was. Where the folder refuses the new file or the rename,
// the old file is rewritten in place. Something at the name that is no regular file (a FIFO, a
// device) is never replaced, and a link to no file creates none.
int save_file(const char *path, const void *data, long size)
{
    int links = 0;
    std::string target = resolve(path, &links);
    if (target.empty())
        return -1;
    struct stat old;
    bool exists = lstat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail("not a regular file");
    if (!exists && links > 0)
        return fail("a link to no file, not followed");
    std::string temp_name = target + TEMP_MARK "XXXXXX";
    std::vector<char> temp(temp_name.begin(), temp_name.end());
    temp.push_back(0);
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        if (exists && refused_here(errno))
            return rewrite_in_place(target, old, data, size);
        return fail_errno();
    }
    keep_owner_and_mode(fd, exists ? &old : nullptr);
    bool ok = write_all(fd, (const unsigned char *)data, size) && fsync(fd) == 0;
    int error = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(temp.data());
        errno = error;
        return fail_errno();
    }
    if (rename(temp.data(), target.c_str()) != 0) {
        error = errno;
        unlink(temp.data());
        if (exists && refused_here(error))
            return rewrite_in_place(target, old, data, size);
        errno = error;
        return fail_errno();
    }
    int dir = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

// The temporary files that saves of `path` killed before their rename left beside it. Called
// with the file's lock held, when no save of it can be under way.
void remove_stale_temporaries(const char *path)
{
    std::string target = resolve(path);
    if (target.empty())
        return;
    size_t slash = target.rfind('/');
    std::string base = (slash == std::string::npos ? target : target.substr(slash + 1)) + TEMP_MARK;
    DIR *d = opendir(folder_of(target).c_str());
    if (!d)
        return;
    while (struct dirent *e = readdir(d)) {
        struct stat st;
        if (strlen(e->d_name) == base.size() + 6 && strncmp(e->d_name, base.c_str(), base.size()) == 0 &&
            fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(dirfd(d), e->d_name, 0);
    }
    closedir(d);
}

// A file that is not what it should be, kept aside as path.bad (path.bad.1, .bad.2 ... when
// that is taken: an earlier one is never overwritten); its new name in `kept`.
int keep_aside(const char *path, char *kept, size_t size)
{
    std::string target = resolve(path);
    if (target.empty())
        return -1;
    for (int n = 0; n < 1000; n++) {
        std::string name = target + ".bad" + (n ? "." + std::to_string(n) : std::string());
        // a hard link never replaces what is there; the old name then goes
        if (link(target.c_str(), name.c_str()) == 0) {
            unlink(target.c_str());
            snprintf(kept, size, "%s", name.c_str());
            return 0;
        }
        if (errno != EEXIST)
            return fail_errno();
    }
    return fail("too many files kept aside already");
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
// only read still locks. Where the lock's name is no regular file (a link, a FIFO, a folder)
// the folder itself is locked instead, by every game alike. Never a wait without a limit:
// `pause` runs between tries (drawing a frame, waiting a tick) and ends the wait when it
// gives nonzero.
int lock_file(const char *path, int (*pause)(void))
{
    std::string target = resolve(path);
    if (target.empty())
        return -1;
    std::string name = target + ".lock";
    int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = open(name.c_str(), O_RDWR | O_CREAT | flags, 0666);
    if (fd < 0)
        fd = open(name.c_str(), O_RDONLY | flags);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd < 0)
        fd = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return fail_errno();
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno == EINTR)
            continue;
        int error = errno;
        if (error != EWOULDBLOCK || !pause || pause() != 0) {
            close(fd);
            errno = error;
            return error == EWOULDBLOCK ? fail("another game holds its lock") : fail_errno();
        }
    }
}

void unlock_file(int fd)
{
    if (fd >= 0)
        close(fd);
}
