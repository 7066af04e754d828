#pragma once

struct ProductVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    int revision = 0;
};

/// The numbers of a file's "ProductVersion" text in its first language; 0 for those that it lacks.
ProductVersion GetFileProductVersion(const wchar_t* path);
