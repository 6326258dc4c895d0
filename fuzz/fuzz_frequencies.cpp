// orvane-find's reader of word counts, on any content of a frequency file:
// read from memory and from a file, it either reports the file or gives a
// table that agrees with a plain model of the format, and finds each of its
// words by binary search. Its reports go to standard error, which
// fuzz/run.sh closes (-close_fd_mask=2).

#include "frequencies.h"
#include "fuzz_fail.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool isCount(const std::string& field)
{
    size_t digits = 0;
    size_t points = 0;
    for (char c : field) {
        digits += c >= '0' && c <= '9';
        points += c == '.';
    }
    return digits > 0 && points <= 1 && digits + points == field.size();
}

// The counts of the text by word, or false when a line is malformed.
bool model(const std::string& text, std::map<std::string, double>* counts)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() > 4095) {
            return false;
        }
        std::vector<std::string> fields;
        std::string field;
        for (char c : line + " ") {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f') {
                if (!field.empty()) {
                    fields.push_back(field);
                }
                field.clear();
            } else {
                field += c;
            }
        }
        if (fields.empty() || (fields.size() == 1 && isCount(fields[0]))) {
            continue;
        }
        if (fields.size() != 2 || (!isCount(fields[0]) && !isCount(fields[1]))) {
            return false;
        }
        bool countFirst = isCount(fields[0]);
        std::string word;
        // as orvane normalises a line: a zero byte ends the word
        for (char c : fields[countFirst ? 1 : 0]) {
            if (c == '\0') {
                break;
            }
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                word += static_cast<char>(c & ~0x20);
            }
        }
        double count = std::strtod(fields[countFirst ? 0 : 1].c_str(), nullptr);
        if (!word.empty() && count > 0 && std::isfinite(count)) {
            (*counts)[word] += count;
        }
    }
    return true;
}

void check(const FrequencyTable& table, bool loaded, const std::string& text, const char* how)
{
    std::map<std::string, double> counts;
    bool wellFormed = model(text, &counts);
    double total = 0;
    for (const auto& [word, count] : counts) {
        total += count;
    }
    bool usable = wellFormed && !counts.empty() && std::isfinite(total);
    if (loaded != usable) {
        fuzzFail(how, loaded ? "took a malformed file" : "refused a well-formed file");
    }
    if (!loaded) {
        return;
    }
    if (table.entries.size() != counts.size()) {
        fuzzFail(how, "a word lost or made up");
    }
    for (const auto& [word, count] : counts) {
        double found = freqCount(&table, word.data(), word.size());
        if (std::fabs(found - count) > 1e-9 * count) {
            fuzzFail(how, "the count of " + word);
        }
    }
    if (freqCount(&table, "", 0) != 0) {
        fuzzFail(how, "the empty word counted");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    FrequencyTable table;
    check(table, freqLoadText(&table, "fuzz", text.data(), text.size()) != 0, text, "text");
    FILE* file = std::tmpfile();
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
    char name[64];
    std::snprintf(name, sizeof name, "/proc/self/fd/%d", fileno(file));
    check(table, freqLoadFile(&table, name) != 0, text, "file");
    std::fclose(file);
    return 0;
}
