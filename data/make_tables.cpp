// make_tables LANG MODEL COUNTS OUT [COLUMNS]: the tables of a language's
// built-in data (tables.h), made once at build time instead of at every
// start: of the model of words in context at MODEL (data/LANG.lm) and the
// word counts at COUNTS (data/LANG.freq), written to OUT whole or not at
// all.
//
// COLUMNS, where given, is told where the model's and the tables' arrays
// of numbers lie, for the page's packing (web/assemble.js): a line
// "FILE OFFSET COUNT WIDTH GAPS" each, FILE model or tables, COUNT numbers
// of WIDTH bytes from OFFSET, GAPS 1 where they mostly rise, so that the
// gaps between them pack better than they do.
//
// Built of the solver's own sources, so that the tables are what a run
// would make of the same data; it carries no data of its own (below).

#include "builtin.h"
#include "frequencies.h"
#include "language.h"
#include "model.h"
#include "tables.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The tool is what makes the built-in data: it has none.
const void* englishModel(size_t* size)
{
    *size = 0;
    return nullptr;
}

const void* languageModel(const char*, size_t* size)
{
    *size = 0;
    return nullptr;
}

const void* languageTables(const char*, size_t* size)
{
    *size = 0;
    return nullptr;
}

namespace {

// The bytes of the file at path, in blocks of 8 bytes (the model's arrays
// need them aligned), or 0 after saying why they cannot be read.
int readFile(const char* path, std::vector<uint64_t>* blocks, size_t* size)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_tables: cannot open %s: %s\n", path, std::strerror(errno));
        return 0;
    }
    std::string bytes;
    char block[1 << 16];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        bytes.append(block, got);
    }
    int failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        std::fprintf(stderr, "make_tables: cannot read %s\n", path);
        return 0;
    }
    blocks->assign((bytes.size() + 7) / 8, 0);
    std::memcpy(blocks->data(), bytes.data(), bytes.size());
    *size = bytes.size();
    return 1;
}

// Writes the bytes to path by way of a temporary file, so that a build
// stopped halfway leaves no tables cut short.
int writeFile(const char* path, const std::string& bytes)
{
    std::string temporary = std::string(path) + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "make_tables: cannot create %s: %s\n", temporary.c_str(), std::strerror(errno));
        return 0;
    }
    int ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path) != 0) {
        std::fprintf(stderr, "make_tables: cannot write %s: %s\n", path, std::strerror(errno));
        std::remove(temporary.c_str());
        return 0;
    }
    return 1;
}

// A column of numbers: count of width bytes at at.
struct Column {
    const void* at;
    size_t count;
    int width;
    int gaps;
};

// The lines of a file's columns, their offsets from base, the file's start.
void describe(std::string* text, const char* file, const void* base, const std::vector<Column>& columns)
{
    for (const Column& c : columns) {
        char line[128];
        std::snprintf(line, sizeof line, "%s %zu %zu %d %d\n", file,
            static_cast<size_t>(static_cast<const char*>(c.at) - static_cast<const char*>(base)), c.count, c.width,
            c.gaps);
        *text += line;
    }
}

// Where the model's arrays and the tables' lie (model.h, tables.h).
int columnsOf(const char* path, const LanguageModel* model, const void* modelData, const std::string& tables)
{
    BuiltTables viewed;
    if (!tablesView(&viewed, "just made", tables.data(), tables.size())) {
        return 0;
    }
    std::vector<Column> ofModel = {
        { model->wordOffsets, model->words + size_t { 1 }, 4, 1 },
        { model->unigramCosts, model->words, 2, 0 },
        { model->unigramBackoffs, model->words, 2, 0 },
        { model->bigramStart, model->words + size_t { 1 }, 4, 1 },
        { model->bigramEntries, model->bigrams, 4, 1 },
        { model->trigramEntries, model->trigrams, 6, 1 },
    };
    std::vector<Column> ofTables = { { viewed.prefixStart, FREQ_PREFIX_KEYS + 1, 4, 1 } };
    size_t contexts = 1;
    for (int k = 0; k < LETTER_ORDER; ++k) {
        ofTables.push_back({ viewed.rowOf[k], contexts, 4, 0 });
        contexts *= LETTER_SYMBOLS;
    }
    size_t runningSize = 1;
    for (int i = 0; i < 4; ++i) {
        runningSize *= static_cast<size_t>(viewed.runningLetters);
    }
    // the rows run up to the running text's costs, which follow them
    ofTables.push_back({ viewed.rows, static_cast<size_t>(viewed.running - viewed.rows), 2, 0 });
    ofTables.push_back({ viewed.running, runningSize, 2, 0 });
    std::string text;
    describe(&text, "model", modelData, ofModel);
    describe(&text, "tables", tables.data(), ofTables);
    return writeFile(path, text);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: make_tables LANG MODEL COUNTS OUT [COLUMNS]\n");
        return 2;
    }
    const Language* lang = langNamed(argv[1]);
    if (lang == nullptr) {
        std::fprintf(stderr, "make_tables: no language %s (%s)\n", argv[1], langCodes().c_str());
        return 2;
    }
    langAlphabet = lang->letters;
    std::vector<uint64_t> modelData;
    std::vector<uint64_t> countsData;
    size_t modelSize = 0;
    size_t countsSize = 0;
    LanguageModel model;
    FrequencyTable table;
    std::string tables;
    if (!readFile(argv[2], &modelData, &modelSize) || !readFile(argv[3], &countsData, &countsSize)
        || !lmLoadData(&model, argv[2], modelData.data(), modelSize)
        || !freqLoadText(&table, argv[3], reinterpret_cast<const char*>(countsData.data()), countsSize, lang)
        || !tablesMake(&tables, &model, &table) || !writeFile(argv[4], tables)
        || (argc == 6 && !columnsOf(argv[5], &model, modelData.data(), tables))) {
        return 1;
    }
    return 0;
}
