#pragma once

#include "display/vyxdx/head/vdirectxelement.h"

class VDirectXObject;

enum class KeyingMode : std::int64_t {
    Color = 1,
    /// The underlay is hidden.
    Hidden = 2,
    /// No keying for an underlay; a keyed copy copies nothing.
    Off = 3,
};

/// A keying mode with its colour. The element lock guards changes.
class VDirectXKeyingImplementation : public VDirectXElementImplementation {
public:
    VDirectXKeyingImplementation() : VDirectXElementImplementation(ElementType::Keying) {}

    KeyingMode GetKeyingMode() const { return mode_; }
    /// The colour last given with `KeyingMode::Color`, as it was given.
    std::uint64_t GetKeyingValue() const { return value_; }
    /// The key as a host colour.
    virtual std::uint64_t GetKeyColor() const = 0;
    virtual DisplayStatus SetKeyingColor(KeyingMode mode, std::uint64_t color, VDirectXObject& displayObject) = 0;

protected:
    std::atomic<KeyingMode> mode_ = KeyingMode::Off;
    std::atomic<std::uint64_t> value_ = 0;
};

/// The keying that a caller gives to a copy, or associates with a surface. It must not outlive its display object.
class VDirectXKeying : public VDirectXElement {
public:
    explicit VDirectXKeying(VDirectXObject& displayObject);

    DisplayStatus SetKeyingColor(KeyingMode mode, std::uint64_t color);
    void ReAllocImplementation() override;

    VDirectXObject& GetDisplayObject() const { return displayObject_; }
    VDirectXKeyingImplementation* GetKeyingImplementation() const {
        return static_cast<VDirectXKeyingImplementation*>(GetImplementation());
    }

private:
    VDirectXObject& displayObject_;
};
