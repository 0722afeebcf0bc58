/* Runs programs for bench/startup-cost.sh and tests/startup.bats through
 * posix_spawn, with no shell between runs and no copy of this process that
 * could fault before exec:
 *   spawn faults RUNS PROGRAM    the least minor page faults of RUNS runs
 *   spawn pair ROUNDS RUNS A B   per round, A's time over B's, runs alternating
 * Children get this process's environment and write to /dev/null. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static void fail(const char* what)
{
    perror(what);
    exit(1);
}

static void checkExit(int status, const char* program)
{
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "spawn: %s did not exit with status 0\n", program);
        exit(1);
    }
}

/* One run; returns its minor page faults, from its own rusage. */
static long runOnce(const char* program, posix_spawn_file_actions_t* actions)
{
    char* argv[] = {(char*)program, NULL};
    pid_t pid;
    int status;
    struct rusage usage;
    int error = posix_spawn(&pid, program, actions, NULL, argv, environ);
    if (error != 0) {
        fprintf(stderr, "spawn: %s: %s\n", program, strerror(error));
        exit(1);
    }
    if (wait4(pid, &status, 0, &usage) != pid)
        fail("spawn: wait4");
    checkExit(status, program);
    return usage.ru_minflt;
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

int main(int argc, char** argv)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0 ||
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) != 0)
        fail("spawn: file actions");
    if (argc == 4 && strcmp(argv[1], "faults") == 0) {
        long least = -1;
        for (long i = 0; i < atol(argv[2]); i++) {
            long faults = runOnce(argv[3], &actions);
            least = least < 0 || faults < least ? faults : least;
        }
        printf("%ld\n", least);
    } else if (argc == 6 && strcmp(argv[1], "pair") == 0) {
        for (long round = 0; round < atol(argv[2]); round++) {
            double a = 0, b = 0;
            for (long i = 0; i < atol(argv[3]); i++) {
                double start = now();
                runOnce(argv[4], &actions);
                double middle = now();
                runOnce(argv[5], &actions);
                a += middle - start;
                b += now() - middle;
            }
            printf("%.4f\n", a / b);
        }
    } else {
        fprintf(stderr, "usage: spawn faults RUNS PROGRAM | spawn pair ROUNDS RUNS A B\n");
        return 2;
    }
    return 0;
}
