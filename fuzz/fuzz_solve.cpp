// orvane-find's solve, as the command and the page run it, on any text,
// known letters and options: it ends within its node budget, with the
// status of a match, no match or an error, and never crashes. Input: a
// byte of options (--strict, --no-self, --undivided, --prove, -v, --keyed
// but with --undivided, whose keyed alphabets take a second, and --crib of
// the text's first word; the top bit: Spanish, with Ñ), a byte of the
// limit, then the known letters (as
// -k takes them: word clues too), a line feed and the text. Its messages go to standard error, which fuzz/run.sh
// closes; the solutions to /dev/null.

#include "fuzz_fail.h"
#include "key.h"
#include "run.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// a search bounded alike on any machine; the climb of --undivided is
// bounded by its time only
constexpr long NODES = 20000;
constexpr double SECONDS = 0.05;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        fuzzFail("cannot send the solutions to /dev/null", "");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    int flags = data[0];
    long limit = 1 + data[1] % 40;
    std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    size_t feed = rest.find('\n');
    std::string known = feed == std::string::npos ? "" : rest.substr(0, feed);
    std::string text = feed == std::string::npos ? rest : rest.substr(feed + 1);
    RunOptions options = { ORVANE_LISTS_DIR, {}, limit, nullptr, nullptr, SECONDS, flags & 1, flags >> 1 & 1,
        flags >> 4 & 1, nullptr, flags >> 2 & 1, flags >> 3 & 1, NODES, KEYED_NONE, nullptr, 0 };
    if ((flags >> 5 & 1) != 0 && !options.undivided) {
        options.keyed = KEYED_ANY;
    }
    std::string crib = text.substr(0, text.find(' '));
    const char* cribs[] = { crib.c_str() };
    if ((flags >> 6 & 1) != 0 && crib.find('\0') == std::string::npos) {
        options.cribs = cribs;
        options.cribCount = 1;
    }
    if ((flags >> 7 & 1) != 0) {
        options.language = langNamed("es");
    }
    langAlphabet = options.language->letters;
    keyClear(&options.known);
    // a known letter that -k refuses never reaches the solve
    if (known.find('\0') != std::string::npos
        || (!known.empty() && !keyParse(&options.known, known.c_str(), options.language))) {
        return 0;
    }
    // the models and counts of each language read and made once, as
    // --lines does
    static RunData english;
    static RunData spanish;
    SolveResult result = {};
    int status = runSolve(&options, &text, 1, &result, options.language == langEnglish() ? &english : &spanish);
    if (status != FIND_MATCH && status != FIND_NO_MATCH && status != FIND_ERROR) {
        fuzzFail("a status that is none of 0, 1 and 2", std::to_string(status));
    }
    if (status == FIND_MATCH && result.printed == 0 && !(flags >> 2 & 1)) {
        fuzzFail("a match without a solution printed", text);
    }
    return 0;
}
