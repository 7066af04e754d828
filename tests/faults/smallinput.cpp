/*
 * Builds the DCF text of a small progressive DVI input in memory and writes it into the caller's
 * folder.
 */
#include "tests/faults/smallinput.h"

#include "driver/kernel/dcfregisterimage.h"

#include <sstream>

namespace test {

std::wstring WriteSmallInputDcf(const TempFolder& folder) {
    constexpr int kFrameRate = 60;
    constexpr int kDecoderModeProgressiveDvi = 5;
    std::ostringstream text;
    // `std::hex` stays in force for each number streamed after it, so 160 is written as a0 and 120
    // as 78.
    text << "DIRURERA\n[REG_DIGIT]\n"
         << std::hex << "INFO_XSIZE " << kSmallWidth << "\nINFO_YSIZE " << kSmallHeight
         << "\nINFO_DEPTH 8\nINFO_BAND 3\nINFO_PIXCLK " << kSmallWidth * kSmallHeight * kFrameRate
         << "\nINFO_SIGNAL_TYPE " << kSignalTypeDvi << "\nADV7441_PRIMARY_MODE " << kDecoderModeProgressiveDvi
         << "\n[EOF]\n";
    return folder.Write("small.dcf", text.str()).wstring();
}

} // namespace test
