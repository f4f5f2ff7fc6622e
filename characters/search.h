#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Index of the first entry equal to text when only the letters a to z differ in case, or -1.
int FindCharacterEntry(const std::vector<std::string>& entries, const std::string& text);

// Milliseconds between two readings of the system tick count, right across its wrap at 2^32.
uint32_t ElapsedTicks(uint32_t start, uint32_t now);
