/*
 * Pairs LockFirst with one UnlockFirst on the same record: the const shared pointer cannot be
 * reseated, and keeps the record alive in between.
 */
#include "driver/frameworkuser/genicam/digitizerlock.h"

#include "driver/framework/vddigitizerinfo.h"

DigitizerLock::DigitizerLock(std::shared_ptr<VDDigitizerInfo> digitizer) : digitizer_(std::move(digitizer)) {
    if (digitizer_ != nullptr) {
        digitizer_->LockFirst();
    }
}

DigitizerLock::~DigitizerLock() {
    if (digitizer_ != nullptr) {
        digitizer_->UnlockFirst();
    }
}
