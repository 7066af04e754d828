#pragma once

#include <array>

class VDirectXSurfaceImplementation;

/// Holds the access locks of one or two surfaces until the end of the scope, if it gets them within a few attempts. The
/// time-outs are short and random, so that threads that want the same surfaces neither block each other for good nor
/// retry in step.
class AccessGuard {
public:
    explicit AccessGuard(VDirectXSurfaceImplementation& first, VDirectXSurfaceImplementation* second = nullptr);
    AccessGuard(const AccessGuard&) = delete;
    AccessGuard& operator=(const AccessGuard&) = delete;
    ~AccessGuard();

    /// Whether it holds all that it was asked for.
    explicit operator bool() const { return held_ == wanted_; }

private:
    std::array<VDirectXSurfaceImplementation*, 2> surfaces_;
    std::size_t wanted_;
    std::size_t held_ = 0;
};
