# The start-up benchmark's goals and slacks, in one place: bench/startup-cost.sh
# holds swap-demo to them, tests/startup.bats too, and checks that
# bench/README.md states each as it is here.
# shellcheck disable=SC2034 # the variables are for the scripts that source this file

# Instructions under callgrind: at most this times the least C program's.
callgrindLimit=0.95
# Page faults, the least of faultRuns runs: at most faultGoal, natively and
# on each stand-in processor net of the tunables' own.
faultGoal=36
faultRuns=50
# Reported only: the wall clock, over wallRounds rounds of wallRuns paired
# runs, at most wallGoal times the least C program's.
wallGoal=0.80
wallRounds=7
wallRuns=100
# The least C program's instructions: within this share of those recorded
# for the toolchain, so that the yardstick is the least C program.
yardstickSlack=0.05
