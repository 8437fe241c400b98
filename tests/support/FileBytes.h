#pragma once

#include <string>

// A file's whole content; empty when it cannot be read.
std::string readBytes(const std::string& path);
// Replaces the file's content with `bytes`, creating it when absent.
void writeBytes(const std::string& path, const std::string& bytes);
