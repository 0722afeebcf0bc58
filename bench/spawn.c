/* Runs programs for bench/startup-cost.sh without a shell between runs: their
 * page faults and peak resident set, or paired wall clock of two programs.
 *   spawn measure RUNS PROGRAM       least minor faults, least peak RSS in KiB
 *   spawn pair ROUNDS RUNS A B       per round: A's time over B's, runs alternating
 *   spawn steps PROGRAM              each instruction's offset from the entry point
 * Children get this process's environment and write to /dev/null. */
#define _GNU_SOURCE
#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#if defined(__x86_64__)
#define PROGRAM_COUNTER(registers) (registers).rip
#elif defined(__aarch64__)
#define PROGRAM_COUNTER(registers) (registers).pc
#endif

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

/* One run through posix_spawn; returns its minor faults. */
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

/* Starts the program traced, and returns once it is stopped after exec: for
 * a program without an interpreter, at its entry point. */
static pid_t startTraced(const char* program)
{
    int status;
    pid_t pid = fork();
    if (pid < 0)
        fail("spawn: fork");
    if (pid == 0) {
        char* argv[] = {(char*)program, NULL};
        if (!freopen("/dev/null", "w", stdout) || ptrace(PTRACE_TRACEME, 0, NULL, NULL) != 0)
            _exit(127);
        execve(program, argv, environ);
        _exit(127);
    }
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        fail("spawn: exec stop");
    return pid;
}

/* Peak resident set of the program's own image: read at its exit under
 * ptrace, since ru_maxrss would also hold this process's set from before exec. */
static long peakResident(const char* program)
{
    char path[64], line[256];
    long peak = -1;
    int status;
    pid_t pid = startTraced(program);
    if (ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)PTRACE_O_TRACEEXIT) != 0 ||
        ptrace(PTRACE_CONT, pid, NULL, NULL) != 0)
        fail("spawn: ptrace");
    while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
            FILE* file = fopen(path, "r");
            while (file && fgets(line, sizeof line, file))
                sscanf(line, "VmHWM: %ld", &peak);
            if (file)
                fclose(file);
        }
        int signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
        ptrace(PTRACE_CONT, pid, NULL, (void*)(long)signal);
    }
    checkExit(status, program);
    return peak;
}

/* Single-steps one run natively: unlike a run under valgrind, it takes the
 * routines that glibc picks for this processor. */
static void steps(const char* program)
{
#ifndef PROGRAM_COUNTER
    fprintf(stderr, "spawn: %s: no single-step for this processor\n", program);
    exit(1);
#else
    int status;
    pid_t pid = startTraced(program);
    struct user_regs_struct registers;
    struct iovec io = {&registers, sizeof registers};
    unsigned long long entry = 0;
    for (int first = 1;; first = 0) {
        if (ptrace(PTRACE_GETREGSET, pid, (void*)NT_PRSTATUS, &io) != 0)
            fail("spawn: ptrace");
        if (first)
            entry = PROGRAM_COUNTER(registers);
        printf("%llx\n", (unsigned long long)PROGRAM_COUNTER(registers) - entry);
        if (ptrace(PTRACE_SINGLESTEP, pid, NULL, NULL) != 0 || waitpid(pid, &status, 0) != pid)
            fail("spawn: ptrace");
        if (!WIFSTOPPED(status))
            break;
    }
    checkExit(status, program);
#endif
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
    if (argc == 4 && strcmp(argv[1], "measure") == 0) {
        long runs = atol(argv[2]), faults = -1, peak = -1;
        for (long i = 0; i < runs; i++) {
            long f = runOnce(argv[3], &actions), p = peakResident(argv[3]);
            if (faults < 0 || f < faults)
                faults = f;
            if (peak < 0 || p < peak)
                peak = p;
        }
        printf("%ld %ld\n", faults, peak);
    } else if (argc == 3 && strcmp(argv[1], "steps") == 0) {
        steps(argv[2]);
    } else if (argc == 6 && strcmp(argv[1], "pair") == 0) {
        long rounds = atol(argv[2]), runs = atol(argv[3]);
        for (long r = 0; r < rounds; r++) {
            double a = 0, b = 0;
            for (long i = 0; i < runs; i++) {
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
        fprintf(stderr, "usage: spawn measure RUNS PROGRAM | spawn pair ROUNDS RUNS A B | spawn "
                        "steps PROGRAM\n");
        return 2;
    }
    return 0;
}
