#pragma once

// For every length from 1 to greatest whose raw bucket file "%d.rwl" exists:
// sorts it in byte order with "sort <%d.rwl >%d.swl", merges the sorted file
// into the pattern list file "%d.wl" (each pattern once, then its distinct
// words, one per line) and deletes the raw and sorted files. Prints a dot
// after the sort and one after a completed merge. A length that fails is
// reported on standard output and keeps its raw bucket file, and the sorted
// file too once it was merged from, so that no word is lost.
void mergeBuckets(int greatest);
