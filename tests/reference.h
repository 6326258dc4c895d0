#pragma once

// Plain models of the word functions, for tests and fuzz targets to agree with.

#include <map>
#include <set>
#include <string>

// The letters of text up to its first zero byte, upper-cased.
std::string referenceWord(const std::string& text);

// The pattern of a word over A to Z: its length, a hyphen, and per letter the
// symbol of its rank among the distinct letters, 1-9 then A-Q.
std::string referencePattern(const std::string& word);

// Words by their pattern.
using PatternGroups = std::map<std::string, std::set<std::string>>;

// The pattern list file of the groups, as orvane writes it: each pattern,
// then its words, in byte order.
std::string referenceList(const PatternGroups& groups);
