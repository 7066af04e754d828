#pragma once

#include "tests/driver/genicam/camerafixture.h"
#include "tests/support/browserclient.h"

#include <algorithm>
#include <atomic>
#include <optional>

namespace test {

using namespace browser_tag;

/// A system and a digitizer, with what it takes to show them in a browser.
class BrowserSimulation : public FeatureSimulation {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FeatureSimulation::SetUp());
        systemMap_ = SystemMapName(system_);
        map_ = DigitizerMapName(digitizer_);
    }

    void Open() const { VdigControl(digitizer_, V_FEATURE_BROWSER, V_DEFAULT); }
    void Close() const { VdigControl(digitizer_, V_FEATURE_BROWSER, V_BROWSER_CLOSE); }

    /// Opens the browser and makes `client_` an active client.
    void OpenWithClient() {
        Open();
        ASSERT_TRUE(NoError());
        client_.emplace(system_, 1);
        client_->Connect();
        ASSERT_EQ(client_->Ask(kHello).tag, kPublished);
    }

    /// Counts the changes that the application hears a browser has made.
    void HookClientChanges() {
        const auto count = [](std::int64_t, HostId, void* counter) -> std::int64_t {
            ++*static_cast<std::atomic<int>*>(counter);
            return 0;
        };
        VdigHook(digitizer_, V_FEATURE_CHANGE_BY_CLIENT, count, &clientChanges_);
    }

    static std::vector<HostId> LiveObjects(std::int64_t type) {
        std::vector<HostId> ids;
        for (const sim::LiveHostObject& object : sim::LiveHostObjects()) {
            if (object.type == type)
                ids.push_back(object.id);
        }
        return ids;
    }

    std::string systemMap_;
    std::string map_; ///< The digitizer's.
    std::optional<BrowserClient> client_;
    std::atomic<int> clientChanges_ = 0;
};

} // namespace test
