/* Dumps the n-grams of a CMU Sphinx binary language model as text, by
 * asking the model, since the library exports no way to list them.
 *
 *   cmu_lm_dump MODEL unigrams
 *   cmu_lm_dump MODEL bigrams FIRST END          histories FIRST <= w1 < END
 *   cmu_lm_dump MODEL trigrams BIGRAMS FIRST END  from the dumped bigrams
 *
 * Lines: "w word logprob backoff", "w1 w2 logprob backoff" and
 * "w1 w2 w3 logprob", word ids as the model numbers them, log
 * probabilities as natural logarithms. A backoff weight is what a
 * backed-off answer adds to the shorter history's answer. */
#include <sphinxbase/logmath.h>
#include <sphinxbase/ngram_model.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static logmath_t *lmath;

static double ln(int32 logb) { return logmath_log_to_ln(lmath, logb); }

static int32 ask(ngram_model_t *lm, int32 w, int32 *history, int32 n, int32 *used)
{
    return ngram_ng_prob(lm, w, history, n, used);
}

/* The backoff of a history: the answer for a word the history has no
 * n-gram of, against the shorter history's answer. */
static double backoff(ngram_model_t *lm, int32 *history, int32 n, int32 size)
{
    int32 used = 0;
    for (int32 x = 0; x < size; ++x) {
        int32 p = ask(lm, x, history, n, &used);
        if (used <= n) {
            int32 shorter = 0;
            int32 q = ask(lm, x, history, n - 1, &shorter);
            if (shorter == used) {
                return ln(p) - ln(q);
            }
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: cmu_lm_dump MODEL unigrams|bigrams|trigrams ...\n");
        return 2;
    }
    lmath = logmath_init(1.0001, 0, 0);
    ngram_model_t *lm = ngram_model_read(NULL, argv[1], NGRAM_AUTO, lmath);
    if (lm == NULL) {
        fprintf(stderr, "cmu_lm_dump: cannot read %s\n", argv[1]);
        return 2;
    }
    const uint32 *counts = ngram_model_get_counts(lm);
    int32 size = (int32)counts[0];
    fprintf(stderr, "cmu_lm_dump: %d words; header counts %u %u %u\n", size, counts[0], counts[1], counts[2]);
    int32 used = 0;
    if (strcmp(argv[2], "unigrams") == 0) {
        for (int32 w = 0; w < size; ++w) {
            int32 history[1] = { w };
            printf("%d %s %.6f %.6f\n", w, ngram_word(lm, w), ln(ask(lm, w, NULL, 0, &used)),
                backoff(lm, history, 1, size));
        }
    } else if (strcmp(argv[2], "bigrams") == 0 && argc == 5) {
        int32 first = atoi(argv[3]);
        int32 end = atoi(argv[4]);
        for (int32 a = first; a < end && a < size; ++a) {
            for (int32 b = 0; b < size; ++b) {
                int32 p = ask(lm, b, &a, 1, &used);
                if (used == 2) {
                    int32 history[2] = { b, a };
                    printf("%d %d %.6f %.6f\n", a, b, ln(p), backoff(lm, history, 2, size));
                }
            }
        }
    } else if (strcmp(argv[2], "trigrams") == 0 && argc == 6) {
        /* the successors of each word, from the bigrams */
        FILE *in = fopen(argv[3], "r");
        if (in == NULL) {
            perror(argv[3]);
            return 2;
        }
        int32 *starts = calloc((size_t)size + 1, sizeof(int32));
        int32 *nexts = malloc(sizeof(int32) * (counts[1] + 16));
        int32 *firsts = malloc(sizeof(int32) * (counts[1] + 16));
        int32 a, b, n = 0;
        double p, bo;
        while (fscanf(in, "%d %d %lf %lf", &a, &b, &p, &bo) == 4) {
            firsts[n] = a;
            nexts[n++] = b;
            starts[a + 1] = n;
        }
        fclose(in);
        for (int32 w = 1; w <= size; ++w) {
            if (starts[w] < starts[w - 1]) {
                starts[w] = starts[w - 1];
            }
        }
        int32 first = atoi(argv[4]);
        int32 end = atoi(argv[5]);
        for (int32 i = 0; i < n; ++i) {
            a = firsts[i];
            b = nexts[i];
            if (a < first || a >= end) {
                continue;
            }
            int32 history[2] = { b, a };
            for (int32 j = starts[b]; j < starts[b + 1]; ++j) {
                int32 c = nexts[j];
                int32 q = ask(lm, c, history, 2, &used);
                if (used == 3) {
                    printf("%d %d %d %.6f\n", a, b, c, ln(q));
                }
            }
        }
    }
    ngram_model_free(lm);
    return 0;
}
