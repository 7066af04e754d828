#pragma once

#include "sim/host/hostcontrol.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

/// The tags of the feature browser's mailbox messages.
namespace browser_tag {
inline constexpr std::int64_t kNone = 0; ///< No message has come.
inline constexpr std::int64_t kSnapshot = 1;
inline constexpr std::int64_t kSnapshot2 = 2;
inline constexpr std::int64_t kSet = 3;
inline constexpr std::int64_t kNode = 4;
inline constexpr std::int64_t kSubscribe = 5;
inline constexpr std::int64_t kUnsubscribe = 6;
inline constexpr std::int64_t kCode = 7;
inline constexpr std::int64_t kPolling = 8;
inline constexpr std::int64_t kHello = 9;
inline constexpr std::int64_t kPublished = 0x10000000;
inline constexpr std::int64_t kUnpublished = 0x10000001;
inline constexpr std::int64_t kChanged = 0x10000002;
inline constexpr std::int64_t kError = 0x10000003;
} // namespace browser_tag

struct BrowserMessage {
    std::int64_t tag = browser_tag::kNone;
    std::string body;
};

/// The name under which the node map of a system is published.
inline std::string SystemMapName(VYX_ID system) {
    const VYX_INT number = HostSystemInquire(system, V_NUMBER, nullptr);
    return "System DirureRA " + std::to_string(number) + "{" + std::to_string(system) + "}";
}

inline std::string DigitizerMapName(VYX_ID digitizer) {
    const VYX_INT number = HostDigitizerInquire(digitizer, V_NUMBER, nullptr);
    return SystemMapName(HostObjectInquire(digitizer, V_OWNER_SYSTEM, nullptr)) + "\\Digitizer " +
           std::to_string(number) + "{" + std::to_string(digitizer) + "}";
}

/// A feature-browser client of one system. It has its mailboxes from the start, is served after `Connect` and a hello,
/// and may outlive the system. One thread may send while another receives.
class BrowserClient {
public:
    static constexpr DWORD kTimeoutMs = 20'000;

    BrowserClient(VYX_ID system, std::int64_t id)
        : id_(id), requests_(Open(system, ":FBClientToServer:")), replies_(Open(system, ":FBServerToClient:")) {}

    void Connect() const { sim::ConnectClient(id_); }
    void Disconnect() const { sim::DisconnectClient(id_); }

    void Send(std::int64_t tag, std::string_view body = {}) const {
        HostMessageWrite(requests_.Get(), body.data(), std::ssize(body), tag, V_DEFAULT);
    }

    /// The next message, or one without a tag when none comes in time.
    BrowserMessage Receive(DWORD timeoutMs = kTimeoutMs) const {
        BrowserMessage message;
        if (sim::WaitForMessage(replies_.Get(), timeoutMs)) {
            message.body.resize(HostMessageRead(replies_.Get(), nullptr, 0, nullptr, nullptr, nullptr, V_DEFAULT));
            HostMessageRead(replies_.Get(), message.body.data(), std::ssize(message.body), nullptr, &message.tag,
                            nullptr, V_DEFAULT);
        }
        return message;
    }

    BrowserMessage Ask(std::int64_t tag, std::string_view body = {}) const {
        Send(tag, body);
        return Receive();
    }

    /// Says hello, and returns what arrives before the answer. Requests are served in order, so all earlier ones are
    /// done by then. When no answer comes, the last message has no tag.
    std::vector<BrowserMessage> Flush() const {
        std::vector<BrowserMessage> earlier;
        for (BrowserMessage next = Ask(browser_tag::kHello); next.tag != browser_tag::kPublished; next = Receive()) {
            if (earlier.emplace_back(std::move(next)).tag == browser_tag::kNone)
                break;
        }
        return earlier;
    }

private:
    UniqueHostObject Open(VYX_ID system, const char* direction) const {
        const std::string name = SystemMapName(system) + direction + std::to_string(id_);
        UniqueHostObject mailbox(HostObjectAlloc(V_DEFAULT_HOST, V_MESSAGE_MAILBOX, V_MAILBOX_READ_WRITE, nullptr));
        HostObjectControl(mailbox.Get(), V_OBJECT_NAME, AddressValue(std::wstring(name.begin(), name.end()).c_str()));
        return mailbox;
    }

    const std::int64_t id_;
    const UniqueHostObject requests_;
    const UniqueHostObject replies_;
};

} // namespace test
