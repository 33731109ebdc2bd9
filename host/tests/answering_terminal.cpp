// A stand-in terminal for the tool's tests: runs a command on a new
// pseudo-terminal of 24x80 and copies what it writes to standard output,
// answering the queries a terminal answers as told:
//   answering_terminal ANSWERS COMMAND [ARG]...
// ANSWERS is "none" (a terminal that answers nothing), "attributes" (only
// the device attributes query ESC [ c, as a terminal that does not know
// OSC 11), or an OSC 11 colour such as "rgb:1c1c/1c1c/1c1c" (both).
// Exits with the command's status.
#include <poll.h>
#include <pty.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: answering_terminal ANSWERS COMMAND [ARG]...\n");
        return 2;
    }
    std::string answers = argv[1];
    struct winsize size = {24, 80, 0, 0};
    int terminal;
    pid_t child = forkpty(&terminal, NULL, NULL, &size);
    if (child < 0) {
        perror("forkpty");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the command and its children have gone
        fwrite(buffer, 1, (size_t)n, stdout);
        seen.append(buffer, (size_t)n);
        for (;;) {
            size_t osc = seen.find("\x1b]11;?"), attributes = seen.find("\x1b[c");
            if (osc != std::string::npos && (attributes == std::string::npos || osc < attributes)) {
                if (answers.rfind("rgb:", 0) == 0) {
                    std::string answer = "\x1b]11;" + answers + "\x1b\\";
                    if (write(terminal, answer.data(), answer.size()) < 0)
                        break;
                }
                seen.erase(0, osc + 6);
            } else if (attributes != std::string::npos) {
                if (answers != "none" && write(terminal, "\x1b[?62;22c", 9) < 0)
                    break;
                seen.erase(0, attributes + 3);
            } else
                break;
        }
        if (seen.size() > 16)
            seen.erase(0, seen.size() - 16);
    }
    int status;
    waitpid(child, &status, 0);
    fflush(stdout);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
