#pragma once

// Takes an exclusive lock on the current directory for the rest of the run,
// so that two batch runs in one directory never touch each other's bucket
// files: a second run waits, saying so once on standard output. The lock is
// flock(2) on the directory itself, which creates no file and which the
// kernel drops when the process and the sort it runs have ended, however
// they end. Where no lock can be had (a file system without locks), says so
// once and lets the run go on unlocked.
void lockDirectory();
