#pragma once

#include "foundation/messagebox.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

/// A growable table whose storage comes in multiples of a grow step. Running out of memory ends the process.
template <typename T>
class CTable1D {
public:
    CTable1D() = default;
    explicit CTable1D(std::int64_t growStep, std::int64_t growFactor = 1)
        : growStep_(growStep), initialGrowStep_(growStep), growFactor_(growFactor) {}
    CTable1D(CTable1D&& other) noexcept { Swap(other); }
    CTable1D& operator=(CTable1D&& other) noexcept {
        CTable1D taken(std::move(other));
        Swap(taken);
        return *this;
    }
    virtual ~CTable1D() = default;

    std::int64_t Size() const { return size_; }
    std::int64_t Capacity() const { return capacity_; }
    T& operator[](std::int64_t index) { return data_.get()[index]; }
    const T& operator[](std::int64_t index) const { return data_.get()[index]; }
    T* begin() { return data_.get(); }
    T* end() { return begin() + size_; }
    const T* begin() const { return data_.get(); }
    const T* end() const { return begin() + size_; }

    /// Makes both size and capacity exactly `size`. Anything below 1 releases the storage, unless there is none.
    virtual void Resize(std::int64_t size, bool keepContents) {
        if (size == capacity_) {
            size_ = size;
            return;
        }
        if (size < 1) {
            data_.reset();
            growStep_ = initialGrowStep_;
        } else {
            std::unique_ptr<T[]> data = Allocate(size);
            if (keepContents)
                std::move(begin(), begin() + std::min(size_, size), data.get());
            data_ = std::move(data);
        }
        size_ = capacity_ = std::max<std::int64_t>(size, 0);
    }

    /// Sets the size, growing the storage to the next multiple of the grow step when it is too small.
    void SetSize(std::int64_t size, bool keepContents = true, bool releaseWhenZero = true) {
        if (size > capacity_) {
            Resize((size - 1 + growStep_) / growStep_ * growStep_, keepContents);
            if (capacity_ > growStep_)
                growStep_ *= growFactor_;
        } else if (size == 0 && releaseWhenZero) {
            Resize(0, true);
        }
        size_ = size;
    }

    /// Makes room for `capacity` elements, keeping the size and the contents.
    void Reserve(std::int64_t capacity) {
        if (capacity <= capacity_)
            return;
        const std::int64_t size = size_;
        SetSize(capacity);
        size_ = size;
    }

    void Add(T element) {
        SetSize(size_ + 1);
        (*this)[size_ - 1] = std::move(element);
    }

    /// Removes every element that equals the given one, keeping the order of the others.
    void Remove(T element) { SetSize(std::remove(begin(), end(), element) - begin()); }

private:
    static std::unique_ptr<T[]> Allocate(std::int64_t size) {
        try {
            return std::make_unique<T[]>(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            FatalMemoryError();
        }
    }

    void Swap(CTable1D& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(growStep_, other.growStep_);
        std::swap(initialGrowStep_, other.initialGrowStep_);
        std::swap(growFactor_, other.growFactor_);
    }

    std::unique_ptr<T[]> data_;
    std::int64_t size_ = 0;
    std::int64_t capacity_ = 0;
    std::int64_t growStep_ = 1;
    std::int64_t initialGrowStep_ = 1;
    std::int64_t growFactor_ = 1;
};
