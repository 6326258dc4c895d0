// orvane-find's reader of ARPA language models, on any text: it either
// reports the file or gives a model whose words it finds by their spelling
// and whose every cost, in any context, is a cost. Its reports go to
// standard error, which fuzz/run.sh closes (-close_fd_mask=2).

#include "arpa.h"
#include "fuzz_fail.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    LanguageModel model;
    std::string converted;
    if (!arpaParse(&model, &converted, "fuzz", text.data(), text.size())) {
        return 0;
    }
    // a model is read only from a text that ends its sections
    if (text.find("\\end\\") == std::string::npos) {
        fuzzFail("a model without \\end\\", text);
    }
    for (uint32_t w = 0; w < model.words; ++w) {
        const char* spelling = model.text + model.wordOffsets[w];
        size_t length = model.wordOffsets[w + 1] - model.wordOffsets[w];
        if (lmWord(&model, spelling, length) != static_cast<int32_t>(w)) {
            fuzzFail("a word not found by its spelling", std::string(spelling, length));
        }
        int32_t before1 = w > 0 ? static_cast<int32_t>(w - 1) : LM_UNKNOWN;
        int32_t before2 = w > 1 ? static_cast<int32_t>(w - 2) : LM_UNKNOWN;
        if (lmCost(&model, static_cast<int32_t>(w), before1, before2) < 0) {
            fuzzFail("a cost below 0", std::string(spelling, length));
        }
    }
    return 0;
}
