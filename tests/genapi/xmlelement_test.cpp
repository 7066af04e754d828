#include "genapi/formats/xmlelement.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <string>

namespace {

std::size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    EXPECT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters));
    return counters.PagefileUsage;
}

TEST(XmlElement, AParsedDocumentLeavesNoCopyBehind) {
    constexpr std::size_t kDocumentBytes = 4 << 20;
    constexpr int kDocuments = 16;
    const std::string document = "<a>" + std::string(kDocumentBytes, 'x') + "</a>";
    ASSERT_EQ(GenApi::ParseXml(document).text.size(), kDocumentBytes);
    const std::size_t before = PrivateBytes();
    for (int i = 0; i < kDocuments; ++i)
        GenApi::ParseXml(document);
    // Each document that stayed alive would hold its own copy; a quarter of the documents leaves room for the heap.
    EXPECT_LT(PrivateBytes(), before + kDocuments * kDocumentBytes / 4);
}

} // namespace
