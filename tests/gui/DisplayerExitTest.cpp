// The displayer and the plug-ins at exit(): a program may be ended by exit() from anywhere (Xlib
// does so when the display goes away) while the plug-ins' objects are hooked into the statics
// of the program: the service locator, the displayer's input subscription, a state's vertex
// buffer. The plug-ins' statics go first then; the program must still end with the status it
// gave, writing nothing on stderr (no crash, no sanitizer report).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct tHelperRun {
    int exitCode = -1;  // -1 when a signal ended it
    std::string errors;
};

tHelperRun RunExitWhileHooked(int status, std::string renderer)
{
    std::string program = std::string(QV_TEST_DIR) + "/qvexitwhilehooked";
    std::string errorsPath = ::testing::TempDir() + "qvexitwhilehooked-" + std::to_string(getpid()) + ".txt";
    std::string argument = std::to_string(status);
    tHelperRun run;
    pid_t child = fork();
    if (child == 0) {
        int errors = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errors >= 0)
            dup2(errors, 2);
        char* argv[] = {program.data(), argument.data(), renderer.data(), nullptr};
        execv(program.c_str(), argv);
        _exit(127);
    }
    int waited = 0;
    while (child > 0 && waitpid(child, &waited, 0) < 0 && errno == EINTR) {
    }
    if (child > 0 && WIFEXITED(waited))
        run.exitCode = WEXITSTATUS(waited);
    std::ifstream in(errorsPath, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::remove(errorsPath.c_str());
    return run;
}

}  // namespace

TEST(DisplayerAtExit, AnExitWhilePluginsAreHookedEndsWithItsStatusAndSaysNothing)
{
    for (int status : {0, 1, 3}) {
        tHelperRun run = RunExitWhileHooked(status, "fake_renderer");
        EXPECT_EQ(status, run.exitCode) << "exit(" << status << "): " << run.errors;
        EXPECT_EQ("", run.errors) << "exit(" << status << ")";
    }
}

// The plug-ins are let go before any static goes, also those a plug-in made after it became a
// service (here the renderer's list of vertex buffers, made with the state's buffer, which the
// state's exit takes out of it again).
TEST(DisplayerAtExit, PluginsAreLetGoBeforeTheStaticsTheyMadeAfterTheirStart)
{
    tHelperRun run = RunExitWhileHooked(0, "fake_renderer_late_static");
    EXPECT_EQ(0, run.exitCode) << run.errors;
    EXPECT_EQ("", run.errors);
}
