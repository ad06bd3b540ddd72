/*
 * Exercises WriteFileReplacing on real files inside a TempFolder and checks the returned status,
 * the bytes on disk and, in most tests, the number of directory entries, since a left-over
 * temporary file would raise that count. Failures are provoked through the operating system: a
 * forked child runs without write access to the folder, and a lowered file-size limit cuts a write
 * short.
 */
#include "documents/SafeFileWriter.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "TempFolder.h"

namespace {
// Runs fn in a child process that cannot write the folder: as root by becoming "nobody"
// (root ignores folder permissions), otherwise through the folder's mode alone.
template <typename Fn> int RunWithoutWriteAccess(const std::string& folder, Fn fn)
{
    chmod(folder.c_str(), 0555);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // The group has to go first: once setuid has given up root, setgid would be refused. Exit
        // code 3 keeps a failed switch apart from the 0 or 1 that fn returns.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        // _exit skips static destructors and exit handlers, and the child never unwinds into the
        // test body, so it cannot delete the parent's TempFolder.
        _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    chmod(folder.c_str(), 0700);
    // A child killed by a signal has no exit code and gives -1, which no caller can take for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(SafeFileWriter, ReplacesContentsAndKeepsPermissions)
{
    TempFolder dir;
    const auto path = dir.File("prefs.txt");
    TempFolder::Write(path, "old contents that are longer than the new ones");
    chmod(path.c_str(), 0640);

    ASSERT_EQ(qx::WriteFileReplacing(path, XString("new")), X_OK);

    EXPECT_EQ(TempFolder::Read(path), "new");
    struct stat st
    {
    };
    stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.Count(), 1u) << "no temporary file is left behind";
}

TEST(SafeFileWriter, SavingThroughALinkUpdatesTheLinkedFile)
{
    TempFolder dir;
    const auto real = dir.File("real.qx1");
    const auto link = dir.File("link.qx1");
    TempFolder::Write(real, "old");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);

    ASSERT_EQ(qx::WriteFileReplacing(link, XString("new")), X_OK);

    struct stat st
    {
    };
    // lstat describes the link itself; stat would follow it and hide a link that had been replaced
    // by a plain file.
    lstat(link.c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(TempFolder::Read(real), "new");
}

TEST(SafeFileWriter, FailuresLeaveNothingBehind)
{
    TempFolder dir;
    EXPECT_EQ(qx::WriteFileReplacing("", XString("x")), X_FAILURE);
    EXPECT_EQ(qx::WriteFileReplacing(dir.File("missing/folder/file.txt"), XString("x")), X_FAILURE);
    EXPECT_EQ(qx::WriteFileReplacing(dir.Path() + "/", XString("x")), X_FAILURE);
    EXPECT_EQ(dir.Count(), 0u);
}

TEST(SafeFileWriter, ReadOnlyFolderKeepsThePreviousFileAndReportsFailure)
{
    TempFolder dir;
    const auto path = dir.File("preset.qx1");
    TempFolder::Write(path, "previous");
    chmod(dir.Path().c_str(), 0755);

    const int code = RunWithoutWriteAccess(
        dir.Path(), [&] { return qx::WriteFileReplacing(path, XString("replacement")) == X_FAILURE ? 0 : 1; });

    EXPECT_EQ(code, 0);
    EXPECT_EQ(TempFolder::Read(path), "previous");
    EXPECT_EQ(dir.Count(), 1u);
}

// A file-size limit makes the write fail part-way exactly as a full disk does.
TEST(SafeFileWriter, FullDiskKeepsThePreviousFileAndReportsFailure)
{
    TempFolder dir;
    const auto path = dir.File("preset.qx1");
    TempFolder::Write(path, "previous");

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process; when it is ignored, the write fails with an
    // error instead.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowering only the soft limit lets the process raise it again without privileges.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);

    const XString big(100000, 'x');
    const XStatus result = qx::WriteFileReplacing(path, big);

    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, X_FAILURE);
    EXPECT_EQ(TempFolder::Read(path), "previous");
    EXPECT_EQ(dir.Count(), 1u);
}
