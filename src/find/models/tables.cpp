/*
 * Writes and reads a language's prebuilt tables. tablesMake appends a mark, a header, the counts'
 * line starts, the letter model's row numbers and rows, the running-text costs and the counts'
 * text, each padded to a multiple of 8 bytes. tablesView walks the same parts in the same order
 * with take, checks every bound that a later lookup depends on, and points BuiltTables into the
 * bytes without copying them. tablesBuiltin fetches a language's bytes and checks their alphabet,
 * and tablesCounts, tablesLetters and tablesRunning hand the viewed parts on, so the data must
 * outlive what they fill.
 */
#include "tables.h"

#include "builtin.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// tablesView refuses any data whose first 8 bytes differ from these.
constexpr char MAGIC[8] = { 'O', 'R', 'V', 'T', 'A', 'B', 2, 0 };

// What the header says, after the mark.
struct TablesHeader {
    // Bytes of the counts' text; when not 0, its last byte must be a newline.
    uint32_t countsSize;
    // tablesView requires 2 to LETTER_SYMBOLS, and tablesBuiltin requires the language's letters
    // plus one.
    uint32_t letterSymbols;
    // Rows of LETTER_SYMBOLS costs each; at least 1.
    uint32_t letterRows;
    // L, with L^4 running costs; 1 to MOST_LETTERS.
    uint32_t runningLetters;
    double total;
};

// The contexts of k symbols, k from 0: LETTER_SYMBOLS^k.
size_t contextsOf(int k)
{
    // For example, k = 2 gives LETTER_SYMBOLS squared contexts, and k = 0 gives the single empty
    // context.
    size_t contexts = 1;
    for (int i = 0; i < k; ++i) {
        contexts *= LETTER_SYMBOLS;
    }
    return contexts;
}

size_t runningSize(uint32_t letters)
{
    // Widened before multiplying so that four 32-bit factors cannot overflow; 26 letters give
    // 456,976 costs.
    size_t l = letters;
    return l * l * l * l;
}

void appendPart(std::string* out, const void* data, size_t bytes)
{
    out->append(static_cast<const char*>(data), bytes);
    // Rounds the end up to a multiple of 8 with zero bytes, e.g. 13 bytes become 16. Because out
    // starts empty, every part then begins 8-byte aligned.
    out->resize((out->size() + 7) & ~size_t { 7 }, '\0');
}

// Takes the next part of bytes from the data, or null where it is cut short.
const void* take(const char* data, size_t size, size_t* at, size_t bytes)
{
    // Testing *at > size first keeps size - *at from wrapping around. *at can pass size, because
    // it advances by the padded length: at 96 of 100, taking 4 bytes moves it to 104.
    if (*at > size || size - *at < bytes) {
        return nullptr;
    }
    const void* part = data + *at;
    *at += (bytes + 7) & ~size_t { 7 };
    return part;
}

// Returns 0 so that a caller can return its result directly.
int damaged(const char* name, const char* what)
{
    std::fprintf(stderr, "orvane-find: the tables %s are damaged: %s\n", name, what);
    return 0;
}

} // namespace

int tablesMake(std::string* out, const LanguageModel* model, const FrequencyTable* table)
{
    std::string counts;
    std::vector<uint32_t> prefixStart;
    if (!freqSortedForm(table, &counts, &prefixStart)) {
        std::fprintf(stderr, "orvane-find: a count of the table is not a whole number below 10^15\n");
        return 0;
    }
    LetterModel letters;
    lettersBuild(&letters, model);
    RunningText running;
    runningBuild(&running, model);
    // The row count is the rows' length over LETTER_SYMBOLS. tablesView reads the header back as
    // these raw bytes.
    TablesHeader header = { static_cast<uint32_t>(counts.size()), static_cast<uint32_t>(letters.symbols),
        static_cast<uint32_t>(letters.rows.size() / LETTER_SYMBOLS), static_cast<uint32_t>(running.letters),
        table->total };
    // appendPart only appends, so any earlier contents of out must go first.
    out->clear();
    appendPart(out, MAGIC, sizeof MAGIC);
    appendPart(out, &header, sizeof header);
    // tablesView reads back exactly FREQ_PREFIX_KEYS + 1 of these.
    appendPart(out, prefixStart.data(), prefixStart.size() * sizeof(uint32_t));
    for (int k = 0; k < LETTER_ORDER; ++k) {
        // tablesView expects contextsOf(k) numbers for each k, in this order, so these sizes and
        // this order must match its reads.
        appendPart(out, letters.rowOf[k].data(), letters.rowOf[k].size() * sizeof(int32_t));
    }
    appendPart(out, letters.rows.data(), letters.rows.size() * sizeof(uint16_t));
    appendPart(out, running.costs.data(), running.costs.size() * sizeof(uint16_t));
    appendPart(out, counts.data(), counts.size());
    return 1;
}

int tablesView(BuiltTables* tables, const char* name, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    size_t at = 0;
    const void* mark = take(bytes, size, &at, sizeof MAGIC);
    if (mark == nullptr || std::memcmp(mark, MAGIC, sizeof MAGIC) != 0) {
        return damaged(name, "they do not start as such");
    }
    TablesHeader header;
    // The header is copied out with memcpy rather than read in place.
    const void* counts = take(bytes, size, &at, sizeof header);
    if (counts == nullptr) {
        return damaged(name, "they are cut short");
    }
    std::memcpy(&header, counts, sizeof header);
    // Written as !(total > 0) so that a NaN total is refused too.
    if (header.letterSymbols < 2 || header.letterSymbols > LETTER_SYMBOLS || header.runningLetters == 0
        || header.runningLetters > MOST_LETTERS || header.letterRows == 0 || !(header.total > 0)) {
        return damaged(name, "their header is out of bounds");
    }
    tables->prefixStart = static_cast<const uint32_t*>(take(bytes, size, &at, (FREQ_PREFIX_KEYS + 1) * 4));
    // whole gathers the failures of the takes below, and one test after them reports any of them.
    int whole = tables->prefixStart != nullptr;
    for (int k = 0; k < LETTER_ORDER; ++k) {
        tables->rowOf[k] = static_cast<const int32_t*>(take(bytes, size, &at, contextsOf(k) * 4));
        whole = whole && tables->rowOf[k] != nullptr;
    }
    tables->rows
        = static_cast<const uint16_t*>(take(bytes, size, &at, size_t { header.letterRows } * LETTER_SYMBOLS * 2));
    tables->running = static_cast<const uint16_t*>(take(bytes, size, &at, runningSize(header.runningLetters) * 2));
    tables->counts = static_cast<const char*>(take(bytes, size, &at, header.countsSize));
    if (!whole || tables->rows == nullptr || tables->running == nullptr || tables->counts == nullptr) {
        return damaged(name, "they are cut short");
    }
    // every row number and line start within what it numbers, so that no
    // lookup reads past the tables
    for (int k = 0; k < LETTER_ORDER; ++k) {
        for (size_t c = 0; c < contextsOf(k); ++c) {
            int32_t row = tables->rowOf[k][c];
            // LETTER_NO_ROW marks a context without a row; every other number must index one of
            // the letterRows rows.
            if (row != LETTER_NO_ROW && (row < 0 || static_cast<uint32_t>(row) >= header.letterRows)) {
                return damaged(name, "a row number is out of bounds");
            }
        }
    }
    if (tables->rowOf[0][0] == LETTER_NO_ROW) {
        // The empty context, rowOf[0][0], is what every lookup can fall back to, so it must have a
        // row.
        return damaged(name, "the letter model has no row of its own");
    }
    for (size_t key = 0; key <= FREQ_PREFIX_KEYS; ++key) {
        // Line starts must not decrease and must not pass the counts' end, so that every range
        // between two starts lies inside the text.
        if (tables->prefixStart[key] > header.countsSize
            || (key > 0 && tables->prefixStart[key] < tables->prefixStart[key - 1])) {
            return damaged(name, "a line start is out of bounds");
        }
    }
    // A scan for a line's end then always stops inside the data. Empty counts pass.
    if (header.countsSize > 0 && tables->counts[header.countsSize - 1] != '\n') {
        return damaged(name, "the counts do not end a line");
    }
    // These scalar fields are set only after every check passes. The pointer fields may already be
    // set by a failed view, so a caller must not use tables after a 0.
    tables->countsSize = header.countsSize;
    tables->total = header.total;
    tables->letterSymbols = static_cast<int>(header.letterSymbols);
    tables->runningLetters = static_cast<int>(header.runningLetters);
    return 1;
}

int tablesBuiltin(BuiltTables* tables, const Language* lang)
{
    size_t size = 0;
    const void* data = languageTables(lang->code, &size);
    // Messages read as "the tables of English built in are damaged".
    std::string name = std::string("of ") + lang->name + " built in";
    if (data == nullptr) {
        std::fprintf(stderr, "orvane-find: there are no tables %s\n", name.c_str());
        return 0;
    }
    if (!tablesView(tables, name.c_str(), data, size)) {
        return 0;
    }
    // The letter model's symbols are the boundary plus each letter, hence letters + 1.
    if (tables->runningLetters != lang->letters || tables->letterSymbols != lang->letters + 1) {
        return damaged(name.c_str(), "they are of another alphabet");
    }
    return 1;
}

void tablesCounts(const BuiltTables* tables, FrequencyTable* table, const Language* lang)
{
    freqViewSorted(table, tables->counts, tables->countsSize, tables->prefixStart, tables->total, lang);
}

void tablesLetters(const BuiltTables* tables, LetterModel* letters)
{
    *letters = LetterModel {};
    letters->symbols = tables->letterSymbols;
    letters->rowsAt = tables->rows;
    for (int k = 0; k < LETTER_ORDER; ++k) {
        letters->rowOfAt[k] = tables->rowOf[k];
    }
}

void tablesRunning(const BuiltTables* tables, RunningText* running)
{
    running->letters = tables->runningLetters;
    // Cleared so that runningTable reads the table at at.
    running->costs.clear();
    running->at = tables->running;
}

// Only the counts are used; the letter and running parts are checked but not handed on.
int freqLoadBuiltin(FrequencyTable* table, const Language* lang)
{
    BuiltTables tables;
    if (!tablesBuiltin(&tables, lang)) {
        return 0;
    }
    tablesCounts(&tables, table, lang);
    return 1;
}
