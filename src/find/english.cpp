// Places data/english.freq, the built-in frequency table, in the program as
// it is, between the symbols orvaneEnglish and orvaneEnglishEnd.
__asm__(".pushsection .rodata\n"
        ".global orvaneEnglish\n"
        ".global orvaneEnglishEnd\n"
        "orvaneEnglish:\n"
        ".incbin \"" ORVANE_ENGLISH_PATH "\"\n"
        "orvaneEnglishEnd:\n"
        ".popsection\n");
