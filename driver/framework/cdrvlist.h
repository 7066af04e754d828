#pragma once

#include <cstdint>
#include <memory>

/// The base of everything that can be an element of a CDrvList.
class CDrvListLink {
public:
    CDrvListLink() = default;
    CDrvListLink(const CDrvListLink&) = delete;
    CDrvListLink& operator=(const CDrvListLink&) = delete;
    virtual ~CDrvListLink() = default;

private:
    template <typename T>
    friend class CDrvIterList;
    template <typename T>
    friend class CDrvList;

    CDrvListLink* next_ = this;
    CDrvListLink* prior_ = this;
};

/// The reading half of CDrvList.
template <typename T>
class CDrvIterList {
public:
    std::uint32_t Count() const { return count_; }

    /// The first element that satisfies the predicate, or null.
    template <typename Predicate>
    T* Find(Predicate matches) const {
        for (CDrvListLink* link = sentinel_.next_; link != &sentinel_; link = link->next_) {
            if (matches(static_cast<const T&>(*link))) {
                return static_cast<T*>(link);
            }
        }
        return nullptr;
    }

protected:
    CDrvListLink sentinel_;
    std::uint32_t count_ = 0;
};

/// An intrusive list that owns its elements. Moving an element in or out allocates nothing and so cannot fail. It has
/// no lock of its own.
template <typename T>
class CDrvList : public CDrvIterList<T> {
public:
    ~CDrvList() {
        while (TakeFirst([](const T&) { return true; })) {
        }
    }

    void Append(std::unique_ptr<T> element) {
        CDrvListLink* link = element.release();
        link->next_ = &this->sentinel_;
        link->prior_ = this->sentinel_.prior_;
        link->prior_->next_ = link;
        link->next_->prior_ = link;
        ++this->count_;
    }

    /// Unlinks the first element that satisfies the predicate and hands it to the caller.
    template <typename Predicate>
    std::unique_ptr<T> TakeFirst(Predicate matches) {
        std::unique_ptr<T> element(this->Find(matches));
        if (CDrvListLink* link = element.get()) {
            link->prior_->next_ = link->next_;
            link->next_->prior_ = link->prior_;
            --this->count_;
        }
        return element;
    }
};
