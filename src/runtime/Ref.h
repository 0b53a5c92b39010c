// Intrusive reference counting for display objects, textures, resources and dispatchers.
// UI thread only. An object may hand out references to itself while it is being constructed
// (it registers itself somewhere), which is why the count lives inside the object.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>

namespace runtime {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) : refs_(0) {}
    RefCounted& operator=(const RefCounted&) { return *this; }
    virtual ~RefCounted() = default;

    void retain() const { ++refs_; }
    /// Drops one reference; deletes the object when none is left.
    void release() const {
        assert(refs_ > 0);
        if (--refs_ == 0) delete this;
    }
    int refCount() const { return refs_; }

private:
    mutable int refs_ = 0;
};

/// Strong handle on a RefCounted object. Null by default.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    template <class U>
    Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
    ~Ref() {
        if (p_) p_->release();
    }

    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { *this = Ref(); }
    /// Gives up ownership without releasing; the caller takes over the reference.
    T* detach() { return std::exchange(p_, nullptr); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }
    friend bool operator==(const Ref& a, const T* b) { return a.p_ == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

/// Constructs a T and returns the first reference to it.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

/// Checked down-cast of a handle; null when the object is not a T.
template <class T, class U>
Ref<T> dynamicRef(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace runtime
