#pragma once

#include "display/vyxdx/head/directxversion.h"
#include "display/vyxdx/head/displaystatus.h"
#include "display/vyxdx/head/tracedlock.h"

#include <atomic>
#include <memory>

enum class ElementType : std::uint64_t {
    Caps = 1,
    Keying = 2,
    Clipper = 3,
    Object = 4,
    Surface = 5,
    KernelService = 6,
    LookupTable = 7,
};

enum class ElementFamily : std::uint64_t { Display = 1, Other = 6 };

/// The half of an element that speaks one graphics interface. Its front owns it. It starts as not valid; the derived
/// constructor either makes it valid or leaves the reason in the status.
class VDirectXElementImplementation {
public:
    explicit VDirectXElementImplementation(ElementType type);
    VDirectXElementImplementation(const VDirectXElementImplementation&) = delete;
    VDirectXElementImplementation& operator=(const VDirectXElementImplementation&) = delete;
    virtual ~VDirectXElementImplementation();

    DirectXVersion GetVersion() const { return version_; }
    bool IsValid() const { return valid_; }
    DisplayStatus GetStatus() const { return status_; }
    void SetStatus(DisplayStatus status) { status_ = status; }
    virtual void Valid(bool valid);
    /// Releases the interface objects.
    virtual void Free();

    /// Guards the data of the derived classes. Its owner may take it again.
    TracedLock& ElementLock() const { return elementLock_; }

protected:
    void SetVersion(DirectXVersion version) { version_ = version; }
    /// Ends a successful set-up: stores the version, clears the status and makes the implementation valid.
    void MarkReady(DirectXVersion version);

private:
    const ElementType type_;
    std::atomic<bool> valid_ = false;
    std::atomic<DisplayStatus> status_ = DisplayStatus::NotSetUp;
    std::atomic<DirectXVersion> version_ = DirectXVersion::None;
    mutable TracedLock elementLock_;
};

/// The half of an element that its users hold: the front. It chooses an implementation by the DirectX version in use,
/// and can drop it and make it again around a restore. Only the thread that owns the front may do that.
class VDirectXElement {
public:
    explicit VDirectXElement(ElementType type);
    VDirectXElement(const VDirectXElement&) = delete;
    VDirectXElement& operator=(const VDirectXElement&) = delete;
    virtual ~VDirectXElement();

    static ElementFamily FamilyOfType(ElementType type);

    DirectXVersion GetVersion() const;
    /// Whether there is an implementation that can be used.
    bool Valid() const;
    void Invalidate();
    /// The status of the implementation or, without one, the reason why there is none.
    DisplayStatus GetStatus() const;
    virtual DisplayStatus Free();

    /// Creates the implementation again when there is none.
    virtual void ReAllocImplementation() = 0;
    virtual void DeleteImplementation();

    VDirectXElementImplementation* GetImplementation() const { return implementation_; }
    void ElementImplementation(std::unique_ptr<VDirectXElementImplementation> implementation);

protected:
    /// Installs an implementation that somebody else owns.
    void BorrowImplementation(VDirectXElementImplementation* implementation);
    void SetOwnStatus(DisplayStatus status) { ownStatus_ = status; }

private:
    const ElementFamily family_;
    const ElementType type_;
    DisplayStatus ownStatus_ = DisplayStatus::Ok;
    VDirectXElementImplementation* implementation_ = nullptr;
    std::unique_ptr<VDirectXElementImplementation> ownedImplementation_;
};
