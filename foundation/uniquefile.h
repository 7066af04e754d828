#pragma once

#include <cstdio>
#include <memory>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
/// Owns a stream of the C run time.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;
