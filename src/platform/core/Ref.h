#pragma once
// References that cannot dangle. An ObjectRef or a Ref<T> reads as empty once its target
// has been destroyed (by a scene unload or by Destroy), whatever still holds the reference.
#include <cassert>
#include <memory>

namespace bw {

class Object;
class Component;

bool isObjectAlive(const Object* o);        // defined in Object.cpp
bool isComponentAlive(const Component* c);  // defined in Component.cpp

class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const std::shared_ptr<Object>& o) : ptr_(o) {}
    ObjectRef(Object* o);

    Object* get() const {
        Object* o = ptr_.lock().get();
        return isObjectAlive(o) ? o : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    Object* operator->() const {
        Object* o = get();
        assert(o && "dereferenced an empty ObjectRef");
        return o;
    }
    Object& operator*() const { return *operator->(); }
    bool operator==(const ObjectRef& other) const { return get() == other.get(); }
    bool operator==(const Object* other) const { return get() == other; }
    void reset() { ptr_.reset(); }

  private:
    std::weak_ptr<Object> ptr_;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& c) : ptr_(c) {}
    Ref(T* c) {
        if (c) ptr_ = std::static_pointer_cast<T>(c->sharedFromThis());
    }

    T* get() const {
        T* c = ptr_.lock().get();
        return isComponentAlive(c) ? c : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* c = get();
        assert(c && "dereferenced an empty Ref");
        return c;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    void reset() { ptr_.reset(); }

  private:
    std::weak_ptr<T> ptr_;
};

}  // namespace bw
