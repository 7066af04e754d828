/*
 * Copies the carried part of a digitizer's settings, works out its grab timeout and counts its
 * pending grabs. The counter functions reach the plain useCounter field through std::atomic_ref,
 * so the block needs no atomic member, but a direct access while threads run would be a data race.
 */
#include "driver/kernel/chwspecdigproperties.h"

#include <atomic>

void CHwSpecDigProperties::CopyCarriedFields(const CHwSpecDigProperties& source) {
    // Assigns the whole common block at once. useCounter lies outside it and keeps this object's
    // value.
    static_cast<CDigProperties&>(*this) = source;

    grabStartHook = source.grabStartHook;
    grabEndHook = source.grabEndHook;
    frameEndHook = source.frameEndHook;
    frameStartHook = source.frameStartHook;
    oddFieldEndHook = source.oddFieldEndHook;
    evenFieldEndHook = source.evenFieldEndHook;
    cameraPresentHook = source.cameraPresentHook;
    control4331Disabled = source.control4331Disabled;
    grabEndSuppressed = source.grabEndSuppressed;

    surfaces = source.surfaces;
    word1440 = source.word1440;
    continuousGrab = source.continuousGrab;
    word1456 = source.word1456;
    bitsPerPixel = source.bitsPerPixel;
    pixelLayout = source.pixelLayout;
    pixelCode = source.pixelCode;
    adapterIndex = source.adapterIndex;
    frameRate = source.frameRate;
    colorSpaceRegisters = source.colorSpaceRegisters;
    colorConversionEnabled = source.colorConversionEnabled;
}

std::int64_t CHwSpecDigProperties::EffectiveGrabTimeout() const {
    if (grabTimeoutMs != V_DEFAULT)
        return grabTimeoutMs;
    // After a DCF load this gives 5000 ms, or V_INFINITE with the trigger enabled.
    return triggerState == V_ENABLE ? V_INFINITE : automaticTimeoutMs;
}

std::int64_t CHwSpecDigProperties::UseCount() const {
    // An atomic reference cannot be made to a constant, although loading changes nothing.
    return std::atomic_ref(const_cast<std::int64_t&>(useCounter)).load();
}

void CHwSpecDigProperties::IncrementCounter() {
    ++std::atomic_ref(useCounter);
}

void CHwSpecDigProperties::DecrementCounter() {
    const std::atomic_ref counter(useCounter);
    std::int64_t count = counter.load();
    // A failed exchange reloads count, so the zero test runs again on the fresh value: two threads
    // that both read 1 leave 0, not -1.
    while (count > 0 && !counter.compare_exchange_weak(count, count - 1)) {
    }
}

void CHwSpecDigProperties::ResetCounter() {
    std::atomic_ref(useCounter).store(0);
}
