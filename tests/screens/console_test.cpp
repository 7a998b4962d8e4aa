// The console the sound question reads: one key answers without Enter, the end of input answers
// nothing, and the terminal gets its line editing and echo back, also when a signal ends the wait.
// SPDX-License-Identifier: MIT
#include "headless.h"
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo terminal: the test types on the master side, the program under test reads the
// slave side as its standard input.
struct Pty {
    int master = -1, slave = -1;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty()
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
    bool cooked(void) const
    {
        struct termios t;
        return tcgetattr(slave, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
    }
    // waits until the reader has taken the terminal out of line mode
    bool wait_raw(void) const
    {
        for (int i = 0; i < 500; i++) {
            if (!cooked())
                return true;
            usleep(10000);
        }
        return false;
    }
};

// Runs console_keys in a child whose standard input is `input`; what it returned comes back
// through a pipe as "count:bytes".
pid_t start_reader(int input, int &result)
{
    int p[2];
    if (pipe(p) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit none = { 0, 0 };
        setrlimit(RLIMIT_CORE, &none);   // SIGQUIT would leave a core file behind
        close(p[0]);
        dup2(input, STDIN_FILENO);
        char buf[64];
        int n = console_keys(buf, sizeof buf);
        std::string out = std::to_string(n) + ":" + std::string(buf, n > 0 ? (size_t)n : 0);
        if (write(p[1], out.data(), out.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(p[1]);
    result = p[0];
    return pid;
}

std::string read_all(int fd)
{
    std::string s;
    char c[64];
    long n;
    while ((n = read(fd, c, sizeof c)) > 0)
        s.append(c, (size_t)n);
    close(fd);
    return s;
}

TEST(Console, OneKeyAnswersWithoutEnterAndTheTerminalComesBack)
{
    Pty pty;
    ASSERT_GE(pty.slave, 0);
    ASSERT_TRUE(pty.cooked());
    int result;
    pid_t pid = start_reader(pty.slave, result);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(pty.wait_raw());
    ASSERT_EQ(write(pty.master, "7", 1), 1);   // no line feed follows
    EXPECT_EQ(read_all(result), "1:7");
    int status;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(pty.cooked());
}

TEST(Console, EndOfInputAnswersNothing)
{
    int null_in = open("/dev/null", O_RDONLY);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    close(p[1]);   // a pipe whose writer is gone
    for (int input : { null_in, p[0] }) {
        int result;
        pid_t pid = start_reader(input, result);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(read_all(result), "0:");
        waitpid(pid, nullptr, 0);
    }
    close(null_in);
    close(p[0]);
}

TEST(Console, ASignalDuringTheWaitGivesTheTerminalBackFirst)
{
    for (int sig : { SIGINT, SIGQUIT, SIGTERM, SIGHUP }) {
        SCOPED_TRACE(strsignal(sig));
        Pty pty;
        ASSERT_GE(pty.slave, 0);
        int result;
        pid_t pid = start_reader(pty.slave, result);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(pty.wait_raw());
        kill(pid, sig);
        int status;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // the signal still does what it does: here, with no handler of the program's, it ends it
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
        EXPECT_EQ(read_all(result), "");
        EXPECT_TRUE(pty.cooked());
    }
}

} // namespace
